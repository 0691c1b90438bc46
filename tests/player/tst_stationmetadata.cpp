// What a station's metadata may cost: its titles cut before they are decoded, handed over
// latest first and shown at a pace, and its ICY framing judged for metadata that outweighs
// the audio.

#include "player/icydensity.h"
#include "player/titlepacing.h"

#include <QTest>

using namespace Qt::StringLiterals;
using namespace qiravon;

namespace {

//! An ICY body: `honest` blocks with empty metadata, then `blocks` whose metadata holds
//! `titleBytes` (rounded up to sixteens), each after `metaint` bytes of audio.
QByteArray icyBody(int metaint, int titleBytes, int blocks, int honest = 0)
{
    // Each block is metaint 'a' bytes of audio, then one length byte counting sixteens, then that
    // many sixteen-byte runs of 't'. Example: titleBytes 120 gives (120 + 15) / 16 = 8, so the
    // block carries 1 + 128 bytes of metadata. 4080 gives 255, the most one length byte holds.
    QByteArray body;
    for (int i = 0; i < honest + blocks; ++i) {
        body.append(metaint, 'a');
        const int sixteens = i < honest ? 0 : (titleBytes + 15) / 16;
        body.append(char(sixteens));
        body.append(sixteens * 16, 't');
    }
    return body;
}

//! Feeds `body` in pieces of `chunk` bytes, as the source hands it over.
void feedInChunks(IcyDensity& density, const QByteArray& body, int chunk)
{
    // feed takes unsigned bytes. The last piece is cut to what remains, so a body that is no
    // multiple of chunk is still fed exactly once.
    const auto* data = reinterpret_cast<const quint8*>(body.constData());
    for (qint64 at = 0; at < body.size(); at += chunk)
        density.feed(data + at, qMin<qint64>(chunk, body.size() - at));
}

} // namespace

