// Play and stop requests as fast as they come, the way a media key held down or a script
// calling PlayPause sends them, against a local stream; says what the process holds before,
// at the worst moment and after, and whether the last request is the one honoured.

#include "hosted/gst/gstmediaplayer.h"
#include "hosted/gst/gstsetup.h"
#include "hosted/gst/pipeline.h"
#include "programrun.h"
#include "session/mediacontrols.h"
#include "session/mprisservice.h"
#include "session/mprisvalues.h"
#include "streamserver/localradio.h"
#include "streamserver/mediafixtures.h"
#include "streamserver/processusage.h"
#include "support/privatebus.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <sys/resource.h>

// Built against the player before requests were coalesced too, for the comparison.
#if __has_include("hosted/gst/pipelineslot.h")
#define QIRAVON_COALESCING 1
#endif

using namespace Qt::StringLiterals;
using namespace qiravon;
using namespace qiravon::test;

namespace {

// Shared by every report line; print flushes it so each figure appears before the next long wait.
QTextStream out(stdout);

// A snapshot of open descriptors and threads, the two figures compared before the burst, at its
// worst moment and after it.
struct Usage
{
    int fds = 0;
    int threads = 0;
};

// Keeps only the descriptor and thread counts of what processUsage reports for this process.
Usage usage()
{
    const ProcessUsage now = processUsage();
    return {now.descriptors, now.threads};
}

// Running maximum of the samples. Each field is raised on its own, so worst can pair a descriptor
// count and a thread count taken at different moments.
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
    // Created once before the loop, so the timeout bounds the whole wait rather than each pass.
    const QDeadlineTimer deadline(timeoutMs);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        // Blocks for at most 50 ms waiting for events, so `done` and the peak are rechecked at
        // least that often even when nothing arrives.
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        // Sampling after each pass of events catches descriptors and threads opened by whatever
        // those events started.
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

// Opening counts as playing, so a request that arrives before the stream has started asks to stop
// it rather than to open it again.
bool isPlaying(const GstMediaPlayer& player)
{
    const PlaybackState state = player.playbackState();
    return state == PlaybackState::Opening || state == PlaybackState::Playing;
}

//! The player as the session bus drives it, the way the main window's controls do.
class PlayerControls final : public MediaControls
{
public:
    PlayerControls(GstMediaPlayer& player, QString address)
        : m_player(player), m_address(std::move(address))
    {
        // Forwarding the player's state signal as `changed` lets whatever listens to these
        // controls hear each playback state change.
        connect(&player, &IMediaPlayer::playbackStateChanged, this, &MediaControls::changed);
    }
    void raise() override {}
    void quit() override {}
    // Playing sets the one local stream's address and stopping clears the URL, the same two calls
    // the direct playPause lambda in main makes.
    void play() override { m_player.setURL(m_address); }
    void stop() override { m_player.setURL(QString()); }
    void next() override {}
    void previous() override {}
    [[nodiscard]] bool isPlaying() const override { return ::isPlaying(m_player); }
    [[nodiscard]] bool canPlay() const override { return true; }
    [[nodiscard]] bool canGoNext() const override { return false; }
    [[nodiscard]] bool canGoPrevious() const override { return false; }
    // Only the stream title changes here; the other fields stay fixed for the bench.
    [[nodiscard]] NowPlaying nowPlaying() const override
    {
        return {1, u"burst"_s, m_player.streamTitle(), m_address};
    }
    // Volume is fixed at 50 and setVolume ignores its value; the burst exercises only play and
    // stop.
    [[nodiscard]] int volume() const override { return 50; }
    void setVolume(int) override {}

private:
    GstMediaPlayer& m_player;
    QString m_address;
};

//! Calls PlayPause `count` times from a thread of its own: each waits for its answer when
//! `wait`, else they are all sent at once.
class BusCaller final : public QThread
{
public:
    BusCaller(QString address, int count, bool wait)
        : m_address(std::move(address)), m_count(count), m_wait(wait)
    {
    }
    // Atomic because run() increments them on the caller thread while main reads them from its own
    // thread.
    std::atomic<int> sent{0};
    std::atomic<int> failed{0};

protected:
    void run() override
    {
        // The connection is opened inside run so it belongs to this thread, and the same name
        // removes it at the end of run.
        QDBusConnection bus = QDBusConnection::connectToBus(m_address, u"caller"_s);
        const QDBusMessage call = QDBusMessage::createMethodCall(
            mpris::kServiceName, mpris::kObjectPath, mpris::kPlayerInterface, u"PlayPause"_s);
        for (int i = 0; i < m_count; ++i) {
            if (m_wait) {
                // Blocks up to 25 s. An error reply, a timeout included, counts as failed; the
                // loop goes on, and the call still counts as sent.
                if (bus.call(call, QDBus::Block, 25000).type() == QDBusMessage::ErrorMessage)
                    ++failed;
            } else if (!bus.send(call)) {
                ++failed;
            }
            ++sent;
        }
        // What was sent without waiting is read by the service long after; a last call that
        // waits tells when it has all been read.
        if (!m_wait)
            bus.call(QDBusMessage::createMethodCall(mpris::kServiceName, mpris::kObjectPath,
                                                    u"org.freedesktop.DBus.Peer"_s, u"Ping"_s),
                     QDBus::Block, 600000);
        QDBusConnection::disconnectFromBus(u"caller"_s);
    }

private:
    QString m_address;
    int m_count;
    bool m_wait;
};

} // namespace

