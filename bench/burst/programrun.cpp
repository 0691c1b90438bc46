/*
 * Runs the burst against a copy of the real program instead of a player in this process. It serves
 * the mp3 from a local radio, starts a private session bus, and lays out a temporary directory
 * with the program, its plugins and catalogues that point at the stream; the program is then
 * started with that bus in its environment. Once the program owns the MPRIS name, a Play call
 * starts the station, and a Caller thread sends blocking PlayPause calls while the child's
 * descriptors and threads are sampled by pid on each event-loop pass. The station's connection
 * count then decides whether the last request was honoured, and a Quit call ends the program.
 */
#include "programrun.h"

#include "session/mprisvalues.h"
#include "streamserver/localradio.h"
#include "streamserver/processusage.h"
#include "support/privatebus.h"
#include "support/realprogram.h"
#include "support/testdata.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTextStream>
#include <QThread>
#include <atomic>
#include <functional>

using namespace Qt::StringLiterals;
using namespace qiravon::test;

namespace qiravon::bench {

namespace {

QTextStream out(stdout);

struct Usage
{
    int fds = 0;
    int threads = 0;
};

// Reads another process's counts by pid, keeping only descriptors and threads.
Usage usageOf(qint64 pid)
{
    const ProcessUsage now = processUsage(pid);
    return {now.descriptors, now.threads};
}

// Instead of a Peak, any sampling function can run after each pass; an empty function skips
// sampling.
template <typename F> bool waitFor(F done, int timeoutMs, const std::function<void()>& each = {})
{
    const QDeadlineTimer deadline(timeoutMs);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        if (each)
            each();
    }
    return true;
}

// The reply's first argument is a variant wrapping the status string. A non-reply or an empty
// answer gives an empty string, which never equals "Playing" and so later counts as stopped.
QString playbackStatus(QDBusConnection& bus)
{
    QDBusMessage get = QDBusMessage::createMethodCall(
        mpris::kServiceName, mpris::kObjectPath, u"org.freedesktop.DBus.Properties"_s, u"Get"_s);
    get << mpris::kPlayerInterface << u"PlaybackStatus"_s;
    const QDBusMessage reply = bus.call(get, QDBus::Block, 25000);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return {};
    return reply.arguments().constFirst().value<QDBusVariant>().variant().toString();
}

// Blocks up to 25 s; the answer is not looked at.
void callPlayer(QDBusConnection& bus, const QString& member)
{
    bus.call(QDBusMessage::createMethodCall(mpris::kServiceName, mpris::kObjectPath,
                                            mpris::kPlayerInterface, member),
             QDBus::Block, 25000);
}

//! PlayPause `count` times from a thread of its own, each waiting for its answer.
class Caller final : public QThread
{
public:
    Caller(QString address, int count) : m_address(std::move(address)), m_count(count) {}
    std::atomic<int> failed{0};

protected:
    void run() override
    {
        // A connection of its own, opened on this thread under a name distinct from the main
        // thread's client connection.
        QDBusConnection bus = QDBusConnection::connectToBus(m_address, u"program-caller"_s);
        const QDBusMessage call = QDBusMessage::createMethodCall(
            mpris::kServiceName, mpris::kObjectPath, mpris::kPlayerInterface, u"PlayPause"_s);
        // Every call blocks for its answer before the next is sent. Errors, timeouts included,
        // only raise failed.
        for (int i = 0; i < m_count; ++i)
            if (bus.call(call, QDBus::Block, 25000).type() == QDBusMessage::ErrorMessage)
                ++failed;
        QDBusConnection::disconnectFromBus(u"program-caller"_s);
    }

private:
    QString m_address;
    int m_count;
};

} // namespace

