#pragma once

// The catalogue and the visible list over it, in a folder of their own, for the tests of the
// lists and of what reading bounds.

#include "hosted/list/listcontrol.h"
#include "stationlist/stationtables.h"
#include "stations/stationcatalogue.h"
#include "support/testdata.h"

#include <QStringList>
#include <QTemporaryDir>
#include <QtGlobal>

namespace qiravon::test {

//! The catalogue's master list in the five cells a list row shows: the number, then the texts.
struct MasterCells
{
    const StationCatalogue& catalogue;

    [[nodiscard]] int ItemCount() const { return catalogue.masterCount(); }
    [[nodiscard]] QString ItemText(int row, int column) const
    {
        const StationRecord* r = catalogue.master(row);
        if (!r)
            return {};
        const QString cells[] = {QString::number(row + 1), r->category, r->name, r->description,
                                 r->streamAddress};
        return column >= 0 && column < 5 ? cells[column] : QString();
    }
};

struct Tables
{
    QTemporaryDir dir;
    ListControl visible;
    StationCatalogue catalogue{dir.path() + u'/'};
    StationTables tables{visible, catalogue};
    MasterCells master{catalogue};

    Tables() { tables.AddListViewColumn(); }

    bool write(const QString& name, const QStringList& lines)
    {
        return writeCatalogue(dir.filePath(name), lines);
    }
};

//! Columns 0..4 of one row, as the painter and playback read them.
template <class List> QStringList row(const List& list, int r)
{
    QStringList cells;
    for (int c = 0; c < 5; ++c)
        cells << list.ItemText(r, c);
    return cells;
}

// The warnings of qiravon.catalogue while it lives.
class CatalogueWarnings
{
public:
    CatalogueWarnings()
    {
        s_messages.clear();
        m_previous = qInstallMessageHandler(&collect);
    }
    ~CatalogueWarnings() { qInstallMessageHandler(m_previous); }
    CatalogueWarnings(const CatalogueWarnings&) = delete;
    CatalogueWarnings& operator=(const CatalogueWarnings&) = delete;
    const QStringList& messages() const { return s_messages; }

private:
    static void collect(QtMsgType type, const QMessageLogContext& context, const QString& text)
    {
        if (type == QtWarningMsg && qstrcmp(context.category, "qiravon.catalogue") == 0)
            s_messages << text;
    }
    static inline QStringList s_messages;
    QtMessageHandler m_previous = nullptr;
};

template <class List> QStringList column(const List& list, int c)
{
    QStringList cells;
    for (int r = 0; r < list.ItemCount(); ++r)
        cells << list.ItemText(r, c);
    return cells;
}

} // namespace qiravon::test
