#pragma once

#include "hosted/gst/gstptr.h"
#include "hosted/gst/sourceguard.h"
#include "hosted/gst/teardownguard.h"
#include "player/pipelinereport.h"
#include "player/titlepacing.h"

#include <QByteArray>
#include <atomic>
#include <gst/gst.h>
#include <memory>
#include <mutex>
#include <optional>

class QEvent;
class QObject;

namespace qiravon::gst {

//! Shared by the bus handler and the sink probe of one pipeline, which run on GStreamer's
//! threads, and the player, which detaches it before letting the pipeline go so nothing is
//! posted to a player that is gone.
class Relay
{
public:
    Relay(QObject* target, quint64 generation) : m_target(target), m_generation(generation) {}
    // The scope calls back into this relay; it goes first, before what it would use.
    ~Relay() { scope.reset(); }
    Relay(const Relay&) = delete;
    Relay& operator=(const Relay&) = delete;
    void post(QEvent* event);
    void detach();
    [[nodiscard]] quint64 generation() const { return m_generation; }

    std::atomic<quint64> buffers{0}; //!< decoded buffers that reached the sink
    std::atomic<qint64> firstNs{-1}; //!< g_get_monotonic_time() of the first, in ns
    //! Of the second: a synchronising sink holds the first until the pipeline plays.
    std::atomic<qint64> secondNs{-1};
    //! Orders the start and the teardown, which the thread pool may run side by side.
    std::mutex stateMutex;
    bool stopped = false;
    bool started = false;
    //! The main source's request, which the teardown lets bring its first data first.
    PendingAnswer answer;
    int answerWaitMs = 0;
    //! Given to an HTTP source as its own read timeout; 0 keeps GStreamer's.
    int httpTimeoutSeconds = 0;
    //! The element whose ts-offset moves the first audio to the start; set once, before
    //! the pipeline starts.
    ElementPtr syncElement;

    //! Set before the pipeline starts: it plays a network address, so nothing it adds may
    //! open a local file or device.
    bool network = false;
    //! An adaptive demuxer (HLS, DASH) plays: it ends the stream only at its playlist's end.
    std::atomic<bool> adaptive{false};
    std::atomic<quint64> bodyBytes{0}; //!< bytes the main source delivered
    //! The main source delivered all the bytes its response announced.
    std::atomic<bool> bodyComplete{false};
    //! Registers a network pipeline with the guard of sources made outside any pipeline.
    std::optional<NetworkScope> scope;
    //! Says once that a source was refused; later refusals of the same attempt add nothing.
    void refuse(const QByteArray& uri);
    //! Hands a tag report on: a bit rate when it changes, a title through `titles`.
    void offerTags(PipelineReport report);
    //! The latest title, for the player to take at its own pace.
    TitleSlot titles;

private:
    std::mutex m_mutex;
    QObject* m_target;
    const quint64 m_generation;
    std::atomic<bool> m_refused{false};
    std::atomic<int> m_bitrateKbps{0}; //!< the last bit rate passed on
};

using RelayRef = std::shared_ptr<Relay>;

//! Frees the RelayRef a GStreamer callback was given, when GStreamer lets go of it.
void deleteRelayRef(gpointer data);
void deleteRelayRefClosure(gpointer data, GClosure*);

// What runs on GStreamer's threads for one pipeline; each is given a RelayRef.
//! Decodes the bus's messages where they arise and posts what the player acts on.
GstBusSyncReply onBusMessage(GstBus*, GstMessage* message, gpointer data);
//! Every element playbin adds, however deep, passes here before it changes state: the one
//! place where a demuxer's own sources (HLS segments) can be stopped before they open.
void onElementSetup(GstElement*, GstElement* element, gpointer data);
//! Watches the main source: its answer, its body's length and its metadata's density.
void onSourceSetup(GstElement*, GstElement* source, gpointer data);
//! Counts the decoded buffers that reach the output and tells of the first.
GstPadProbeReturn onSinkBuffer(GstPad* pad, GstPadProbeInfo* info, gpointer data);

} // namespace qiravon::gst
