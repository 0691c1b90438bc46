// The main window's load step: which catalogue steps have run when one of them fails, what
// the first list shows, and that a failed start never shows the window.

#include "app/mainwindow.h"
#include "app/startup.h"
#include "catalogue/stationrecord.h"
#include "hosted/list/listcontrol.h"
#include "stationlist/stationrows.h"
#include "stations/stationcatalogue.h"
#include "support/fakehosted.h"
#include "support/fifoguard.h"
#include "support/mainwindowfixture.h"
#include "support/testdata.h"
#include "widgets/linklabel.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;
using namespace qiravon;
using namespace qiravon::test;

namespace {

// Builds the 35 region lines the bar is made from. Entries 1 and 19 carry the names that the
// regional file's '#' headers use. Every other entry is a numbered placeholder, so the third line,
// at index 2, reads 地区3. The missing-file test checks for that caption to tell whether the bar was
// built.
QStringList mapLines()
{
    QStringList lines;
    for (int i = 1; i <= 35; ++i)
        lines << (i == 1 ? u"安徽"_s : i == 19 ? u"吉林"_s : u"地区%1"_s.arg(i));
    return lines;
}

CatalogueLines startupCatalogue()
{
    CatalogueLines lines;
    lines.regions = mapLines();
    // A '#' line opens a category, and the record after it belongs to that category. The master
    // table later shows 安徽 as the first record's category, not the record's own third field. The
    // two headers add no rows, so masterCount comes to 2.
    lines.regional = QStringList{u"#安徽"_s, u"安徽之声|http://a/1|新闻"_s, u"#吉林"_s,
                                 u"吉林音乐|http://j/1|音乐"_s};
    // Three featured records; the second begins with '#' and still counts as a record, so the list
    // gets three rows.
    lines.featured = QStringList{u"精选一|http://f/1|第一"_s, u"#精选二|http://f/2|第二"_s,
                                 u"精选三|http://f/3|第三"_s};
    return lines;
}

struct Fixture : MainWindowFixture
{
    Fixture() : MainWindowFixture(startupCatalogue()) {}

    FakeBrowser& web() const { return *hosted.browsers.first(); }
};

} // namespace

class StartupTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void featuredStationsAreListedAndNumberedFromOne()
    {
        Fixture f;
        MainWindow& form = f.create();
        QCOMPARE(startMainWindow(form, f.reporter), 0);
        QVERIFY(f.reporter.reports.isEmpty());
        QVERIFY(form.isVisible());

        ListControl& list = *form.stationList();
        // One row per featured record, numbered from 1 rather than 0, and all with the same
        // category text.
        QCOMPARE(list.ItemCount(), 3);
        for (int row = 0; row < 3; ++row) {
            QCOMPARE(list.ItemText(row, columnIndex(StationColumn::Number)),
                     QString::number(row + 1));
            QCOMPARE(list.ItemText(row, columnIndex(StationColumn::Category)), u"精品"_s);
        }
        // A '#' in the featured file is part of an ordinary record there.
        QCOMPARE(readStation(list, 1)->name, u"#精选二"_s);
        QCOMPARE(readStation(list, 2)->streamAddress, u"http://f/3"_s);
        QCOMPARE(form.catalogue().masterCount(), 2);
        QVERIFY(!form.browser()->isVisible());
        QVERIFY(list.isVisible());
    }

    void startPageIsRequestedLastFromTheDataFolder()
    {
        Fixture f;
        MainWindow& form = f.create();
        // On the full catalogue, load() must give a false value and exactly one page request, the
        // data folder's index.htm. A failed load requests no page at all.
        QVERIFY(!form.load());
        QCOMPARE(f.web().navigated, QStringList{f.path(u"index.htm"_s)});
    }

    void masterTableHoldsEveryRecordUnderItsCategory()
    {
        Fixture f;
        MainWindow& form = f.create();
        QVERIFY(!form.load());
        QCOMPARE(form.stationList()->ColumnCount(), 5);
        const StationCatalogue& catalogue = form.catalogue();
        QVERIFY(catalogue.master(0) && catalogue.master(1));
        QCOMPARE(catalogue.master(0)->category, u"安徽"_s);
        QCOMPARE(catalogue.master(1)->name, u"吉林音乐"_s);
    }

    // Each row names the file removed and what must be left behind. Without map.cdb, the bar stays
    // unbuilt and the master table is empty. Without radiolist.cdb, the bar exists but the table
    // is empty. Without fine.cdb, both are done and the table has 2 rows.
    void aMissingFileStopsTheLoadAtItsStep_data()
    {
        QTest::addColumn<QString>("missing");
        QTest::addColumn<bool>("barBuilt");
        QTest::addColumn<int>("masterRows");
        // map.cdb is read before the master table, and the master table before the featured
        // list; what a failure leaves behind shows that order.
        QTest::newRow("map.cdb") << u"map.cdb"_s << false << 0;
        QTest::newRow("radiolist.cdb") << u"radiolist.cdb"_s << true << 0;
        QTest::newRow("fine.cdb") << u"fine.cdb"_s << true << 2;
    }

    void aMissingFileStopsTheLoadAtItsStep()
    {
        QFETCH(QString, missing);
        QFETCH(bool, barBuilt);
        QFETCH(int, masterRows);

        Fixture f;
        // The file is removed before create(), so the load meets a folder without it.
        QVERIFY(QFile::remove(f.path(missing)));
        MainWindow& form = f.create();
        QCOMPARE_NE(startMainWindow(form, f.reporter), 0);

        QCOMPARE(f.reporter.reports.size(), 1);
        const RuntimeError& error = f.reporter.reports.first();
        // Whatever the step, a missing file gives one report: number 53, its description and the
        // full path of the file.
        QCOMPARE(error.number, 53);
        QCOMPARE(error.description, u"File not found"_s);
        QCOMPARE(error.path, f.path(missing));
        QVERIFY(error.message().contains(f.path(missing)));
        QVERIFY(!form.isVisible());
        QCOMPARE(form.regionLinks()[2]->GetCaption() == u"地区3"_s, barBuilt);
        QCOMPARE(form.catalogue().masterCount(), masterRows);
        QCOMPARE(form.stationList()->ItemCount(), 0);
        QVERIFY(f.web().navigated.isEmpty());
    }

    void aFifoInPlaceOfACatalogueIsReportedNotWaitedOn()
    {
        Fixture f;
        QVERIFY(QFile::remove(f.path(u"fine.cdb"_s)));
        // A named pipe: opening it to read would wait for a writer. The guard records whether it
        // had to release a start that was waiting.
        const FifoGuard fifo(f.path(u"fine.cdb"_s));
        QVERIFY(fifo.isMade());
        MainWindow& form = f.create();
        QCOMPARE_NE(startMainWindow(form, f.reporter), 0);
        QVERIFY2(!fifo.hadToRelease(), "the start waited for a writer");
        QCOMPARE(f.reporter.reports.size(), 1);
        // The pipe is reported with number 75, not the missing-file 53. A master count of 2 shows
        // that the steps before fine.cdb had run.
        QCOMPARE(f.reporter.reports.first().number, 75);
        QCOMPARE(f.reporter.reports.first().path, f.path(u"fine.cdb"_s));
        QVERIFY(!form.isVisible());
        QCOMPARE(form.catalogue().masterCount(), 2);
    }

    void anUnreadableFileIsReportedWithItsOwnNumber()
    {
        Fixture f;
        QVERIFY(QFile::remove(f.path(u"radiolist.cdb"_s)));
        // A folder with the file's name exists yet cannot be read as a file, so the report must
        // carry a number other than 53.
        QVERIFY(QDir(f.dir.path()).mkdir(u"radiolist.cdb"_s));
        MainWindow& form = f.create();
        QCOMPARE_NE(startMainWindow(form, f.reporter), 0);
        QCOMPARE(f.reporter.reports.size(), 1);
        QCOMPARE_NE(f.reporter.reports.first().number, 53);
        QVERIFY(!form.isVisible());
    }
};

QTEST_MAIN(StartupTest)
#include "tst_startup.moc"
