// What reading bounds: over-long lines cut while they are read, without splitting a character,
// over-long station texts, the notes that say so, and a cut category that still finds its region.

#include "catalogue/cataloguefile.h"
#include "catalogue/fieldbounds.h"
#include "catalogue/stationtablesfixture.h"

#include <QUrl>
#include <QtTest>

using namespace Qt::StringLiterals;
using namespace qiravon;
using namespace qiravon::test;

class StationBoundsTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void overlongLinesAreCutWhileReading_data();
    void overlongLinesAreCutWhileReading();
    void cutKeepsDoubleByteCharactersWhole_data();
    void cutKeepsDoubleByteCharactersWhole();
    void overlongTextsAreBoundedWhenRead_data();
    void overlongTextsAreBoundedWhenRead();
    void notesOfCutLinesAreBoundedPerFile();
    void overlongCategoryStillFindsItsRegion();
};

void StationBoundsTest::overlongLinesAreCutWhileReading_data()
{
    // length is the byte size of the long line, lineEnd the bytes after it, and first says whether
    // that line opens the input. kHuge lies far beyond kMaxLineBytes.
    QTest::addColumn<qsizetype>("length");
    QTest::addColumn<QByteArray>("lineEnd");
    QTest::addColumn<bool>("first");
    constexpr qsizetype kHuge = 8 * 1024 * 1024;
    // The skipped tail must not swallow the line end after it, nor count one inside itself.
    QTest::newRow("CR LF after") << kHuge << QByteArray("\r\n") << false;
    QTest::newRow("lone CR after") << kHuge << QByteArray("\r") << false;
    // A CR LF is followed here by a line that starts with LF. That next line is expected to begin
    // with "\n", because only CR LF or a lone CR ends a line.
    QTest::newRow("CR then LF-started line") << kHuge << QByteArray("\r\n\n") << false;
    QTest::newRow("last line, no line end") << kHuge << QByteArray() << false;
    QTest::newRow("first line") << kHuge << QByteArray("\r\n") << true;
    // These three rows pin the boundary. A line of exactly kMaxLineBytes is read whole, with or
    // without a line end, while one byte more gets cut.
    QTest::newRow("one byte over") << kMaxLineBytes + 1 << QByteArray("\r\n") << false;
    QTest::newRow("at the limit: whole") << kMaxLineBytes << QByteArray("\r\n") << false;
    QTest::newRow("at the limit, last: whole") << kMaxLineBytes << QByteArray() << false;
}

void StationBoundsTest::overlongLinesAreCutWhileReading()
{
    QFETCH(qsizetype, length);
    QFETCH(QByteArray, lineEnd);
    QFETCH(bool, first);
    // Lone LFs in the tail stay inside the line, as everywhere else.
    QByteArray longLine(length, 'x');
    // An LF is planted every 4099 bytes, starting 7 past the limit, so all of them sit in the
    // skipped tail. Counting any of them as a line end would add lines and fail the size check.
    for (qsizetype at = kMaxLineBytes + 7; at < length; at += 4099)
        longLine[at] = '\n';
    // The kept text is min(length, kMaxLineBytes) x characters: the whole line at the limit, or
    // the first kMaxLineBytes bytes of a longer one.
    const QString kept = QString(std::min(length, kMaxLineBytes), u'x');

    QByteArray bytes;
    QStringList expected;
    // Unless the long line comes first, a short station line precedes it. This shows the cut
    // leaves the previous line intact.
    if (!first) {
        bytes += gbk(u"前|http://p/|前面\r\n"_s);
        expected << u"前|http://p/|前面"_s;
    }
    bytes += longLine + lineEnd;
    expected << kept;
    // With no line end the long line is the last one, so nothing is expected after it. Otherwise
    // two lines follow, the final one without a line end.
    if (!lineEnd.isEmpty()) {
        const QString next =
            lineEnd.endsWith("\n\n") ? u"\n后|http://n/|后面"_s : u"后|http://n/|后面"_s;
        bytes += gbk(u"后|http://n/|后面\r\n末"_s);
        expected << next << u"末"_s;
    }
    const QStringList lines = decodeCatalogueLines(bytes);
    QCOMPARE(lines.size(), expected.size());
    for (qsizetype i = 0; i < lines.size(); ++i)
        QCOMPARE(lines[i].left(60), expected[i].left(60)); // short, should a line be wrong
    QCOMPARE(lines, expected);
}

