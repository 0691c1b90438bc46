// The real player against servers that mean harm or have lost their way: network streams that
// name local files, playlists that expand or name themselves, redirects in circles.

#include "hosted/gst/gstfixture.h"
#include "hosted/gst/gstsetup.h"
#include "streamserver/localradio.h"
#include "streamserver/mediafixtures.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;
using namespace qiravon;
using namespace qiravon::test;

namespace {

// A reader blocked in open() on a FIFO counts as one, and stays blocked until a writer comes:
// once anything opened it, this sees it. Opening it here also lets such a reader go.
bool fifoHasReader(const QString& path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_NONBLOCK);
    if (fd < 0)
        return false; // ENXIO: nobody has it open for reading
    ::close(fd);
    return true;
}

const QString kFaultyText = u"无法播放:电台发送的数据有误"_s;

//! A station sending ICY metadata every `metaint` audio bytes, each block a new title padded
//! to `titleBytes`, after `quietBlocks` empty ones.
LocalRadio::Stream icyStation(const QByteArray& mp3, int metaint, int titleBytes,
                              int quietBlocks = 0)
{
    LocalRadio::Stream station;
    station.data = mp3;
    station.contentType = "audio/mpeg";
    station.icyTitle = u"歌曲"_s.toUtf8();
    station.icyMetaint = metaint;
    station.icyTitleBytes = titleBytes;
    station.icyTitleChanges = -1;
    station.icyQuietBlocks = quietBlocks;
    return station;
}

} // namespace

