#include "player/titlepacing.h"

#include <cstring>
#include <utility>

namespace qiravon {

QString boundedTitle(const char* raw, qsizetype maxBytes)
{
    if (!raw)
        return {};
    // strnlen: a title is never read further than its cap, however long it is.
    auto size = static_cast<qsizetype>(::strnlen(raw, static_cast<size_t>(maxBytes) + 1));
    if (size > maxBytes) {
        size = maxBytes;
        // Back off continuation bytes (10xxxxxx) so no character is cut in two.
        while (size > 0 && (static_cast<unsigned char>(raw[size]) & 0xC0) == 0x80)
            --size;
    }
    return QString::fromUtf8(raw, size);
}

bool TitleSlot::put(QString title)
{
    std::lock_guard lock(m_mutex);
    // A station repeats its title with every block; the reader has it, or will.
    if (title == m_lastPut)
        return false;
    m_lastPut = title;
    m_latest = std::move(title);
    if (m_wakePending)
        return false;
    m_wakePending = true;
    return true;
}

std::optional<QString> TitleSlot::take()
{
    std::lock_guard lock(m_mutex);
    m_wakePending = false;
    return std::exchange(m_latest, std::nullopt);
}

qint64 TitlePacer::delayFor(qint64 nowMs) const
{
    if (!m_lastShownMs)
        return 0;
    const qint64 due = *m_lastShownMs + m_intervalMs;
    return due > nowMs ? due - nowMs : 0;
}

} // namespace qiravon
