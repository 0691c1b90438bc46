#pragma once

// The main window over a catalogue of the test's own, in a folder of its own, with the fake
// hosted components. A test changes the lists it cares about; the rest are small and valid.

#include "app/mainwindow.h"
#include "support/fakehosted.h"
#include "support/testdata.h"

#include <QStringList>
#include <QTemporaryDir>
#include <memory>

namespace qiravon::test {

struct CatalogueLines
{
    //! Empty: the regions "地区1" to "地区35".
    QStringList regions;
    QStringList regional{QStringLiteral("#地区1"), QStringLiteral("一台|http://r/1|一")};
    QStringList featured{QStringLiteral("精选一|http://f/1|第一"),
                         QStringLiteral("精选二|http://f/2|第二")};
    QStringList net{QStringLiteral("网台|http://n/1|网")};
    QStringList foreign{QStringLiteral("BBC|http://b/1|英语")};
};

struct MainWindowFixture
{
    QTemporaryDir dir;
    FakeHosted hosted;
    FakeReporter reporter;
    std::unique_ptr<MainWindow> form;

    //! Writes the catalogue; the window comes with create().
    explicit MainWindowFixture(const CatalogueLines& lines = {})
    {
        if (lines.regions.isEmpty())
            writeRegionMap(path(QStringLiteral("map.cdb")));
        else
            writeCatalogue(path(QStringLiteral("map.cdb")), lines.regions);
        writeCatalogue(path(QStringLiteral("radiolist.cdb")), lines.regional);
        writeCatalogue(path(QStringLiteral("fine.cdb")), lines.featured);
        writeCatalogue(path(QStringLiteral("NetRadio.cdb")), lines.net);
        writeCatalogue(path(QStringLiteral("forin.cdb")), lines.foreign);
    }

    MainWindow& create()
    {
        form = std::make_unique<MainWindow>(hosted, reporter, dir.path() + u'/');
        return *form;
    }

    [[nodiscard]] QString path(const QString& name) const { return dir.path() + u'/' + name; }
    [[nodiscard]] FakeMediaPlayer& player() const { return *hosted.player; }
};

} // namespace qiravon::test
