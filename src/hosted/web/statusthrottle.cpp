/*
 * Caps status texts and lets them through at most once an interval: the first offer passes at once
 * and starts the single-shot timer, later offers overwrite the one held text, and when the timer
 * ends that text passes and the timer restarts.
 */
#include "hosted/web/statusthrottle.h"

#include <utility>

namespace qiravon {

QString cappedStatusText(QStringView text)
{
    if (text.size() <= kMaxStatusChars)
        return text.toString();
    qsizetype keep = kMaxStatusChars;
    // With a high surrogate at index 255, keep drops to 255, so the pair is not split before the
    // ellipsis.
    if (text.at(keep - 1).isHighSurrogate())
        --keep;
    return text.left(keep).toString() + QChar(0x2026);
}

StatusThrottle::StatusThrottle(std::chrono::milliseconds interval, QObject* parent)
    : QObject(parent)
{
    m_interval.setSingleShot(true);
    m_interval.setInterval(interval);
    connect(&m_interval, &QTimer::timeout, this, &StatusThrottle::intervalEnded);
}

void StatusThrottle::offer(const QString& text)
{
    if (m_interval.isActive()) {
        m_held = text;
        return;
    }
    m_interval.start();
    Q_EMIT passed(text);
}

void StatusThrottle::intervalEnded()
{
    if (!m_held)
        return;
    const QString text = *std::exchange(m_held, std::nullopt);
    // Restarting here makes the next held text wait a full interval too.
    m_interval.start();
    Q_EMIT passed(text);
}

} // namespace qiravon