int runThroughProgram(const ProgramBurst& burst, const QByteArray& mp3)
{
    // The server runs in this thread's event loop, which is why every wait below keeps processing
    // events.
    LocalRadio radio;
    radio.addStream(u"/a"_s, {mp3, "audio/mpeg", 16000, 16000, {}, -1});
    if (!radio.start()) {
        out << "cannot listen on 127.0.0.1\n";
        return 1;
    }
    PrivateBus privateBus;
    if (const QString error = privateBus.start(); !error.isEmpty()) {
        out << "no private bus: " << error << '\n';
        return 1;
    }
    // A copy of the program with a catalogue beside it whose first station is the stream.
    QTemporaryDir dir;
    const QString bin = dir.filePath(u"bin"_s);
    // The trailing slash lets catalogue file names be appended directly.
    const QString data = bin + u"/data/"_s;
    QDir().mkpath(data);
    QDir().mkpath(dir.filePath(u"runtime"_s));
    // Owner-only read, write and execute, the mode a runtime directory is expected to have.
    QFile::setPermissions(dir.filePath(u"runtime"_s),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    const QString copy = bin + u"/qiravon"_s;
    if (!QFile::copy(burst.program, copy)) {
        out << "cannot copy " << burst.program << '\n';
        return 1;
    }
    // The web module is found beside the program, as in the build tree.
    const QDir modules(QFileInfo(burst.program).dir().filePath(u"plugins"_s));
    QDir().mkpath(bin + u"/plugins"_s);
    for (const QString& module : modules.entryList({u"*.so"_s}, QDir::Files))
        QFile::copy(modules.filePath(module), bin + u"/plugins/"_s + module);
    const QString station = radio.url(u"/a"_s).toString();
    writeRegionMap(data + u"map.cdb"_s);
    writeCatalogue(data + u"radiolist.cdb"_s, {u"#地区1"_s, u"本地|"_s + station + u"|测试"_s});
    writeCatalogue(data + u"fine.cdb"_s, {u"本地|"_s + station + u"|测试"_s});
    writeCatalogue(data + u"NetRadio.cdb"_s, {u"网台|http://127.0.0.1:9/|网"_s});
    writeCatalogue(data + u"forin.cdb"_s, {u"外台|http://127.0.0.1:9/|外"_s});

    // The environment names the runtime directory and the private bus address, so the program
    // appears on the bus this bench watches.
    QProcessEnvironment env = programEnvironment(dir.filePath(u"runtime"_s), privateBus.address());
    env.insert(u"QIRAVON_AUDIO_SINK"_s, u"fakesink sync=true"_s);
    QString program = copy;
    QStringList args;
    // A descriptor limit is applied by starting the program through prlimit, with soft and hard
    // limits equal.
    if (burst.fdLimit > 0) {
        program = u"prlimit"_s;
        args = {u"--nofile=%1:%1"_s.arg(burst.fdLimit), copy};
    }
    QProcess child;
    child.setProcessEnvironment(env);
    // The child's stderr goes straight to this terminal; its stdout is captured and never read.
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(program, args);
    if (!child.waitForStarted()) {
        out << "cannot start " << program << '\n';
        return 1;
    }
    const qint64 pid = child.processId();
    QDBusConnection bus = privateBus.connect(u"client"_s);
    // Rechecks the name at least every 50 ms, for up to 120 s; a failed query's value() reads as
    // not registered.
    if (!waitFor([&] { return bus.interface()->isServiceRegistered(mpris::kServiceName).value(); },
                 120000)) {
        out << "the program never took its name on the bus\n";
        return 1;
    }
    out << "program " << pid << " is on the bus\n";

    // The resting figure: the station playing.
    callPlayer(bus, u"Play"_s);
    // A connection to the local radio is the sign from outside that the station plays.
    if (!waitFor([&] { return radio.connections() > 0; }, 60000)) {
        out << "the station never connected\n";
        return 1;
    }
    // Let the stream settle into its queue before measuring; the server runs in this thread.
    const QDeadlineTimer settle(2000);
    // The condition only turns true after 2 s; waiting through the event loop keeps the radio
    // serving meanwhile.
    waitFor([&] { return settle.hasExpired(); }, 3000);
    const Usage before = usageOf(pid);
    out << "before:  " << before.fds << " descriptors, " << before.threads << " threads\n";

    // Starting from the resting figure means the worst is never reported below it.
    Usage worst = before;
    const auto sample = [&] {
        const Usage now = usageOf(pid);
        worst.fds = qMax(worst.fds, now.fds);
        worst.threads = qMax(worst.threads, now.threads);
    };
    Caller caller(privateBus.address(), burst.count);
    QElapsedTimer clock;
    clock.start();
    caller.start();
    // Also stops as soon as the child is gone, so a dead program does not hold the loop for the
    // full hour.
    waitFor([&] { return caller.isFinished() || child.state() == QProcess::NotRunning; }, 3600000,
            sample);
    // Joins the thread before it is destroyed, including when the loop ended because the child
    // stopped.
    caller.wait();
    const qint64 burstMs = clock.elapsed();
    if (child.state() == QProcess::NotRunning) {
        out << "the program ended during the burst: "
            << (child.exitStatus() == QProcess::CrashExit ? "crashed" : "exited") << " ("
            << child.exitCode() << ") after " << burstMs << " ms\n";
        out << "worst:   " << worst.fds << " descriptors, " << worst.threads << " threads\n";
        return 1;
    }
    // The program's own status after the burst decides what the last request asked for; anything
    // other than "Playing" counts as stop.
    const QString status = playbackStatus(bus);
    const bool lastIsPlay = status == u"Playing"_s;
    out << burst.count << " calls in " << burstMs << " ms (" << caller.failed
        << " failed); the program says " << status << '\n';
    const bool honoured =
        waitFor([&] { return radio.connections() == (lastIsPlay ? 1 : 0); }, 60000, sample);
    // Waits up to 30 s for both counts to fall back to the resting figures; the result is ignored,
    // and the after line reports them.
    waitFor(
        [&] {
            const Usage now = usageOf(pid);
            return now.fds <= before.fds && now.threads <= before.threads;
        },
        30000, sample);
    const Usage after = usageOf(pid);
    out << "worst:   " << worst.fds << " descriptors, " << worst.threads << " threads\n";
    out << "after:   " << after.fds << " descriptors, " << after.threads << " threads, "
        << clock.elapsed() - burstMs << " ms after the burst\n";
    out << "last request " << (honoured ? "honoured" : "NOT honoured") << ": "
        << radio.connections() << " connection(s) to the station\n";
    // Quit goes to the root interface and waits 5 s for an answer. If the program has not ended 20
    // s later, endProgram finishes it.
    QDBusMessage quit = QDBusMessage::createMethodCall(mpris::kServiceName, mpris::kObjectPath,
                                                       mpris::kRootInterface, u"Quit"_s);
    bus.call(quit, QDBus::Block, 5000);
    if (!child.waitForFinished(20000))
        endProgram(&child);
    out << "program exit: "
        << (child.exitStatus() == QProcess::CrashExit ? u"crashed"_s
                                                      : u"status %1"_s.arg(child.exitCode()))
        << '\n';
    // Success needs the last request honoured and a normal exit; the exit code itself is not
    // checked.
    return honoured && child.exitStatus() == QProcess::NormalExit ? 0 : 1;
}

} // namespace qiravon::bench
