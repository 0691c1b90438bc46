/*
 * Holds the master station list read from radiolist.cdb and reads other catalogue files line by
 * line. Each line is split into a record and its texts are bounded before the record is stored or
 * handed on, and CutNotes logs the lines whose fields were cut. In the master file, a line holding
 * '#' sets the category for the station lines after it. Other files put every line under one
 * category, given by the caller or by recordFileName.
 */
#include "stations/stationcatalogue.h"

#include "catalogue/cataloguefile.h"
#include "catalogue/fieldbounds.h"
#include "catalogue/recordsplit.h"

#include <utility>

using namespace Qt::StringLiterals;

namespace qiravon {

// Foreign, and any value outside the enum, falls through to the forin.cdb entry.
RecordFileName recordFileName(RecordFile file)
{
    switch (file) {
    case RecordFile::Featured:
        return {u"fine.cdb"_s, u"精品"_s};
    case RecordFile::Net:
        return {u"NetRadio.cdb"_s, u"网络电台"_s};
    case RecordFile::Foreign:
        break;
    }
    return {u"forin.cdb"_s, u"外文电台"_s};
}

StationCatalogue::StationCatalogue(QString dataDir) : m_dataDir(std::move(dataDir)) {}

std::optional<RuntimeError> StationCatalogue::loadMaster()
{
    // Every text is bounded as soon as it is split, so that no list, copy or caption ever
    // holds more of a hostile line than the bounds allow.
    const QString path = dataPath(u"radiolist.cdb"_s);
    CutNotes notes(path);
    // Carries from a '#' line to the station lines after it; station lines before any '#' line get
    // an empty category.
    QString category;
    return CatalogueFile::forEachLine(path, [&](const CatalogueLine& line) {
        // A '#' anywhere in the line makes it a category line, and mid(1) drops only its first
        // character.
        if (line.text.contains(u'#')) {
            FieldCuts cuts;
            category = boundText(line.text.mid(1), kMaxCategoryChars, "category", cuts);
            notes.note(line, cuts);
            return;
        }
        StationRecord record = splitRecordLine(line.text, category);
        notes.note(line, boundStation(record));
        m_master.push_back(std::move(record));
    });
}

void StationCatalogue::appendMaster(StationRecord record)
{
    m_master.push_back(std::move(record));
}

const StationRecord* StationCatalogue::master(int row) const
{
    if (row < 0 || row >= masterCount())
        return nullptr;
    return &m_master[static_cast<std::size_t>(row)];
}

std::vector<int> StationCatalogue::rowsOfCategory(const QString& caption) const
{
    std::vector<int> rows;
    for (std::size_t row = 0; row < m_master.size(); ++row) {
        // An exact, case-sensitive comparison; a caption matching no station gives an empty
        // vector.
        if (m_master[row].category == caption)
            rows.push_back(static_cast<int>(row));
    }
    return rows;
}

std::optional<RuntimeError>
StationCatalogue::readFile(const QString& fileName, const QString& category,
                           const std::function<void(const StationRecord&)>& each) const
{
    const QString path = dataPath(fileName);
    CutNotes notes(path);
    return CatalogueFile::forEachLine(path, [&](const CatalogueLine& line) {
        StationRecord record = splitRecordLine(line.text, category);
        notes.note(line, boundStation(record));
        // The record is a local of this lambda, so `each` must copy it if it wants to keep it.
        each(record);
    });
}

std::optional<RuntimeError>
StationCatalogue::readFile(RecordFile file,
                           const std::function<void(const StationRecord&)>& each) const
{
    const RecordFileName name = recordFileName(file);
    return readFile(name.fileName, name.category, each);
}

} // namespace qiravon
