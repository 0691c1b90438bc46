// Times the all-stations action against a plain copy, the event loop's longest stall during
// it, a region click on a mid-sized catalogue, and moving the selection in a long list
// against a short one.

#include "hosted/hostedfactory.h"
#include "hosted/ibrowser.h"
#include "hosted/list/listcontrol.h"
#include "navigation/categoryactions.h"
#include "navigation/categorybar.h"
#include "stationlist/stationtables.h"
#include "stations/stationcatalogue.h"
#include "widgets/linklabel.h"
#include "widgets/mouselabel.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <vector>

using namespace Qt::StringLiterals;
using namespace qiravon;

namespace {

// Benchmarks the navigation actions on a real widget tree that has no working browser, media
// player or tray. Bench builds a window holding every link label and the list control, writes a
// 200-line foreign-station file into a temporary folder, and fills the master table before it
// constructs CategoryActions, so the actions see populated tables from their first call. main runs
// three scenarios in turn, each with its own Bench: the all-stations action against a clear plus
// copy while a 1 ms timer records the longest event-loop gap, region clicks on 10000 rows, and
// selection changes in 1000 rows against 100000. Every figure is a median over rounds.
class NullBrowser final : public IBrowser
{
public:
    explicit NullBrowser(QWidget* parent) : IBrowser(parent), m_widget(new QWidget(parent)) {}
    QWidget* widget() override { return m_widget; }
    void navigate(const QString&) override {}
    void setVisible(bool visible) override
    {
        m_visible = visible;
        m_widget->setVisible(visible);
    }
    bool isVisible() const override { return m_visible; }

private:
    QWidget* m_widget;
    bool m_visible = false;
};

// The browser it returns only tracks visibility, and it returns null for the media player and the
// tray, so CategoryActions receives null for both.
class NullHosted final : public HostedFactory
{
public:
    IBrowser* createBrowser(QWidget* parent) override { return new NullBrowser(parent); }
    IMediaPlayer* createMediaPlayer(QObject*) override { return nullptr; }
    ITray* createTray(QObject*) override { return nullptr; }
};

// Prints each reported runtime error to stderr and returns, so a failure in a timed round shows up
// while the round goes on.
class SilentReporter final : public IErrorReporter
{
public:
    void report(const RuntimeError& error) override
    {
        std::fprintf(stderr, "error: %s\n", qPrintable(error.message()));
    }
};

//! A window with the controls the actions need, over a master table of `stations` rows.
struct Bench
{
    // Declared first, so it is destroyed last, after the catalogue and tables that were built from
    // the files in its folder.
    QTemporaryDir dir;
    NullHosted hosted;
    SilentReporter reporter;
    // Parent of every widget created below. The unique_ptr members are declared later, so they are
    // destroyed before the window deletes its children, while the widgets they use still exist.
    QWidget window;
    CategoryBarLinks links;
    ListControl* visible;
    QTimer* poll;
    std::unique_ptr<StationCatalogue> catalogue;
    std::unique_ptr<StationTables> tables;
    std::unique_ptr<CategoryActions> actions;

    explicit Bench(int stations)
    {
        window.resize(742, 439);
        visible = new ListControl(&window);
        visible->setGeometry(11, 111, 721, 297);
        poll = new QTimer(&window);
        // Handed to the actions as their status poll; nothing in this file starts it.
        poll->setInterval(100);
        // Region captions use the same pattern as the master rows' regions, which are indexed i %
        // 35. Region i therefore has stations for every i below 35.
        for (LinkLabel*& link : links.regions)
            link = new LinkLabel(&window);
        for (LinkLabel** l :
             {&links.featured, &links.allStations, &links.netStations, &links.foreignStations,
              &links.rowOneStart, &links.rowTwoStart, &links.homePage, &links.blog})
            *l = new LinkLabel(&window);
        for (std::size_t i = 0; i < links.regions.size(); ++i)
            links.regions[i]->SetCaption(u"地区%1"_s.arg(i));

        // Writes 200 pipe-separated lines as the foreign-station file that the catalogue loads.
        // Together with 100000 master rows, this is why main expects 100200 rows after the
        // all-stations action.
        QFile forin(dir.path() + u"/forin.cdb"_s);
        forin.open(QIODevice::WriteOnly);
        for (int i = 0; i < 200; ++i)
            forin.write(QByteArray("Foreign ") + QByteArray::number(i) + "|http://f/|desc\r\n");
        forin.close();

        catalogue = std::make_unique<StationCatalogue>(dir.path() + u'/');
        tables = std::make_unique<StationTables>(*visible, *catalogue);
        tables->AddListViewColumn();
        // Regions cycle through 35 values, so 100000 rows give about 2857 rows per region and
        // 10000 rows about 286.
        for (int i = 0; i < stations; ++i) {
            tables->addMasterStation(u"地区%1"_s.arg(i % 35), u"电台 %1"_s.arg(i),
                                     u"一段不太长的电台介绍文字 %1"_s.arg(i),
                                     u"http://stream.example/%1"_s.arg(i));
        }

        // Every pointer in the controls refers to a widget owned by window, including the four
        // toggle labels created just below.
        NavigationControls c;
        c.links = links;
        c.stationList = visible;
        c.browser = hosted.createBrowser(&window);
        c.statusPoll = poll;
        for (MouseLabel** m : {&c.toggleCaption, &c.toggleFace, &c.toggleNormal, &c.togglePressed})
            *m = new MouseLabel(&window);
        actions = std::make_unique<CategoryActions>(c, *tables, hosted, reporter);
        // Settling here keeps the window's first show and layout out of the first timed round.
        window.show();
        settle();
    }

