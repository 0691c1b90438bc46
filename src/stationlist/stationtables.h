#pragma once

#include "common/runtimeerror.h"
#include "stations/stationcatalogue.h"

#include <QString>
#include <functional>
#include <optional>
#include <utility>

namespace qiravon {

class ListControl;

//! The visible station list over the catalogue, and the operations that fill it. The list
//! holds a station a row, in the columns of StationColumn.
class StationTables
{
public:
    StationTables(ListControl& visible, StationCatalogue& catalogue);

    [[nodiscard]] QString dataPath(const QString& fileName) const
    {
        return m_catalogue.dataPath(fileName);
    }
    [[nodiscard]] const QString& dataDir() const { return m_catalogue.dataDir(); }

    //! Defines the five columns of the visible list.
    void AddListViewColumn();
    //! Appends one row to the visible list.
    void addlist(const QString& category, const QString& name, const QString& description,
                 const QString& streamAddress);
    //! Appends one station to the catalogue's master list.
    void addlist2(const QString& category, const QString& name, const QString& description,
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

    [[nodiscard]] ListControl& visible() { return m_visible; }
    [[nodiscard]] StationCatalogue& catalogue() { return m_catalogue; }

private:
    ListControl& m_visible;
    StationCatalogue& m_catalogue;
    Clock m_copyClock;
};

} // namespace qiravon