// Each line is longer than kMaxLineBytes and holds double-byte characters around the cut. expected
// is what the first decoded line must be.
void StationBoundsTest::cutKeepsDoubleByteCharactersWhole_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QString>("expected");
    const auto filler = [](qsizetype n) { return QByteArray(n, 'x'); };
    const QString x = QString(kMaxLineBytes, u'x');
    QTest::newRow("character across the cut goes whole")
        << filler(kMaxLineBytes - 1) + gbk(u"中文"_s) << x.left(kMaxLineBytes - 1);
    QTest::newRow("character ending at the cut stays")
        << filler(kMaxLineBytes - 2) + gbk(u"中文"_s) << x.left(kMaxLineBytes - 2) + u"中"_s;
    // 億 ends in 0x7C, the byte of '|': half of it must not become a separator.
    QTest::newRow("pipe trail byte past the cut")
        << filler(kMaxLineBytes - 1) + gbk(u"億|u|d"_s) << x.left(kMaxLineBytes - 1);
    // The leading x shifts every pair to an odd offset, so boundaries must be tracked from the
    // line's start. The two extra 墊 push the line past the limit and are never kept.
    QString pairs;
    for (qsizetype i = 0; i < (kMaxLineBytes - 1) / 2; ++i)
        pairs += u'墊';
    QTest::newRow("double-byte text from an odd offset")
        << QByteArray("x") + gbk(pairs + u"墊墊"_s) << u"x"_s + pairs;
    // A lead byte followed by what cannot trail it is a broken character, cut or not.
    QTest::newRow("broken lead byte at the cut")
        << filler(kMaxLineBytes - 1) + QByteArray("\x81 0|u|d")
        << x.left(kMaxLineBytes - 1) + QChar::ReplacementCharacter;
}

void StationBoundsTest::cutKeepsDoubleByteCharactersWhole()
{
    QFETCH(QByteArray, line);
    QFETCH(QString, expected);
    // Guards the data itself: a row whose line fits the limit would test nothing about cutting.
    QVERIFY(line.size() > kMaxLineBytes);
    // The short line after the long one shows that the cut ended exactly at the CR LF. Size and
    // the last 8 characters are compared first to keep failure messages short.
    const QStringList lines = decodeCatalogueLines(line + "\r\n" + gbk(u"下一行"_s));
    QCOMPARE(lines.size(), 2);
    QCOMPARE(lines[0].size(), expected.size());
    QCOMPARE(lines[0].right(8), expected.right(8));
    QCOMPARE(lines[0], expected);
    QCOMPARE(lines[1], u"下一行"_s);
}

