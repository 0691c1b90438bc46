/*
 * Checks whether typed text or a parsed URL can be a station's address. The checks run in order:
 * length, then path-like text, then validity, scheme, host and MMS. The first check that fails
 * gives the error.
 */
#include "player/stationaddress.h"

#include "playlist/stationscheme.h"

namespace qiravon {

namespace {

// Relative forms and the home folder: what a person means by a file when typing a path.
bool looksLikePath(const QString& text)
{
    return text.startsWith(u'/') || text.startsWith(u'~') || text.startsWith(u"./") ||
           text.startsWith(u"../") || text.startsWith(u'\\');
}

} // namespace

PlayerError stationAddressError(const QUrl& url)
{
    if (!url.isValid() || url.scheme().isEmpty())
        return PlayerError::InvalidAddress;
    const QByteArray scheme = url.scheme().toLatin1();
    // A non-station scheme is reported before an empty host is, so an address with neither names
    // its scheme as the fault.
    if (!isStationScheme(scheme))
        return PlayerError::NotNetworkAddress;
    if (url.host().isEmpty())
        return PlayerError::InvalidAddress;
    if (isMmsScheme(scheme))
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
    // Tested before parsing: a tolerant QUrl reads "/x" as having no scheme, which would give
    // InvalidAddress instead of NotNetworkAddress.
    if (looksLikePath(text)) {
        address.error = PlayerError::NotNetworkAddress;
        return address;
    }
    const QUrl url(text, QUrl::TolerantMode);
    address.error = stationAddressError(url);
    // On any error `url` stays empty.
    if (address.error == PlayerError::None)
        address.url = url;
    return address;
}

} // namespace qiravon
