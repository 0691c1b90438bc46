// Times the catalogue operations on a synthetic master catalogue next to a plain read of the
// same file, which is the floor no loader can beat. Run by hand:
//   bench_catalogue [stations=100000] [runs=7]
//   bench_catalogue --long-line MiB    (one process per figure: it reports its peak memory)

#include "catalogue/stationrecord.h"
#include "hosted/list/listcontrol.h"
#include "stationlist/stationtables.h"
#include "stations/stationcatalogue.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>
#include <memory>
#include <sys/resource.h>
#include <vector>

using namespace Qt::StringLiterals;
using namespace qiravon;

namespace {

// The station count is split across this many category blocks.
constexpr int kCategories = 35;

QString categoryName(int i)
{
    static const QString names =
        u"安北重福甘广桂贵海河黑鄂湘吉苏赣辽蒙宁青鲁晋陕沪川津藏新滇浙港澳台京冀豫"_s;
    // Picks one character by index modulo the string's length, so indexes past its length repeat
    // earlier names.
    return names.mid(i % names.size(), 1) + u"地区"_s;
}

//! A radiolist.cdb in GBK: category blocks in turn, with lines the size of real ones.
QByteArray syntheticCatalogue(int stations)
{
    QString text;
    // About 80 characters per line, so the text grows without repeated reallocation.
    text.reserve(stations * 80);
    // Rounds up. For example, 100000 stations give 2858 per category; 34 full blocks hold 97172,
    // and the last block takes the remaining 2828.
    const int perCategory = (stations + kCategories - 1) / kCategories;
    int written = 0;
    for (int c = 0; c < kCategories && written < stations; ++c) {
        text += u'#' + categoryName(c) + u"\r\n"_s;
        for (int i = 0; i < perCategory && written < stations; ++i, ++written) {
            // Each line carries the category's name and the running station number, so every line
            // differs. Line endings are CRLF.
            text += u"%1交通广播%2|https://satellitepull.cnr.cn/live/wx%2/playlist.m3u8|"
                    u"实时路况与出行提示，陪伴驾车一族的第%2号频率\r\n"_s.arg(categoryName(c))
                        .arg(written);
        }
    }
    // Encoded in GBK, as real catalogue files are.
    return QStringEncoder("GBK").encode(text);
}

// Takes its argument by value, so sorting leaves the caller's samples untouched. With an even
// count it picks the upper middle value. It needs at least one value, which main's runs > 0
// guarantees.
double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Counts only the CPU time of the calling thread; the clock_gettime result is not checked.
double threadCpuMs()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) / 1e6;
}

struct Sample
{
    double wall;
    double cpu;
};

// Wall time is what the user waits; CPU time of this thread is what the code costs, and
// stays meaningful when other work crowds the machine.
Sample timeMs(const std::function<void()>& work)
{
    QElapsedTimer timer;
    // Both clocks are read just around the work, so the CPU and wall figures cover the same span.
    const double cpuBefore = threadCpuMs();
    timer.start();
    work();
    return {static_cast<double>(timer.nsecsElapsed()) / 1e6, threadCpuMs() - cpuBefore};
}

struct Samples
{
    std::vector<double> wall, cpu;
    void add(Sample s)
    {
        wall.push_back(s.wall);
        cpu.push_back(s.cpu);
    }
};

struct Lists
{
    // Declared first, so the list exists before the tables take a reference to it and is destroyed
    // after them.
    std::unique_ptr<ListControl> visible = std::make_unique<ListControl>();
    StationCatalogue catalogue;
    StationTables tables;

    // The catalogue is declared before the tables, so it is built from the directory before the
    // tables are given it.
    explicit Lists(const QString& dir) : catalogue(dir), tables(*visible, catalogue)
    {
        tables.AddListViewColumn();
    }
};

struct Row
{
    const char* what;
    // Holds a reference, so the Samples must outlive the report call; in benchmark they are
    // locals.
    const Samples& samples;
};

