// The master list and the visible list: columns, numbering, reading radiolist.cdb and the
// other catalogue files, and the copies the category actions make.

#include "catalogue/cataloguefile.h"
#include "catalogue/fieldbounds.h"
#include "catalogue/stationtablesfixture.h"
#include "hosted/list/listcontrol.h"
#include "hosted/list/listcontrolmodel.h"
#include "stationlist/stationtables.h"
#include "stations/stationcatalogue.h"
#include "support/testdata.h"

#include <QHeaderView>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;
using namespace qiravon;
using namespace qiravon::test;

// Covers StationTables, which fills the visible ListControl and the master list held by
// StationCatalogue. The Tables fixture gives each test its own folder and already has the list's
// columns added.
class StationTablesTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void columnsOfTheVisibleList();
    void rowsAreNumberedFromOneAgainAfterClear();
    void masterCatalogueCategories();
    void masterCatalogueWithPipeTrailBytes();
    void recordFilesHaveNoCategoryLines();
    void missingFilesReport53WithThePathAndAddNothing();
    void unreadableFileReportsAnotherNumber();
    void categoryMatchIsExact();
    void copyAllStations();
    void copyAllStationsStopsWhenAsked();
    void eachRowReadsItsStation_data();
    void eachRowReadsItsStation();
    void clearingDropsTheRowsItShowed();
    void cellsCannotBeRewrittenThroughTheList();
    void aListThatOutlivesItsRowsShowsEmptyCells();
};

// The captions and widths are the ones AddListViewColumn set up in the Tables constructor. Column
// 4 holds the stream address.
void StationTablesTest::columnsOfTheVisibleList()
{
    Tables t;
    const QList<int> widths{40, 80, 150, 430, 10};
    const QStringList captions{u"编号"_s, u"地区"_s, u"电台名称"_s, u"电台介绍"_s, u"地址"_s};

    QCOMPARE(t.visible.ColumnCount(), 5);
    QHeaderView* header = t.visible.view()->horizontalHeader();
    for (int c = 0; c < 5; ++c) {
        QCOMPARE(t.visible.view()->model()->headerData(c, Qt::Horizontal).toString(), captions[c]);
        QCOMPARE(header->sectionSize(c), widths[c]);
    }
    // The stream address rides along in the visible list but must stay out of the way.
    QCOMPARE(header->sectionResizeMode(4), QHeaderView::Fixed);
}

// Visible rows are numbered by position from 1, and after Clear the next row is 1 again. Adding to
// the master list touches neither the visible rows nor their numbering.
void StationTablesTest::rowsAreNumberedFromOneAgainAfterClear()
{
    Tables t;
    t.tables.addVisibleStation(u"c"_s, u"n1"_s, u"d1"_s, u"u1"_s);
    t.tables.addVisibleStation(u"c"_s, u"n2"_s, u"d2"_s, u"u2"_s);
    QCOMPARE(row(t.visible, 1), (QStringList{u"2"_s, u"c"_s, u"n2"_s, u"d2"_s, u"u2"_s}));
    QCOMPARE(t.master.ItemCount(), 0);

    t.visible.Clear();
    t.tables.addVisibleStation(u"c"_s, u"n3"_s, u"d3"_s, u"u3"_s);
    QCOMPARE(row(t.visible, 0), (QStringList{u"1"_s, u"c"_s, u"n3"_s, u"d3"_s, u"u3"_s}));

    t.tables.addMasterStation(u"m"_s, u"n"_s, u"d"_s, u"u"_s);
    QCOMPARE(row(t.master, 0), (QStringList{u"1"_s, u"m"_s, u"n"_s, u"d"_s, u"u"_s}));
    QCOMPARE(t.visible.ItemCount(), 1);
}