// file picks the catalogue: radiolist.cdb is loaded as the master list, and any other file is
// appended under 精品. line holds the middle station's bytes, cells its expected texts, and note the
// warning without the folder prefix.
void StationBoundsTest::overlongTextsAreBoundedWhenRead_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QStringList>("cells"); // category, name, description, address
    QTest::addColumn<QString>("note");
    const auto x = [](qsizetype n) { return QString(n, u'x'); };
    // A cut text keeps n - 1 characters and ends with U+2026, so its length equals the limit n.
    const auto cut = [&](qsizetype n) { return x(n - 1) + QChar(0x2026); };
    const QString address = u"http://127.0.0.1/"_s;
    // This is the text that stands in the address cell once an address exceeds kMaxAddressChars,
    // as the cells below expect.
    const QString overlong = QString::fromUtf16(kOverlongAddress);

    QTest::newRow("name") << u"fine.cdb"_s << gbk(x(300) + u"|http://a/|d"_s)
                          << QStringList{u"精品"_s, cut(kMaxNameChars), u"d"_s, u"http://a/"_s}
                          << u"fine.cdb, line 2: name of 300 characters cut"_s;
    QTest::newRow("description") << u"fine.cdb"_s << gbk(u"n|http://a/|"_s + x(5000))
                                 << QStringList{u"精品"_s, u"n"_s, cut(kMaxDescriptionChars),
                                                u"http://a/"_s}
                                 << u"fine.cdb, line 2: description of 5000 characters cut"_s;
    // A cut address would be another one; the row keeps its place but cannot play.
    const QString longAddress = address + x(3000 - address.size());
    QTest::newRow("address") << u"fine.cdb"_s << gbk(u"n|"_s + longAddress + u"|d"_s)
                             << QStringList{u"精品"_s, u"n"_s, u"d"_s, overlong}
                             << u"fine.cdb, line 2: address of 3000 characters cut"_s;
    // An address of exactly kMaxAddressChars is kept unchanged, and no note is expected.
    const QString longestAddress = address + x(kMaxAddressChars - address.size());
    QTest::newRow("address at the limit")
        << u"fine.cdb"_s << gbk(u"n|"_s + longestAddress + u"|d"_s)
        << QStringList{u"精品"_s, u"n"_s, u"d"_s, longestAddress} << QString();
    QTest::newRow("every field") << u"radiolist.cdb"_s
                                 << gbk(x(257) + u'|' + longAddress + u'|' + x(1025))
                                 << QStringList{u"前"_s, cut(kMaxNameChars),
                                                cut(kMaxDescriptionChars), overlong}
                                 << u"radiolist.cdb, line 3: name of 257 characters cut; "
                                    u"description of 1025 characters cut; address of 3000 "
                                    u"characters cut"_s;
    // Whole megabytes: the rest of the line is skipped unread and the reading goes on.
    const QByteArray head = gbk(u"大|http://a/|"_s);
    // head uses up part of the kMaxLineBytes that are read, so the description holds kMaxLineBytes
    // - head.size() characters before its own limit cuts it. The note names both the full size and
    // the limit.
    const QByteArray huge = head + QByteArray(8 * 1024 * 1024, 'x');
    const QString hugeNote = u"fine.cdb, line 2: the line has %1 bytes, only the first %2 were "
                             u"read; description of %3 characters cut"_s.arg(huge.size())
                                 .arg(kMaxLineBytes)
                                 .arg(kMaxLineBytes - head.size());
    QTest::newRow("8 MiB line") << u"fine.cdb"_s << huge
                                << QStringList{u"精品"_s, u"大"_s, cut(kMaxDescriptionChars),
                                               u"http://a/"_s}
                                << hugeNote;
}

void StationBoundsTest::overlongTextsAreBoundedWhenRead()
{
    QFETCH(QString, file);
    QFETCH(QByteArray, line);
    QFETCH(QStringList, cells);
    QFETCH(QString, note);
    // Tables gives each row a fresh temporary folder, so the file written here is the only
    // catalogue present.
    Tables t;
    const bool master = file == u"radiolist.cdb"_s;
    QByteArray bytes = master ? gbk(u"#前\r\n"_s) : QByteArray();
    // The bad line always sits between two good station lines, so the checks below can see whether
    // its neighbours stay intact.
    bytes += gbk(u"前台|http://p/|前面\r\n"_s) + line + gbk(u"\r\n后台|http://n/|后面\r\n"_s);
    QVERIFY(writeFile(t.dir.filePath(file), bytes));

    const CatalogueWarnings warnings;
    // Both loaders return an empty optional when there is no error, so cut texts are reported only
    // as warnings.
    if (master)
        QVERIFY(!t.tables.LoadMasterCatalogue());
    else
        QVERIFY(!t.tables.AppendCatalogueFile(file, u"精品"_s));
    QList<QStringList> rows;
    // The generic lambda accepts both MasterCells and ListControl, since each offers ItemCount and
    // ItemText.
    const auto collect = [&rows](const auto& list) {
        for (int r = 0; r < list.ItemCount(); ++r)
            rows << row(list, r);
    };
    if (master)
        collect(t.master);
    else
        collect(t.visible);

    // The rows around it keep their places and numbers.
    QCOMPARE(rows.size(), 3);
    QCOMPARE((QStringList{rows[0][0], rows[1][0], rows[2][0]}),
             (QStringList{u"1"_s, u"2"_s, u"3"_s}));
    QCOMPARE(rows[0].mid(2), (QStringList{u"前台"_s, u"前面"_s, u"http://p/"_s}));
    QCOMPARE(rows[2].mid(2), (QStringList{u"后台"_s, u"后面"_s, u"http://n/"_s}));
    // mid(1) drops the number, so got lines up with cells. Sizes are compared before texts to keep
    // a failure short.
    const QStringList got = rows[1].mid(1);
    for (int c = 0; c < 4; ++c) {
        QCOMPARE(got[c].size(), cells[c].size());
        QCOMPARE(got[c], cells[c]);
    }
    // What replaces an address must never be taken for one, nor for a local file.
    const QUrl stand(QString::fromUtf16(kOverlongAddress), QUrl::TolerantMode);
    // Two checks apply under TolerantMode parsing: no scheme, and no leading '/'.
    QVERIFY(stand.scheme().isEmpty() && !stand.toString().startsWith(u'/'));

    if (note.isEmpty()) {
        QCOMPARE(warnings.messages(), QStringList());
    } else {
        QCOMPARE(warnings.messages().size(), 1);
        // Each warning is the catalogue folder's path and a slash, followed by the note.
        QCOMPARE(warnings.messages().first(), t.dir.path() + u'/' + note);
    }
}

