#include "hosted/gst/pipelineslot.h"

#include "hosted/gst/pipeline.h"
#include "player/log.h"

#include <QCoreApplication>
#include <QEvent>
#include <mutex>

namespace qiravon::gst {

//! Lets a release, which happens on one of GStreamer's threads, reach the slot on its own
//! thread, or nothing once the slot is gone.
class SlotLink
{
public:
    explicit SlotLink(QObject* slot) : m_slot(slot) {}
    void post(QEvent* event)
    {
        std::lock_guard lock(m_mutex);
        if (m_slot)
            QCoreApplication::postEvent(m_slot, event);
        else
            delete event;
    }
    void detach()
    {
        std::lock_guard lock(m_mutex);
        m_slot = nullptr;
    }

private:
    std::mutex m_mutex;
    QObject* m_slot;
};

namespace {

class ReleasedEvent final : public QEvent
{
public:
    static QEvent::Type eventType()
    {
        static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
        return type;
    }
    explicit ReleasedEvent(quint64 release_) : QEvent(eventType()), release(release_) {}
    const quint64 release;
};

} // namespace

PipelineSlot::PipelineSlot(AudioOutputSpec output, int answerWaitMs, int releaseWaitMs,
                           QObject* parent)
    : IStreamPipelines(parent), m_output(std::move(output)), m_answerWaitMs(answerWaitMs),
      m_link(std::make_shared<SlotLink>(this))
{
    m_releaseWait.setSingleShot(true);
    m_releaseWait.setInterval(releaseWaitMs);
    connect(&m_releaseWait, &QTimer::timeout, this, [this] {
        // An element stuck in its state change (a source on a dead connection, an output
        // that never opens) must not keep every later station from starting. It is left to
        // finish on its own; only then can two be in teardown at once.
        qCWarning(lcPlayer, "the last pipeline was not released in %d ms; not waiting longer",
                  m_releaseWait.interval());
        stopWaiting();
    });
}

PipelineSlot::~PipelineSlot()
{
    m_link->detach();
    m_waiting.reset();
    m_current.reset();
}

PipelineSlot::Opened PipelineSlot::open(const StreamRequest& request)
{
    drop();
    if (m_releasing != 0) {
        m_waiting = request;
        return Opened::Later;
    }
    return make(request) ? Opened::Now : Opened::Failed;
}

void PipelineSlot::drop()
{
    m_waiting.reset();
    if (m_current)
        release(std::move(m_current));
}

void PipelineSlot::setVolume(int volume)
{
    if (m_waiting)
        m_waiting->volume = volume;
    if (m_current)
        m_current->setVolume(volume);
}

std::optional<quint64> PipelineSlot::buffersAtSink() const
{
    if (!m_current)
        return std::nullopt;
    return m_current->buffersAtSink();
}

std::optional<QString> PipelineSlot::takeTitle()
{
    if (!m_current)
        return std::nullopt;
    return m_current->takeTitle();
}

bool PipelineSlot::make(const StreamRequest& request)
{
    auto pipeline =
        std::make_unique<Pipeline>(this, request.generation, request.uri, m_output, request.volume);
    if (!pipeline->isValid())
        return false;
    pipeline->setAnswerWait(m_answerWaitMs);
    pipeline->setHttpTimeout(m_httpTimeoutSeconds);
    m_current = std::move(pipeline);
    m_current->start();
    return true;
}

void PipelineSlot::release(std::unique_ptr<Pipeline> pipeline)
{
    if (!pipeline->isValid())
        return;
    const quint64 id = ++m_lastRelease;
    std::shared_ptr<SlotLink> link = m_link;
    pipeline->whenReleased([link, id] { link->post(new ReleasedEvent(id)); });
    m_releasing = id;
    m_releaseWait.start();
    pipeline.reset();
}

void PipelineSlot::customEvent(QEvent* event)
{
    // What a pipeline posts carries its generation: anything from one since dropped is
    // ignored, and a report may drop the current one, so nothing is touched after it is told.
    if (event->type() == ReleasedEvent::eventType()) {
        released(static_cast<ReleasedEvent*>(event)->release);
    } else if (event->type() == BusEvent::eventType()) {
        const auto* bus = static_cast<BusEvent*>(event);
        if (m_current && bus->generation == m_current->generation())
            Q_EMIT report(bus->report);
    } else if (event->type() == FirstAudioEvent::eventType()) {
        const auto* first = static_cast<FirstAudioEvent*>(event);
        if (m_current && first->generation == m_current->generation())
            Q_EMIT firstAudio();
    }
}

void PipelineSlot::released(quint64 release)
{
    // One that was no longer waited for has nothing to start.
    if (release == m_releasing)
        stopWaiting();
}

void PipelineSlot::stopWaiting()
{
    m_releasing = 0;
    m_releaseWait.stop();
    if (!m_waiting)
        return;
    const StreamRequest request = *m_waiting;
    m_waiting.reset();
    if (!make(request))
        Q_EMIT openFailed(request.generation);
}

} // namespace qiravon::gst
