#pragma once

#include "contenders.h"
#include "report.h"

#include <optional>

namespace qiravon::bench {

//! CPU of gst-launch-1.0 playing `mp3`, the baseline; with `ourDecoder`, with the MP3 decoder
//! the player prefers, so the decoder's share of the difference shows.
std::optional<CpuUse> gstLaunchCpu(const QUrl& mp3, bool ourDecoder, int settle, int seconds);

//! The real program's first play in a fresh process, from its window, beside a bare window.
void windowRows(const Settings& s, const QList<Row>& rows);
//! Memory at rest and while playing, and CPU while playing, of the real program.
void memoryRows(const Settings& s, const QList<Row>& rows);

} // namespace qiravon::bench