void StationTablesTest::masterCatalogueCategories()
{
    Tables t;
    QVERIFY(t.write(u"radiolist.cdb"_s, {
                                            u"无类|http://0|在任何类别之前"_s,
                                            u"#北京"_s,
                                            u"北京新闻|http://1|新闻"_s,
                                            u""_s,
                                            u"北京#"_s,
                                            u"怪|http://2|类别是京井"_s,
                                            u"#"_s,
                                            u"空类|http://3|"_s,
                                            u"名称#井号|http://4|整行成了类别行"_s,
                                            u"末行无分隔符"_s,
                                        }));
    QVERIFY(!t.tables.LoadMasterCatalogue());

    // Every line containing a '#' here became a category line whose caption is the line minus its
    // first character. So "北京#" gives "京#", "#" gives an empty caption, and the last such line
    // keeps its pipes.
    QCOMPARE(t.master.ItemCount(), 6);
    QCOMPARE(column(t.master, 0), (QStringList{u"1"_s, u"2"_s, u"3"_s, u"4"_s, u"5"_s, u"6"_s}));
    QCOMPARE(column(t.master, 1), (QStringList{QString(), u"北京"_s, u"北京"_s, u"京#"_s, QString(),
                                               u"称#井号|http://4|整行成了类别行"_s}));
    QCOMPARE(row(t.master, 0),
             (QStringList{u"1"_s, QString(), u"无类"_s, u"在任何类别之前"_s, u"http://0"_s}));
    // A blank line is a row of its own with three empty fields.
    QCOMPARE(row(t.master, 2), (QStringList{u"3"_s, u"北京"_s, QString(), QString(), QString()}));
    QCOMPARE(row(t.master, 5), (QStringList{u"6"_s, u"称#井号|http://4|整行成了类别行"_s, QString(),
                                            u"末行无分隔符"_s, QString()}));
    QCOMPARE(t.visible.ItemCount(), 0);

    // Rows before the first category line answer only to the empty caption.
    t.tables.CopyStationsOfCategory(QString());
    // The empty caption matches the row before any category line and the row after the bare "#".
    QCOMPARE(column(t.visible, 2), (QStringList{u"无类"_s, u"空类"_s}));
}

void StationTablesTest::masterCatalogueWithPipeTrailBytes()
{
    Tables t;
    // 億 and 墊 end in the byte 0x7C; splitting the raw bytes would cut them apart.
    QVERIFY(t.write(u"radiolist.cdb"_s, {u"#墊江"_s, u"億台|http://y/億|墊"_s}));
    // Separators are found in the decoded text, so each of the four fields keeps 億 and 墊 whole.
    QVERIFY(!t.tables.LoadMasterCatalogue());
    QCOMPARE(row(t.master, 0),
             (QStringList{u"1"_s, u"墊江"_s, u"億台"_s, u"墊"_s, u"http://y/億"_s}));
}

void StationTablesTest::recordFilesHaveNoCategoryLines()
{
    Tables t;
    // A record file has no category lines. A leading '#' stays in the name, and a line that is
    // only "#" becomes a station whose description is "#". Every row takes the category passed to
    // AppendCatalogueFile.
    QVERIFY(t.write(u"fine.cdb"_s,
                    {u"#精品一|http://f/1|首行以井号开头"_s, u"二|http://f/2|#"_s, u"#"_s}));
    // The existing row shows that appending keeps what the list held and numbers the file's
    // stations from 2.
    t.tables.addVisibleStation(u"旧"_s, u"已有"_s, QString(), QString());
    QVERIFY(!t.tables.AppendCatalogueFile(u"fine.cdb"_s, u"精品"_s));

    // Appending does not clear: the rows follow what was there and keep counting.
    QCOMPARE(t.visible.ItemCount(), 4);
    QCOMPARE(row(t.visible, 1),
             (QStringList{u"2"_s, u"精品"_s, u"#精品一"_s, u"首行以井号开头"_s, u"http://f/1"_s}));
    QCOMPARE(row(t.visible, 2), (QStringList{u"3"_s, u"精品"_s, u"二"_s, u"#"_s, u"http://f/2"_s}));
    QCOMPARE(row(t.visible, 3), (QStringList{u"4"_s, u"精品"_s, QString(), u"#"_s, QString()}));
    QCOMPARE(t.master.ItemCount(), 0);
}

