#pragma once

#include <QString>
#include <mutex>
#include <optional>

namespace qiravon {

//! The longest raw title looked at, in UTF-8 bytes: enough for any title the status line can
//! show (kMaxTitleChars) with room for marks and spaces that cleaning drops, so a station's
//! 4 KB titles cost no more than this each.
constexpr qsizetype kMaxRawTitleBytes = 1024;

//! At most `maxBytes` of the UTF-8 text `raw`, cut before a character rather than inside one.
[[nodiscard]] QString boundedTitle(const char* raw, qsizetype maxBytes = kMaxRawTitleBytes);

//! Hands titles from GStreamer's streaming threads to the player's thread, latest first: a
//! title that arrives before the last one was taken replaces it. Only the first title after
//! a take asks the reader to come, so however fast a station sends titles, at most one
//! wake-up is on its way at a time.
class TitleSlot
{
public:
    //! Keeps `title` as the latest; true when the reader should be woken for it. The same
    //! title again is no news and changes nothing.
    bool put(QString title);
    //! The latest title, if one came since the last take.
    std::optional<QString> take();

private:
    std::mutex m_mutex;
    std::optional<QString> m_latest;
    std::optional<QString> m_lastPut;
    bool m_wakePending = false;
};

//! When the player's thread may show the next title: the first at once, later ones at most
//! one per interval, so the window, the media controls and notifications hear of a few titles
//! a second at most. Times are milliseconds on any steady clock.
class TitlePacer
{
public:
    explicit TitlePacer(qint64 intervalMs) : m_intervalMs(intervalMs) {}
    //! How long after `nowMs` a waiting title may be shown; 0: now.
    [[nodiscard]] qint64 delayFor(qint64 nowMs) const;
    //! A title was shown at `nowMs`.
    void shown(qint64 nowMs) { m_lastShownMs = nowMs; }

private:
    qint64 m_intervalMs;
    std::optional<qint64> m_lastShownMs;
};

} // namespace qiravon