    // Runs five passes over pending events, enough for events that post further events a few
    // levels deep. It does not wait for timers that are not yet due.
    static void settle()
    {
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
    }
};

// Takes the vector by value, so sorting leaves the caller's data alone. It needs at least one
// value; for an even count it returns the upper middle, e.g. 4 values give the third smallest.
double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Converts nanoseconds to fractional milliseconds, e.g. 1500000 ns gives 1.5; the timer itself is
// not restarted.
double msSince(const QElapsedTimer& t)
{
    return static_cast<double>(t.nsecsElapsed()) / 1e6;
}

//! Median times of the three ways the selection moves, in a visible list of `rows` rows.
struct SelectionTimes
{
    double click = 0;  //!< a press and release on a row
    double key = 0;    //!< an arrow key
    double marked = 0; //!< SetItemSelected, as a row activation marks its row
};

// Builds its own Bench of rows master rows, copies them all into the visible list and scrolls to
// the bottom, so the rows being selected are already on screen. Each of the three ways is then
// timed rounds times.
SelectionTimes timeSelection(int rows, int rounds)
{
    Bench b(rows);
    b.tables->CopyAllStations();
    Bench::settle();
    QTableView* view = b.visible->view();
    // Arrow-key events sent to the view act on the focused view.
    view->setFocus();
    view->scrollToBottom();
    Bench::settle();
    // Only the synchronous call is timed. The settle after each step falls outside the timer, so
    // work queued by one step is not charged to the next.
    const auto measure = [&](const auto& once) {
        std::vector<double> times;
        for (int r = 0; r < rounds; ++r) {
            QElapsedTimer t;
            t.start();
            once(r);
            times.push_back(msSince(t));
            Bench::settle();
        }
        return median(times);
    };
    // Near the end of the list, alternating between two rows so that each step changes it.
    const int last = b.visible->ItemCount() - 1;
    SelectionTimes times;
    times.click = measure([&](int r) {
        // visualRect is in viewport coordinates, so the events are sent to the viewport and not to
        // the view.
        const QPoint at = view->visualRect(view->model()->index(last - r % 2, 1)).center();
        const QPointF global = view->viewport()->mapToGlobal(QPointF(at));
        // The press has LeftButton as both the button and the held buttons, and the release holds
        // none, matching a real click.
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(at), global, Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QMouseEvent release(QEvent::MouseButtonRelease, QPointF(at), global, Qt::LeftButton,
                            Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(view->viewport(), &press);
        QCoreApplication::sendEvent(view->viewport(), &release);
    });
    times.key = measure([&](int r) {
        // Up and Down alternate, so the current row moves back and forth instead of stopping at an
        // end of the list.
        QKeyEvent key(QEvent::KeyPress, r % 2 ? Qt::Key_Down : Qt::Key_Up, Qt::NoModifier);
        QCoreApplication::sendEvent(view, &key);
    });
    // Selects through the list control without any input event, alternating between the same two
    // rows as the click.
    times.marked = measure([&](int r) { b.visible->SetItemSelected(last - r % 2, 1); });
    return times;
}

} // namespace

// Each block's Bench is destroyed at its closing brace before the next block builds its own.
// rounds comes from argv[1] and is at least 1, default 3; a non-number gives atoi's 0, which is
// raised to 1.
int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;