// A missing file is reported as number 53 with the full path. The visible row added before the
// failed append survives, and neither list gains rows.
void StationTablesTest::missingFilesReport53WithThePathAndAddNothing()
{
    Tables t;
    const std::optional<RuntimeError> master = t.tables.LoadMasterCatalogue();
    QVERIFY(master);
    QCOMPARE(master->number, 53);
    QCOMPARE(master->path, t.dir.filePath(u"radiolist.cdb"_s));

    t.tables.addVisibleStation(u"c"_s, u"n"_s, u"d"_s, u"u"_s);
    const std::optional<RuntimeError> net =
        t.tables.AppendCatalogueFile(u"NetRadio.cdb"_s, u"网络电台"_s);
    QVERIFY(net);
    QCOMPARE(net->number, 53);
    QCOMPARE(net->path, t.dir.filePath(u"NetRadio.cdb"_s));
    QVERIFY(net->message().contains(u"File not found"_s));
    QCOMPARE(t.visible.ItemCount(), 1);
    QCOMPARE(t.master.ItemCount(), 0);
}

void StationTablesTest::unreadableFileReportsAnotherNumber()
{
    Tables t;
    // A directory named radiolist.cdb exists but cannot be read as a file, so the error has a
    // number other than 53 but still carries the path.
    QVERIFY(QDir(t.dir.path()).mkdir(u"radiolist.cdb"_s));
    const std::optional<RuntimeError> error = t.tables.LoadMasterCatalogue();
    QVERIFY(error);
    QVERIFY(error->number != 53);
    QCOMPARE(error->path, t.dir.filePath(u"radiolist.cdb"_s));
    QCOMPARE(t.master.ItemCount(), 0);
}

void StationTablesTest::categoryMatchIsExact()
{
    Tables t;
    // Two separate #北京 sections contribute in file order. "#北京 " with its trailing space is a
    // different category, and so is "#hebei".
    QVERIFY(t.write(u"radiolist.cdb"_s, {
                                            u"#Hebei"_s,
                                            u"a|http://a|"_s,
                                            u"#北京"_s,
                                            u"b|http://b|"_s,
                                            u"#北京 "_s,
                                            u"c|http://c|"_s,
                                            u"#hebei"_s,
                                            u"d|http://d|"_s,
                                            u"#北京"_s,
                                            u"e|http://e|"_s,
                                        }));
    QVERIFY(!t.tables.LoadMasterCatalogue());

    // Only b and e match, numbered 1 and 2 in the visible list regardless of their master
    // positions.
    t.tables.CopyStationsOfCategory(u"北京"_s);
    QCOMPARE(column(t.visible, 2), (QStringList{u"b"_s, u"e"_s}));
    QCOMPARE(column(t.visible, 0), (QStringList{u"1"_s, u"2"_s}));
    QCOMPARE(row(t.visible, 1), (QStringList{u"2"_s, u"北京"_s, u"e"_s, QString(), u"http://e"_s}));

    t.visible.Clear();
    t.tables.CopyStationsOfCategory(u"Hebei"_s);
    QCOMPARE(column(t.visible, 2), QStringList{u"a"_s});

    t.visible.Clear();
    // A wrong case, a prefix and a leading space each copy nothing. The master list still holds
    // all five stations.
    t.tables.CopyStationsOfCategory(u"HEBEI"_s);
    t.tables.CopyStationsOfCategory(u"北"_s);
    t.tables.CopyStationsOfCategory(u" 北京"_s);
    QCOMPARE(t.visible.ItemCount(), 0);
    QCOMPARE(t.master.ItemCount(), 5);
}

void StationTablesTest::copyAllStations()
{
    Tables t;
    // On an empty master list the copy finishes and returns true without adding rows.
    QVERIFY(t.tables.CopyAllStations());
    QCOMPARE(t.visible.ItemCount(), 0);

    for (int i = 0; i < 3; ++i)
        t.tables.addMasterStation(u"c%1"_s.arg(i), u"n%1"_s.arg(i), u"d%1"_s.arg(i),
                                  u"u%1"_s.arg(i));
    t.tables.addVisibleStation(u"x"_s, u"x"_s, u"x"_s, u"x"_s);
    // The copies follow the existing visible row and continue its numbering, so master row 2 lands
    // at index 3 as "4".
    QVERIFY(t.tables.CopyAllStations([] { return true; }));
    QCOMPARE(t.visible.ItemCount(), 4);
    QCOMPARE(row(t.visible, 3), (QStringList{u"4"_s, u"c2"_s, u"n2"_s, u"d2"_s, u"u2"_s}));
    QCOMPARE(t.master.ItemCount(), 3);
}

