// Play and stop as fast as a held key or a script sends them: the player keeps to one
// pipeline playing and one being let go, honours the last request, and gives back every
// descriptor and thread once the burst is over.

#include "hosted/gst/gstfixture.h"
#include "hosted/gst/gstsetup.h"
#include "hosted/gst/pipeline.h"
#include "streamserver/localradio.h"
#include "streamserver/mediafixtures.h"
#include "streamserver/processusage.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <sys/resource.h>

using namespace Qt::StringLiterals;
using namespace qiravon;
using namespace qiravon::test;

namespace {

int openDescriptors()
{
    return processUsage().descriptors;
}

int threadCount()
{
    return processUsage().threads;
}

//! Takes connections and reads what comes, never answering: a station that hangs while it
//! connects.
class SilentServer : public QTcpServer
{
public:
    SilentServer()
    {
        connect(this, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = nextPendingConnection())
                connect(socket, &QTcpSocket::readyRead, socket, [socket] { socket->readAll(); });
        });
    }
};

// A pipeline playing and one being let go, each with its source's socket, bus and session
// thread: what may come on top of the resting count while requests pour in. Several hundred
// pipelines is what piles up without a bound.
constexpr int kBurstSlackDescriptors = 24;
constexpr int kBurstSlackThreads = 24;

} // namespace