class TestStationMetadata : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void metadataDensityIsJudgedPerWindow_data()
    {
        QTest::addColumn<int>("chunk");
        QTest::addColumn<int>("metaint");
        QTest::addColumn<int>("titleBytes");
        QTest::addColumn<int>("blocks");
        QTest::addColumn<int>("honest");
        QTest::addColumn<bool>("faulty");
        // Each case in pieces of one byte (every boundary split), of an odd size, and of
        // what souphttpsrc hands over.
        for (const int chunk : {1, 7, 4096}) {
            // Prepends the chunk column and names the row after it, so each case below appears
            // once per piece size.
            auto row = [chunk](const char* name) -> QTestData& {
                return QTest::addRow("%s, in pieces of %d", name, chunk) << chunk;
            };
            // The verdict turns on how metadata compares with audio. 4080-byte titles every 4096
            // bytes (1 + 4080 metadata against 4096 audio) pass, while every 2048 or 512 bytes
            // they are faulty. An interval of 256 passes, but 255 and 0 do not.
            row("common server, no titles") << 8192 << 0 << 40 << 0 << false;
            row("common server, a title in every block") << 16000 << 120 << 20 << 0 << false;
            row("4 KB titles every 8192 bytes") << 8192 << 4080 << 40 << 0 << false;
            row("as much metadata as audio") << 4096 << 4080 << 40 << 0 << false;
            row("smallest interval, no titles") << 256 << 0 << 1000 << 0 << false;
            row("4 KB titles every 512 bytes") << 512 << 4080 << 40 << 0 << true;
            row("4 KB titles every 2048 bytes") << 2048 << 4080 << 40 << 0 << true;
            row("honest for a while, then flooding") << 2048 << 4080 << 40 << 200 << true;
            row("interval below the smallest") << 255 << 0 << 10 << 0 << true;
            row("one byte between 4 KB titles") << 1 << 4080 << 40 << 0 << true;
            row("no interval at all") << 0 << 0 << 1 << 0 << true;
        }
    }

    void metadataDensityIsJudgedPerWindow()
    {
        QFETCH(int, chunk);
        QFETCH(int, metaint);
        QFETCH(int, titleBytes);
        QFETCH(int, blocks);
        QFETCH(int, honest);
        QFETCH(bool, faulty);
        // The counts are set up so that every byte lands on one side of the framing. For example,
        // 16000/120/20 gives 320000 audio bytes and 20 + 20 * 8 * 16 = 2580 metadata bytes.
        const QByteArray body = icyBody(metaint, titleBytes, blocks, honest);
        IcyDensity density(metaint);
        feedInChunks(density, body, chunk);
        QCOMPARE(density.faulty(), faulty);
        const quint64 counted = density.audioBytes() + density.metadataBytes();
        if (!faulty) {
            // Every byte landed on its side of the framing.
            const int sixteens = (titleBytes + 15) / 16;
            QCOMPARE(density.audioBytes(), quint64(metaint) * quint64(honest + blocks));
            QCOMPARE(density.metadataBytes(),
                     quint64(honest + blocks) + quint64(blocks) * quint64(sixteens) * 16);
            QCOMPARE(counted, quint64(body.size()));
        } else {
            // Judged within a window of the flood's start, not at the end of the body.
            const qint64 honestBytes = qint64(honest) * (metaint + 1);
            // Counting stops at the verdict, as aFaultyVerdictStandsAndLooksNoFurther shows, so
            // counted marks where it was reached. Example: 200 honest blocks of 2048 end at 200 *
            // 2049 = 409800 bytes, and the verdict must fall within two windows after that.
            QVERIFY2(qint64(counted) < honestBytes + 2 * kIcyDensityWindow,
                     qPrintable(u"judged after %1 bytes"_s.arg(counted)));
        }
    }

    // After a faulty verdict, a thousand honest blocks neither lift it nor move either count.
    void aFaultyVerdictStandsAndLooksNoFurther()
    {
        IcyDensity density(512);
        const QByteArray flood = icyBody(512, 4080, 40);
        feedInChunks(density, flood, 4096);
        QVERIFY(density.faulty());
        const quint64 counted = density.audioBytes() + density.metadataBytes();
        const QByteArray honest = icyBody(512, 0, 1000);
        feedInChunks(density, honest, 4096);
        QVERIFY(density.faulty());
        QCOMPARE(density.audioBytes() + density.metadataBytes(), counted);
    }

    // The raw bytes are cut at maxBytes before decoding, and a UTF-8 sequence split by the cut is
    // dropped whole. 测试 is 3 + 3 bytes, so a cap of 4 keeps 测. In a😀b the emoji takes bytes 2 to
    // 5, so a cap of 4 keeps only a.
    void titlesAreCutBeforeTheyAreDecoded_data()
    {
        QTest::addColumn<QByteArray>("raw");
        QTest::addColumn<int>("maxBytes");
        QTest::addColumn<QString>("title");
        QTest::newRow("short") << "Song - Artist"_ba << 1024 << u"Song - Artist"_s;
        QTest::newRow("exactly the cap") << "abcd"_ba << 4 << u"abcd"_s;
        QTest::newRow("past the cap") << "abcdef"_ba << 4 << u"abcd"_s;
        QTest::newRow("inside a CJK character") << u"测试"_s.toUtf8() << 4 << u"测"_s;
        QTest::newRow("at the end of a CJK character") << u"测试"_s.toUtf8() << 3 << u"测"_s;
        QTest::newRow("CJK whole") << u"测试"_s.toUtf8() << 6 << u"测试"_s;
        QTest::newRow("inside a four-byte character") << u"a😀b"_s.toUtf8() << 4 << u"a"_s;
        // The expected title has exactly kMaxRawTitleBytes characters, so the 4065-byte input is
        // cut to that cap.
        QTest::newRow("a 4 KB title")
            << QByteArray(4065, 'x') << int(kMaxRawTitleBytes) << QString(kMaxRawTitleBytes, u'x');
        QTest::newRow("empty") << QByteArray() << 1024 << QString();
    }

    void titlesAreCutBeforeTheyAreDecoded()
    {
        QFETCH(QByteArray, raw);
        QFETCH(int, maxBytes);
        // constData() of a QByteArray is always NUL-terminated, even when empty, so boundedTitle
        // gets a C string here. QTEST compares against the row's title column.
        QTEST(boundedTitle(raw.constData(), maxBytes), "title");
    }

    // A null pointer gives a null QString, not a crash or an empty decoded string.
    void noTitleIsNoText() { QCOMPARE(boundedTitle(nullptr), QString()); }

    // put reports wake only for the first pending title since the last take, so a reader is woken
    // once however many titles pile up. take hands over the latest pending title and clears it, or
    // none. A title equal to the one last taken is quiet and leaves nothing pending.
    void theSlotKeepsTheLatestTitleAndWakesOnce_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QStringList>("told");
        // "put X" answers "wake" or "quiet"; "take" answers the title or "none".
        QTest::newRow("the latest wins")
            << QStringList{u"put a"_s, u"put b"_s, u"put c"_s, u"take"_s, u"take"_s}
            << QStringList{u"wake"_s, u"quiet"_s, u"quiet"_s, u"c"_s, u"none"_s};
        QTest::newRow("a title after a take wakes again")
            << QStringList{u"put a"_s, u"take"_s, u"put b"_s, u"take"_s}
            << QStringList{u"wake"_s, u"a"_s, u"wake"_s, u"b"_s};
        QTest::newRow("the same title again is no news")
            << QStringList{u"put a"_s, u"take"_s, u"put a"_s, u"take"_s}
            << QStringList{u"wake"_s, u"a"_s, u"quiet"_s, u"none"_s};
        // b wakes and is pending. a equals the title last taken, so it is quiet, yet it still
        // replaces b, and take yields a.
        QTest::newRow("back to the shown title while another waits")
            << QStringList{u"put a"_s, u"take"_s, u"put b"_s, u"put a"_s, u"take"_s}
            << QStringList{u"wake"_s, u"a"_s, u"wake"_s, u"quiet"_s, u"a"_s};
        // "put " minus its first four characters is an empty title. It differs from the shown a,
        // so it wakes, and take hands over an empty string, not none.
        QTest::newRow("an empty title clears the shown one")
            << QStringList{u"put a"_s, u"take"_s, u"put "_s, u"take"_s}
            << QStringList{u"wake"_s, u"a"_s, u"wake"_s, QString()};
        QTest::newRow("nothing put, nothing taken")
            << QStringList{u"take"_s} << QStringList{u"none"_s};
    }

    void theSlotKeepsTheLatestTitleAndWakesOnce()
    {
        QFETCH(QStringList, steps);
        TitleSlot slot;
        QStringList told;
        for (const QString& step : std::as_const(steps)) {
            if (step.startsWith(u"put "_s)) {
                told.append(slot.put(step.mid(4)) ? u"wake"_s : u"quiet"_s);
            } else {
                const std::optional<QString> title = slot.take();
                told.append(title ? *title : u"none"_s);
            }
        }
        QTEST(told, "told");
    }

    // Before anything is shown the delay is 0. After that it is shownAt + interval - now, held at
    // 0 or more. Example: 1000 + 250 - 1100 = 150. A clock read at 900 gives 350, longer than the
    // interval itself.
    void titlesAreShownAtMostOncePerInterval_data()
    {
        QTest::addColumn<qint64>("intervalMs");
        QTest::addColumn<qint64>("shownAtMs"); // -1: none shown yet
        QTest::addColumn<qint64>("nowMs");
        QTest::addColumn<qint64>("delayMs");
        QTest::newRow("the first at once") << 250LL << -1LL << 0LL << 0LL;
        QTest::newRow("the first at once, late in the day") << 250LL << -1LL << 99999LL << 0LL;
        QTest::newRow("right after one") << 250LL << 1000LL << 1000LL << 250LL;
        QTest::newRow("within the interval") << 250LL << 1000LL << 1100LL << 150LL;
        QTest::newRow("at its end") << 250LL << 1000LL << 1250LL << 0LL;
        QTest::newRow("long after") << 250LL << 1000LL << 60000LL << 0LL;
        QTest::newRow("a clock read before the last showing") << 250LL << 1000LL << 900LL << 350LL;
        QTest::newRow("no interval") << 0LL << 1000LL << 1000LL << 0LL;
    }

    void titlesAreShownAtMostOncePerInterval()
    {
        QFETCH(qint64, intervalMs);
        QFETCH(qint64, shownAtMs);
        QFETCH(qint64, nowMs);
        TitlePacer pacer(intervalMs);
        if (shownAtMs >= 0)
            pacer.shown(shownAtMs);
        QTEST(pacer.delayFor(nowMs), "delayMs");
    }
};

// No application object is created, since nothing here needs an event loop.
QTEST_APPLESS_MAIN(TestStationMetadata)
#include "tst_stationmetadata.moc"
