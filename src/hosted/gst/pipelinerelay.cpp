#include "hosted/gst/pipelinerelay.h"

#include "hosted/gst/busreport.h"
#include "hosted/gst/icyprobe.h"
#include "hosted/gst/pipeline.h"
#include "player/log.h"

#include <QCoreApplication>
#include <cstring>
#include <utility>

namespace qiravon::gst {

namespace {

// Counts what the main source delivers, and at its end whether that was all its response
// announced: an HTTP body read to its Content-Length is a finished file, one cut short or
// without a length is a stream that dropped.
GstPadProbeReturn onSourceData(GstPad* pad, GstPadProbeInfo* info, gpointer data)
{
    Relay& relay = **static_cast<RelayRef*>(data);
    if (GST_PAD_PROBE_INFO_TYPE(info) &
        (GST_PAD_PROBE_TYPE_BUFFER | GST_PAD_PROBE_TYPE_BUFFER_LIST))
        relay.answer.arrived();
    if (GST_PAD_PROBE_INFO_TYPE(info) & GST_PAD_PROBE_TYPE_BUFFER) {
        relay.bodyBytes += gst_buffer_get_size(GST_PAD_PROBE_INFO_BUFFER(info));
    } else if (GST_PAD_PROBE_INFO_TYPE(info) & GST_PAD_PROBE_TYPE_BUFFER_LIST) {
        relay.bodyBytes += gst_buffer_list_calculate_size(GST_PAD_PROBE_INFO_BUFFER_LIST(info));
    } else if (GstEvent* event = GST_PAD_PROBE_INFO_EVENT(info);
               event && GST_EVENT_TYPE(event) == GST_EVENT_EOS) {
        gint64 size = -1;
        if (ElementPtr source{gst_pad_get_parent_element(pad)};
            source && gst_element_query_duration(source.get(), GST_FORMAT_BYTES, &size) &&
            size > 0 && relay.bodyBytes.load() >= static_cast<quint64>(size))
            relay.bodyComplete = true;
    }
    return GST_PAD_PROBE_OK;
}

// Streams often begin with a timestamp past the segment's start (HLS segments by 125 ms or
// more), which a synchronising sink would sit out in silence. Starting the clock at the first
// decoded audio is what a listener expects; later timing is untouched.
void skipLeadingGap(GstPad* pad, GstBuffer* buffer, GstElement* sink)
{
    if (!sink || !GST_BUFFER_PTS_IS_VALID(buffer))
        return;
    GstEvent* event = gst_pad_get_sticky_event(pad, GST_EVENT_SEGMENT, 0);
    if (!event)
        return;
    const GstSegment* segment = nullptr;
    gst_event_parse_segment(event, &segment);
    if (segment->format == GST_FORMAT_TIME) {
        const guint64 runningTime =
            gst_segment_to_running_time(segment, GST_FORMAT_TIME, GST_BUFFER_PTS(buffer));
        // A gap of seconds is a stream's own business, not start-up slack.
        if (runningTime != GST_CLOCK_TIME_NONE && runningTime > 0 && runningTime < GST_SECOND)
            g_object_set(sink, "ts-offset", -static_cast<gint64>(runningTime), nullptr);
    }
    gst_event_unref(event);
}

} // namespace

void deleteRelayRef(gpointer data)
{
    delete static_cast<RelayRef*>(data);
}

void deleteRelayRefClosure(gpointer data, GClosure*)
{
    deleteRelayRef(data);
}

GstBusSyncReply onBusMessage(GstBus*, GstMessage* message, gpointer data)
{
    // A sync handler that answers DROP owns the message. Each message holds its source
    // element, so one never released keeps that element, and through the pipeline's own
    // messages the whole playbin with its bus and sockets, alive after teardown.
    const MessagePtr owned{message};
    const RelayRef& relay = *static_cast<RelayRef*>(data);
    relay->answer.note(message);
    // Only what the player acts on crosses to its thread. queue2 reports its level many
    // times a second while a network stream plays, and the player ignores it once audio
    // flows, so waking the UI thread for it would only cost CPU.
    switch (GST_MESSAGE_TYPE(message)) {
    case GST_MESSAGE_BUFFERING:
        if (relay->buffers.load() > 0)
            return GST_BUS_DROP;
        break;
    case GST_MESSAGE_ERROR:
    case GST_MESSAGE_EOS:
    case GST_MESSAGE_TAG:
    case GST_MESSAGE_ELEMENT:
        break;
    default:
        return GST_BUS_DROP;
    }
    // Decoded here, on the thread that posted it: the message itself never leaves GStreamer.
    if (std::optional<PipelineReport> report = decodeBusMessage(message)) {
        if (report->kind == PipelineReport::Kind::Tags) {
            relay->offerTags(std::move(*report));
            return GST_BUS_DROP;
        }
        if (report->kind == PipelineReport::Kind::EndOfStream)
            report->finite = relay->adaptive.load() || relay->bodyComplete.load();
        relay->post(new BusEvent(relay->generation(), std::move(*report)));
    }
    return GST_BUS_DROP;
}

void onElementSetup(GstElement*, GstElement* element, gpointer data)
{
    Relay& relay = **static_cast<RelayRef*>(data);
    if (GstElementFactory* factory = gst_element_get_factory(element)) {
        const gchar* klass = gst_element_factory_get_metadata(factory, GST_ELEMENT_METADATA_KLASS);
        if (klass && std::strstr(klass, "Demuxer/Adaptive"))
            relay.adaptive = true;
    }
    if (!relay.network)
        return;
    if (const QByteArray uri = refuseLocalSource(element); !uri.isEmpty()) {
        qCWarning(lcPlayer, "refused a source of a network stream: %s", uri.constData());
        relay.refuse(uri);
    }
}

void onSourceSetup(GstElement*, GstElement* source, gpointer data)
{
    const RelayRef& relay = *static_cast<RelayRef*>(data);
    if (GstElementFactory* factory = gst_element_get_factory(source);
        factory && std::strcmp(GST_OBJECT_NAME(factory), "souphttpsrc") == 0) {
        relay->answer.expect(source);
        if (relay->httpTimeoutSeconds > 0)
            g_object_set(source, "timeout", static_cast<guint>(relay->httpTimeoutSeconds), nullptr);
    }
    if (PadPtr pad{gst_element_get_static_pad(source, "src")}) {
        gst_pad_add_probe(pad.get(),
                          static_cast<GstPadProbeType>(GST_PAD_PROBE_TYPE_BUFFER |
                                                       GST_PAD_PROBE_TYPE_BUFFER_LIST |
                                                       GST_PAD_PROBE_TYPE_EVENT_DOWNSTREAM),
                          onSourceData, new RelayRef(relay), deleteRelayRef);
        watchIcyDensity(pad.get(), [relay] {
            PipelineReport report;
            report.kind = PipelineReport::Kind::FaultyStation;
            relay->post(new BusEvent(relay->generation(), std::move(report)));
        });
    }
}

GstPadProbeReturn onSinkBuffer(GstPad* pad, GstPadProbeInfo* info, gpointer data)
{
    const RelayRef& relay = *static_cast<RelayRef*>(data);
    const quint64 seen = relay->buffers.fetch_add(1);
    if (seen == 0) {
        skipLeadingGap(pad, GST_PAD_PROBE_INFO_BUFFER(info), relay->syncElement.get());
        const qint64 now = g_get_monotonic_time() * 1000;
        relay->firstNs.store(now);
        relay->post(new FirstAudioEvent(relay->generation(), now));
        qCDebug(lcPlayer, "first decoded audio reached the output");
    } else if (seen == 1) {
        relay->secondNs.store(g_get_monotonic_time() * 1000);
        // A synchronising sink takes its second buffer only once it plays: sound is heard.
        qCDebug(lcPlayer, "audio plays");
    }
    return GST_PAD_PROBE_OK;
}

QEvent::Type BusEvent::eventType()
{
    static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

BusEvent::BusEvent(quint64 generation_, PipelineReport report_)
    : QEvent(eventType()), generation(generation_), report(std::move(report_))
{
}

QEvent::Type FirstAudioEvent::eventType()
{
    static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

FirstAudioEvent::FirstAudioEvent(quint64 generation_, qint64 monotonicNs_)
    : QEvent(eventType()), generation(generation_), monotonicNs(monotonicNs_)
{
}

void Relay::post(QEvent* event)
{
    std::lock_guard lock(m_mutex);
    if (m_target)
        QCoreApplication::postEvent(m_target, event);
    else
        delete event;
}

void Relay::refuse(const QByteArray& uri)
{
    if (m_refused.exchange(true))
        return;
    PipelineReport report;
    report.kind = PipelineReport::Kind::LocalRefused;
    report.errorText = QString::fromUtf8(uri);
    post(new BusEvent(m_generation, std::move(report)));
}

void Relay::offerTags(PipelineReport report)
{
    // Each metadata block brings its tags again, and each element on their way posts them
    // anew: a bit rate crosses only when it changes, and a title only as a wake-up, at most
    // one on its way at a time, the title itself waiting in the slot.
    if (report.title && titles.put(*std::exchange(report.title, std::nullopt))) {
        PipelineReport wake;
        wake.kind = PipelineReport::Kind::TitleWaiting;
        post(new BusEvent(m_generation, std::move(wake)));
    }
    if (report.bitrateKbps > 0 && m_bitrateKbps.exchange(report.bitrateKbps) != report.bitrateKbps)
        post(new BusEvent(m_generation, std::move(report)));
}

void Relay::detach()
{
    std::lock_guard lock(m_mutex);
    m_target = nullptr;
}

} // namespace qiravon::gst
