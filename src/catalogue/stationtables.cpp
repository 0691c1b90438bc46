/*
 * Fills the visible station list and the master table. It defines their columns, appends rows
 * given directly, splits catalogue lines into rows, and copies master rows to the visible list,
 * either all of them or one category. Each line read from a file is split into a StationRecord,
 * bounded by boundStation and appended, and its cuts go to a CutNotes that lives as long as the
 * read of that file.
 */
#include "catalogue/stationtables.h"

#include "catalogue/cataloguefile.h"
#include "catalogue/fieldbounds.h"
#include "catalogue/recordsplit.h"
#include "catalogue/stationrecord.h"
#include "hosted/list/listcontrol.h"

#include <chrono>
#include <utility>

using namespace Qt::StringLiterals;

namespace qiravon {

namespace {

struct ColumnDef
{
    const char16_t* key;
    const char16_t* caption;
    int width;
    bool flags;
};

constexpr ColumnDef kVisibleColumns[] = {
    {u"a", u"编号", 40, true},       {u"b", u"地区", 80, true},  {u"c1", u"电台名称", 150, true},
    {u"c2", u"电台介绍", 430, true}, {u"d", u"地址", 10, false},
};
constexpr ColumnDef kMasterColumns[] = {
    {u"a1", u"编号", 40, true},       {u"b1", u"地区", 80, true},  {u"c11", u"电台名称", 150, true},
    {u"c21", u"电台介绍", 200, true}, {u"d1", u"地址", 200, true},
};

// Taking an array of exactly kStationColumnCount definitions makes a table of any other length
// fail to compile.
void addColumns(ListControl& list, const ColumnDef (&columns)[kStationColumnCount])
{
    for (const ColumnDef& c : columns) {
        list.AddColumn(QString::fromUtf16(c.key), QString::fromUtf16(c.caption), 0, c.width,
                       c.flags, c.flags);
    }
}

// How long the all-stations copy may run before it lets the user interface breathe.
constexpr qint64 kYieldEveryMs = 8;

} // namespace

// The default clock reads the steady clock in milliseconds. Only differences between readings are
// used, so its epoch does not matter.
StationTables::StationTables(ListControl& visible, ListControl& master, QString dataDir)
    : m_visible(visible), m_master(master), m_dataDir(std::move(dataDir)), m_copyClock([] {
          using namespace std::chrono;
          return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
      })
{
}

void StationTables::AddListViewColumn()
{
    addColumns(m_visible, kVisibleColumns);
    addColumns(m_master, kMasterColumns);
}

void StationTables::addlist(const QString& category, const QString& name,
                            const QString& description, const QString& streamAddress)
{
    appendStation(m_visible, {category, name, description, streamAddress});
}

void StationTables::addlist2(const QString& category, const QString& name,
                             const QString& description, const QString& streamAddress)
{
    appendStation(m_master, {category, name, description, streamAddress});
}

std::optional<RuntimeError> StationTables::LoadMasterCatalogue()
{
    // Every text is bounded as soon as it is split, so that no list, copy or caption ever
    // holds more of a hostile line than the bounds allow.
    const QString path = dataPath(u"radiolist.cdb"_s);
    CutNotes notes(path);
    // Starts empty and holds across lines, so stations before the first '#' line carry an empty
    // category and each later header replaces it.
    QString category;
    return CatalogueFile::forEachLine(path, [&](const CatalogueLine& line) {
        if (line.text.contains(u'#')) {
            FieldCuts cuts;
            // The text after the line's first character becomes the category, bounded like a
            // station's and noted with the line.
            category = boundText(line.text.mid(1), kMaxCategoryChars, "category", cuts);
            notes.note(line, cuts);
            return;
        }
        StationRecord record = splitRecordLine(line.text, category);
        notes.note(line, boundStation(record));
        appendStation(m_master, record);
    });
}

void StationTables::AddMasterRecord(const QString& line, const QString& category)
{
    StationRecord record = splitRecordLine(line, category);
    // The cut list is dropped here, so lines added this way are bounded but not logged.
    boundStation(record);
    appendStation(m_master, record);
}

void StationTables::AddVisibleRecord(const QString& line, const QString& category)
{
    StationRecord record = splitRecordLine(line, category);
    boundStation(record);
    appendStation(m_visible, record);
}

std::optional<RuntimeError> StationTables::AppendCatalogueFile(const QString& fileName,
                                                               const QString& category)
{
    const QString path = dataPath(fileName);
    CutNotes notes(path);
    return CatalogueFile::forEachLine(path, [&](const CatalogueLine& line) {
        StationRecord record = splitRecordLine(line.text, category);
        notes.note(line, boundStation(record));
        appendStation(m_visible, record);
    });
}

bool StationTables::CopyAllStations(const std::function<bool()>& keepGoing)
{
    const int count = m_master.ItemCount();
    // Without keepGoing the condition below short-circuits, so the clock is read only here.
    qint64 lastYield = m_copyClock();
    for (int row = 0; row < count; ++row) {
        // Checked before a row is copied. If the clock read 0 at the start and reads 9 at row 40,
        // keepGoing is called, and a false return leaves rows 0 to 39 copied.
        if (keepGoing && m_copyClock() - lastYield >= kYieldEveryMs) {
            if (!keepGoing())
                return false;
            // Restarting the slice after keepGoing returns keeps the time it spent running events
            // out of the next slice.
            lastYield = m_copyClock();
        }
        // A row for which readStation returns nothing is skipped, and the copy goes on.
        if (const auto station = readStation(m_master, row))
            appendStation(m_visible, *station);
    }
    return true;
}

void StationTables::CopyStationsOfCategory(const QString& caption)
{
    const int count = m_master.ItemCount();
    for (int row = 0; row < count; ++row) {
        // The category alone decides, so the other cells are read only for a match.
        if (m_master.ItemText(row, columnIndex(StationColumn::Category)) != caption)
            continue;
        if (const auto station = readStation(m_master, row))
            appendStation(m_visible, *station);
    }
}

} // namespace qiravon
