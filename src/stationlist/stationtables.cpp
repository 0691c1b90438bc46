/*
 * Fills the visible station list without copying master stations. Each visible row is one int in
 * m_rows: a non-negative value is a row of the catalogue's master list, and a negative one is the
 * bitwise complement of an index into m_listed, which holds stations read for this filling. The
 * list pulls cell texts through a callback that reaches this object only via a weak pointer to
 * m_self. A reset of the list's model empties both vectors. Every append pushes the row entry
 * before AddItem, so a cell request made during AddItem already finds the row.
 */
#include "stationlist/stationtables.h"

#include "catalogue/fieldbounds.h"
#include "catalogue/recordsplit.h"
#include "catalogue/stationrecord.h"
#include "hosted/list/listcontrol.h"

#include <QAbstractItemModel>
#include <QTableView>
#include <chrono>
#include <memory>
#include <utility>

using namespace Qt::StringLiterals;

namespace qiravon {

namespace {

// One header of the visible list: its caption, its width and whether it may be resized.
struct ColumnDef
{
    const char16_t* caption;
    int width;
    bool resizable;
};

// AddListViewColumn adds these in order, and a column's position is the index cellText casts to
// StationColumn, so this order must match the switch there.
constexpr ColumnDef kVisibleColumns[] = {
    {u"编号", 40, true},      {u"地区", 80, true},  {u"电台名称", 150, true},
    {u"电台介绍", 430, true}, {u"地址", 10, false},
};

// How long the all-stations copy may run before it lets the user interface breathe.
constexpr qint64 kYieldEveryMs = 8;

} // namespace

StationTables::StationTables(ListControl& visible, StationCatalogue& catalogue)
    : m_visible(visible), m_catalogue(catalogue), m_copyClock([] {
          using namespace std::chrono;
          // Only differences between two readings are used, so the epoch does not matter.
          return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
      })
{
    // The list's owner may keep it past this object; it then shows empty cells.
    m_visible.SetCellSource([self = std::weak_ptr<StationTables*>(m_self)](int row, int column) {
        // The lock fails once this object, and with it m_self, is gone.
        const std::shared_ptr<StationTables*> tables = self.lock();
        return tables ? (*tables)->cellText(row, column) : QString();
    });
    // Whoever clears the list (each category action does), the rows it showed are gone.
    m_clearedConnection =
        QObject::connect(m_visible.view()->model(), &QAbstractItemModel::modelReset, [this] {
            // Stale entries would otherwise index rows that no longer exist once new rows are
            // added.
            m_rows.clear();
            m_listed.clear();
        });
}

StationTables::~StationTables()
{
    // The model may outlive this object; without this its next reset would call a lambda holding a
    // dangling this.
    QObject::disconnect(m_clearedConnection);
}

const StationRecord* StationTables::recordAt(int row) const
{
    // Rows out of range, including negative ones, give no record.
    if (row < 0 || static_cast<std::size_t>(row) >= m_rows.size())
        return nullptr;
    const int id = m_rows[static_cast<std::size_t>(row)];
    // A negative id is decoded by complementing it again: ~(-3) is 2. A master id the catalogue no
    // longer holds also gives null.
    return id >= 0 ? m_catalogue.master(id) : &m_listed[static_cast<std::size_t>(~id)];
}

QString StationTables::cellText(int row, int column) const
{
    const StationRecord* record = recordAt(row);
    if (!record)
        return {};
    switch (static_cast<StationColumn>(column)) {
    case StationColumn::Number:
        // The number is the row's 1-based position, not a stored value: row 0 shows 1.
        return QString::number(row + 1);
    case StationColumn::Category:
        return record->category;
    case StationColumn::Name:
        return record->name;
    case StationColumn::Description:
        return record->description;
    case StationColumn::Address:
        return record->streamAddress;
    }
    // A column index outside StationColumn shows an empty cell.
    return {};
}

std::optional<StationRecord> StationTables::station(int row) const
{
    if (const StationRecord* record = recordAt(row))
        return *record;
    return std::nullopt;
}

void StationTables::appendMasterRow(int masterRow)
{
    m_rows.push_back(masterRow);
    m_visible.AddItem();
}

void StationTables::appendListed(StationRecord record)
{
    m_listed.push_back(std::move(record));
    // The entry is the complement of the new index, so it is always negative: the first listed
    // station, at index 0, is stored as -1.
    m_rows.push_back(~static_cast<int>(m_listed.size() - 1));
    m_visible.AddItem();
}

void StationTables::AddListViewColumn()
{
    for (const ColumnDef& c : kVisibleColumns) {
        m_visible.AddColumn(QString::fromUtf16(c.caption), c.width, c.resizable);
    }
}

void StationTables::addVisibleStation(const QString& category, const QString& name,
                                      const QString& description, const QString& streamAddress)
{
    appendListed({category, name, description, streamAddress});
}

void StationTables::addMasterStation(const QString& category, const QString& name,
                                     const QString& description, const QString& streamAddress)
{
    m_catalogue.appendMaster({category, name, description, streamAddress});
}

std::optional<RuntimeError> StationTables::LoadMasterCatalogue()
{
    return m_catalogue.loadMaster();
}

void StationTables::AddMasterRecord(const QString& line, const QString& category)
{
    StationRecord record = splitRecordLine(line, category);
    // Bounding happens before the record is stored; the cuts it reports are not noted here, unlike
    // in the catalogue's readers.
    boundStation(record);
    m_catalogue.appendMaster(std::move(record));
}

void StationTables::AddVisibleRecord(const QString& line, const QString& category)
{
    StationRecord record = splitRecordLine(line, category);
    boundStation(record);
    appendListed(std::move(record));
}

std::optional<RuntimeError> StationTables::AppendCatalogueFile(const QString& fileName,
                                                               const QString& category)
{
    // Each record is appended as soon as it is read, so on error the rows read before it stay in
    // the list.
    return m_catalogue.readFile(fileName, category,
                                [this](const StationRecord& record) { appendListed(record); });
}

std::optional<RuntimeError> StationTables::AppendRecordFile(RecordFile file)
{
    const RecordFileName name = recordFileName(file);
    return AppendCatalogueFile(name.fileName, name.category);
}

bool StationTables::CopyAllStations(const std::function<bool()>& keepGoing)
{
    // The count is taken once, so master stations appended while keepGoing runs events are not
    // copied.
    const int count = m_catalogue.masterCount();
    qint64 lastYield = m_copyClock();
    for (int row = 0; row < count; ++row) {
        // Without keepGoing the clock's value is never compared. With it, a copy that started at
        // 100 ms calls keepGoing at the first row reached at 108 ms or later.
        if (keepGoing && m_copyClock() - lastYield >= kYieldEveryMs) {
            // Rows appended so far stay in the list.
            if (!keepGoing())
                return false;
            // The next slice starts after keepGoing returns, so time spent inside it does not
            // count toward the next slice.
            lastYield = m_copyClock();
        }
        appendMasterRow(row);
    }
    return true;
}

void StationTables::CopyStationsOfCategory(const QString& caption)
{
    for (const int row : m_catalogue.rowsOfCategory(caption))
        appendMasterRow(row);
}

} // namespace qiravon
