#include "hosted/gst/pipelineslot.h"

#include "hosted/gst/log.h"
#include "hosted/gst/pipeline.h"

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

PipelineSlot::PipelineSlot(QObject* target, int releaseWaitMs, QObject* parent)
    : QObject(parent), m_target(target), m_link(std::make_shared<SlotLink>(this))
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

PipelineSlot::Opened PipelineSlot::open(const Request& request)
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

bool PipelineSlot::make(const Request& request)
{
    auto pipeline = std::make_unique<Pipeline>(m_target, request.generation, request.uri,
                                               request.output, request.volume);
    if (!pipeline->isValid())
        return false;
    pipeline->setAnswerWait(request.answerWaitMs);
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
    if (event->type() == ReleasedEvent::eventType())
        released(static_cast<ReleasedEvent*>(event)->release);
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
    const Request request = *m_waiting;
    m_waiting.reset();
    if (!make(request))
        Q_EMIT openFailed(request.generation);
}

} // namespace qiravon::gst
