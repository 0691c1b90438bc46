#pragma once

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>

// The same typedefs as GStreamer's, so this header needs none of its headers.
typedef struct _GstElement GstElement; // NOLINT(modernize-use-using)
typedef struct _GstMessage GstMessage; // NOLINT(modernize-use-using)

namespace qiravon::gst {

//! Counts `playbin` as alive from now until GStreamer has finalised it.
void countWhileAlive(GstElement* playbin);
//! Runs `done` at the very end of `element`'s finalisation, after its children and the
//! sessions they held, on whichever thread let go of it last.
void whenFinalised(GstElement* element, std::function<void()> done);
[[nodiscard]] int alivePlaybins();
[[nodiscard]] int peakAlivePlaybins();
void resetPeakAlivePlaybins();

//! The HTTP request of a pipeline's source, from the moment the source is made until its
//! first data or its error is in. libsoup 3.2 crashes in its session thread when such a
//! request is cancelled while it is being sent or answered: the cancelled send leaves a
//! stream behind that is closed after its message was torn down. The response's headers are
//! not enough, as they are told from within the send, before it has finished. The teardown
//! therefore waits for data or an error first; a server that sends neither is waited for
//! only so long.
class PendingAnswer
{
public:
    //! `source` is about to send its request.
    void expect(GstElement* source);
    //! Data came from the source.
    void arrived();
    //! Takes an error of the source for the answer.
    void note(GstMessage* message);
    //! Returns false when `timeoutMs` passed first.
    bool wait(int timeoutMs);

private:
    std::mutex m_mutex;
    std::condition_variable m_arrived;
    std::atomic<bool> m_expected{false};
    const void* m_source = nullptr; // compared, never used
};

} // namespace qiravon::gst