void StationBoundsTest::notesOfCutLinesAreBoundedPerFile()
{
    Tables t;
    constexpr int kCut = 30;
    QStringList lines;
    for (int i = 0; i < kCut; ++i)
        lines << QString(kMaxNameChars + 1, u'名') + u"|http://a/|d"_s << u"n|http://b/|d"_s;
    QVERIFY(t.write(u"forin.cdb"_s, lines));

    const CatalogueWarnings warnings;
    QVERIFY(!t.tables.AppendCatalogueFile(u"forin.cdb"_s, u"外文电台"_s));
    // Every row is still added. Only the notes are bounded, not the rows.
    QCOMPARE(t.visible.ItemCount(), 2 * kCut);
    const QStringList& got = warnings.messages();
    QCOMPARE(got.size(), CutNotes::kMaxNamed + 2);
    QVERIFY2(got[0].endsWith(u"forin.cdb, line 1: name of 257 characters cut"_s),
             qPrintable(got[0]));
    QVERIFY2(got[CutNotes::kMaxNamed - 1].contains(u"line 39:"_s), qPrintable(got[19]));
    QVERIFY2(got.last().endsWith(u"forin.cdb: 10 more lines were cut as well"_s),
             qPrintable(got.last()));
}

void StationBoundsTest::overlongCategoryStillFindsItsRegion()
{
    // A region name of 200 characters makes the category line exceed kMaxCategoryChars.
    Tables t;
    const QString region = QString(200, u'区');
    QVERIFY(t.write(u"radiolist.cdb"_s, {u'#' + region, u"台|http://a/|d"_s}));
    const CatalogueWarnings warnings;
    QVERIFY(!t.tables.LoadMasterCatalogue());
    QCOMPARE(t.master.ItemText(0, 1).size(), kMaxCategoryChars);
    QCOMPARE(warnings.messages().size(), 1);
    QVERIFY2(warnings.messages().first().endsWith(
                 u"radiolist.cdb, line 1: category of 200 characters cut"_s),
             qPrintable(warnings.messages().first()));

    // The region's caption in map.cdb is bounded the same way, and still matches.
    FieldCuts cuts;
    // The caption goes through boundText with the same limit, so it is cut exactly as the category
    // was and the match stays exact. The FieldCuts it fills are not examined.
    t.tables.CopyStationsOfCategory(boundText(region, kMaxCategoryChars, "caption", cuts));
    QCOMPARE(column(t.visible, 2), QStringList{u"台"_s});
}

QTEST_MAIN(StationBoundsTest)
#include "tst_stationbounds.moc"
