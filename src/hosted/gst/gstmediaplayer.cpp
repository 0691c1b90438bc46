/*
 * Builds the GStreamer-backed player. gstParts turns GstPlayerOptions into a factory that creates
 * a PipelineSlot with the options' waits and HTTP timeout. The accessors reach the slot's current
 * Pipeline for its audio timings. The destructor drops the slot's pipeline, then waits up to two
 * seconds for teardowns still running on the thread pool.
 */
#include "hosted/gst/gstmediaplayer.h"

#include "hosted/gst/pipeline.h"
#include "hosted/gst/pipelineslot.h"

#include <QtGlobal>

namespace qiravon {

namespace {

PlayerParts gstParts(const GstPlayerOptions& options)
{
    QString sink = options.audioSink;
    // An explicit sink wins over the environment. If both are empty, the spec gets an empty list.
    if (sink.isEmpty())
        sink = qEnvironmentVariable("QIRAVON_AUDIO_SINK");
    const gst::AudioOutputSpec output{sink.isEmpty() ? QStringList() : QStringList{sink},
                                      options.outputOpenTimeoutMs};
    PlayerParts parts;
    parts.pipelines = [output, options](QObject* parent) -> IStreamPipelines* {
        auto* slot =
            new gst::PipelineSlot(output, options.answerWaitMs, options.releaseWaitMs, parent);
        slot->setHttpTimeout(options.httpTimeoutSeconds);
        return slot;
    };
    return parts;
}

} // namespace

GstMediaPlayer::GstMediaPlayer(QObject* parent) : GstMediaPlayer(GstPlayerOptions{}, parent) {}

GstMediaPlayer::GstMediaPlayer(const GstPlayerOptions& options, QObject* parent)
    : RadioPlayer(options, gstParts(options), parent)
{
}

GstMediaPlayer::~GstMediaPlayer()
{
    slot()->drop();
    // Let the last pipelines reach NULL before GStreamer's plug-ins are unloaded at exit.
    gst::Pipeline::drainTeardowns(2000);
}

gst::PipelineSlot* GstMediaPlayer::slot() const
{
    return static_cast<gst::PipelineSlot*>(pipelines());
}

qint64 GstMediaPlayer::firstAudioNs() const
{
    gst::Pipeline* pipeline = slot()->pipeline();
    // With no current pipeline this gives -1, the same value a pipeline reports before its first
    // buffer.
    return pipeline ? pipeline->firstAudioNs() : -1;
}

qint64 GstMediaPlayer::secondAudioNs() const
{
    gst::Pipeline* pipeline = slot()->pipeline();
    return pipeline ? pipeline->secondAudioNs() : -1;
}

} // namespace qiravon
