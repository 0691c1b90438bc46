#pragma once

#include <functional>

// The same typedef as GStreamer's, so this header needs none of its headers.
typedef struct _GstPad GstPad; // NOLINT(modernize-use-using)

namespace qiravon::gst {

//! Watches what an HTTP source's `pad` delivers. When the response is an ICY stream whose
//! metadata is far denser than its audio (see IcyDensity), `onFaulty` is called once, on the
//! streaming thread, and the rest of the body is dropped there, before any of it is demuxed.
void watchIcyDensity(GstPad* pad, std::function<void()> onFaulty);

} // namespace qiravon::gst
