#include "hosted/gst/stationaddress.h"

#include <algorithm>
#include <iterator>

namespace qiravon {

namespace {

// Each has a network source in the GStreamer packages the program depends on (souphttpsrc,
// rtspsrc, rtmpsrc) and is what stations publish. icy:// and the packet schemes (udp, rtp,
// srt) also reach the network, but no station list names them, and the player's HTTP
// handling (playlists, diagnosis of failures) only knows http and https.
constexpr const char* kPlayable[] = {"http",  "https", "rtsp",  "rtspt",
                                     "rtsps", "rtmp",  "rtmps", "rtmpt"};
// Kept apart so that old stations get their own message rather than "not a network address".
constexpr const char* kMms[] = {"mms", "mmsh", "mmst", "mmsu"};

template <std::size_t N> bool listed(const char* const (&names)[N], QByteArrayView scheme)
{
    return std::any_of(std::begin(names), std::end(names), [scheme](const char* name) {
        return scheme.compare(QByteArrayView(name), Qt::CaseInsensitive) == 0;
    });
}

// Relative forms and the home folder: what a person means by a file when typing a path.
bool looksLikePath(const QString& text)
{
    return text.startsWith(u'/') || text.startsWith(u'~') || text.startsWith(u"./") ||
           text.startsWith(u"../") || text.startsWith(u'\\');
}

} // namespace

bool isStationScheme(QByteArrayView scheme)
{
    return listed(kPlayable, scheme) || listed(kMms, scheme);
}

PlayerError stationAddressError(const QUrl& url)
{
    if (!url.isValid() || url.scheme().isEmpty())
        return PlayerError::InvalidAddress;
    const QByteArray scheme = url.scheme().toLatin1();
    if (!isStationScheme(scheme))
        return PlayerError::NotNetworkAddress;
    if (url.host().isEmpty())
        return PlayerError::InvalidAddress;
    if (listed(kMms, scheme))
        return PlayerError::MmsUnsupported;
    return PlayerError::None;
}

StationAddress checkStationAddress(const QString& text)
{
    StationAddress address;
    if (text.size() > kMaxStationAddressChars) {
        address.error = PlayerError::InvalidAddress;
        return address;
    }
    if (looksLikePath(text)) {
        address.error = PlayerError::NotNetworkAddress;
        return address;
    }
    const QUrl url(text, QUrl::TolerantMode);
    address.error = stationAddressError(url);
    if (address.error == PlayerError::None)
        address.url = url;
    return address;
}

} // namespace qiravon
