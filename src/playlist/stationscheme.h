#pragma once

#include <QByteArrayView>

namespace qiravon {

//! Whether a station may be reached by this URL scheme: the network schemes radio streams
//! use that GStreamer has a network source for, and the mms family, which is a station
//! address that cannot be played. Case-insensitive.
[[nodiscard]] bool isStationScheme(QByteArrayView scheme);

//! The mms family alone: old stations that get a message of their own.
[[nodiscard]] bool isMmsScheme(QByteArrayView scheme);

} // namespace qiravon
