/*
 * Produces the benchmark rows that need the real program: first play from its window for each
 * stream, and the CPU and memory of the window while it plays, each beside gst-launch figures.
 * gstLaunchCpu measures the gst-launch baseline either as it is or with the mpg123 decoder ranked
 * primary, so the decoder's share shows. Both row functions print a skip message when WindowApp
 * reports the program missing, prepare one program folder under the temporary folder, and then run
 * the program as a fresh process for each run.
 */
#include "programrows.h"

#include "procstats.h"
#include "windowrun.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QThread>

using namespace Qt::StringLiterals;

namespace qiravon::bench {

namespace {

// A bare window's PSS, the baseline of the memory figures, once it has settled.
qint64 bareWindowPssKb(const QString& program)
{
    // The baseline binary is looked up relative to the program's folder. It returns -1 if the
    // baseline does not start within 5 s.
    const QString baseline =
        QFileInfo(program).dir().filePath(QStringLiteral("bench/idle/bench_idle_baseline"));
    QProcess bare;
    bare.start(baseline, {});
    if (!bare.waitForStarted(5000))
        return -1;
    // waitForFinished returns after at most 5 s whether or not the process has exited, which lets
    // a running window settle before its PSS is read.
    bare.waitForFinished(5000);
    const qint64 pss = pssKbOf(bare.processId());
    bare.kill();
    bare.waitForFinished(3000);
    return pss;
}

} // namespace

// gst-launch as the baseline, and once more with the MP3 decoder our player prefers, so the
// decoder's share of the difference shows.
std::optional<CpuUse> gstLaunchCpu(const QUrl& mp3, bool ourDecoder, int settle, int seconds)
{
    QStringList arguments{QStringLiteral("playbin"), QStringLiteral("uri=") + mp3.toString(),
                          QStringLiteral("audio-sink=fakesink sync=true")};
    if (!ourDecoder)
        return cpuSeconds(QStringLiteral("gst-launch-1.0"), arguments, settle, seconds);
    // env sets the rank variable for the child only. After the two prepends, which go on in
    // reverse order, the command is env GST_PLUGIN_FEATURE_RANK=... gst-launch-1.0 playbin
    // followed by its arguments.
    arguments.prepend(QStringLiteral("gst-launch-1.0"));
    arguments.prepend(QStringLiteral("GST_PLUGIN_FEATURE_RANK=mpg123audiodec:primary"));
    return cpuSeconds(QStringLiteral("env"), arguments, settle, seconds);
}

void windowRows(const Settings& s, const QList<Row>& rows)
{
    if (const QString missing = WindowApp::missing(s.program); !missing.isEmpty()) {
        out << "\nwindow rows skipped: " << missing << Qt::endl;
        return;
    }
    out << "\nFirst play from the real window, a fresh process per run, median of " << s.runs
        << " runs (ms).\n"
        << "paint: process start to the window's first paint. cold: a row double-clicked as "
           "soon as\n"
        << "the window shows (xdotool, some 100 ms after the paint); warm: 2 s later. click: "
           "the window\n"
        << "taking the double-click to audio playing. paint+click: start to sound for one who "
           "double-\n"
        << "clicks at the first paint. mpv: a fresh process, start to \"starting audio "
           "playback\".\n"
        << "format        | paint | cold click paint+click | warm click |  mpv | "
           "cold/mpv paint+click/mpv warm/mpv\n";
    for (const Row& row : rows) {
        WindowApp app;
        const QString folder =
            s.tempDir + u"/window-"_s + row.name.simplified().replace(u' ', u'-');
        if (!QDir().mkpath(folder) || !app.prepare(s.program, folder, row.url)) {
            out << row.name << ": cannot make the program's folder" << Qt::endl;
            continue;
        }
        QList<double> paint, coldClick, paintClick, warmClick, mpv;
        for (int run = 0; run < s.runs; ++run) {
            // A cold run (delay 0) gives the paint, the click, and their sum, e.g. a 300 ms paint
            // and a 150 ms click give 450 ms from start to sound.
            if (auto t = app.run(0)) {
                paint.append(t->window);
                coldClick.append(t->clickPlay);
                paintClick.append(t->window + t->clickPlay);
            }
            // A warm run double-clicks 2000 ms later, and only its click time is kept.
            if (auto t = app.run(2000))
                warmClick.append(t->clickPlay);
            if (auto t = runMpvFresh(row.url))
                mpv.append(*t);
        }
        const double m = median(mpv);
        out << row.name.leftJustified(13) << " | " << fmt(median(paint)) << "|     "
            << fmt(median(coldClick)) << "     " << fmt(median(paintClick)) << " |     "
            << fmt(median(warmClick)) << " |" << fmt(m) << "| "
            << ratio(median(coldClick), m).rightJustified(8) << " "
            << ratio(median(paintClick), m).rightJustified(15) << " "
            << ratio(median(warmClick), m).rightJustified(8);
        // A window re-created under the pointer loses the double-click; say how often.
        if (coldClick.size() < s.runs || warmClick.size() < s.runs)
            out << "  (lost: " << s.runs - coldClick.size() << " cold, "
                << s.runs - warmClick.size() << " warm)";
        out << Qt::endl;
    }
}

void memoryRows(const Settings& s, const QList<Row>& rows)
{
    if (const QString missing = WindowApp::missing(s.program); !missing.isEmpty()) {
        out << "\nmemory rows skipped: " << missing << Qt::endl;
        return;
    }
    // Only the first row is measured, and nothing is printed when the CPU span is 0 or there are
    // no rows.
    if (s.cpuSeconds <= 0 || rows.isEmpty())
        return;
    WindowApp app;
    const QString folder = s.tempDir + u"/window-memory"_s;
    if (!QDir().mkpath(folder) || !app.prepare(s.program, folder, rows.first().url))
        return;
    constexpr int rest = 8000;
    constexpr int settle = 5000;
    QList<double> restPss, restTree, playPss, playTree, cpu, gst;
    for (int run = 0; run < s.runs; ++run) {
        // Each run rests 8000 ms, settles 5000 ms and then measures cpuSeconds of playing, all
        // given in milliseconds.
        if (auto t = app.run(rest, settle, s.cpuSeconds * 1000)) {
            restPss.append(double(t->restPssKb));
            restTree.append(double(t->restTreePssKb));
            playPss.append(double(t->playPssKb));
            playTree.append(double(t->playTreePssKb));
            cpu.append(t->playCpu);
        }
        // settle / 1000 turns the 5000 ms into the 5 s that gstLaunchCpu takes, so both
        // measurements skip the same start-up.
        if (auto use = gstLaunchCpu(rows.first().url, false, settle / 1000, s.cpuSeconds))
            gst.append(use->playing);
    }
    // The bare window is measured once after all runs and serves as the divisor of both tree
    // ratios.
    const qint64 bare = bareWindowPssKb(s.program);
    out << "\nThe real window playing " << rows.first().name << " (" << s.cpuSeconds << " s after "
        << settle / 1000 << " s), median of " << s.runs << " runs:\n"
        << "  CPU of its process: " << QString::number(median(cpu), 'f', 3) << " s, gst-launch "
        << QString::number(median(gst), 'f', 3) << " s, ratio " << ratio(median(cpu), median(gst))
        << "\n"
        << "  PSS of its process at rest (" << rest / 1000
        << " s after the window showed): " << mb(median(restPss)) << ", while playing "
        << mb(median(playPss)) << " (playing adds " << mb(median(playPss) - median(restPss))
        << ")\n"
        << "  PSS of its process tree at rest " << mb(median(restTree)) << ", while playing "
        << mb(median(playTree)) << "\n"
        << "  bare window (bench_idle_baseline): " << mb(double(bare)) << "; ratios at rest "
        << ratio(median(restTree), double(bare)) << ", while playing "
        << ratio(median(playTree), double(bare)) << Qt::endl;
}

} // namespace qiravon::bench
