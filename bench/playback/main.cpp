// Measures how fast the player starts a station, switches station, and what it costs in CPU,
// beside gst-launch-1.0 playbin and mpv on the same local servers in the same run; and the
// real program's first play in a fresh process, from its window.

#include "contenders.h"
#include "hosted/gst/gstmediaplayer.h"
#include "hosted/gst/gstsetup.h"
#include "playerrun.h"
#include "procstats.h"
#include "programrows.h"
#include "report.h"
#include "streamserver/icecastserver.h"
#include "streamserver/localradio.h"
#include "streamserver/mediafixtures.h"
#include "windowrun.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>
#include <QThread>
#include <algorithm>

using namespace qiravon;
using namespace qiravon::bench;
using namespace Qt::StringLiterals;

// Measures how quickly this player starts and switches streams and how much CPU it uses, beside
// gst-launch and mpv fed from the same local servers in the same run, and measures the real
// program's first play from its window. One executable has two roles: with --play it becomes the
// measured player process, and otherwise it builds test media in a temporary folder, starts a
// local radio server on its own thread and, if possible, an Icecast server, then runs each
// selected table. The tables start fresh processes of this binary or of the contenders and print
// medians. out, defined here, is the stream that every table writes to.
QTextStream qiravon::bench::out(stdout);

namespace {

// Within each run of each format, four processes are started one after another: ours with the
// address given at start (cold), ours with it set 1000 ms later (warm), gst-launch, and mpv. A run
// that fails adds no sample to its list.
void startupTable(const Settings& s, const QList<Row>& rows)
{
    out << "Start-up in ms from handing over the address, median of " << s.runs << " runs.\n"
        << "first: first decoded buffer at the sink; play: audio playing. Ours cold: address set\n"
        << "at process start; ours warm: set 1 s later, as from the window.\n"
        << "format        | ours cold first  play | ours warm first  play | gst-launch first  "
           "play | mpv play | warm/faster  cold/faster\n";
    for (const Row& row : rows) {
        QList<double> coldFirst, coldPlaying, oursFirst, oursPlaying, gstFirst, gstPlaying,
            mpvPlaying;
        for (int run = 0; run < s.runs; ++run) {
            const QString url = row.url.toString();
            if (auto t = runOurs(s.self, url, 0)) {
                coldFirst.append(t->first);
                coldPlaying.append(t->playing);
            }
            if (auto t = runOurs(s.self, url, 1000)) {
                oursFirst.append(t->first);
                oursPlaying.append(t->playing);
            }
            if (auto t = runGstLaunch(url)) {
                gstFirst.append(t->first);
                gstPlaying.append(t->playing);
            }
            if (auto t = runMpv(url))
                mpvPlaying.append(t->playing);
        }
        const double ours = median(oursPlaying);
        // A negative median is treated as no result. The faster contender is gst-launch unless it
        // has no result or mpv is quicker: gst 120 and mpv 90 give 90, and gst -1 with mpv 90 also
        // gives 90.
        double faster = median(gstPlaying);
        const double mpv = median(mpvPlaying);
        if (faster < 0 || (mpv >= 0 && mpv < faster))
            faster = mpv;
        const double cold = median(coldPlaying);
        out << row.name.leftJustified(13) << " |      " << fmt(median(coldFirst)) << " "
            << fmt(cold) << " |      " << fmt(median(oursFirst)) << " " << fmt(ours) << " |       "
            << fmt(median(gstFirst)) << " " << fmt(median(gstPlaying)) << " | " << fmt(mpv)
            << "   | " << ratio(ours, faster).rightJustified(10) << " "
            << ratio(cold, faster).rightJustified(11) << Qt::endl;
    }
}

// Each run starts our player on from with the warm delay and asks it to switch to to. Only the
// switch's times, which runOurs fills into switched, are kept, and a failed run adds nothing.
void switchRow(const Settings& s, const QUrl& from, const QUrl& to)
{
    QList<double> switchFirst, switchPlaying;
    for (int run = 0; run < s.runs; ++run) {
        StartTimes switched;
        if (runOurs(s.self, from.toString(), 1000, &switched, to.toString())) {
            switchFirst.append(switched.first);
            switchPlaying.append(switched.playing);
        }
    }
    out << "\nSwitch station (AAC -> MP3, same process): first " << fmt(median(switchFirst))
        << " ms, playing " << fmt(median(switchPlaying)) << " ms" << Qt::endl;
}

void cpuRows(const Settings& s, const QUrl& mp3)
{
    // The first settle seconds of start-up are left out of the playing figure. Ours is told to
    // hold for cpuSeconds + settle + 5, e.g. 30 + 5 + 5 = 40 s, which outlasts the measured span.
    constexpr int settle = 5;
    QList<double> ours, gst, gstMpg123, oursTotal, gstTotal, oursPss;
    for (int run = 0; run < s.runs; ++run) {
        if (auto use =
                cpuSeconds(s.self,
                           {QStringLiteral("--play"), mp3.toString(), QStringLiteral("--hold"),
                            QString::number(s.cpuSeconds + settle + 5)},
                           settle, s.cpuSeconds)) {
            ours.append(use->playing);
            oursTotal.append(use->total);
            oursPss.append(double(use->pssKb));
        }
        if (auto use = gstLaunchCpu(mp3, false, settle, s.cpuSeconds)) {
            gst.append(use->playing);
            gstTotal.append(use->total);
        }
        // Only the playing figure is kept for the mpg123 run, since the table prints no total for
        // it.
        if (auto use = gstLaunchCpu(mp3, true, settle, s.cpuSeconds))
            gstMpg123.append(use->playing);
    }
    // Negative values print as "-", the same way the other tables show a missing result.
    const auto sec = [](double v) {
        return v < 0 ? QStringLiteral("-") : QString::number(v, 'f', 3) + u" s"_s;
    };
    out << "\nCPU of 128 kbps MP3 at full volume on fakesink sync=true, median of " << s.runs
        << " runs (ours: the player alone, as the window starts it):\n"
        << "  " << s.cpuSeconds << " s of playing after " << settle << " s of start-up: ours "
        << sec(median(ours)) << ", gst-launch " << sec(median(gst)) << ", ratio "
        << ratio(median(ours), median(gst)) << "\n"
        << "  gst-launch with the MP3 decoder ours prefers (mpg123): " << sec(median(gstMpg123))
        << "\n"
        << "  whole run including start-up: ours " << sec(median(oursTotal)) << ", gst-launch "
        << sec(median(gstTotal)) << ", ratio " << ratio(median(oursTotal), median(gstTotal))
        << "\n  PSS of ours while playing: " << mb(median(oursPss)) << Qt::endl;
}

} // namespace