    {
        // Each round first fills the list, so both the plain path and the action start by clearing
        // a full list.
        Bench b(100000);
        std::vector<double> plain, action, stalls, clears;
        for (int r = 0; r < rounds; ++r) {
            b.tables->CopyAllStations();
            Bench::settle();
            QElapsedTimer t;
            t.start();
            // The plain copy does what the action does, without letting events run.
            b.visible->Clear();
            clears.push_back(msSince(t));
            b.tables->CopyAllStations();
            // Read from the same timer as clears, so the plain figure includes the clear recorded
            // just before.
            plain.push_back(msSince(t));
            Bench::settle();

            // A 1 ms timer sees every gap in which the event loop did not come round.
            QElapsedTimer sinceTick;
            double longest = 0;
            QTimer tick;
            tick.setInterval(1);
            // A tick can only run when the action lets the event loop turn. The largest time
            // between ticks is therefore the longest stall.
            QObject::connect(&tick, &QTimer::timeout, [&] {
                longest = std::max(longest, msSince(sinceTick));
                sinceTick.restart();
            });
            tick.start();
            sinceTick.start();
            t.restart();
            b.actions->allStationsClicked();
            action.push_back(msSince(t));
            longest = std::max(longest, msSince(sinceTick)); // the tail after the last tick
            tick.stop();
            stalls.push_back(longest);
            // 100000 master rows plus the 200 foreign lines. Any other count is reported on
            // stderr, but the round's times are still kept.
            if (b.visible->ItemCount() != 100200)
                std::fprintf(stderr, "unexpected row count %d\n", b.visible->ItemCount());
            Bench::settle();
        }
        // A ratio of 2.00 means the action, which lets events run, took twice as long as the plain
        // clear and copy.
        const double p = median(plain), a = median(action);
        std::printf("all stations, 100000 master rows (median of %d)\n", rounds);
        std::printf(
            "  plain clear + copy, no events %5.1f ms  (of which clearing 100000 rows %.1f)\n", p,
            median(clears));
        std::printf("  all-stations action        %8.1f ms  ratio %.2f (target <= 2)\n", a, a / p);
        std::printf("  longest event-loop stall   %8.1f ms  (target <= 50; worst %.1f)\n",
                    median(stalls), *std::max_element(stalls.begin(), stalls.end()));
    }

    {
        Bench b(10000);
        std::vector<double> handler, withView;
        const int clicks = rounds * 10;
        for (int r = 0; r < clicks; ++r) {
            b.tables->CopyAllStations(); // a full list to clear first
            Bench::settle();
            QElapsedTimer t;
            t.start();
            // Cycles through regions 2 to 31, all of which have master rows because regions run
            // from 0 to 34.
            b.actions->regionClicked(2 + r % 30);
            handler.push_back(msSince(t));
            Bench::settle();
            // Same timer as handler, so this figure is the handler plus the settle that lets the
            // view catch up.
            withView.push_back(msSince(t));
        }
        std::printf("region click, 10000 master rows, full list before (median of %d)\n", clicks);
        std::printf("  handler                    %8.2f ms  (target <= 16; worst %.2f)\n",
                    median(handler), *std::max_element(handler.begin(), handler.end()));
        std::printf("  handler + view catching up %8.2f ms  (worst %.2f)\n", median(withView),
                    *std::max_element(withView.begin(), withView.end()));
    }

    {
        // Selecting must not cost more in a long list than in a short one.
        const int steps = rounds * 20;
        // Both sizes use the same number of steps. A ratio near 1 means the cost does not grow
        // with the list, e.g. 0.20 ms against 0.10 ms prints 2.00.
        const SelectionTimes few = timeSelection(1000, steps);
        const SelectionTimes many = timeSelection(100000, steps);
        std::printf("selection near the end of the list, 100000 rows against 1000 (median of %d)\n",
                    steps);
        std::printf("  click on a row             %8.3f ms  against %.3f, ratio %.2f\n", many.click,
                    few.click, many.click / few.click);
        std::printf("  arrow key                  %8.3f ms  against %.3f, ratio %.2f\n", many.key,
                    few.key, many.key / few.key);
        std::printf("  marked by the program      %8.3f ms  against %.3f, ratio %.2f\n",
                    many.marked, few.marked, many.marked / few.marked);
    }
    return 0;
}
