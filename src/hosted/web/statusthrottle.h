#pragma once

#include <QObject>
#include <QString>
#include <QTimer>
#include <chrono>
#include <optional>

namespace qiravon {

//! The longest status text a page can put in the status line; a longer one is cut.
inline constexpr qsizetype kMaxStatusChars = 256;
//! How often a page's status text may change the status line at most.
inline constexpr std::chrono::milliseconds kStatusInterval{200};

//! `text` cut to kMaxStatusChars, with an ellipsis where it was cut; never a lone half of a
//! surrogate pair at the cut.
[[nodiscard]] QString cappedStatusText(QStringView text);

//! Passes status texts on at most once an interval, the latest one winning: the first text
//! after a quiet interval goes on at once, those that come within the interval after it are
//! held, and only the last of them goes on when the interval ends. A page that writes in a
//! loop thus shows its last text shortly after it stops, never a backlog of older ones.
//! UI thread only.
class StatusThrottle final : public QObject
{
    Q_OBJECT
public:
    explicit StatusThrottle(std::chrono::milliseconds interval, QObject* parent = nullptr);

    //! A new status text; it replaces any one still held.
    void offer(const QString& text);
    //! True while a text waits for the interval to end.
    [[nodiscard]] bool holding() const { return m_held.has_value(); }
    //! True when the next text passes at once: no text passed within the last interval.
    [[nodiscard]] bool resting() const { return !m_interval.isActive(); }

Q_SIGNALS:
    void passed(const QString& text);

private:
    void intervalEnded();

    QTimer m_interval;
    std::optional<QString> m_held;
};

} // namespace qiravon
