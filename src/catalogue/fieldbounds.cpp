/*
 * Keeps station texts within fixed lengths and logs what was cut. boundText shortens one text and
 * records the cut. boundStation applies it to a record's category, name and description, and
 * replaces an over-long address outright. CutNotes, one per file read, turns each line's field
 * cuts and the reader's own byte cut into a log warning, naming at most kMaxNamed lines.
 */
#include "catalogue/fieldbounds.h"

#include "catalogue/cataloguefile.h"
#include "catalogue/log.h"

#include <QStringList>

using namespace Qt::StringLiterals;

namespace qiravon {

QString boundText(const QString& text, qsizetype maxChars, const char* field, FieldCuts& cuts)
{
    // Lengths are QString sizes, counted in UTF-16 code units, not in characters as a user sees
    // them.
    if (text.size() <= maxChars)
        return text;
    cuts.append({field, text.size()});
    // One place is kept for the ellipsis: maxChars 5 and "abcdefg" give "abcd…". When the fourth
    // unit opens a surrogate pair it is dropped too, giving "abc…".
    qsizetype kept = maxChars - 1;
    if (kept > 0 && text[kept - 1].isHighSurrogate())
        --kept;
    return text.first(kept) + QChar(0x2026);
}

FieldCuts boundStation(StationRecord& record)
{
    // Checked before anything is assigned: almost every station is within its bounds, and a
    // catalogue of a million lines should not pay for copying its texts onto themselves.
    FieldCuts cuts;
    const auto bound = [&](QString& text, qsizetype maxChars, const char* field) {
        if (text.size() > maxChars)
            text = boundText(text, maxChars, field, cuts);
    };
    bound(record.category, kMaxCategoryChars, "category");
    bound(record.name, kMaxNameChars, "name");
    bound(record.description, kMaxDescriptionChars, "description");
    if (record.streamAddress.size() > kMaxAddressChars) {
        cuts.append({"address", record.streamAddress.size()});
        record.streamAddress = QString::fromUtf16(kOverlongAddress);
    }
    return cuts;
}

CutNotes::~CutNotes()
{
    if (m_count > kMaxNamed) {
        qCWarning(lcCatalogue, "%ls: %lld more lines were cut as well", qUtf16Printable(m_path),
                  static_cast<long long>(m_count - kMaxNamed));
    }
}

void CutNotes::note(const CatalogueLine& line, const FieldCuts& cuts)
{
    if (line.cutFromBytes == 0 && cuts.isEmpty())
        return;
    // m_count counts only lines that had a cut. With kMaxNamed 20 the twentieth line is still
    // written out, and from the twenty-first on nothing is built or logged.
    if (++m_count > kMaxNamed)
        return;
    QStringList what;
    if (line.cutFromBytes > 0) {
        what << u"the line has %1 bytes, only the first %2 were read"_s.arg(line.cutFromBytes)
                    .arg(kMaxLineBytes);
    }
    for (const FieldCut& cut : cuts) {
        what << u"%1 of %2 characters cut"_s.arg(QLatin1StringView(cut.field)).arg(cut.length);
    }
    qCWarning(lcCatalogue, "%ls, line %lld: %ls", qUtf16Printable(m_path),
              static_cast<long long>(line.number), qUtf16Printable(what.join(u"; "_s)));
    if (m_count == kMaxNamed)
        qCWarning(lcCatalogue, "%ls: further cut lines are only counted", qUtf16Printable(m_path));
}

} // namespace qiravon
