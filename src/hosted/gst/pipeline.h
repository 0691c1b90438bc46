#pragma once

#include "hosted/gst/audiooutput.h"
#include "hosted/gst/busreport.h"

#include <QEvent>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

class QObject;

// The same typedef as GStreamer's, so this header needs none of its headers.
typedef struct _GstElement GstElement; // NOLINT(modernize-use-using)

namespace qiravon::gst {

//! Carries what one bus message told from a streaming thread to the player's thread.
class BusEvent final : public QEvent
{
public:
    static QEvent::Type eventType();
    BusEvent(quint64 generation, PipelineReport report);
    const quint64 generation;
    const PipelineReport report;
};

//! Says that the first decoded buffer reached the audio sink.
class FirstAudioEvent final : public QEvent
{
public:
    static QEvent::Type eventType();
    FirstAudioEvent(quint64 generation, qint64 monotonicNs);
    const quint64 generation;
    const qint64 monotonicNs;
};

class Relay;

//! One playbin for one address. Starting and stopping happen on GStreamer's thread pool,
//! so the caller's thread never waits on the network or a state change. Bus messages are
//! decoded where they arise and reach `target` as BusEvent, stamped with `generation`.
class Pipeline
{
public:
    Pipeline(QObject* target, quint64 generation, const QString& uri, const AudioOutputSpec& output,
             int volume);
    ~Pipeline();
    Pipeline(const Pipeline&) = delete;
    Pipeline& operator=(const Pipeline&) = delete;

    //! False when playbin could not be made; nothing will then be posted.
    [[nodiscard]] bool isValid() const { return m_playbin != nullptr; }
    void start();
    void setVolume(int volume);
    [[nodiscard]] quint64 generation() const;
    //! Decoded buffers that reached the sink so far; read from any thread.
    [[nodiscard]] quint64 buffersAtSink() const;
    //! g_get_monotonic_time() in ns when the first buffer reached the sink, or -1.
    [[nodiscard]] qint64 firstAudioNs() const;
    //! Likewise for the second: a synchronising sink takes it only once the pipeline plays.
    [[nodiscard]] qint64 secondAudioNs() const;
    //! The stream's latest title (at most kMaxRawTitleBytes, uncleaned), if one came since
    //! the last take; a PipelineReport of kind TitleWaiting says when to look.
    [[nodiscard]] std::optional<QString> takeTitle();

    //! Runs `done` once GStreamer has let go of this pipeline entirely, on whichever thread
    //! dropped the last reference; set it before the pipeline is destroyed.
    void whenReleased(std::function<void()> done);
    //! How long the teardown lets a source's request bring its first data or error before
    //! stopping it; set before start().
    void setAnswerWait(int timeoutMs);
    //! How long an HTTP source waits on a silent connection before it fails by itself; 0
    //! keeps GStreamer's own. Set before start().
    void setHttpTimeout(int seconds);

    //! Waits (bounded) until every pipeline handed to the thread pool has stopped; for exit.
    static void drainTeardowns(int timeoutMs);
    //! Pipelines made and not yet released, and the most there were at once since the last
    //! reset; read from any thread, for tests and measurements.
    [[nodiscard]] static int liveCount();
    [[nodiscard]] static int peakLiveCount();
    static void resetPeakLiveCount();

private:
    std::shared_ptr<Relay> m_relay;
    GstElement* m_playbin = nullptr; // owned: one reference, handed to the teardown
};

} // namespace qiravon::gst
