// Plays stations that flood their ICY metadata, each in a process of its own, and says what
// that process spent: CPU, peak memory, and the title and status changes it told per second.
// With --baseline, another build of this program plays the same stations in the same run.

#include "hosted/gst/gstmediaplayer.h"
#include "hosted/gst/gstsetup.h"
#include "streamserver/localradio.h"
#include "streamserver/mediafixtures.h"
#include "streamserver/processusage.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>
#include <sys/resource.h>

using namespace Qt::StringLiterals;
using namespace qiravon;
using namespace qiravon::test;

namespace {

QTextStream out(stdout);

struct Station
{
    // The stream's address on the local radio; the descriptions below name what each profile
    // floods.
    const char* path;
    const char* what;
    // The ICY interval: bytes of audio between metadata blocks, 1 for the worst station.
    int metaint;
    int titleBytes;
    int bytesPerSecond;
    int burstBytes;
};

// The first as the issue found it; the others flood less, or not at all past what is allowed.
const Station kStations[] = {
    {"/flood", "4 KB title after every byte", 1, 4065, 16000, 64},
    {"/dense", "4 KB title every 512 bytes", 512, 4065, 16000, 16000},
    {"/busy", "new title every 256 bytes", 256, 60, 16000, 16000},
    {"/plain", "one title every 8192 bytes", 8192, 0, 16000, 16000},
};

double cpuSeconds()
{
    // RUSAGE_SELF covers every thread of the process, so GStreamer's threads count too. User and
    // system time are summed, in seconds.
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// The child: plays `url` for `seconds` and prints one line of figures.
int play(const QString& url, int seconds)
{
    GstPlayerOptions options;
    options.audioSink = u"fakesink sync=true"_s;
    GstMediaPlayer player(options);
    qint64 titles = 0;
    qint64 statuses = 0;
    // Every signal is counted, so the rates are the changes the player told, not the blocks the
    // server sent.
    QObject::connect(&player, &IMediaPlayer::streamTitleChanged, [&titles] { ++titles; });
    QObject::connect(&player, &IMediaPlayer::statusChanged, [&statuses] { ++statuses; });
    const double cpuBefore = cpuSeconds();
    QElapsedTimer wall;
    wall.start();
    player.setURL(url);
    // Ends the event loop after the given seconds, and the figures are taken once exec returns.
    QTimer::singleShot(seconds * 1000, QCoreApplication::instance(), &QCoreApplication::quit);
    QCoreApplication::exec();
    const double elapsed = double(wall.elapsed()) / 1000.0;
    // CPU as a percentage of one core over wall time. For example, 3 s of CPU in 30 s prints 10;
    // with several busy threads it can exceed 100.
    out << "cpu=" << (cpuSeconds() - cpuBefore) / elapsed * 100.0
        << " rss=" << processUsage().peakMb << " titles=" << double(titles) / elapsed
        << " statuses=" << double(statuses) / elapsed << " status=" << player.status() << '\n';
    out.flush();
    return 0;
}

struct Figures
{
    // -1 marks a figure the child never printed, for example when it failed; ratio then prints "-"
    // for such a baseline.
    double cpu = -1, rss = -1, titles = -1, statuses = -1;
    QString status;
    qint64 blocks = 0; //!< metadata blocks the server sent meanwhile
};

Figures runChild(const QString& program, const QString& url, int seconds)
{
    QProcess child;
    QEventLoop loop;
    // Quitting on either signal means a child that fails to start does not leave the loop waiting.
    QObject::connect(&child, &QProcess::finished, &loop, &QEventLoop::quit);
    QObject::connect(&child, &QProcess::errorOccurred, &loop, &QEventLoop::quit);
    // The server lives in this process's event loop, so the child is waited for in it.
    child.start(program, {u"--play"_s, url, u"--seconds"_s, QString::number(seconds)});
    loop.exec();
    Figures f;
    // The status goes last: it has spaces of its own.
    const QString text = QString::fromUtf8(child.readAllStandardOutput()).trimmed();
    // The match includes its leading space. If it is missing, `at` is -1 and left(-1) keeps the
    // whole text for the key loop.
    const qsizetype at = text.indexOf(u" status="_s);
    if (at >= 0)
        f.status = text.mid(at + 8);
    for (const QString& field : text.left(at).split(u' ')) {
        // Each field is split at its first '=', and unknown keys are ignored.
        const double value = field.section(u'=', 1).toDouble();
        const QString key = field.section(u'=', 0, 0);
        if (key == u"cpu"_s)
            f.cpu = value;
        else if (key == u"rss"_s)
            f.rss = value;
        else if (key == u"titles"_s)
            f.titles = value;
        else if (key == u"statuses"_s)
            f.statuses = value;
    }
    return f;
}

QString ratio(double now, double before)
{
    // Only a positive baseline gives a ratio, to three significant digits.
    return before > 0 ? QString::number(now / before, 'g', 3) : u"-"_s;
}

void printRow(const char* label, const Figures& f)
{
    // The status is cut to 40 characters so a long title keeps the row readable.
    out << "  " << label << QString::number(f.cpu, 'f', 1) << " % CPU, "
        << QString::number(f.rss, 'f', 0) << " MB peak RSS, " << QString::number(f.titles, 'f', 1)
        << " titles/s, " << QString::number(f.statuses, 'f', 1) << " statuses/s, " << f.blocks
        << " blocks sent; ends \"" << f.status.left(40) << "\"\n";
}

} // namespace

int main(int argc, char* argv[])
{
    initGStreamer(&argc, &argv);
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(u"What stations flooding their metadata cost"_s);
    parser.addHelpOption();
    const QCommandLineOption secondsOption(u"seconds"_s, u"How long each plays (default 30)."_s,
                                           u"s"_s, u"30"_s);
    const QCommandLineOption baselineOption(
        u"baseline"_s, u"Another build of this program, measured in the same run."_s, u"path"_s);
    const QCommandLineOption playOption(u"play"_s, u"(internal) play one address."_s, u"url"_s);
    parser.addOptions({secondsOption, baselineOption, playOption});
    parser.process(app);
    const int seconds = qMax(1, parser.value(secondsOption).toInt());
    // Child mode: the same binary, started by runChild with --play, plays one address and prints
    // its figures.
    if (parser.isSet(playOption))
        return play(parser.value(playOption), seconds);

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
    for (const Station& s : kStations) {
        LocalRadio::Stream stream;
        stream.data = mp3;
        stream.contentType = "audio/mpeg";
        stream.bytesPerSecond = s.bytesPerSecond;
        stream.burstBytes = s.burstBytes;
        stream.icyTitle = "Title";
        stream.icyMetaint = s.metaint;
        stream.icyTitleBytes = s.titleBytes;
        stream.icyTitleChanges = QByteArray(s.path) == "/plain" ? 0 : -1;
        radio.addStream(QString::fromLatin1(s.path), stream);
    }
    if (!radio.start()) {
        out << "cannot listen on 127.0.0.1\n";
        return 1;
    }
    // The children run this same binary unless a baseline build is given.
    const QString self = QCoreApplication::applicationFilePath();
    const QString baseline = parser.value(baselineOption);
    out << "each station plays " << seconds << " s in a fresh process on fakesink sync=true\n";
    for (const Station& s : kStations) {
        const QString url = radio.url(QString::fromLatin1(s.path)).toString();
        out << s.path << ": " << s.what << '\n';
        out.flush();
        const QString path = QString::fromLatin1(s.path);
        auto measure = [&](const QString& program, const char* label) {
            // The server's block counter is read before and after the child, so only the blocks
            // sent while it played count.
            const qint64 blocks = radio.metadataBlocks(path);
            Figures f = runChild(program, url, seconds);
            f.blocks = radio.metadataBlocks(path) - blocks;
            printRow(label, f);
            return f;
        };
        Figures before;
        // The baseline plays first, then this build, each in a fresh process against the same
        // running server.
        if (!baseline.isEmpty())
            before = measure(baseline, "baseline:  ");
        const Figures now = measure(self, "this build:");
        if (!baseline.isEmpty())
            out << "  ratios (this / baseline): CPU " << ratio(now.cpu, before.cpu) << ", RSS "
                << ratio(now.rss, before.rss) << ", titles/s " << ratio(now.titles, before.titles)
                << ", statuses/s " << ratio(now.statuses, before.statuses) << '\n';
        out.flush();
    }
    return 0;
}
