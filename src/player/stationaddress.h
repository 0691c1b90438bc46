#pragma once

#include "player/playerstatus.h"

#include <QString>
#include <QUrl>

namespace qiravon {

//! Longer addresses are refused unread: no station's comes near it, and parsing one of
//! megabytes would stall whoever asked.
constexpr qsizetype kMaxStationAddressChars = 8 * 1024;

//! Why `url` cannot be a station's address, or PlayerError::None when it can: a station is
//! reached over the network, never through a local file, device, descriptor or test source.
[[nodiscard]] PlayerError stationAddressError(const QUrl& url);

//! An address as a catalogue, a user or a caller wrote it, checked before anything opens it.
struct StationAddress
{
    QUrl url;                              //!< set when `error` is None
    PlayerError error = PlayerError::None; //!< InvalidAddress, NotNetworkAddress, MmsUnsupported
};

//! Reads a non-empty address. A bare path is a local file and is refused like file://.
[[nodiscard]] StationAddress checkStationAddress(const QString& text);

} // namespace qiravon
