#pragma once

#include "player/pipelinereport.h"
#include "player/playerstatus.h"
#include "playlist/playlistparser.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QUrl>
#include <functional>
#include <optional>

namespace qiravon {

//! One address to play, as the policy asks for it; how it is played is the pipeline's affair.
struct StreamRequest
{
    //! Told back with openFailed(); reports of earlier requests never reach the policy.
    quint64 generation = 0;
    QString uri;
    int volume = 0;
};

//! The player's pipeline and whatever it takes to make, start and let go of it. The policy
//! asks for one stream at a time and hears what that stream does, on its own thread, as plain
//! values; a report of a stream dropped or replaced is never told.
class IStreamPipelines : public QObject
{
    Q_OBJECT
public:
    enum class Opened
    {
        Now,    //!< the pipeline is made and starting
        Later,  //!< it is made once the one before is released
        Failed, //!< it could not be made; nothing will be told of it
    };

    using QObject::QObject;

    //! Lets go of the current stream and opens `request` in its place.
    virtual Opened open(const StreamRequest& request) = 0;
    //! Lets go of the current stream and forgets any that waits.
    virtual void drop() = 0;
    virtual void setVolume(int volume) = 0;
    //! A stream is starting or playing, or waits to be made.
    [[nodiscard]] virtual bool isOpen() const = 0;
    //! Decoded buffers that reached the output so far; nothing while no pipeline is made.
    [[nodiscard]] virtual std::optional<quint64> buffersAtSink() const = 0;
    //! The stream's latest raw title, if one came since the last take.
    [[nodiscard]] virtual std::optional<QString> takeTitle() = 0;

Q_SIGNALS:
    //! What the current stream told.
    void report(const qiravon::PipelineReport& report);
    //! The current stream's first decoded audio reached the output.
    void firstAudio();
    //! A request that waited for the stream before it could not be made.
    void openFailed(quint64 generation);
};

//! What fetching an address as a playlist found.
struct PlaylistResult
{
    QList<QUrl> entries;                   //!< in playlist order; empty on failure
    bool isStream = false;                 //!< the address is a stream (HLS, audio): play it as is
    PlayerError error = PlayerError::None; //!< set when neither entries nor a stream came back
    int httpStatus = 0;
};

//! Fetches and parses one playlist at a time.
class IPlaylistFetcher : public QObject
{
    Q_OBJECT
public:
    //! Entries kept from one playlist: more are never tried, however long it is.
    static constexpr qsizetype kMaxEntries = 20;

    using QObject::QObject;

    //! Starts fetching `url`, abandoning any fetch still running (it reports nothing).
    //! `hint` is the kind the address's name suggested, used when the body does not tell.
    virtual void fetch(const QUrl& url, PlaylistKind hint) = 0;
    virtual void cancel() = 0;
    virtual void setTimeout(int ms) = 0;

Q_SIGNALS:
    //! Emitted once per fetch() that was not cancelled.
    void finished(const QUrl& url, const qiravon::PlaylistResult& result);
};

//! Finds out why a stream's server gave no answer, by connecting to it once.
class IConnectProbe : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    //! Abandons any probe still running (it reports nothing) and starts a new one.
    virtual void start(const QUrl& url) = 0;
    virtual void cancel() = 0;

Q_SIGNALS:
    //! Refused, HostNotFound, ProxyRefused, ProxyNotFound, CertificateInvalid (an https
    //! server whose certificate is not trusted) or Timeout; Timeout also when the connection
    //! succeeds, since the server then accepted but never answered the request.
    void finished(qiravon::PlayerError error);
};

//! How the player gets its parts, each made with the player as its parent. The pipelines are
//! always given; an empty fetcher or probe maker means the network ones.
struct PlayerParts
{
    std::function<IStreamPipelines*(QObject* parent)> pipelines;
    std::function<IPlaylistFetcher*(QObject* parent)> fetcher;
    std::function<IConnectProbe*(QObject* parent)> probe;
};

} // namespace qiravon