class TestGstPlayerBurst : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        const QString error = setUpPlayerTest(m_dir, m_media);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        m_mp3 = readFixture(m_media.mp3);
        QVERIFY(!m_mp3.isEmpty());
    }

    void lastRequestWinsWithinBounds_data()
    {
        QTest::addColumn<QStringList>("addresses");
        QTest::addColumn<int>("requests");
        // Each burst runs through the addresses in turn; an empty one is a stop. The last
        // request decides what plays afterwards.
        QTest::newRow("play and stop, ends playing") << QStringList{u"/one"_s, u""_s} << 301;
        QTest::newRow("play and stop, ends stopped") << QStringList{u"/one"_s, u""_s} << 300;
        QTest::newRow("station switches") << QStringList{u"/one"_s, u"/two"_s} << 300;
        QTest::newRow("a station that never answers, then a good one")
            << QStringList{u"silent"_s, u"/two"_s} << 100;
    }

    void lastRequestWinsWithinBounds()
    {
        QFETCH(QStringList, addresses);
        QFETCH(int, requests);
        LocalRadio radio;
        radio.addStream(u"/one"_s, {m_mp3, "audio/mpeg", 16000, 16000, {}, -1});
        radio.addStream(u"/two"_s, {m_mp3, "audio/mpeg", 16000, 16000, {}, -1});
        QVERIFY(radio.start());
        SilentServer silent;
        QVERIFY(silent.listen(QHostAddress::LocalHost));
        const auto address = [&](const QString& name) {
            if (name.isEmpty())
                return QString();
            if (name == u"silent"_s)
                return u"http://127.0.0.1:%1/silent"_s.arg(silent.serverPort());
            return radio.url(name).toString();
        };

        GstPlayerOptions options;
        options.audioSink = u"fakesink sync=true"_s;
        // Short, so the rows with a silent station stay quick; nothing here waits for them.
        options.answerWaitMs = 200;
        GstMediaPlayer player(options);
        QSignalSpy started(&player, &GstMediaPlayer::audioStarted);
        player.setURL(radio.url(u"/one"_s).toString());
        QTRY_COMPARE_WITH_TIMEOUT(started.size(), 1, kPlayTimeoutMs);
        QTRY_COMPARE_WITH_TIMEOUT(gst::Pipeline::liveCount(), 1, kPlayTimeoutMs);
        // One stream playing: what every moment of the burst is measured against.
        const qsizetype restingDescriptors = openDescriptors();
        const int restingThreads = threadCount();
        gst::Pipeline::resetPeakLiveCount();

        qsizetype worstDescriptors = restingDescriptors;
        int worstThreads = restingThreads;
        QString last;
        for (int i = 0; i < requests; ++i) {
            last = address(addresses.at(i % addresses.size()));
            player.setURL(last);
            // What the caller sees changes at once, whatever is still being let go.
            QCOMPARE(player.URL(), last);
            QCOMPARE(player.playbackState(),
                     last.isEmpty() ? PlaybackState::Stopped : PlaybackState::Opening);
            // Requests come through the event loop, so what GStreamer posts gets through too.
            QCoreApplication::processEvents();
            worstDescriptors = qMax(worstDescriptors, openDescriptors());
            worstThreads = qMax(worstThreads, threadCount());
        }
        QVERIFY2(gst::Pipeline::peakLiveCount() <= 2,
                 qPrintable(u"%1 pipelines at once"_s.arg(gst::Pipeline::peakLiveCount())));
        QVERIFY2(worstDescriptors <= restingDescriptors + kBurstSlackDescriptors,
                 qPrintable(u"%1 descriptors during the burst, %2 at rest"_s.arg(worstDescriptors)
                                .arg(restingDescriptors)));
        QVERIFY2(worstThreads <= restingThreads + kBurstSlackThreads,
                 qPrintable(u"%1 threads during the burst, %2 at rest"_s.arg(worstThreads)
                                .arg(restingThreads)));

        // The last request is the one honoured, and the rest is given back.
        if (last.isEmpty()) {
            QCOMPARE(player.playbackState(), PlaybackState::Stopped);
            QTRY_COMPARE_WITH_TIMEOUT(gst::Pipeline::liveCount(), 0, kPlayTimeoutMs);
            QCOMPARE(player.playbackState(), PlaybackState::Stopped);
        } else {
            const qsizetype before = started.size();
            QTRY_VERIFY_WITH_TIMEOUT(started.size() > before, kPlayTimeoutMs);
            QCOMPARE(player.state().phase, PlayerPhase::Playing);
            QCOMPARE(player.currentStream(), QUrl(last));
            QTRY_COMPARE_WITH_TIMEOUT(gst::Pipeline::liveCount(), 1, kPlayTimeoutMs);
        }
        QTRY_VERIFY2_WITH_TIMEOUT(
            openDescriptors() <= restingDescriptors,
            qPrintable(u"%1 descriptors after the burst, %2 at rest"_s.arg(openDescriptors())
                           .arg(restingDescriptors)),
            kPlayTimeoutMs);
        QTRY_VERIFY2_WITH_TIMEOUT(
            threadCount() <= restingThreads,
            qPrintable(
                u"%1 threads after the burst, %2 at rest"_s.arg(threadCount()).arg(restingThreads)),
            kPlayTimeoutMs);
    }

    void thousandRequestsUnderADescriptorLimit_data()
    {
        QTest::addColumn<bool>("throughEventLoop");
        // Back to back from one handler (a script's queued calls read at once), and one by
        // one through the event loop (calls as the bus delivers them).
        QTest::newRow("back to back") << false;
        QTest::newRow("through the event loop") << true;
    }

    void thousandRequestsUnderADescriptorLimit()
    {
        QFETCH(bool, throughEventLoop);
        rlimit saved{};
        QCOMPARE(getrlimit(RLIMIT_NOFILE, &saved), 0);
        rlimit limited = saved;
        limited.rlim_cur = qMin<rlim_t>(saved.rlim_cur, 1024);
        QCOMPARE(setrlimit(RLIMIT_NOFILE, &limited), 0);
        const auto restore = qScopeGuard([&saved] { setrlimit(RLIMIT_NOFILE, &saved); });

        LocalRadio radio;
        radio.addStream(u"/one"_s, {m_mp3, "audio/mpeg", 16000, 16000, {}, -1});
        QVERIFY(radio.start());
        const QString address = radio.url(u"/one"_s).toString();
        auto player = makeTestPlayer();
        QSignalSpy started(player.get(), &GstMediaPlayer::audioStarted);
        player->setURL(address);
        QTRY_COMPARE_WITH_TIMEOUT(started.size(), 1, kPlayTimeoutMs);
        const qsizetype restingDescriptors = openDescriptors();
        const int restingThreads = threadCount();

        // Play, stop, play, ... as PlayPause calls alternate; the thousandth stops.
        gst::Pipeline::resetPeakLiveCount();
        qsizetype worstDescriptors = restingDescriptors;
        for (int i = 0; i < 1000; ++i) {
            player->setURL(i % 2 ? QString() : address);
            if (throughEventLoop)
                QCoreApplication::processEvents();
            worstDescriptors = qMax(worstDescriptors, openDescriptors());
        }
        QVERIFY2(gst::Pipeline::peakLiveCount() <= 2,
                 qPrintable(u"%1 pipelines at once"_s.arg(gst::Pipeline::peakLiveCount())));
        QVERIFY2(worstDescriptors <= restingDescriptors + kBurstSlackDescriptors,
                 qPrintable(u"%1 descriptors during the burst, %2 at rest"_s.arg(worstDescriptors)
                                .arg(restingDescriptors)));
        QCOMPARE(player->playbackState(), PlaybackState::Stopped);
        QTRY_COMPARE_WITH_TIMEOUT(gst::Pipeline::liveCount(), 0, kPlayTimeoutMs);
        QTRY_VERIFY_WITH_TIMEOUT(openDescriptors() < restingDescriptors, kPlayTimeoutMs);
        QTRY_VERIFY_WITH_TIMEOUT(threadCount() <= restingThreads, kPlayTimeoutMs);

        // And the player still plays.
        player->setURL(address);
        QTRY_COMPARE_WITH_TIMEOUT(started.size(), 2, kPlayTimeoutMs);
    }

private:
    QTemporaryDir m_dir;
    MediaFixtures m_media;
    QByteArray m_mp3;
};

QTEST_GUILESS_MAIN(TestGstPlayerBurst)
#include "tst_gstplayer_burst.moc"