class TestGstPlayerHostile : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        const QString error = setUpPlayerTest(m_dir, m_media);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        m_fifo = m_dir.path() + u"/segment.ts"_s;
        QCOMPARE(::mkfifo(QFile::encodeName(m_fifo).constData(), 0600), 0);
        m_radio.addDirectory(u"/hls/"_s, m_media.hlsDir);
        QVERIFY(m_radio.start());

        const QByteArray fifo = QUrl::fromLocalFile(m_fifo).toEncoded();
        const QByteArray segment = m_radio.url(u"/hls/seg00000.ts"_s).toEncoded();
        const QByteArray hls = "application/vnd.apple.mpegurl";
        // As the issue found it: a remote .m3u naming an HLS playlist whose second segment is
        // local, so the refusal comes while it plays.
        m_radio.addFile(u"/station.m3u"_s, "/segment.m3u8\n", "audio/x-mpegurl");
        m_radio.addFile(u"/segment.m3u8"_s,
                        "#EXTM3U\n#EXT-X-TARGETDURATION:1\n#EXTINF:1,\n" + segment +
                            "\n#EXTINF:1,\n" + fifo + "\n#EXT-X-ENDLIST\n",
                        hls);
        m_radio.addFile(u"/variant.m3u8"_s,
                        "#EXTM3U\n#EXT-X-STREAM-INF:BANDWIDTH=128000\n" + fifo + "\n", hls);
        m_radio.addFile(u"/key.m3u8"_s,
                        "#EXTM3U\n#EXT-X-TARGETDURATION:1\n#EXT-X-KEY:METHOD=AES-128,URI=\"" +
                            fifo + "\"\n#EXTINF:1,\n" + segment + "\n#EXT-X-ENDLIST\n",
                        hls);

        m_radio.addFile(u"/dtd.xspf"_s,
                        "<?xml version=\"1.0\"?><!DOCTYPE playlist [<!ENTITY e \"" +
                            QByteArray(4000, 'a') +
                            "\">]><playlist><trackList><track><location>http://h/&e;&e;&e;"
                            "</location></track></trackList></playlist>",
                        "application/xspf+xml");
        const QByteArray mp3 = readFixture(m_media.mp3);
        // As the issue found it: a 4 KB title after every byte of audio. The server's own
        // start-up burst is kept small, or it alone would be 16,000 such blocks.
        LocalRadio::Stream flood = icyStation(mp3, 1, 4065);
        flood.burstBytes = 64;
        flood.bytesPerSecond = 2000;
        m_radio.addStream(u"/flood"_s, flood);
        m_radio.addStream(u"/dense"_s, icyStation(mp3, 512, 4065));
        // Plays half a second beyond its start-up burst with nothing to say, then floods.
        m_radio.addStream(u"/turns"_s, icyStation(mp3, 512, 4065, 48));
        // A title a block, 31 a second, each one new until the 60th stays.
        LocalRadio::Stream busy = icyStation(mp3, 512, 0);
        busy.icyTitleChanges = 60;
        m_radio.addStream(u"/busy"_s, busy);

        m_radio.addRedirect(u"/loop"_s, "/loop");
        m_radio.addRedirect(u"/tofile"_s, fifo);
        m_radio.addRedirect(u"/todata"_s, "data:audio/mpeg;base64,//uQZAAAAAAAAAAAAAAAAAAAAAAA");
        m_radio.addRedirect(u"/loop.pls"_s, "/loop.pls");
        m_radio.addFile(u"/self.m3u"_s, "#EXTM3U\n/self.m3u\n", "audio/x-mpegurl");
        m_radio.addFile(u"/selfish"_s,
                        "[playlist]\nFile1=" + m_radio.url(u"/selfish"_s).toEncoded() + "\n",
                        "audio/x-scpls");
    }

    void cleanup()
    {
        // Lets go of anything a failing run left blocked on the FIFO.
        fifoHasReader(m_fifo);
    }

    void aNetworkStreamNeverOpensALocalFile_data()
    {
        QTest::addColumn<QString>("path");
        QTest::newRow("segment") << u"/station.m3u"_s;
        QTest::newRow("variant playlist") << u"/variant.m3u8"_s;
        QTest::newRow("decryption key") << u"/key.m3u8"_s;
    }

    void aNetworkStreamNeverOpensALocalFile()
    {
        QFETCH(QString, path);
        auto player = makeTestPlayer();
        player->setURL(m_radio.url(path).toString());
        QTRY_COMPARE_WITH_TIMEOUT(player->status(), u"无法播放:电台试图打开本机文件,已拒绝"_s,
                                  kPlayTimeoutMs);
        // Gone, with its pipelines wound down: whatever it was going to open, it has.
        player.reset();
        QVERIFY2(!fifoHasReader(m_fifo), "the player opened the FIFO");
    }

    // As a catalogue line, a station added by hand or a dropped file may name them.
    void localAddressesAreNeverOpened_data()
    {
        QTest::addColumn<QString>("address");
        QTest::newRow("file URL of a FIFO") << QUrl::fromLocalFile(m_fifo).toString();
        QTest::newRow("path of a FIFO") << m_fifo;
        QTest::newRow("device path") << u"/dev/zero"_s;
        QTest::newRow("descriptor") << u"fd://0"_s;
        QTest::newRow("test source") << u"testbin://audio"_s;
        QTest::newRow("inline data") << u"data:audio/mpeg;base64,//uQZAAAAAAAAAAAAAAAAAAAAAAA"_s;
    }

    void localAddressesAreNeverOpened()
    {
        QFETCH(QString, address);
        auto player = makeTestPlayer();
        QSignalSpy texts(player.get(), &IMediaPlayer::statusChanged);
        player->setURL(address);
        // Said at once: nothing was made that could have opened it.
        QCOMPARE(player->status(), u"无法播放:电台地址不是网络地址"_s);
        QCOMPARE(texts.size(), 1);
        QCOMPARE(player->playbackState(), PlaybackState::Failed);
        player.reset();
        QVERIFY2(!fifoHasReader(m_fifo), "the player opened the FIFO");
    }

    void failuresOfTheirOwnKindSaySo_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("text");
        QTest::newRow("playlist declaring entities")
            << u"/dtd.xspf"_s << u"无法播放:播放列表含有不安全的内容,已拒绝"_s;
        QTest::newRow("stream redirected in a circle")
            << u"/loop"_s << u"无法播放:电台地址循环重定向"_s;
        QTest::newRow("playlist redirected in a circle")
            << u"/loop.pls"_s << u"无法播放:电台地址循环重定向"_s;
        QTest::newRow("stream redirected to a local file")
            << u"/tofile"_s << u"无法播放:电台重定向到非网络地址"_s;
        QTest::newRow("stream redirected to inline data")
            << u"/todata"_s << u"无法播放:电台重定向到非网络地址"_s;
        QTest::newRow("playlist naming itself")
            << u"/self.m3u"_s << u"无法播放:播放列表循环引用自身"_s;
        QTest::newRow("playlist known by its type naming itself")
            << u"/selfish"_s << u"无法播放:播放列表循环引用自身"_s;
    }

    void failuresOfTheirOwnKindSaySo()
    {
        QFETCH(QString, path);
        QFETCH(QString, text);
        auto player = makeTestPlayer();
        player->setURL(m_radio.url(path).toString());
        QTRY_COMPARE_WITH_TIMEOUT(player->status(), text, kPlayTimeoutMs);
    }

    void stationsFloodingMetadataAreFaulty_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("plays");
        QTest::newRow("a 4 KB title after every byte") << u"/flood"_s << false;
        QTest::newRow("a 4 KB title every 512 bytes") << u"/dense"_s << false;
        QTest::newRow("floods after playing") << u"/turns"_s << true;
    }

    void stationsFloodingMetadataAreFaulty()
    {
        QFETCH(QString, path);
        QFETCH(bool, plays);
        auto player = makeTestPlayer();
        QSignalSpy titles(player.get(), &IMediaPlayer::streamTitleChanged);
        QSignalSpy states(player.get(), &IMediaPlayer::playbackStateChanged);
        const qint64 blocksBefore = m_radio.metadataBlocks(path);
        player->setURL(m_radio.url(path).toString());
        // Faulty for good: a reconnect would show "连接中断" instead and pay for the flood
        // again.
        QTRY_COMPARE_WITH_TIMEOUT(player->status(), kFaultyText, kPlayTimeoutMs);
        QCOMPARE(player->playbackState(), PlaybackState::Failed);
        // Read from what it told, as the flood may follow the start closer than a poll.
        const bool played =
            std::any_of(states.cbegin(), states.cend(), [](const QList<QVariant>& s) {
                return s.first().value<PlaybackState>() == PlaybackState::Playing;
            });
        QVERIFY(played || !plays);
        // Whatever the station sent by then, hardly any of it reached the listeners.
        const qint64 blocks = m_radio.metadataBlocks(path) - blocksBefore;
        QVERIFY2(titles.size() * 4 <= 4 + blocks,
                 qPrintable(u"%1 titles told of %2 blocks"_s.arg(titles.size()).arg(blocks)));
    }

    void titlesChangingFastArePacedAndTheLatestWins()
    {
        GstPlayerOptions options;
        options.audioSink = u"fakesink sync=true"_s;
        options.titleIntervalMs = 1000;
        GstMediaPlayer player(options);
        QSignalSpy titles(&player, &IMediaPlayer::streamTitleChanged);
        QSignalSpy statuses(&player, &IMediaPlayer::statusChanged);
        const qint64 blocksBefore = m_radio.metadataBlocks(u"/busy"_s);
        player.setURL(m_radio.url(u"/busy"_s).toString());
        QTRY_COMPARE_WITH_TIMEOUT(player.streamTitle(), u"歌曲 60"_s, kPlayTimeoutMs);
        QTRY_COMPARE_WITH_TIMEOUT(player.status(), u"正在播放:128K/s 歌曲 60"_s, 5000);
        // At 31 blocks a second and one title a second shown, a quarter is a wide margin; a
        // player telling every title tells about as many as there were blocks.
        const qint64 blocks = m_radio.metadataBlocks(u"/busy"_s) - blocksBefore;
        QVERIFY(blocks >= 60);
        QVERIFY2(titles.size() * 4 <= blocks,
                 qPrintable(u"%1 titles told of %2 blocks"_s.arg(titles.size()).arg(blocks)));
        QVERIFY2(statuses.size() * 4 <= blocks,
                 qPrintable(u"%1 statuses told of %2 blocks"_s.arg(statuses.size()).arg(blocks)));
    }

private:
    QTemporaryDir m_dir;
    MediaFixtures m_media;
    QString m_fifo;
    LocalRadio m_radio;
};

QTEST_GUILESS_MAIN(TestGstPlayerHostile)
#include "tst_gstplayer_hostile.moc"
