#pragma once

#include "hosted/gst/audiooutput.h"
#include "player/playerparts.h"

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
class PipelineSlot final : public IStreamPipelines
{
    Q_OBJECT
public:
    //! Pipelines play to `output`; a dropped source still waiting for its first data is let
    //! wait `answerWaitMs` for it, and a release that takes longer than `releaseWaitMs` is not
    //! waited for any more.
    PipelineSlot(AudioOutputSpec output, int answerWaitMs, int releaseWaitMs,
                 QObject* parent = nullptr);
    ~PipelineSlot() override;
    //! See Pipeline::setHttpTimeout(); applies to pipelines made from now on.
    void setHttpTimeout(int seconds) { m_httpTimeoutSeconds = seconds; }
    PipelineSlot(const PipelineSlot&) = delete;
    PipelineSlot& operator=(const PipelineSlot&) = delete;

    Opened open(const StreamRequest& request) override;
    void drop() override;
    void setVolume(int volume) override;
    [[nodiscard]] bool isOpen() const override { return m_current || m_waiting; }
    [[nodiscard]] std::optional<quint64> buffersAtSink() const override;
    [[nodiscard]] std::optional<QString> takeTitle() override;

    //! The pipeline made for the last request; null while it waits or after a drop.
    [[nodiscard]] Pipeline* pipeline() const { return m_current.get(); }

protected:
    void customEvent(QEvent* event) override;

private:
    bool make(const StreamRequest& request);
    void release(std::unique_ptr<Pipeline> pipeline);
    void released(quint64 release);
    void stopWaiting();

    AudioOutputSpec m_output;
    int m_answerWaitMs;
    int m_httpTimeoutSeconds = 0;
    std::unique_ptr<Pipeline> m_current;
    std::optional<StreamRequest> m_waiting;
    quint64 m_releasing = 0; //!< the release waited for; 0: none
    quint64 m_lastRelease = 0;
    QTimer m_releaseWait;
    std::shared_ptr<SlotLink> m_link;
};

} // namespace qiravon::gst
