/*
 * Counts live playbins through object data that GLib frees at the end of finalisation, runs a
 * callback at that same point, and lets a teardown wait for a source's first data or error.
 * Counters are process-wide atomics; PendingAnswer pairs an atomic flag with a mutex and condition
 * variable.
 */
#include "hosted/gst/teardownguard.h"

#include <gst/gst.h>

namespace qiravon::gst {

namespace {

std::atomic<int> g_alive{0};
// High-water mark of g_alive since the last reset, which sets it back to the current count.
std::atomic<int> g_peakAlive{0};

// Object data is freed last in an object's finalisation, after its children are gone.
GQuark aliveQuark()
{
    static const GQuark quark = g_quark_from_static_string("qiravon-alive");
    return quark;
}

GQuark finalisedQuark()
{
    static const GQuark quark = g_quark_from_static_string("qiravon-finalised");
    return quark;
}

void uncount(gpointer)
{
    --g_alive;
}

void runFinalised(gpointer data)
{
    const std::unique_ptr<std::function<void()>> done{static_cast<std::function<void()>*>(data)};
    (*done)();
}

} // namespace

void countWhileAlive(GstElement* playbin)
{
    const int now = ++g_alive;
    int peak = g_peakAlive.load();
    // Raises the peak only while this count is above it; a failed exchange reloads peak. With now
    // 3 and peak 2, peak becomes 3; if another thread has already stored 4, the loop ends.
    while (now > peak && !g_peakAlive.compare_exchange_weak(peak, now)) {
    }
    g_object_set_qdata_full(G_OBJECT(playbin), aliveQuark(), GINT_TO_POINTER(1), uncount);
}

void whenFinalised(GstElement* element, std::function<void()> done)
{
    g_object_set_qdata_full(G_OBJECT(element), finalisedQuark(),
                            new std::function<void()>(std::move(done)), runFinalised);
}

int alivePlaybins()
{
    return g_alive.load();
}

int peakAlivePlaybins()
{
    return g_peakAlive.load();
}

void resetPeakAlivePlaybins()
{
    g_peakAlive.store(g_alive.load());
}

void PendingAnswer::expect(GstElement* source)
{
    std::lock_guard lock(m_mutex);
    m_source = source;
    m_expected = true;
}

void PendingAnswer::arrived()
{
    // Called for every buffer of the source: the common case takes no lock.
    if (!m_expected.load())
        return;
    {
        std::lock_guard lock(m_mutex);
        // Cleared under the mutex so a waiter between its check and its sleep cannot miss the
        // notification.
        m_expected = false;
    }
    m_arrived.notify_all();
}

bool PendingAnswer::wait(int timeoutMs)
{
    std::unique_lock lock(m_mutex);
    // Returns true at once when nothing is expected, and rechecks the flag on spurious wakeups.
    return m_arrived.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                              [this] { return !m_expected.load(); });
}

void PendingAnswer::note(GstMessage* message)
{
    if (GST_MESSAGE_TYPE(message) != GST_MESSAGE_ERROR || !m_expected.load())
        return;
    {
        std::lock_guard lock(m_mutex);
        if (static_cast<const void*>(GST_MESSAGE_SRC(message)) != m_source)
            return;
    }
    arrived();
}

} // namespace qiravon::gst