// Each row's CPU median is divided by the floor's. For example, 30 ms against a 10 ms floor prints
// 3.00.
void report(const char* title, const Samples& floor, const std::vector<Row>& rows)
{
    const double floorWall = median(floor.wall);
    const double floorCpu = median(floor.cpu);
    std::printf("\n%s\n  %-44s %10s %10s %8s\n", title, "", "wall ms", "cpu ms", "cpu/floor");
    std::printf("  %-44s %10.2f %10.2f %8.2f\n", "floor: readAll + GBK decode (64 KB blocks)",
                floorWall, floorCpu, 1.0);
    for (const Row& r : rows) {
        const double cpu = median(r.samples.cpu);
        std::printf("  %-44s %10.2f %10.2f %8.2f\n", r.what, median(r.samples.wall), cpu,
                    cpu / floorCpu);
    }
}

void benchmark(int stations, int runs)
{
    QTemporaryDir dir;
    const QString dataDir = dir.path() + u'/';
    {
        QFile file(dataDir + u"radiolist.cdb"_s);
        // Written once per benchmark, so every run reads the same file, served from the page cache
        // after the first read.
        if (!file.open(QIODevice::WriteOnly) || file.write(syntheticCatalogue(stations)) < 0)
            qFatal("cannot write the catalogue");
    }

    Samples floor, load, announce, all, category;
    for (int run = 0; run < runs; ++run) {
        // Decoding in blocks is the fastest plain read; one decoder call over the whole
        // buffer is several times slower with Qt 6.4's ICU converter.
        floor.add(timeMs([&] {
            QFile file(dataDir + u"radiolist.cdb"_s);
            if (!file.open(QIODevice::ReadOnly))
                qFatal("cannot read the catalogue");
            const QByteArray bytes = file.readAll();
            QStringDecoder decoder("GBK", QStringDecoder::Flag::Stateless);
            qsizetype chars = 0;
            for (qsizetype at = 0; at < bytes.size(); at += 64 * 1024) {
                const qsizetype length = std::min<qsizetype>(64 * 1024, bytes.size() - at);
                const QString text = decoder.decode(QByteArrayView(bytes).sliced(at, length));
                chars += text.size();
            }
            // No characters means the read or the decode produced nothing, which would make the
            // floor meaningless.
            if (chars == 0)
                qFatal("empty catalogue");
        }));

        // A fresh Lists per run, so each load starts from empty tables.
        Lists lists(dataDir);
        load.add(timeMs([&] {
            // A true result is treated as failure, as it is for AppendCatalogueFile below.
            if (lists.tables.LoadMasterCatalogue())
                qFatal("load failed");
        }));
        // The events the load queued are processed and timed on their own as the announce row.
        announce.add(timeMs([] { QCoreApplication::processEvents(); }));
        // Checks that every generated station was loaded before the copies are timed.
        if (lists.catalogue.masterCount() != stations)
            qFatal("wrong row count");

        // As the all-stations action runs it: letting the user interface breathe.
        all.add(timeMs([&] {
            // The callback processes pending events and always returns true.
            lists.tables.CopyAllStations([] {
                QCoreApplication::processEvents();
                return true;
            });
        }));
        // Empties the visible list so the category copy starts from nothing.
        lists.visible->Clear();
        // Filters to one region, which holds one block of about stations/35 rows.
        category.add(timeMs([&] { lists.tables.CopyStationsOfCategory(categoryName(17)); }));
        // Flushes the copy's events so the next run starts with none pending.
        QCoreApplication::processEvents();
    }

    char title[96];
    std::snprintf(title, sizeof title, "%d stations, %d categories, median of %d runs", stations,
                  kCategories, runs);
    report(title, floor,
           {{"LoadMasterCatalogue", load},
            {"  then rows announced to the view", announce},
            {"CopyAllStations (yielding to events)", all},
            {"CopyStationsOfCategory (one region)", category}});
}

double peakRssMiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // ru_maxrss is in KiB on Linux, so dividing by 1024 gives MiB. It is the process's peak so far
    // and never falls, hence one process per figure.
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

//! A fine.cdb of a few ordinary lines around one station whose description is `mib` MiB of
//! GBK text, read as the featured view reads it at start-up, then that row read back as
//! playing it does.
int longLine(int mib)
{
    QTemporaryDir dir;
    const QString dataDir = dir.path() + u'/';
    {
        QByteArray bytes = QStringEncoder("GBK").encode(
            u"前一台|http://127.0.0.1/a|普通的一行\r\n长行台|http://127.0.0.1/b|"_s);
        const QByteArray chunk = QStringEncoder("GBK").encode(u"很长的介绍abc"_s);
        // For example, 8 MiB gives 8388608 bytes. The chunk is appended until the total reaches at
        // least that, so the second line slightly exceeds it.
        const qsizetype target = qsizetype(mib) * 1024 * 1024;
        bytes.reserve(target + 256);
        while (bytes.size() < target)
            bytes += chunk;
        bytes += QStringEncoder("GBK").encode(u"\r\n后一台|http://127.0.0.1/c|普通的一行\r\n"_s);
        QFile file(dataDir + u"fine.cdb"_s);
        // A short write counts as failure, so the file always holds the whole long line.
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            qFatal("cannot write the catalogue");
    }
    // Sampled after the file was built, so that figure already includes the generated bytes.
    const double rssBefore = peakRssMiB();
    Lists lists(dataDir);
    const Sample load = timeMs([&] {
        if (lists.tables.AppendCatalogueFile(u"fine.cdb"_s, u"精品"_s))
            qFatal("load failed");
    });
    qsizetype chars = 0;
    const Sample play = timeMs([&] {
        // Index 1 is the second row, the station with the long description.
        const auto station = lists.tables.station(1);
        if (!station)
            qFatal("row 2 is missing");
        // The sum of the field lengths shows the whole line came back.
        chars = station->category.size() + station->name.size() + station->description.size() +
                station->streamAddress.size();
    });
    std::printf("one line of %d MiB in fine.cdb, %d rows\n", mib, lists.visible->ItemCount());
    std::printf("  %-44s %10s %10s\n", "", "wall ms", "cpu ms");
    std::printf("  %-44s %10.2f %10.2f\n", "AppendCatalogueFile", load.wall, load.cpu);
    std::printf("  %-44s %10.2f %10.2f\n", "read the row back (as playing does)", play.wall,
                play.cpu);
    std::printf("  characters in the row: %lld\n", static_cast<long long>(chars));
    std::printf("  peak RSS: %.1f MiB after writing the file, %.1f MiB after reading it\n",
                rssBefore, peakRssMiB());
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    // Falls back to the offscreen platform when no display is set, so the bench runs headless.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    // Exactly three arguments select the long-line mode; a count toInt cannot read becomes 0 MiB.
    if (args.size() == 3 && args[1] == u"--long-line"_s)
        return longLine(args[2].toInt());
    // A non-numeric argument reads as 0 and ends with the usage message.
    const int stations = args.size() > 1 ? args[1].toInt() : 100000;
    const int runs = args.size() > 2 ? args[2].toInt() : 7;
    if (stations <= 0 || runs <= 0) {
        std::fprintf(stderr, "usage: bench_catalogue [stations] [runs]\n");
        return 2;
    }
    std::printf("Targets: loading 100,000 stations <= 150 ms; a region filter at 10,000 "
                "stations <= 16 ms.\n");
    benchmark(stations, runs);
    // A second pass at 10000 stations checks the region-filter target, unless the first pass
    // already ran at that size.
    if (stations != 10000)
        benchmark(10000, runs);
    return 0;
}
