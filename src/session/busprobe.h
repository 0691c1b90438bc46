#pragma once

#include <QByteArray>
#include <QString>
#include <chrono>
#include <memory>

namespace qiravon {

//! What a look at a bus address found.
enum class BusAnswer
{
    Answered,    //!< the bus went through the handshake and replied to Hello
    Silent,      //!< a socket took the connection but the bus said nothing in time
    Unreachable, //!< nothing listens there, or it hung up
    Unchecked    //!< a kind of address this look cannot try; nothing is known
};

//! Connects to `address` (a D-Bus address list, as DBUS_SESSION_BUS_ADDRESS holds it) as
//! libdbus would, taking the first entry that accepts, then authenticates and says Hello.
//! Every step shares one deadline `bound` from the call, so the look ends in time whatever
//! the other end does; libdbus itself waits for the handshake without any limit.
[[nodiscard]] BusAnswer probeBus(const QByteArray& address, std::chrono::milliseconds bound);

//! probeBus() on a thread of its own, started when the object is made, so the look runs
//! while the process goes on with its start. The thread holds nothing of the object's and
//! ends by itself; the object may go first.
class BusProbe
{
public:
    BusProbe(const QByteArray& address, std::chrono::milliseconds bound);
    ~BusProbe();
    BusProbe(const BusProbe&) = delete;
    BusProbe& operator=(const BusProbe&) = delete;

    //! Waits for the look, no longer than the bound from the start (and a little over, for
    //! the thread's own reply); Silent when the answer did not come by then.
    [[nodiscard]] BusAnswer result();

private:
    struct Shared;
    std::shared_ptr<Shared> m_shared;
    std::chrono::steady_clock::time_point m_deadline;
};

//! One line for the log: what the answer means for the program.
[[nodiscard]] QString describe(BusAnswer answer);

} // namespace qiravon
