/*
 * Fetches an address once over HTTP and decides whether it is a playlist, a stream or a failure,
 * reporting a single PlaylistResult through finished(). fetch() cancels any earlier reply and
 * starts a single-shot timer that bounds the whole fetch. onMetaData aborts when a successful
 * response carries a media type, onReadyRead aborts once the body passes kMaxBytes, and the timer
 * aborts on expiry; each sets its flag before aborting. onFinished runs however the reply ended
 * and reads those flags before the reply's own error to say why it stopped, then finish() detaches
 * the reply and emits.
 */
#include "player/playlistfetcher.h"

#include "player/systemproxy.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

using namespace Qt::StringLiterals;

namespace qiravon {

namespace {

// Only the MIME type before any parameters counts, lowered and trimmed: "Audio/MPEG; charset=x"
// becomes "audio/mpeg". A type playlistKindFromContentType recognises is excluded first, so it is
// read as a playlist even when it begins with audio/.
bool isMediaType(const QByteArray& contentType)
{
    const QByteArray type = contentType.split(';').first().trimmed().toLower();
    if (playlistKindFromContentType(type) != PlaylistKind::None)
        return false;
    return type.startsWith("audio/") || type.startsWith("video/") || type == "application/ogg" ||
           type == "application/octet-stream";
}

// True when the header mentions html anywhere, or when the first 512 body bytes, trimmed and
// lowered, open with a doctype or html tag, so a page served as text/plain is still caught.
bool looksLikeHtml(const QByteArray& contentType, const QByteArray& body)
{
    const QByteArray type = contentType.toLower();
    const QByteArray head = body.left(512).trimmed().toLower();
    return type.contains("html") || head.startsWith("<!doctype html") || head.startsWith("<html");
}

// Through an HTTP proxy the connection Qt makes is to the proxy, so a refusal or an unknown
// host is the proxy's.
PlayerError errorOf(QNetworkReply::NetworkError error, int httpStatus, bool viaProxy)
{
    switch (error) {
    case QNetworkReply::ConnectionRefusedError:
        return viaProxy ? PlayerError::ProxyRefused : PlayerError::Refused;
    case QNetworkReply::HostNotFoundError:
        return viaProxy ? PlayerError::ProxyNotFound : PlayerError::HostNotFound;
    case QNetworkReply::TimeoutError:
        return PlayerError::Timeout;
    case QNetworkReply::ContentNotFoundError:
        return PlayerError::NotFound;
    case QNetworkReply::ProtocolUnknownError:
        return PlayerError::Unsupported;
    case QNetworkReply::TooManyRedirectsError:
        return PlayerError::RedirectLoop;
    case QNetworkReply::ProxyConnectionRefusedError:
        return PlayerError::ProxyRefused;
    case QNetworkReply::ProxyNotFoundError:
        return PlayerError::ProxyNotFound;
    case QNetworkReply::ProxyTimeoutError:
        return PlayerError::Timeout;
    default:
        break;
    }
    // Reached for errors not listed above; the status then decides: 404 is NotFound, any other 400
    // or above HttpStatus, and anything else, such as 0 when no response came, Other.
    if (httpStatus == 404)
        return PlayerError::NotFound;
    if (httpStatus >= 400)
        return PlayerError::HttpStatus;
    return PlayerError::Other;
}

} // namespace

PlaylistFetcher::PlaylistFetcher(QObject* parent)
    : IPlaylistFetcher(parent), m_network(new QNetworkAccessManager(this))
{
    // The desktop's proxy, as GStreamer's HTTP source uses it for the streams themselves.
    m_network->setProxyFactory(new SystemProxy);
    m_timer.setSingleShot(true);
    // Ten seconds for the whole fetch, headers and body together; setTimeout replaces this
    // interval.
    m_timer.setInterval(10'000);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        // The flag is set before aborting so onFinished reports Timeout rather than the
        // cancellation error the abort leaves; the QPointer check covers a reply already gone.
        m_timedOut = true;
        if (m_reply)
            m_reply->abort();
    });
}

PlaylistFetcher::~PlaylistFetcher()
{
    // Disconnects and aborts a reply still running, so destruction emits no finished().
    cancel();
}

