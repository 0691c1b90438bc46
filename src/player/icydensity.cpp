#include "player/icydensity.h"

namespace qiravon {

IcyDensity::IcyDensity(int metaint)
    : m_metaint(metaint), m_faulty(metaint < kMinIcyMetaint), m_untilMetadata(metaint)
{
}

bool IcyDensity::feed(const quint8* data, qint64 size)
{
    qint64 at = 0;
    // Whole runs of audio or metadata are skipped at once: the loop turns a few times per
    // block, and a station with blocks close together is judged faulty within one window.
    while (!m_faulty && at < size) {
        qint64 n = 1;
        if (m_untilMetadata > 0) {
            n = qMin(m_untilMetadata, size - at);
            m_untilMetadata -= n;
            m_audio += static_cast<quint64>(n);
            m_windowAudio += n;
        } else if (m_metadataLeft > 0) {
            n = qMin(m_metadataLeft, size - at);
            m_metadataLeft -= n;
            m_metadata += static_cast<quint64>(n);
            m_windowMetadata += n;
            if (m_metadataLeft == 0)
                m_untilMetadata = m_metaint;
        } else {
            // The length byte counts as metadata: an empty block still costs the station a
            // byte it did not spend on audio.
            m_metadataLeft = qint64{data[at]} * 16;
            ++m_metadata;
            ++m_windowMetadata;
            if (m_metadataLeft == 0)
                m_untilMetadata = m_metaint;
        }
        at += n;
        if (m_windowAudio + m_windowMetadata >= kIcyDensityWindow)
            judgeWindow();
    }
    return m_faulty;
}

void IcyDensity::judgeWindow()
{
    m_faulty = m_windowMetadata > m_windowAudio;
    m_windowAudio = 0;
    m_windowMetadata = 0;
}

} // namespace qiravon