// --play anywhere in the arguments turns this process into the measured player, which returns
// before any benchmark option is parsed. prepareGStreamer receives argc and argv by pointer, so it
// runs before QCoreApplication reads them.
int main(int argc, char* argv[])
{
    for (int i = 1; i < argc; ++i) {
        if (qstrcmp(argv[i], "--play") == 0) {
            // As the window's process: GStreamer set up in the background from the start (the
            // window starts that at its first paint).
            prepareGStreamer(&argc, &argv);
            QCoreApplication app(argc, argv);
            prewarmGStreamer();
            const QStringList args = app.arguments();
            // Returns the argument that follows key, or an empty string when key is absent or is
            // the last argument. toInt of an empty string gives 0 for --hold and --idle.
            const auto value = [&](const QString& key) {
                const auto at = args.indexOf(key);
                return at >= 0 && at + 1 < args.size() ? args[at + 1] : QString();
            };
            return runPlayer(value(QStringLiteral("--play")), value(QStringLiteral("--switch")),
                             value(QStringLiteral("--hold")).toInt(),
                             value(QStringLiteral("--idle")).toInt());
        }
    }

    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addOption({QStringLiteral("runs"), QStringLiteral("Runs per contender."),
                      QStringLiteral("n"), QStringLiteral("5")});
    parser.addOption({QStringLiteral("cpu-seconds"),
                      QStringLiteral("Length of the CPU measurement (0: skip)."),
                      QStringLiteral("s"), QStringLiteral("30")});
    parser.addOption({QStringLiteral("only"),
                      QStringLiteral("Comma-separated parts to run: startup, switch, cpu, "
                                     "window, memory (default: all)."),
                      QStringLiteral("parts")});
    parser.addOption({QStringLiteral("program"),
                      QStringLiteral("The real program for the window rows (default: the "
                                     "build's qiravon)."),
                      QStringLiteral("path")});
    parser.addOption({QStringLiteral("serve"),
                      QStringLiteral("Only serve the test streams for this long, for profiling "
                                     "a player by hand; prints their addresses."),
                      QStringLiteral("s")});
    parser.process(app);
    Settings s;
    s.self = QCoreApplication::applicationFilePath();
    s.program = parser.isSet(QStringLiteral("program"))
                    ? parser.value(QStringLiteral("program"))
                    : QCoreApplication::applicationDirPath() + QStringLiteral("/../../qiravon");
    // runs is at least 1. A cpu-seconds value of 0, or one that is not a number, turns the CPU and
    // memory tables off.
    s.runs = qMax(1, parser.value(QStringLiteral("runs")).toInt());
    s.cpuSeconds = parser.value(QStringLiteral("cpu-seconds")).toInt();
    // An empty --only list selects every part. Otherwise names must match exactly, e.g. --only
    // startup,cpu runs just those two.
    const QStringList only = parser.value(QStringLiteral("only")).split(u',', Qt::SkipEmptyParts);
    const auto wanted = [&only](const char* part) {
        return only.isEmpty() || only.contains(QLatin1String(part));
    };

    QTemporaryDir dir;
    s.tempDir = dir.path();
    test::MediaFixtures media;
    // A non-empty error string means the fixtures could not be made, and the benchmark exits with
    // 1.
    if (QString error = test::makeMediaFixtures(dir.path(), media); !error.isEmpty()) {
        out << error << Qt::endl;
        return 1;
    }
    const QString opus = dir.path() + QStringLiteral("/tone.opus");
    // 3000 buffers of 960 samples at 48000 Hz give 2880000 samples, which is 60 s of tone encoded
    // at 64 kbps.
    if (QString error = test::runGstLaunch(
            QStringLiteral(
                "audiotestsrc num-buffers=3000 samplesperbuffer=960 wave=sine volume=0.3 ! "
                "audio/x-raw,rate=48000,channels=2 ! opusenc bitrate=64000 ! oggmux ! filesink "
                "location=") +
            opus);
        !error.isEmpty()) {
        out << error << Qt::endl;
        return 1;
    }

    // The server runs on its own thread so the contenders can be waited for here.
    QThread serverThread;
    serverThread.start();
    QObject inThread;
    // With inThread living on the server thread, lambdas invoked on it run there, so the radio and
    // its sockets belong to that thread.
    inThread.moveToThread(&serverThread);
    test::LocalRadio* radio = nullptr;
    // Blocking until the lambda returns guarantees that radio is created and started before its
    // addresses are read below.
    QMetaObject::invokeMethod(
        &inThread,
        [&] {
            radio = new test::LocalRadio;
            radio->addStream(QStringLiteral("/mp3"),
                             {readAll(media.mp3), "audio/mpeg", 16000, 32768, {}, -1});
            radio->addStream(QStringLiteral("/aac"),
                             {readAll(media.aac), "audio/aac", 16000, 32768, {}, -1});
            radio->addStream(QStringLiteral("/opus"),
                             {readAll(opus), "application/ogg", 8000, 32768, {}, -1});
            radio->addDirectory(QStringLiteral("/hls/"), media.hlsDir);
            radio->start();
        },
        Qt::BlockingQueuedConnection);

    test::IcecastServer icecast;
    const QString icecastError = icecast.start();
    // An Icecast failure skips only its two rows; every other table still runs.
    if (!icecastError.isEmpty())
        out << "icecast rows skipped: " << icecastError << Qt::endl;

    const QUrl mp3 = radio->url(QStringLiteral("/mp3"));
    const QUrl hls = radio->url(QStringLiteral("/hls/radio.m3u8"));
    QList<Row> rows{{QStringLiteral("MP3"), mp3},
                    {QStringLiteral("AAC"), radio->url(QStringLiteral("/aac"))},
                    {QStringLiteral("Ogg Opus"), radio->url(QStringLiteral("/opus"))},
                    {QStringLiteral("HLS"), hls}};
    QList<Row> windowStations{{QStringLiteral("MP3"), mp3}, {QStringLiteral("HLS"), hls}};
    if (icecastError.isEmpty()) {
        rows.append({QStringLiteral("MP3 icecast"), icecast.url(QStringLiteral("/mp3"))});
        rows.append({QStringLiteral("Opus icecast"), icecast.url(QStringLiteral("/opus"))});
        // rows[4] is the MP3 icecast row appended just above, after the four fixed rows.
        windowStations.append(rows[4]);
    }

    if (const int serveSeconds = parser.value(QStringLiteral("serve")).toInt(); serveSeconds > 0) {
        for (const Row& row : rows)
            out << row.name << ' ' << row.url.toString() << Qt::endl;
        // The sleep blocks only this thread; the local radio keeps serving on its own thread until
        // the sleep ends.
        QThread::sleep(serveSeconds);
    } else {
        if (wanted("startup"))
            startupTable(s, rows);
        if (wanted("switch"))
            switchRow(s, radio->url(QStringLiteral("/aac")), mp3);
        if (wanted("cpu") && s.cpuSeconds > 0)
            cpuRows(s, mp3);
        if (wanted("window"))
            windowRows(s, windowStations);
        if (wanted("memory"))
            memoryRows(s, windowStations);
    }

    icecast.stop();
    // The radio is deleted on the thread that created it, and this thread waits for that before
    // the thread is stopped and joined.
    QMetaObject::invokeMethod(
        &inThread, [&] { delete radio; }, Qt::BlockingQueuedConnection);
    serverThread.quit();
    serverThread.wait();
    return 0;
}
