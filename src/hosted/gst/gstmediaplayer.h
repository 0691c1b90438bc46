#pragma once

#include "player/radioplayer.h"

#include <QString>

namespace qiravon {

namespace gst {
class PipelineSlot;
} // namespace gst

//! Knobs that tests and measurements turn; the defaults are what users get.
struct GstPlayerOptions : RadioPlayerOptions
{
    //! Element name or bin description of the output; empty: $QIRAVON_AUDIO_SINK, else the
    //! desktop's sound server or the sound device, whichever opens first.
    QString audioSink;
    //! How long each audio output may take to open before the next is tried.
    int outputOpenTimeoutMs = 3000;
    //! A pipeline dropped before its source's first data or error is stopped once either
    //! is in, or after this long: stopping the request earlier can crash libsoup.
    int answerWaitMs = 2000;
    //! How long a new pipeline waits for GStreamer to let go of the one before it; past that,
    //! the old one finishes on its own and the new one starts.
    int releaseWaitMs = 5000;
    //! An HTTP source on a connection that stays silent this long fails by itself; 0 keeps
    //! GStreamer's own (15 s). Tests that make a stall raise it, so that only the player's
    //! own stall watch can notice theirs.
    int httpTimeoutSeconds = 0;
};

//! The player over GStreamer's playbin: the policy of RadioPlayer with pipelines made by
//! GStreamer, one per attempt.
class GstMediaPlayer final : public RadioPlayer
{
    Q_OBJECT
public:
    explicit GstMediaPlayer(QObject* parent = nullptr);
    explicit GstMediaPlayer(const GstPlayerOptions& options, QObject* parent = nullptr);
    ~GstMediaPlayer() override;

    //! g_get_monotonic_time() in ns when the current attempt's first buffer reached the
    //! output, or -1; read on the UI thread after audioStarted().
    [[nodiscard]] qint64 firstAudioNs() const;
    //! Likewise for the second buffer, which a clock-synchronised sink only takes once the
    //! pipeline plays: the moment the listener hears something. -1 until then.
    [[nodiscard]] qint64 secondAudioNs() const;

private:
    [[nodiscard]] gst::PipelineSlot* slot() const;
};

} // namespace qiravon
