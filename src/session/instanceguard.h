#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QString>
#include <optional>

namespace qiravon {

class LocalInstance;

//! Where a player looks for another one running on the same desktop.
struct InstancePlaces
{
    QString runtimeFolder; //!< the user's private runtime folder, for the lock and socket
    QString display;       //!< names the desktop the windows go to
    //! How long a running player has to take a later start's request, on either way.
    int answerTimeoutMs = 3000;
};

//! One player per desktop. The first start claims the session bus name org.qiravon.Qiravon
//! and a lock in the runtime folder; a later start finds either, asks the running player to
//! show its window (over the bus as an MPRIS Raise, else over the lock's socket) and ends.
//! Without a session bus the lock alone decides. A running player that does not take the
//! request in time (stopped, or stuck) is told apart, so the later start can say so.
class InstanceGuard final : public QObject
{
    Q_OBJECT
public:
    enum class Claim
    {
        First,          //!< no other player runs; this one goes on
        AlreadyRunning, //!< another one was asked to show its window; this one should end
        NotAnswering    //!< another one runs but did not take the request; this one should
                        //!< end and say so
    };

    explicit InstanceGuard(const InstancePlaces& places, QObject* parent = nullptr);
    //! Gives up what claim() took.
    ~InstanceGuard() override;

    //! Decides, with short timeouts on the bus. `bus` may be disconnected.
    [[nodiscard]] Claim claim(const QDBusConnection& bus);

    //! The runtime folder and display of this process's environment.
    [[nodiscard]] static InstancePlaces defaultPlaces();

Q_SIGNALS:
    //! A later start asked, over the socket, for the window. (Over the bus the ask arrives as
    //! the media controls' Raise.)
    void raiseRequested();

private:
    LocalInstance* m_local; // child of this object
    int m_answerTimeoutMs;
    std::optional<QDBusConnection> m_bus; // while it holds the name
};

} // namespace qiravon
