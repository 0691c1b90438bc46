#pragma once

#include "hosted/gst/audiooutput.h"

#include <QObject>
#include <QString>
#include <QTimer>
#include <memory>
#include <optional>

namespace qiravon::gst {

class Pipeline;
class SlotLink;

//! The player's pipeline and the one before it. However fast addresses come, one pipeline
//! plays or starts while at most one other is being let go: a new one is made only once
//! GStreamer has released the one before, and what is asked meanwhile only replaces what
//! waits (the last request wins).
class PipelineSlot final : public QObject
{
    Q_OBJECT
public:
    struct Request
    {
        quint64 generation = 0;
        QString uri;
        AudioOutputSpec output;
        int volume = 0;
        //! How long a dropped source still waiting for its first data is let wait for it.
        int answerWaitMs = 0;
    };
    enum class Opened
    {
        Now,    //!< the pipeline is made and starting
        Later,  //!< it is made once the one before is released
        Failed, //!< playbin or the output could not be made
    };

    //! `target` gets the pipelines' events; a release that takes longer than
    //! `releaseWaitMs` is not waited for any more.
    PipelineSlot(QObject* target, int releaseWaitMs, QObject* parent = nullptr);
    ~PipelineSlot() override;
    PipelineSlot(const PipelineSlot&) = delete;
    PipelineSlot& operator=(const PipelineSlot&) = delete;

    //! Lets go of the current pipeline and opens `request` in its place.
    Opened open(const Request& request);
    //! Lets go of the current pipeline and forgets what waits.
    void drop();
    void setVolume(int volume);

    //! The pipeline made for the last request; null while it waits or after a drop.
    [[nodiscard]] Pipeline* pipeline() const { return m_current.get(); }
    //! A pipeline is starting or playing, or waits to be made.
    [[nodiscard]] bool isOpen() const { return m_current || m_waiting; }

Q_SIGNALS:
    //! A request that waited could not be made into a pipeline.
    void openFailed(quint64 generation);

protected:
    void customEvent(QEvent* event) override;

private:
    bool make(const Request& request);
    void release(std::unique_ptr<Pipeline> pipeline);
    void released(quint64 release);
    void stopWaiting();

    QObject* m_target;
    std::unique_ptr<Pipeline> m_current;
    std::optional<Request> m_waiting;
    quint64 m_releasing = 0; //!< the release waited for; 0: none
    quint64 m_lastRelease = 0;
    QTimer m_releaseWait;
    std::shared_ptr<SlotLink> m_link;
};

} // namespace qiravon::gst
