#include "stationlist/stationtables.h"

#include "catalogue/fieldbounds.h"
#include "catalogue/recordsplit.h"
#include "catalogue/stationrecord.h"
#include "hosted/list/listcontrol.h"
#include "stationlist/stationrows.h"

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

// How long the all-stations copy may run before it lets the user interface breathe.
constexpr qint64 kYieldEveryMs = 8;

} // namespace

StationTables::StationTables(ListControl& visible, StationCatalogue& catalogue)
    : m_visible(visible), m_catalogue(catalogue), m_copyClock([] {
          using namespace std::chrono;
          return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
      })
{
}

void StationTables::AddListViewColumn()
{
    for (const ColumnDef& c : kVisibleColumns) {
        m_visible.AddColumn(QString::fromUtf16(c.key), QString::fromUtf16(c.caption), 0, c.width,
                            c.flags, c.flags);
    }
}

void StationTables::addlist(const QString& category, const QString& name,
                            const QString& description, const QString& streamAddress)
{
    appendStation(m_visible, {category, name, description, streamAddress});
}

void StationTables::addlist2(const QString& category, const QString& name,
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
    boundStation(record);
    m_catalogue.appendMaster(std::move(record));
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
    return m_catalogue.readFile(fileName, category, [this](const StationRecord& record) {
        appendStation(m_visible, record);
    });
}

std::optional<RuntimeError> StationTables::AppendRecordFile(RecordFile file)
{
    const RecordFileName name = recordFileName(file);
    return AppendCatalogueFile(name.fileName, name.category);
}

bool StationTables::CopyAllStations(const std::function<bool()>& keepGoing)
{
    const int count = m_catalogue.masterCount();
    qint64 lastYield = m_copyClock();
    for (int row = 0; row < count; ++row) {
        if (keepGoing && m_copyClock() - lastYield >= kYieldEveryMs) {
            if (!keepGoing())
                return false;
            lastYield = m_copyClock();
        }
        // Looked up afresh after every breath: the events run meanwhile may have grown the
        // catalogue and moved what it holds.
        if (const StationRecord* station = m_catalogue.master(row))
            appendStation(m_visible, *station);
    }
    return true;
}

void StationTables::CopyStationsOfCategory(const QString& caption)
{
    for (const int row : m_catalogue.rowsOfCategory(caption))
        appendStation(m_visible, *m_catalogue.master(row));
}

} // namespace qiravon
