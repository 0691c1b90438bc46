// Play and stop requests as fast as they come, the way a media key held down or a script
// calling PlayPause sends them, against a local stream; says what the process holds before,
// at the worst moment and after, and whether the last request is the one honoured.

#include "hosted/gst/gstmediaplayer.h"
#include "hosted/gst/gstsetup.h"
#include "hosted/gst/pipeline.h"
#include "streamserver/localradio.h"
#include "streamserver/mediafixtures.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>
#include <sys/resource.h>

using namespace Qt::StringLiterals;
using namespace qiravon;
using namespace qiravon::test;

namespace {

QTextStream out(stdout);

struct Usage
{
    int fds = 0;
    int threads = 0;
};

Usage usage()
{
    Usage u;
    u.fds = static_cast<int>(
        QDir(u"/proc/self/fd"_s).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).size());
    QFile status(u"/proc/self/status"_s);
    if (status.open(QIODevice::ReadOnly)) {
        for (const QByteArray& line : status.readAll().split('\n'))
            if (line.startsWith("Threads:"))
                u.threads = line.mid(8).trimmed().toInt();
    }
    return u;
}

struct Peak
{
    Usage worst;
    void sample()
    {
        const Usage now = usage();
        worst.fds = qMax(worst.fds, now.fds);
        worst.threads = qMax(worst.threads, now.threads);
    }
};

//! Runs the event loop until `done` holds or `timeoutMs` passes; false on the timeout.
template <typename F> bool waitFor(F done, int timeoutMs, Peak* peak = nullptr)
{
    const QDeadlineTimer deadline(timeoutMs);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        if (peak)
            peak->sample();
    }
    return true;
}

void print(const char* label, const Usage& u)
{
    out << label << u.fds << " descriptors, " << u.threads << " threads\n";
    out.flush();
}

bool isPlaying(const GstMediaPlayer& player)
{
    const PlaybackState state = player.playbackState();
    return state == PlaybackState::Opening || state == PlaybackState::Playing;
}

} // namespace

int main(int argc, char* argv[])
{
    initGStreamer(&argc, &argv);
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(u"Descriptors and threads under a burst of play/stop"_s);
    parser.addHelpOption();
    const QCommandLineOption countOption(u"count"_s, u"Requests (default 10000)."_s, u"n"_s,
                                         u"10000"_s);
    const QCommandLineOption gapOption(
        u"gap"_s, u"Milliseconds between requests; 0: back to back (default 0)."_s, u"ms"_s,
        u"0"_s);
    const QCommandLineOption limitOption(
        u"fd-limit"_s, u"Descriptor limit of the process; 0: as inherited (default 0)."_s, u"n"_s,
        u"0"_s);
    parser.addOptions({countOption, gapOption, limitOption});
    parser.process(app);
    const int count = qMax(1, parser.value(countOption).toInt());
    const int gapMs = qMax(0, parser.value(gapOption).toInt());
    if (const int limit = parser.value(limitOption).toInt(); limit > 0) {
        const rlimit lim{static_cast<rlim_t>(limit), static_cast<rlim_t>(limit)};
        if (setrlimit(RLIMIT_NOFILE, &lim) != 0) {
            out << "cannot set the descriptor limit\n";
            return 1;
        }
    }

    QTemporaryDir dir;
    MediaFixtures media;
    if (const QString error = makeMediaFixtures(dir.path(), media); !error.isEmpty()) {
        out << "fixtures: " << error << '\n';
        return 1;
    }
    QFile mp3File(media.mp3);
    if (!mp3File.open(QIODevice::ReadOnly)) {
        out << "cannot read " << media.mp3 << '\n';
        return 1;
    }
    const QByteArray mp3 = mp3File.readAll();
    LocalRadio radio;
    radio.addStream(u"/a"_s, {mp3, "audio/mpeg", 16000, 16000, {}, -1});
    if (!radio.start()) {
        out << "cannot listen on 127.0.0.1\n";
        return 1;
    }
    const QString address = radio.url(u"/a"_s).toString();

    GstPlayerOptions options;
    options.audioSink = u"fakesink sync=true"_s;
    GstMediaPlayer player(options);
    int started = 0;
    QObject::connect(&player, &GstMediaPlayer::audioStarted, [&started] { ++started; });

    // The resting figure: one stream playing, as when the listener reaches for the key.
    player.setURL(address);
    if (!waitFor([&] { return started > 0; }, 60000)) {
        out << "no audio: " << player.status() << '\n';
        return 1;
    }
    const Usage before = usage();
    print("before:  ", before);

    // What a PlayPause call does: stop when playing or opening, play otherwise.
    Peak peak;
    peak.worst = before;
    int sent = 0;
    QElapsedTimer clock;
    clock.start();
    auto playPause = [&] {
        player.setURL(isPlaying(player) ? QString() : address);
        ++sent;
        if (sent % 16 == 0)
            peak.sample();
    };
    if (gapMs == 0) {
        while (sent < count) {
            playPause();
            // Requests arrive through the event loop; let what GStreamer posted through too.
            QCoreApplication::processEvents();
        }
    } else {
        QTimer timer;
        timer.setInterval(gapMs);
        QObject::connect(&timer, &QTimer::timeout, [&] {
            if (sent < count)
                playPause();
        });
        timer.start();
        waitFor([&] { return sent >= count; }, count * gapMs * 10 + 60000, &peak);
    }
    const qint64 burstMs = clock.elapsed();
    const bool lastIsPlay = isPlaying(player);
    out << count << " requests in " << burstMs << " ms; the last asked to "
        << (lastIsPlay ? "play" : "stop") << '\n';

    // Settled: the last request honoured, and what the burst opened closed again.
    const int startedBefore = started;
    const bool honoured =
        lastIsPlay ? waitFor([&] { return started > startedBefore; }, 60000, &peak)
                   : waitFor([&] { return player.playbackState() == PlaybackState::Stopped; },
                             60000, &peak);
    waitFor(
        [&] {
            const Usage now = usage();
            return now.fds <= before.fds + (lastIsPlay ? 0 : 0) && now.threads <= before.threads;
        },
        30000, &peak);
    const qint64 settleMs = clock.elapsed() - burstMs;
    print("peak:    ", peak.worst);
    print("after:   ", usage());
    out << "settled " << settleMs << " ms after the burst; last request "
        << (honoured ? "honoured" : "NOT honoured") << "; status \"" << player.status() << "\"\n";
    return honoured ? 0 : 1;
}
