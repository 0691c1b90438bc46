/*
 * Installs one probe on an HTTP source's output pad that detects ICY streams whose metadata
 * outweighs their audio. The probe first waits for a caps event naming application/x-icy with a
 * metadata interval. It then builds an IcyDensity for that interval and feeds it each buffer or
 * buffer list. Once the density turns faulty, the callback runs once, every later data buffer is
 * dropped, and events still pass. GStreamer owns each probe's heap IcyWatch and frees it through
 * deleteWatch when the probe goes.
 */
#include "hosted/gst/icyprobe.h"

#include "player/icydensity.h"
#include "player/log.h"

#include <gst/gst.h>
#include <optional>

namespace qiravon::gst {

namespace {

// Touched only by the source's streaming thread, which carries both its events and buffers.
struct IcyWatch
{
    std::function<void()> onFaulty;
    // Stays empty until caps announce an interval; until then, data passes unexamined.
    std::optional<IcyDensity> density;
    int metaint = 0;
    // Ensures the warning and the callback fire only once, though every later buffer reaches the
    // faulty branch.
    bool told = false;
};

void deleteWatch(gpointer data)
{
    delete static_cast<IcyWatch*>(data);
}

bool feedBuffer(IcyDensity& density, GstBuffer* buffer)
{
    GstMapInfo map;
    // An unmappable buffer is not counted, and the verdict so far stands.
    if (!gst_buffer_map(buffer, &map, GST_MAP_READ))
        return density.faulty();
    const bool faulty = density.feed(map.data, static_cast<qint64>(map.size));
    gst_buffer_unmap(buffer, &map);
    return faulty;
}

void startWatching(IcyWatch& watch, GstEvent* event)
{
    GstCaps* caps = nullptr;
    gst_event_parse_caps(event, &caps);
    const GstStructure* s =
        caps && !gst_caps_is_empty(caps) ? gst_caps_get_structure(caps, 0) : nullptr;
    gint metaint = 0;
    // souphttpsrc says so in its caps when the response carried icy-metaint.
    if (s && gst_structure_has_name(s, "application/x-icy") &&
        gst_structure_get_int(s, "metadata-interval", &metaint)) {
        watch.metaint = metaint;
        watch.density.emplace(metaint);
    }
}

GstPadProbeReturn onSourceOutput(GstPad*, GstPadProbeInfo* info, gpointer data)
{
    auto& watch = *static_cast<IcyWatch*>(data);
    const bool isData = (GST_PAD_PROBE_INFO_TYPE(info) &
                         (GST_PAD_PROBE_TYPE_BUFFER | GST_PAD_PROBE_TYPE_BUFFER_LIST)) != 0;
    if (!isData) {
        // Caps are read only until a density exists, so a later caps event cannot restart the
        // counts.
        if (GstEvent* event = GST_PAD_PROBE_INFO_EVENT(info);
            event && GST_EVENT_TYPE(event) == GST_EVENT_CAPS && !watch.density)
            startWatching(watch, event);
    } else if (watch.density && !watch.density->faulty()) {
        if (GST_PAD_PROBE_INFO_TYPE(info) & GST_PAD_PROBE_TYPE_BUFFER) {
            feedBuffer(*watch.density, GST_PAD_PROBE_INFO_BUFFER(info));
        } else if (GstBufferList* list = GST_PAD_PROBE_INFO_BUFFER_LIST(info)) {
            // Feeding stops partway through a list once the density turns faulty, and the whole
            // list is then dropped below.
            for (guint i = 0; i < gst_buffer_list_length(list) && !watch.density->faulty(); ++i)
                feedBuffer(*watch.density, gst_buffer_list_get(list, i));
        }
    }
    if (!watch.density || !watch.density->faulty())
        return GST_PAD_PROBE_OK;
    if (!watch.told) {
        watch.told = true;
        qCWarning(lcPlayer,
                  "the station sends metadata far denser than audio (every %d bytes; %llu "
                  "bytes of metadata to %llu of audio); the rest is dropped",
                  watch.metaint, static_cast<unsigned long long>(watch.density->metadataBytes()),
                  static_cast<unsigned long long>(watch.density->audioBytes()));
        watch.onFaulty();
    }
    // Events still pass, so the source and its peers wind down as usual when the attempt
    // is stopped.
    return isData ? GST_PAD_PROBE_DROP : GST_PAD_PROBE_OK;
}

} // namespace

void watchIcyDensity(GstPad* pad, std::function<void()> onFaulty)
{
    // Event probing is what lets the caps event reach onSourceOutput before the first buffer.
    gst_pad_add_probe(
        pad,
        static_cast<GstPadProbeType>(GST_PAD_PROBE_TYPE_BUFFER | GST_PAD_PROBE_TYPE_BUFFER_LIST |
                                     GST_PAD_PROBE_TYPE_EVENT_DOWNSTREAM),
        onSourceOutput, new IcyWatch{std::move(onFaulty), std::nullopt, 0, false}, deleteWatch);
}

} // namespace qiravon::gst