void StationTablesTest::copyAllStationsStopsWhenAsked()
{
    Tables t;
    constexpr int kRows = 100;
    for (int i = 0; i < kRows; ++i)
        t.tables.addMasterStation(u"c"_s, QString::number(i), QString(), QString());
    // A clock that moves a millisecond each time it is read: the copy breathes after a fixed
    // number of rows, whatever the machine.
    qint64 now = 0;
    // The fake clock advances by one on each read, so the point where the copy yields depends on
    // rows, not on machine speed.
    t.tables.setCopyClock([&] { return ++now; });

    int calls = 0;
    int rowsAtTheBreath = -1;
    // The user picks another category mid-copy: the list is cleared and the copy must stop
    // rather than pour the rest of the stations into the new category's list.
    const bool finished = t.tables.CopyAllStations([&] {
        ++calls;
        rowsAtTheBreath = t.visible.ItemCount();
        t.visible.Clear();
        return false;
    });
    QCOMPARE(calls, 1);
    QVERIFY(!finished);
    // The single yield came after some rows but before all 100, and the list stayed empty
    // afterwards.
    QVERIFY(rowsAtTheBreath > 0 && rowsAtTheBreath < kRows);
    QCOMPARE(t.visible.ItemCount(), 0);

    // Yielding does not reorder or skip rows.
    int yields = 0;
    // Returning true every time lets the copy run to the end. More than one yield shows it paused
    // repeatedly, and every row keeps its order and number.
    QVERIFY(t.tables.CopyAllStations([&] {
        ++yields;
        return true;
    }));
    QVERIFY(yields > 1);
    QCOMPARE(t.visible.ItemCount(), kRows);
    for (int row = 0; row < kRows; ++row) {
        QCOMPARE(t.visible.ItemText(row, 2), QString::number(row));
        QCOMPARE(t.visible.ItemText(row, 0), QString::number(row + 1));
    }

    // The copy breathes by the time it has taken, not by rows: without time passing it
    // never does.
    t.visible.Clear();
    t.tables.setCopyClock([] { return qint64(7); });
    yields = 0;
    QVERIFY(t.tables.CopyAllStations([&] {
        ++yields;
        return true;
    }));
    // With the clock fixed at 7, the callback is never called, yet all rows are copied.
    QCOMPARE(yields, 0);
    QCOMPARE(t.visible.ItemCount(), kRows);
}

void StationTablesTest::eachRowReadsItsStation_data()
{
    // fill names how the visible list is filled, at is the row to read, and cells the five cells
    // expected there.
    QTest::addColumn<QString>("fill");
    QTest::addColumn<int>("at");
    QTest::addColumn<QStringList>("cells"); // empty: the row holds no station
    const QStringList second{u"2"_s, u"乙"_s, u"乙一"_s, u"述"_s, u"http://y/1"_s};
    QTest::newRow("all stations") << u"all"_s << 1 << second;
    QTest::newRow("a category") << u"乙"_s << 0
                                << QStringList{u"1"_s, u"乙"_s, u"乙一"_s, u"述"_s,
                                               u"http://y/1"_s};
    QTest::newRow("a file") << u"file"_s << 1
                            << QStringList{u"2"_s, u"精品"_s, u"精二"_s, u"二"_s, u"http://f/2"_s};
    QTest::newRow("added one by one")
        << u"added"_s << 0 << QStringList{u"1"_s, u"加"_s, u"加台"_s, u"d"_s, u"u"_s};
    // The file's stations follow the master ones they were listed after.
    QTest::newRow("all, then a file")
        << u"all+file"_s << 3
        << QStringList{u"4"_s, u"精品"_s, u"精一"_s, u"一"_s, u"http://f/1"_s};
    QTest::newRow("before the first") << u"all"_s << -1 << QStringList{};
    // "all" yields three rows, so index 3 and index -1 have no station.
    QTest::newRow("past the end") << u"all"_s << 3 << QStringList{};
}

