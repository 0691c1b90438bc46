#include "hosted/gst/pipeline.h"

#include "hosted/gst/audiooutput.h"
#include "hosted/gst/gstptr.h"
#include "hosted/gst/gstsetup.h"
#include "hosted/gst/pipelinerelay.h"
#include "hosted/gst/playbintuning.h"
#include "hosted/gst/sourceguard.h"
#include "hosted/gst/teardownguard.h"
#include "player/log.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>
#include <atomic>
#include <gst/audio/streamvolume.h>
#include <mutex>
#include <optional>
#include <utility>

namespace qiravon::gst {

namespace {

// playbin's GstPlayFlags are not in a public header.
constexpr guint kPlayFlagAudio = 1u << 1;
constexpr guint kPlayFlagSoftVolume = 1u << 4;

std::atomic<int> g_teardowns{0};

double linearVolume(int volume)
{
    // The cubic scale makes equal steps of the slider sound like equal steps of loudness.
    return gst_stream_volume_convert_volume(GST_STREAM_VOLUME_FORMAT_CUBIC,
                                            GST_STREAM_VOLUME_FORMAT_LINEAR, volume / 100.0);
}

} // namespace

Pipeline::Pipeline(QObject* target, quint64 generation, const QString& uri,
                   const AudioOutputSpec& output, int volume)
    : m_relay(std::make_shared<Relay>(target, generation))
{
    // The window's process sets GStreamer up in the background; a station played before that
    // is done waits for it here.
    ensureGStreamer();
    GstElement* playbin = gst_element_factory_make("playbin", nullptr);
    if (!playbin) {
        qCWarning(lcPlayer, "GStreamer has no playbin element");
        return;
    }
    ElementPtr owned{GST_ELEMENT(gst_object_ref_sink(playbin))};
    // Chosen and opened only when playbin readies it, on a streaming thread, with a bound.
    GstElement* sink = makeAudioOutput(output);
    m_playbin = owned.release();
    countWhileAlive(m_playbin);
    // Audio only: a radio has nothing to show, and no video sink means no window.
    g_object_set(m_playbin, "flags", kPlayFlagAudio | kPlayFlagSoftVolume, "audio-sink", sink,
                 "volume", linearVolume(volume), "uri", uri.toUtf8().constData(), nullptr);

    limitNetworkQueue(m_playbin);

    // The output carries the offset of whatever it opens.
    m_relay->syncElement.reset(GST_ELEMENT(gst_object_ref(sink)));
    if (PadPtr pad{gst_element_get_static_pad(sink, "sink")}) {
        gst_pad_add_probe(pad.get(), GST_PAD_PROBE_TYPE_BUFFER, onSinkBuffer, new RelayRef(m_relay),
                          deleteRelayRef);
    }
    BusPtr bus{gst_element_get_bus(m_playbin)};
    gst_bus_set_sync_handler(bus.get(), onBusMessage, new RelayRef(m_relay), deleteRelayRef);

    m_relay->network = isNetworkUri(uri.toUtf8());
    if (m_relay->network) {
        Relay* relay = m_relay.get();
        m_relay->scope.emplace([relay](const QByteArray& refused) { relay->refuse(refused); });
    }
    g_signal_connect_data(m_playbin, "element-setup", G_CALLBACK(onElementSetup),
                          new RelayRef(m_relay), deleteRelayRefClosure, GConnectFlags(0));
    g_signal_connect_data(m_playbin, "source-setup", G_CALLBACK(onSourceSetup),
                          new RelayRef(m_relay), deleteRelayRefClosure, GConnectFlags(0));
}

Pipeline::~Pipeline()
{
    m_relay->detach();
    if (!m_playbin)
        return;
    // Ours goes when this returns; the thread pool holds its own reference until the state
    // change is done, so a source stuck on a dead connection delays only that thread.
    const ElementPtr ours{m_playbin};
    ++g_teardowns;
    gst_element_call_async(
        m_playbin,
        [](GstElement* element, gpointer data) {
            Relay& relay = **static_cast<RelayRef*>(data);
            bool started = false;
            {
                std::lock_guard lock(relay.stateMutex);
                relay.stopped = true;
                started = relay.started;
            }
            if (started && !relay.answer.wait(relay.answerWaitMs))
                qCDebug(lcPlayer, "stopping a source that has had no data yet");
            {
                std::lock_guard lock(relay.stateMutex);
                gst_element_set_state(element, GST_STATE_NULL);
                // The sink's pad holds the relay through its probe; letting go of the sink
                // here breaks that cycle. Nothing streams any more to read it.
                relay.syncElement.reset();
            }
            --g_teardowns;
        },
        new RelayRef(m_relay), deleteRelayRef);
}

void Pipeline::start()
{
    if (!m_playbin)
        return;
    // Straight to PLAYING and never paused for buffering: a live stream starts as soon as
    // audio decodes, and the queue fills while it plays.
    gst_element_call_async(
        m_playbin,
        [](GstElement* element, gpointer data) {
            Relay& relay = **static_cast<RelayRef*>(data);
            std::lock_guard lock(relay.stateMutex);
            if (relay.stopped)
                return;
            relay.started = true;
            gst_element_set_state(element, GST_STATE_PLAYING);
        },
        new RelayRef(m_relay), deleteRelayRef);
}

void Pipeline::setVolume(int volume)
{
    if (m_playbin)
        g_object_set(m_playbin, "volume", linearVolume(volume), nullptr);
}

quint64 Pipeline::generation() const
{
    return m_relay->generation();
}

quint64 Pipeline::buffersAtSink() const
{
    return m_relay->buffers.load();
}

std::optional<QString> Pipeline::takeTitle()
{
    return m_relay->titles.take();
}

qint64 Pipeline::firstAudioNs() const
{
    return m_relay->firstNs.load();
}

qint64 Pipeline::secondAudioNs() const
{
    return m_relay->secondNs.load();
}

void Pipeline::whenReleased(std::function<void()> done)
{
    // Set on the owner's thread before the element is handed to the thread pool, which
    // orders it before the release there.
    if (m_playbin)
        whenFinalised(m_playbin, std::move(done));
}

void Pipeline::setAnswerWait(int timeoutMs)
{
    m_relay->answerWaitMs = timeoutMs;
}

void Pipeline::setHttpTimeout(int seconds)
{
    m_relay->httpTimeoutSeconds = seconds;
}

int Pipeline::liveCount()
{
    return alivePlaybins();
}

int Pipeline::peakLiveCount()
{
    return peakAlivePlaybins();
}

void Pipeline::resetPeakLiveCount()
{
    resetPeakAlivePlaybins();
}

void Pipeline::drainTeardowns(int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    while (g_teardowns.load() > 0 && !deadline.hasExpired())
        QThread::msleep(5);
}

} // namespace qiravon::gst
