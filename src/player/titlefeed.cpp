#include "player/titlefeed.h"

namespace qiravon {

TitleFeed::TitleFeed(int intervalMs, std::function<void()> show)
    : m_pacer(intervalMs), m_show(std::move(show))
{
    m_timer.setSingleShot(true);
    QObject::connect(&m_timer, &QTimer::timeout, [this] { showNow(); });
    m_clock.start();
}

void TitleFeed::wake()
{
    // A later title overwrites the waiting one in place: the timer already running will show
    // whichever is latest when it fires.
    if (m_timer.isActive())
        return;
    const qint64 delay = m_pacer.delayFor(m_clock.elapsed());
    if (delay == 0)
        showNow();
    else
        m_timer.start(static_cast<int>(delay));
}

void TitleFeed::showNow()
{
    m_pacer.shown(m_clock.elapsed());
    m_show();
}

} // namespace qiravon