void PlaylistFetcher::fetch(const QUrl& url, PlaylistKind hint)
{
    // The earlier reply is disconnected before its abort, so it never reaches onFinished and
    // reports nothing.
    cancel();
    m_url = url;
    m_hint = hint;
    m_body.clear();
    // Each flag describes only the current reply; a stale m_tooLarge, for instance, would turn any
    // later result into PlaylistTooLarge.
    m_timedOut = m_tooLarge = m_isStream = false;

    QNetworkRequest request(url);
    // No downgrade from https to http, and no endless redirect chains.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setMaximumRedirectsAllowed(5);
    request.setHeader(QNetworkRequest::UserAgentHeader, u"Qiravon"_s);
    m_reply = m_network->get(request);
    connect(m_reply, &QNetworkReply::metaDataChanged, this, &PlaylistFetcher::onMetaData);
    connect(m_reply, &QNetworkReply::readyRead, this, &PlaylistFetcher::onReadyRead);
    connect(m_reply, &QNetworkReply::finished, this, &PlaylistFetcher::onFinished);
    // The timer bounds the fetch as a whole, not each read, so a slow trickle of bytes still times
    // out.
    m_timer.start();
}

void PlaylistFetcher::cancel()
{
    m_timer.stop();
    // Cleared and disconnected before the abort, so the abort's signals reach no slot here;
    // deletion is left to the event loop through deleteLater.
    if (QNetworkReply* reply = m_reply) {
        m_reply = nullptr;
        reply->disconnect(this);
        reply->abort();
        reply->deleteLater();
    }
}

void PlaylistFetcher::onMetaData()
{
    // A stream behind a playlist-looking name never ends; stop reading it at the headers.
    const int status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // Only a successful response counts as a stream; an error response with a media type runs to
    // its end and is judged by its status in onFinished.
    if (status >= 200 && status < 300 &&
        isMediaType(m_reply->header(QNetworkRequest::ContentTypeHeader).toByteArray())) {
        m_isStream = true;
        m_reply->abort();
    }
}

void PlaylistFetcher::onReadyRead()
{
    // Reads at most one byte past the cap: with kMaxBytes already stored the request is for 1
    // byte, which is enough to detect an overrun without buffering more of an endless stream.
    m_body += m_reply->read(kMaxBytes + 1 - m_body.size());
    if (m_body.size() > kMaxBytes) {
        m_tooLarge = true;
        m_reply->abort();
    }
}

void PlaylistFetcher::onFinished()
{
    QNetworkReply* reply = m_reply;
    m_timer.stop();
    PlaylistResult result;
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QByteArray contentType = reply->header(QNetworkRequest::ContentTypeHeader).toByteArray();
    result.httpStatus = status;
    // The flags come before reply->error(), because each was set just before an abort that leaves
    // the reply with a cancellation error of its own.
    if (m_isStream) {
        result.isStream = true;
    } else if (m_tooLarge) {
        result.error = PlayerError::PlaylistTooLarge;
    } else if (m_timedOut) {
        result.error = PlayerError::Timeout;
    } else if (reply->error() != QNetworkReply::NoError) {
        // The proxy the system would use for this address decides, for the HTTP proxy types,
        // whether a refusal or unknown host is blamed on the proxy.
        const QNetworkProxy::ProxyType proxy = SystemProxy::forUrl(m_url).type();
        result.error =
            errorOf(reply->error(), status,
                    proxy == QNetworkProxy::HttpProxy || proxy == QNetworkProxy::HttpCachingProxy);
    } else {
        // Whatever is still buffered in the reply joins what onReadyRead collected.
        m_body += reply->readAll();
        // Sniffing the body takes precedence, then the hint from the address's name, and only then
        // the Content-Type: a .pls name serving an M3U body is read as M3U.
        PlaylistKind kind = sniffPlaylist(m_body);
        if (kind == PlaylistKind::None)
            kind = m_hint != PlaylistKind::None ? m_hint : playlistKindFromContentType(contentType);
        // HLS goes back as a stream for the pipeline to play, not read entry by entry.
        if (kind == PlaylistKind::Hls) {
            result.isStream = true;
        } else if (kind == PlaylistKind::None || looksLikeHtml(contentType, m_body)) {
            result.error = looksLikeHtml(contentType, m_body) ? PlayerError::NotAudio
                                                              : PlayerError::Unsupported;
        } else {
            // The base passed is reply->url(), the address after any redirects, not m_url, with
            // kMaxEntries as the limit.
            PlaylistRead read = readPlaylist(kind, m_body, reply->url(), kMaxEntries);
            result.entries = std::move(read.entries);
            // A refusal outranks an empty list.
            if (read.refused)
                result.error = PlayerError::PlaylistRefused;
            else if (result.entries.isEmpty())
                result.error = PlayerError::EmptyPlaylist;
        }
    }
    finish(result);
}

void PlaylistFetcher::finish(PlaylistResult result)
{
    // The address is copied and the reply detached before emitting, because a slot of finished()
    // may call fetch(), which overwrites m_url and would otherwise cancel this reply.
    const QUrl url = m_url;
    if (QNetworkReply* reply = m_reply) {
        m_reply = nullptr;
        reply->disconnect(this);
        reply->deleteLater();
    }
    Q_EMIT finished(url, result);
}

} // namespace qiravon
