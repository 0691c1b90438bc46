#pragma once

#include "common/runtimeerror.h"
#include "stations/stationcatalogue.h"

#include <QMetaObject>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace qiravon {

class ListControl;

//! The visible station list over the catalogue, and the operations that fill it. The list
//! shows a station a row, in the columns of StationColumn, and holds no copy of it: a row
//! names a master station of the catalogue, or a station read from a file for this filling
//! of the list, which goes when the list is cleared.
class StationTables
{
public:
    //! Becomes the source of the visible list's cells; the list must be empty.
    StationTables(ListControl& visible, StationCatalogue& catalogue);
    //! The visible list keeps its rows, with empty cells from then on.
    ~StationTables();
    StationTables(const StationTables&) = delete;
    StationTables& operator=(const StationTables&) = delete;

    [[nodiscard]] QString dataPath(const QString& fileName) const
    {
        return m_catalogue.dataPath(fileName);
    }
    [[nodiscard]] const QString& dataDir() const { return m_catalogue.dataDir(); }

    //! Defines the five columns of the visible list.
    void AddListViewColumn();
    //! Appends one row to the visible list.
    void addVisibleStation(const QString& category, const QString& name, const QString& description,
                           const QString& streamAddress);
    //! Appends one station to the catalogue's master list.
    void addMasterStation(const QString& category, const QString& name, const QString& description,
                          const QString& streamAddress);

    //! Reads radiolist.cdb into the catalogue's master list.
    [[nodiscard]] std::optional<RuntimeError> LoadMasterCatalogue();
    void AddMasterRecord(const QString& line, const QString& category);
    void AddVisibleRecord(const QString& line, const QString& category);
    //! Appends every line of `fileName` to the visible list under `category`.
    [[nodiscard]] std::optional<RuntimeError> AppendCatalogueFile(const QString& fileName,
                                                                  const QString& category);
    //! Appends every station of one of the files the category links show.
    [[nodiscard]] std::optional<RuntimeError> AppendRecordFile(RecordFile file);
    //! Appends every master station to the visible list. `keepGoing`, when given, is called
    //! between rows every few milliseconds of copying; it may run pending events and returns
    //! false to stop the copy. Returns false when the copy was stopped.
    bool CopyAllStations(const std::function<bool()>& keepGoing = {});
    //! Milliseconds on a monotonic clock; the copy measures its slices with it.
    using Clock = std::function<qint64()>;
    //! Replaces the copy's clock (a steady clock unless a test sets one).
    void setCopyClock(Clock clock) { m_copyClock = std::move(clock); }
    //! Appends the master stations whose category equals `caption` exactly.
    void CopyStationsOfCategory(const QString& caption);

    //! The station of row `row` of the visible list; nothing for a row out of range.
    [[nodiscard]] std::optional<StationRecord> station(int row) const;

    [[nodiscard]] ListControl& visible() { return m_visible; }
    [[nodiscard]] StationCatalogue& catalogue() { return m_catalogue; }

private:
    [[nodiscard]] const StationRecord* recordAt(int row) const;
    [[nodiscard]] QString cellText(int row, int column) const;
    void appendMasterRow(int masterRow);
    void appendListed(StationRecord record);

    ListControl& m_visible;
    StationCatalogue& m_catalogue;
    Clock m_copyClock;
    //! One entry a visible row: a master row (0 and up), or ~index into m_listed.
    std::vector<int> m_rows;
    //! The stations of this filling that are not master stations.
    std::vector<StationRecord> m_listed;
    QMetaObject::Connection m_clearedConnection;
    //! What the list's cell source reaches this object through; it dies with this object.
    std::shared_ptr<StationTables*> m_self = std::make_shared<StationTables*>(this);
};

} // namespace qiravon