int main(int argc, char* argv[])
{
    // Runs before QCoreApplication and receives argc and argv by address.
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
    const QCommandLineOption answerOption(
        u"answer-wait"_s,
        u"Milliseconds a dropped source may wait for its server's answer (default: the "
        u"player's)."_s,
        u"ms"_s);
    const QCommandLineOption busOption(
        u"via"_s,
        u"direct: the player's own calls; bus: PlayPause over a private session bus, each "
        u"waiting for its answer; bus-async: all sent at once; program: PlayPause to the real "
        u"program given with --program (default direct)."_s,
        u"how"_s, u"direct"_s);
    const QCommandLineOption programOption(u"program"_s, u"The built qiravon, for --via program."_s,
                                           u"path"_s);
    parser.addOptions(
        {countOption, gapOption, limitOption, answerOption, busOption, programOption});
    parser.process(app);
    // Values below 1 become 1, and so does text toInt cannot read, which gives 0. Negative gaps
    // become 0.
    const int count = qMax(1, parser.value(countOption).toInt());
    const int gapMs = qMax(0, parser.value(gapOption).toInt());
    const bool viaProgram = parser.value(busOption) == u"program"_s;
    // Applied to this process only. With --via program the raw value goes to the child instead.
    // Soft and hard limits are set alike, so the process cannot raise its own limit again; if
    // setrlimit refuses, the bench ends with status 1.
    if (const int limit = parser.value(limitOption).toInt(); limit > 0 && !viaProgram) {
        const rlimit lim{static_cast<rlim_t>(limit), static_cast<rlim_t>(limit)};
        if (setrlimit(RLIMIT_NOFILE, &lim) != 0) {
            out << "cannot set the descriptor limit\n";
            return 1;
        }
    }

    // The fixtures live in a temporary directory that is removed when main returns.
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
    // Program mode returns from here and builds its own radio and bus; it receives only the
    // program path, the count, the raw fd-limit value and the mp3 bytes.
    if (viaProgram)
        return bench::runThroughProgram(
            {parser.value(programOption), count, parser.value(limitOption).toInt()}, mp3);
    LocalRadio radio;
    radio.addStream(u"/a"_s, {mp3, "audio/mpeg", 16000, 16000, {}, -1});
    if (!radio.start()) {
        out << "cannot listen on 127.0.0.1\n";
        return 1;
    }
    // One address serves both the resting stream and every play request.
    const QString address = radio.url(u"/a"_s).toString();

    GstPlayerOptions options;
    // fakesink with sync=true consumes the audio at playback pace without a sound device.
    options.audioSink = u"fakesink sync=true"_s;
#ifdef QIRAVON_COALESCING
    // Without --answer-wait the player's default stays in place, and the printed figure shows
    // which value the run used.
    if (parser.isSet(answerOption))
        options.answerWaitMs = parser.value(answerOption).toInt();
    out << "answer wait " << options.answerWaitMs << " ms\n";
#endif
    GstMediaPlayer player(options);
    int started = 0;
    // Each audioStarted signal raises the count; the bench takes a new signal as proof that a play
    // request really produced audio.
    QObject::connect(&player, &GstMediaPlayer::audioStarted, [&started] { ++started; });

    const QString via = parser.value(busOption);
    PrivateBus privateBus;
    std::unique_ptr<PlayerControls> controls;
    std::unique_ptr<MprisService> service;
    // Every value other than direct takes this path. BusCaller waits for answers only when the
    // value is exactly bus, so any other value behaves as bus-async.
    if (via != u"direct"_s) {
        if (const QString error = privateBus.start(); !error.isEmpty()) {
            out << "no private bus: " << error << '\n';
            return 1;
        }
        controls = std::make_unique<PlayerControls>(player, address);
        // controls is declared before service, so the service, which holds a reference to the
        // controls, is destroyed first.
        service = std::make_unique<MprisService>(*controls);
        // An empty result from registerOn means the service could not be registered on the private
        // bus.
        if (service->registerOn(privateBus.connect(u"service"_s)).isEmpty()) {
            out << "cannot register the media controls\n";
            return 1;
        }
    }
    // The resting figure: one stream playing, as when the listener reaches for the key.
    player.setURL(address);
    // Waits up to 60 s for the first audio, so the resting figure includes one running stream.
    if (!waitFor([&] { return started > 0; }, 60000)) {
        out << "no audio: " << player.status() << '\n';
        return 1;
    }
    // Taken only once audio runs, so the descriptors and threads of one playing pipeline are part
    // of the baseline.
    const Usage before = usage();
    print("before:  ", before);
#ifdef QIRAVON_COALESCING
    // Reset after the resting stream, so the peak pipeline count reflects only the burst and its
    // settling.
    gst::Pipeline::resetPeakLiveCount();
#endif

    // What a PlayPause call does: stop when playing or opening, play otherwise.
    Peak peak;
    // Starting from the resting figure means the peak is never reported below it.
    peak.worst = before;
    int sent = 0;
    QElapsedTimer clock;
    clock.start();
    // Reads the state at the moment of each call, so whether consecutive requests alternate
    // depends on how soon playbackState reflects the previous setURL.
    auto playPause = [&] {
        player.setURL(isPlaying(player) ? QString() : address);
        ++sent;
        // Sampling every 16th request keeps the cost of measuring small next to a back-to-back
        // burst.
        if (sent % 16 == 0)
            peak.sample();
    };
    if (via != u"direct"_s) {
        // Answers are awaited only for exactly bus; the thread's connection is its own, separate
        // from the service's.
        BusCaller caller(privateBus.address(), count, via == u"bus"_s);
        // Restarted just before the thread starts, so the burst time excludes the bus setup.
        clock.restart();
        caller.start();
        // Waits up to an hour, sampling each pass. The result is not checked.
        waitFor([&] { return caller.isFinished(); }, 3600000, &peak);
        // The caller's count of attempts replaces the local counter, which only playPause would
        // have advanced.
        sent = caller.sent;
        if (caller.failed > 0)
            out << caller.failed << " calls failed\n";
    } else if (gapMs == 0) {
        // Back to back: each request is followed by one pass of pending events, so GStreamer's
        // messages interleave with the requests.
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
        // The deadline allows ten times the planned burst plus a minute; for example, 10000
        // requests 5 ms apart give 10000·5·10 + 60000 = 560000 ms.
        waitFor([&] { return sent >= count; }, count * gapMs * 10 + 60000, &peak);
    }
    const qint64 burstMs = clock.elapsed();
    // The player's state right after the burst is taken as what the last request asked for.
    const bool lastIsPlay = isPlaying(player);
    out << count << " requests in " << burstMs << " ms; the last asked to "
        << (lastIsPlay ? "play" : "stop") << '\n';

    // Settled: the last request honoured, and what the burst opened closed again.
    const int startedBefore = started;
    // After a play, honoured means a fresh audioStarted after the burst; after a stop, the state
    // reaching Stopped. Either must happen within 60 s.
    const bool honoured =
        lastIsPlay ? waitFor([&] { return started > startedBefore; }, 60000, &peak)
                   : waitFor([&] { return player.playbackState() == PlaybackState::Stopped; },
                             60000, &peak);
    // Waits up to 30 s for both counts to fall back to the resting figures; the result is ignored,
    // and the after line shows whether they did.
    waitFor(
        [&] {
            const Usage now = usage();
            return now.fds <= before.fds && now.threads <= before.threads;
        },
        30000, &peak);
    // Covers both settling waits, measured from the end of the burst.
    const qint64 settleMs = clock.elapsed() - burstMs;
    print("peak:    ", peak.worst);
#ifdef QIRAVON_COALESCING
    out << "pipelines at once, at most: " << gst::Pipeline::peakLiveCount() << '\n';
#endif
    print("after:   ", usage());
    // The server's request count shows how many play requests actually reached the stream.
    out << "the stream was requested " << radio.requests(u"/a"_s) << " times\n";
    out << "settled " << settleMs << " ms after the burst; last request "
        << (honoured ? "honoured" : "NOT honoured") << "; status \"" << player.status() << "\"\n";
    // Only the honoured check sets the exit status; leftover descriptors or threads do not.
    return honoured ? 0 : 1;
}
