#pragma once

#include "player/pipelinereport.h"

#include <optional>

// The same typedef as GStreamer's, so this header needs none of its headers.
typedef struct _GstMessage GstMessage; // NOLINT(modernize-use-using)

namespace qiravon::gst {

//! Decodes a message the player acts on; nothing for any other kind, or for tags that name
//! neither a title nor a bitrate. Safe on any thread: the bus's streaming threads call it.
[[nodiscard]] std::optional<PipelineReport> decodeBusMessage(GstMessage* message);

} // namespace qiravon::gst
