#pragma once

#include "player/titlepacing.h"

#include <QElapsedTimer>
#include <QTimer>
#include <functional>

namespace qiravon {

//! Shows waiting titles on the player's thread at the pace of a TitlePacer: a wake-up that
//! comes too soon after the last title shown is answered later, once, and whatever title is
//! latest by then is the one shown.
class TitleFeed
{
public:
    //! `show` takes the waiting title and shows it.
    TitleFeed(int intervalMs, std::function<void()> show);
    TitleFeed(const TitleFeed&) = delete;
    TitleFeed& operator=(const TitleFeed&) = delete;

    //! A title waits.
    void wake();

private:
    void showNow();

    TitlePacer m_pacer;
    std::function<void()> m_show;
    QTimer m_timer;
    QElapsedTimer m_clock;
};

} // namespace qiravon
