#include "playlist/stationscheme.h"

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

} // namespace

bool isStationScheme(QByteArrayView scheme)
{
    return listed(kPlayable, scheme) || listed(kMms, scheme);
}

bool isMmsScheme(QByteArrayView scheme)
{
    return listed(kMms, scheme);
}

} // namespace qiravon
