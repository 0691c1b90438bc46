// The station catalogue on its own, with no list: the master list's rows, a category's rows,
// and the files the category links show whole.

#include "stations/stationcatalogue.h"
#include "support/testdata.h"

#include <QTemporaryDir>
#include <QtTest>
#include <climits>

using namespace Qt::StringLiterals;
using namespace qiravon;
using namespace qiravon::test;

namespace {

struct Catalogue
{
    QTemporaryDir dir;
    StationCatalogue catalogue{dir.path() + u'/'};

    bool write(const QString& name, const QStringList& lines)
    {
        return writeCatalogue(dir.filePath(name), lines);
    }

    //! The names of the master stations at `rows`.
    QStringList names(const std::vector<int>& rows) const
    {
        QStringList out;
        for (const int row : rows)
            out << catalogue.master(row)->name;
        return out;
    }
};

const QStringList kMaster{
    u"#北京"_s,
    u"京一|http://b/1|一"_s,
    u"京二|http://b/2|二"_s,
    u"#上海"_s,
    u"沪一|http://s/1|一"_s,
    u"#北京 "_s,
    u"京三|http://b/3|三"_s,
    u"#北京"_s,
    u"京四|http://b/4|四"_s,
    u"#"_s,
    u"无类|http://x/1|"_s,
};

} // namespace

class StationCatalogueTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void rowsOfCategory_data();
    void rowsOfCategory();
    void rowsOutOfRangeHoldNothing_data();
    void rowsOutOfRangeHoldNothing();
    void linkFilesReadTheirOwnFileUnderTheirCategory_data();
    void linkFilesReadTheirOwnFileUnderTheirCategory();
    void aMissingLinkFileHandsNothingAndLeavesTheMasterAlone();
};

void StationCatalogueTest::rowsOfCategory_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QStringList>("names");
    // A category listed twice gathers both runs, in file order.
    QTest::newRow("split category") << u"北京"_s << QStringList{u"京一"_s, u"京二"_s, u"京四"_s};
    QTest::newRow("one run") << u"上海"_s << QStringList{u"沪一"_s};
    // Only the exact text matches: no trimming, no prefix.
    QTest::newRow("trailing space") << u"北京 "_s << QStringList{u"京三"_s};
    QTest::newRow("prefix") << u"北"_s << QStringList{};
    QTest::newRow("unknown") << u"天津"_s << QStringList{};
    // The stations after a bare "#" line have an empty category, and only an empty caption
    // finds them.
    QTest::newRow("empty") << QString() << QStringList{u"无类"_s};
}

void StationCatalogueTest::rowsOfCategory()
{
    QFETCH(QString, caption);
    QFETCH(QStringList, names);
    Catalogue c;
    QVERIFY(c.write(u"radiolist.cdb"_s, kMaster));
    QVERIFY(!c.catalogue.loadMaster());
    QCOMPARE(c.names(c.catalogue.rowsOfCategory(caption)), names);
}

void StationCatalogueTest::rowsOutOfRangeHoldNothing_data()
{
    QTest::addColumn<int>("row");
    QTest::newRow("before the first") << -1;
    QTest::newRow("just past the end") << 2;
    QTest::newRow("far past the end") << INT_MAX;
    QTest::newRow("most negative") << INT_MIN;
}

void StationCatalogueTest::rowsOutOfRangeHoldNothing()
{
    QFETCH(int, row);
    Catalogue c;
    c.catalogue.appendMaster({u"c"_s, u"n1"_s, {}, {}});
    c.catalogue.appendMaster({u"c"_s, u"n2"_s, {}, {}});
    QCOMPARE(c.catalogue.master(row), nullptr);
    QVERIFY(c.catalogue.master(1));
}

void StationCatalogueTest::linkFilesReadTheirOwnFileUnderTheirCategory_data()
{
    QTest::addColumn<RecordFile>("file");
    QTest::addColumn<QString>("category");
    QTest::addColumn<QString>("name");
    QTest::newRow("featured") << RecordFile::Featured << u"精品"_s << u"精选"_s;
    QTest::newRow("net") << RecordFile::Net << u"网络电台"_s << u"网台"_s;
    QTest::newRow("foreign") << RecordFile::Foreign << u"外文电台"_s << u"BBC"_s;
}

void StationCatalogueTest::linkFilesReadTheirOwnFileUnderTheirCategory()
{
    QFETCH(RecordFile, file);
    QFETCH(QString, category);
    QFETCH(QString, name);
    Catalogue c;
    // Each file names the station it holds, so reading the wrong file shows.
    QVERIFY(c.write(u"fine.cdb"_s, {u"精选|http://f/1|一"_s, u"#不是类别|http://f/2|二"_s}));
    QVERIFY(c.write(u"NetRadio.cdb"_s, {u"网台|http://n/1|一"_s, u"#不是类别|http://n/2|二"_s}));
    QVERIFY(c.write(u"forin.cdb"_s, {u"BBC|http://k/1|一"_s, u"#不是类别|http://k/2|二"_s}));

    QList<StationRecord> got;
    QVERIFY(!c.catalogue.readFile(file, [&](const StationRecord& r) { got << r; }));
    QCOMPARE(got.size(), 2);
    QCOMPARE(got[0].name, name);
    // These files have no category lines: a leading "#" is part of the name.
    QCOMPARE(got[1].name, u"#不是类别"_s);
    for (const StationRecord& r : got)
        QCOMPARE(r.category, category);
    QCOMPARE(c.catalogue.masterCount(), 0);
}

void StationCatalogueTest::aMissingLinkFileHandsNothingAndLeavesTheMasterAlone()
{
    Catalogue c;
    c.catalogue.appendMaster({u"c"_s, u"n"_s, {}, {}});
    int handed = 0;
    const auto error =
        c.catalogue.readFile(RecordFile::Net, [&](const StationRecord&) { ++handed; });
    QVERIFY(error);
    QCOMPARE(error->number, 53);
    QCOMPARE(error->path, c.dir.filePath(u"NetRadio.cdb"_s));
    QCOMPARE(handed, 0);
    QCOMPARE(c.catalogue.masterCount(), 1);
}

QTEST_GUILESS_MAIN(StationCatalogueTest)
#include "tst_stationcatalogue.moc"
