#pragma once

#include "catalogue/stationrecord.h"
#include "common/runtimeerror.h"

#include <QString>
#include <functional>
#include <optional>
#include <vector>

namespace qiravon {

//! The catalogue files the category links show whole, each under its own category.
enum class RecordFile
{
    Featured,
    Net,
    Foreign
};

//! The stations of the catalogue files: the master list read from radiolist.cdb, in file
//! order, each with the category it was listed under, and the files that are shown whole.
//! Holds no widget; every list on screen shows rows of it.
class StationCatalogue
{
public:
    //! `dataDir` is the folder holding the catalogue files, with a trailing separator.
    explicit StationCatalogue(QString dataDir);

    [[nodiscard]] QString dataPath(const QString& fileName) const { return m_dataDir + fileName; }
    [[nodiscard]] const QString& dataDir() const { return m_dataDir; }

    //! Appends the stations of radiolist.cdb to the master list. Every text read is bounded
    //! as fieldbounds.h says, and each line cut is noted in the log.
    [[nodiscard]] std::optional<RuntimeError> loadMaster();
    //! Appends one station to the master list as given.
    void appendMaster(StationRecord record);

    [[nodiscard]] int masterCount() const { return static_cast<int>(m_master.size()); }
    //! The master station at `row`; nothing for a row out of range.
    [[nodiscard]] const StationRecord* master(int row) const;
    //! The master rows whose category equals `caption` exactly, in file order.
    [[nodiscard]] std::vector<int> rowsOfCategory(const QString& caption) const;

    //! The stations of `fileName`, bounded like the master's, each under `category`, handed
    //! to `each` in file order as they are read. On error, those read before it were handed.
    [[nodiscard]] std::optional<RuntimeError>
    readFile(const QString& fileName, const QString& category,
             const std::function<void(const StationRecord&)>& each) const;
    //! The same for one of the files the category links show.
    [[nodiscard]] std::optional<RuntimeError>
    readFile(RecordFile file, const std::function<void(const StationRecord&)>& each) const;

private:
    QString m_dataDir;
    std::vector<StationRecord> m_master;
};

//! The file name and the category of one of the files the category links show.
struct RecordFileName
{
    QString fileName;
    QString category;
};
[[nodiscard]] RecordFileName recordFileName(RecordFile file);

} // namespace qiravon