void StationTablesTest::eachRowReadsItsStation()
{
    QFETCH(QString, fill);
    QFETCH(int, at);
    QFETCH(QStringList, cells);
    Tables t;
    QVERIFY(
        t.write(u"radiolist.cdb"_s, {u"#甲"_s, u"甲一|http://j/1|述"_s, u"#乙"_s,
                                     u"乙一|http://y/1|述"_s, u"#甲"_s, u"甲二|http://j/2|述"_s}));
    QVERIFY(t.write(u"fine.cdb"_s, {u"精一|http://f/1|一"_s, u"精二|http://f/2|二"_s}));
    QVERIFY(!t.tables.LoadMasterCatalogue());
    if (fill.startsWith(u"all"_s))
        QVERIFY(t.tables.CopyAllStations());
    if (fill.endsWith(u"file"_s))
        QVERIFY(!t.tables.AppendRecordFile(RecordFile::Featured));
    if (fill == u"added"_s)
        t.tables.addVisibleStation(u"加"_s, u"加台"_s, u"d"_s, u"u"_s);
    if (fill == u"乙"_s)
        t.tables.CopyStationsOfCategory(fill);

    // station returns the record behind a visible row, or nothing for a row outside the list.
    const std::optional<StationRecord> station = t.tables.station(at);
    QCOMPARE(station.has_value(), !cells.isEmpty());
    if (!station)
        return;
    // What activating the row reads is what the row shows.
    QCOMPARE(row(t.visible, at), cells);
    // The record's four fields must match the row's cells without the number.
    QCOMPARE((QStringList{station->category, station->name, station->description,
                          station->streamAddress}),
             cells.mid(1));
}

// Rows copied from the master and rows added directly are both dropped by Clear, and station then
// finds nothing for either index.
void StationTablesTest::clearingDropsTheRowsItShowed()
{
    Tables t;
    t.tables.addMasterStation(u"m"_s, u"主台"_s, {}, {});
    QVERIFY(t.tables.CopyAllStations());
    t.tables.addVisibleStation(u"c"_s, u"旧台"_s, {}, {});
    QCOMPARE(t.visible.ItemCount(), 2);

    t.visible.Clear();
    QVERIFY(!t.tables.station(0));
    QVERIFY(!t.tables.station(1));
    // A new filling starts from the first row again, and shows only what it added.
    t.tables.addVisibleStation(u"c"_s, u"新台"_s, {}, {});
    QCOMPARE(t.visible.ItemCount(), 1);
    QCOMPARE(row(t.visible, 0), (QStringList{u"1"_s, u"c"_s, u"新台"_s, QString(), QString()}));
    QCOMPARE(t.tables.station(0)->name, u"新台"_s);
    QVERIFY(!t.tables.station(1));
    // The master list is the catalogue's, and stays.
    QCOMPARE(t.catalogue.masterCount(), 1);
}

// SetItemText on the list refuses to change a station's cell, leaving both the shown text and the
// record unchanged.
void StationTablesTest::cellsCannotBeRewrittenThroughTheList()
{
    Tables t;
    t.tables.addVisibleStation(u"c"_s, u"台"_s, u"d"_s, u"u"_s);
    const int name = columnIndex(StationColumn::Name);
    // The list shows the station; a write that would change it must not claim to have.
    QVERIFY(!t.visible.SetItemText(0, name, u"别的"_s));
    QCOMPARE(t.visible.ItemText(0, name), u"台"_s);
    QCOMPARE(t.tables.station(0)->name, u"台"_s);
    // Writing what is shown changes nothing and succeeds, as the painter's numbering does.
    QVERIFY(t.visible.SetItemText(0, columnIndex(StationColumn::Number), u"1"_s));
    QVERIFY(!t.visible.SetItemText(1, name, u"台"_s));
}

// The StationTables is destroyed inside the block while the list outlives it. The list keeps its
// row count, but every cell, the number included, reads empty.
void StationTablesTest::aListThatOutlivesItsRowsShowsEmptyCells()
{
    ListControl list;
    StationCatalogue catalogue{QString()};
    {
        StationTables tables{list, catalogue};
        tables.AddListViewColumn();
        tables.addVisibleStation(u"c"_s, u"台"_s, u"d"_s, u"u"_s);
        QCOMPARE(list.ItemText(0, columnIndex(StationColumn::Name)), u"台"_s);
    }
    QCOMPARE(list.ItemCount(), 1);
    QCOMPARE(list.ItemText(0, columnIndex(StationColumn::Name)), QString());
    QCOMPARE(list.ItemText(0, columnIndex(StationColumn::Number)), QString());
}

QTEST_MAIN(StationTablesTest)
#include "tst_stationtables.moc"
