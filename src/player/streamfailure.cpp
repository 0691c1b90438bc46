#include "player/streamfailure.h"

#include "playlist/playlistparser.h"
#include "playlist/stationscheme.h"

#include <QUrl>
#include <algorithm>
#include <iterator>

namespace qiravon {

namespace {

using Domain = FailureFacts::Domain;
using Kind = ElementKind;

//! What the server answered, as far as the verdict cares.
enum class Answer
{
    Any,
    NotHttp,      //!< not an HTTP address
    None,         //!< no status line: refused, unresolvable, silent, or TLS failed
    Ok,           //!< 2xx (or 1xx): the body was there
    Redirect,     //!< 3xx that the HTTP source could not follow: a circle or too many
    RedirectAway, //!< 3xx to a local or inline address, which it must not follow
    NotFound,     //!< 404
    Failed,       //!< any other 4xx or 5xx
};

//! What the body was, by its Content-Type or by what type finding found.
enum class Body
{
    Any,
    Text,     //!< a web page or other text
    Playlist, //!< a playlist without a telling name
};

enum class Missing
{
    Any,
    Plugin, //!< a missing-plugin message came, whatever the error said
};

constexpr Domain kAnyDomain = Domain::Other;
constexpr quint32 kAnyCode = 0;
constexpr quint32 bit(int code)
{
    return 1u << code;
}
constexpr quint32 kTypeCodes = bit(errorcode::StreamTypeNotFound) |
                               bit(errorcode::StreamCodecNotFound) |
                               bit(errorcode::StreamWrongType);
constexpr quint32 kConnectCodes =
    bit(errorcode::ResourceFailed) | bit(errorcode::ResourceOpenRead) |
    bit(errorcode::ResourceOpenReadWrite) | bit(errorcode::ResourceRead);

struct Rule
{
    Kind kind;     //!< Other matches any kind
    Domain domain; //!< Other matches any domain
    quint32 codes; //!< bits of the codes within `domain`; 0 matches any
    Answer answer;
    Body body;
    Missing missing;
    PlayerError error;
    bool tryAsPlaylist;
    bool diagnose;
};

// The first row that matches gives the verdict; no row, "播放出错".
// clang-format off
constexpr Rule kRules[] = {
    // The output: whatever the code, and whatever else went on meanwhile.
    {Kind::Sink, kAnyDomain, kAnyCode, Answer::Any, Body::Any, Missing::Any, PlayerError::AudioOutput, false, false},
    // What the server answered decides before what GStreamer made of it.
    {Kind::Other, kAnyDomain, kAnyCode, Answer::RedirectAway, Body::Any, Missing::Any, PlayerError::RedirectNotNetwork, false, false},
    {Kind::Other, kAnyDomain, kAnyCode, Answer::NotFound, Body::Any, Missing::Any, PlayerError::NotFound, false, false},
    {Kind::Other, kAnyDomain, kAnyCode, Answer::Failed, Body::Any, Missing::Any, PlayerError::HttpStatus, false, false},
    // The HTTP source follows redirects itself; failing on one means it went round in
    // circles (or past its limit of 20).
    {Kind::Other, kAnyDomain, kAnyCode, Answer::Redirect, Body::Any, Missing::Any, PlayerError::RedirectLoop, false, false},
    // souphttpsrc reports refused, unresolvable and unreachable hosts alike as a flow error,
    // and a certificate it distrusts the same way; only a connection of our own tells them
    // apart.
    {Kind::Other, Domain::Resource, bit(errorcode::ResourceNotFound), Answer::None, Body::Any, Missing::Any, PlayerError::HostNotFound, false, true},
    {Kind::Other, kAnyDomain, kAnyCode, Answer::None, Body::Any, Missing::Any, PlayerError::Refused, false, true},
    // A playlist without a telling name, or a web page: the fetcher parses or names it.
    {Kind::Other, kAnyDomain, kAnyCode, Answer::Ok, Body::Text, Missing::Any, PlayerError::NotAudio, true, false},
    {Kind::Other, kAnyDomain, kAnyCode, Answer::Ok, Body::Playlist, Missing::Any, PlayerError::Unsupported, true, false},
    {Kind::Other, Domain::Stream, kTypeCodes, Answer::Ok, Body::Any, Missing::Any, PlayerError::Unsupported, true, false},
    {Kind::Other, kAnyDomain, kAnyCode, Answer::Any, Body::Text, Missing::Any, PlayerError::NotAudio, false, false},
    {Kind::Other, kAnyDomain, kAnyCode, Answer::Any, Body::Any, Missing::Plugin, PlayerError::MissingPlugin, false, false},
    {Kind::Other, Domain::Core, bit(errorcode::CoreMissingPlugin), Answer::Any, Body::Any, Missing::Any, PlayerError::MissingPlugin, false, false},
    {Kind::Other, Domain::Stream, kAnyCode, Answer::Any, Body::Any, Missing::Any, PlayerError::Unsupported, false, false},
    {Kind::Other, Domain::Resource, bit(errorcode::ResourceNotFound), Answer::Any, Body::Any, Missing::Any, PlayerError::NotFound, false, false},
    // RTSP and RTMP sources say only that they could not connect; as with HTTP, a connection
    // of our own finds out why.
    {Kind::Source, Domain::Resource, kConnectCodes, Answer::NotHttp, Body::Any, Missing::Any, PlayerError::Refused, false, true},
};
// clang-format on

bool isTextType(const QByteArray& type)
{
    const QByteArray t = type.split(';').first().trimmed().toLower();
    return t.startsWith("text/") || t == "application/xml" || t == "application/xhtml+xml" ||
           t == "application/json";
}

// A relative Location stays on the server; an absolute one must name a station's scheme.
bool leavesTheNetwork(const QByteArray& location)
{
    const QUrl url = QUrl::fromEncoded(location.trimmed(), QUrl::TolerantMode);
    return !url.scheme().isEmpty() && !isStationScheme(url.scheme().toLatin1());
}

Answer answerOf(const FailureFacts& f)
{
    if (!f.isHttp)
        return Answer::NotHttp;
    if (!f.sawResponse)
        return Answer::None;
    if (f.httpStatus >= 300 && f.httpStatus < 400)
        return leavesTheNetwork(f.location) ? Answer::RedirectAway : Answer::Redirect;
    if (f.httpStatus == 404)
        return Answer::NotFound;
    if (f.httpStatus >= 400)
        return Answer::Failed;
    return Answer::Ok;
}

Body bodyOf(const FailureFacts& f)
{
    if (isTextType(f.contentType) || isTextType(f.missingCaps))
        return Body::Text;
    if (playlistKindFromContentType(f.contentType) != PlaylistKind::None ||
        playlistKindFromContentType(f.missingCaps) != PlaylistKind::None ||
        f.missingCaps == "text/uri-list")
        return Body::Playlist;
    return Body::Any;
}

bool matches(const Rule& r, const FailureFacts& f, Answer answer, Body body)
{
    return (r.kind == Kind::Other || r.kind == f.raisedBy) &&
           (r.domain == kAnyDomain || r.domain == f.domain) &&
           (r.codes == kAnyCode || (f.code > 0 && f.code < 32 && (r.codes & bit(f.code)))) &&
           (r.answer == Answer::Any || r.answer == answer) &&
           (r.body == Body::Any || r.body == body) &&
           (r.missing == Missing::Any || f.missingPlugin);
}

} // namespace

FailureVerdict classifyFailure(const FailureFacts& f)
{
    const Answer answer = answerOf(f);
    const Body body = bodyOf(f);
    const auto* rule = std::find_if(std::begin(kRules), std::end(kRules),
                                    [&](const Rule& r) { return matches(r, f, answer, body); });
    FailureVerdict v;
    if (rule != std::end(kRules)) {
        v.error = rule->error;
        v.tryAsPlaylist = rule->tryAsPlaylist;
        v.diagnose = rule->diagnose;
    }
    return v;
}

} // namespace qiravon
