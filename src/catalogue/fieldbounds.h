#pragma once

#include "catalogue/stationrecord.h"

#include <QString>
#include <QVarLengthArray>

namespace qiravon {

struct CatalogueLine;

//! The most characters each text of a station keeps. Real ones are a few dozen; the limits
//! leave room for ten times that and more, and keep a hostile line from costing more than a
//! few kilobytes in every list, copy, caption and status that shows it.
inline constexpr qsizetype kMaxCategoryChars = 64;
inline constexpr qsizetype kMaxNameChars = 256;
inline constexpr qsizetype kMaxDescriptionChars = 1024;
//! Longer than what browsers, servers and caches commonly accept in a request line.
inline constexpr qsizetype kMaxAddressChars = 2048;

//! What a station's address becomes when it is longer than kMaxAddressChars. A cut address
//! would be another, wrong one; this text has no scheme, so the player refuses it as not an
//! address and says so, and the row keeps its place in the list.
inline constexpr char16_t kOverlongAddress[] = u"(地址过长)";

//! One text that was cut: which, and how many characters it had.
struct FieldCut
{
    const char* field;
    qsizetype length;
};
using FieldCuts = QVarLengthArray<FieldCut, 4>;

//! `text` itself when it has at most `maxChars` characters; otherwise its beginning and an
//! ellipsis, `maxChars` characters in all, never half of a surrogate pair. A cut is added to
//! `cuts` under the name `field`.
[[nodiscard]] QString boundText(const QString& text, qsizetype maxChars, const char* field,
                                FieldCuts& cuts);

//! Bounds the four texts of `record` in place to the limits above; an over-long address is
//! replaced by kOverlongAddress. Returns what was cut.
FieldCuts boundStation(StationRecord& record);

//! Warns in qiravon.catalogue of the lines of one file that were cut, one warning a line,
//! naming the file, the line, the texts and their lengths. After the first kMaxNamed lines
//! only counts them, and says how many more there were when it is destroyed, so a hostile
//! file cannot flood the log.
class CutNotes
{
public:
    static constexpr int kMaxNamed = 20;

    explicit CutNotes(QString path) : m_path(std::move(path)) {}
    ~CutNotes();
    CutNotes(const CutNotes&) = delete;
    CutNotes& operator=(const CutNotes&) = delete;

    //! Notes `line` when it was cut by the reader or `cuts` is not empty.
    void note(const CatalogueLine& line, const FieldCuts& cuts);
    [[nodiscard]] qsizetype count() const { return m_count; }

private:
    QString m_path;
    qsizetype m_count = 0;
};

} // namespace qiravon
