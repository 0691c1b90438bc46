#pragma once

#include <QtGlobal>

namespace qiravon {

//! The smallest ICY metadata interval a station may announce. Servers send 8192 or 16000
//! audio bytes between blocks; a few hundred would already be odd, and below that every
//! block of audio costs the demuxer a buffer and a tag of its own.
constexpr int kMinIcyMetaint = 256;

//! Body bytes over which the share of metadata is judged, window after window.
constexpr qint64 kIcyDensityWindow = 64 * 1024;

//! Follows the ICY framing of an HTTP body (`metaint` audio bytes, a length byte L, then
//! 16 × L bytes of metadata, over and over) and judges whether the station sends metadata
//! far denser than audio: more metadata than audio within any window, or an interval below
//! kMinIcyMetaint. Such a station is faulty, whatever it means by it: the titles alone would
//! keep the decoder, the bus and the desktop busy while hardly any sound arrives. The cost is
//! a few steps per block, whatever the block holds.
class IcyDensity
{
public:
    //! `metaint` as the response announced it.
    explicit IcyDensity(int metaint);

    //! Takes the next bytes of the body; returns faulty(). Once faulty it stays so, and what
    //! follows is not looked at.
    bool feed(const quint8* data, qint64 size);
    [[nodiscard]] bool faulty() const { return m_faulty; }
    //! Counted over the whole body so far, up to the verdict.
    [[nodiscard]] quint64 audioBytes() const { return m_audio; }
    [[nodiscard]] quint64 metadataBytes() const { return m_metadata; }

private:
    void judgeWindow();

    int m_metaint;
    bool m_faulty = false;
    qint64 m_untilMetadata = 0; //!< audio bytes before the next length byte
    qint64 m_metadataLeft = 0;  //!< metadata bytes of the current block still to come
    quint64 m_audio = 0;
    quint64 m_metadata = 0;
    qint64 m_windowAudio = 0;
    qint64 m_windowMetadata = 0;
};

} // namespace qiravon
