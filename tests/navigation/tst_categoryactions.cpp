// What each link of the bar puts into the list, which view it leaves in front, and whether
// the status poll runs afterwards; failures of catalogue files at run time.

#include "navigation/navfixture.h"
#include "navigation/weblinks.h"

#include <QTableView>
#include <QtTest>

using namespace Qt::StringLiterals;
using namespace qiravon;
using namespace qiravon::test;

namespace {

// Each value names one link that run() clicks. Fixed4 and Fixed5 are the two row starts, and
// Region3 and Region34 are region links with one station and with none.
enum class Action
{
    Featured,
    All,
    Net,
    Foreign,
    Fixed4,
    Fixed5,
    Region3,
    Region34
};

// Emits clicked() directly and skips mouse handling; aRealClickOnALinkRunsItsAction covers a real
// click.
void run(NavFixture& form, Action action)
{
    switch (action) {
    case Action::Featured:
        Q_EMIT form.links.featured->clicked();
        break;
    case Action::All:
        Q_EMIT form.links.allStations->clicked();
        break;
    case Action::Net:
        Q_EMIT form.links.netStations->clicked();
        break;
    case Action::Foreign:
        Q_EMIT form.links.foreignStations->clicked();
        break;
    case Action::Fixed4:
        Q_EMIT form.links.rowOneStart->clicked();
        break;
    case Action::Fixed5:
        Q_EMIT form.links.rowTwoStart->clicked();
        break;
    case Action::Region3:
        Q_EMIT form.links.regions[3]->clicked();
        break;
    case Action::Region34:
        Q_EMIT form.links.regions[34]->clicked();
        break;
    }
}

// Master rows for a copy that lets events run several times. The copy's clock moves a
// millisecond each time it is read, so where the copy breathes depends on the rows alone,
// never on the machine's speed.
void fillMasterForALongCopy(NavFixture& form)
{
    // Adds 200 master rows after the four from radiolist.cdb, numbered 0 to 199 in their names.
    for (int i = 0; i < 200; ++i)
        form.tables->addMasterStation(u"批量"_s, u"台%1"_s.arg(i), {}, {});
    // The counter starts at 0 and each read returns 1, 2, 3, ..., so every read advances one
    // millisecond.
    form.tables->setCopyClock([now = qint64(0)]() mutable { return ++now; });
}

} // namespace

// Lets Action serve as a QTest data column.
Q_DECLARE_METATYPE(Action)

class CategoryActionsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void eachActionFillsTheListAndSetsTheView_data()
    {
        QTest::addColumn<Action>("action");
        QTest::addColumn<QStringList>("categories");
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<bool>("listView"); // after starting from the web view with no poll

        // Computed the same way as the line written to map.cdb, so the expected category matches
        // the section name.
        const QString region3 = regionCaptions()[3];
        QTest::newRow("featured") << Action::Featured << QStringList{u"精品"_s, u"精品"_s}
                                  << QStringList{u"精选一"_s, u"精选二"_s} << false;
        // Master rows come in file order, then the two foreign rows; the featured and net files
        // add nothing here.
        QTest::newRow("all") << Action::All << QStringList{u"安徽"_s, u"安徽"_s,     u"吉林"_s,
                                                           region3,   u"外文电台"_s, u"外文电台"_s}
                             << QStringList{u"安徽之声"_s, u"安徽交通"_s, u"吉林音乐"_s,
                                            u"三台"_s,     u"BBC"_s,      u"NHK"_s}
                             << false;
        QTest::newRow("net") << Action::Net << QStringList{u"网络电台"_s} << QStringList{u"网台"_s}
                             << false;
        QTest::newRow("foreign") << Action::Foreign << QStringList{u"外文电台"_s, u"外文电台"_s}
                                 << QStringList{u"BBC"_s, u"NHK"_s} << false;
        QTest::newRow("fixed region 1") << Action::Fixed4 << QStringList{u"安徽"_s, u"安徽"_s}
                                        << QStringList{u"安徽之声"_s, u"安徽交通"_s} << true;
        QTest::newRow("fixed region 2")
            << Action::Fixed5 << QStringList{u"吉林"_s} << QStringList{u"吉林音乐"_s} << true;
        QTest::newRow("region link")
            << Action::Region3 << QStringList{region3} << QStringList{u"三台"_s} << true;
        // Region 34 has no section in radiolist.cdb, so the list ends up empty.
        QTest::newRow("region without stations")
            << Action::Region34 << QStringList{} << QStringList{} << true;
    }

    void eachActionFillsTheListAndSetsTheView()
    {
        QFETCH(Action, action);
        QFETCH(QStringList, categories);
        QFETCH(QStringList, names);
        QFETCH(bool, listView);
        NavFixture f;
        QVERIFY(f.load());
        NavFixture& form = f;
        // Hiding the list and stopping the poll first lets each row show whether its action brings
        // both back. The four category actions leave the web view and the stopped poll as they
        // were.
        Q_EMIT form.links.regions[regions::kPlayerInMainWindow]
            ->clicked(); // web view, poll stopped
        QVERIFY(!f.listShown());

        run(form, action);
        QCOMPARE(f.categories(), categories);
        QCOMPARE(f.names(), names);
        // The number column is the 1-based row index.
        for (int row = 0; row < form.stationList->ItemCount(); ++row)
            QCOMPARE(form.stationList->ItemText(row, columnIndex(StationColumn::Number)),
                     QString::number(row + 1));
        QCOMPARE(f.listShown(), listView);
        QCOMPARE(f.browser->isVisible(), !listView);
        QCOMPARE(f.pollRunning(), listView);
        QCOMPARE(form.toggleCaption->text(), listView ? u"电台列表"_s : u"网络电台"_s);
        // No action here reads a missing file, so nothing is reported.
        QVERIFY(f.reporter.reports.isEmpty());
    }

    void aRealClickOnALinkRunsItsAction()
    {
        NavFixture f;
        QVERIFY(f.load());
        NavFixture& form = f;
        // Clicks the inner label at its centre, the part a user would actually hit.
        QLabel* text = form.links.netStations->lbllink();
        QTest::mouseClick(text, Qt::LeftButton, {}, text->rect().center());
        QCOMPARE(f.categories(), QStringList{u"网络电台"_s});
    }

    void firstWebPlayerOpensInTheMainWindow()
    {
        NavFixture f;
        QVERIFY(f.load());
        NavFixture& form = f;
        const QStringList before = f.names();
        Q_EMIT form.links.regions[regions::kPlayerInMainWindow]->clicked();
        QCOMPARE(f.browser->navigated.last(), weblinks::kRegionalPlayerMain);
        QVERIFY(f.browser->isVisible());
        QVERIFY(!f.listShown());
        QVERIFY(!f.pollRunning());
        QCOMPARE(form.toggleCaption->text(), u"网络电台"_s);
        // The web player does not touch the list's rows.
        QCOMPARE(f.names(), before);
        QCOMPARE(QUrl(weblinks::kRegionalPlayerMain).fragment(), u"1"_s);
    }

    void toggleRoundTripKeepsThePoll_data()
    {
        QTest::addColumn<bool>("onCaption");
        QTest::addColumn<bool>("startInWebView");
        QTest::newRow("image, from list") << false << false;
        QTest::newRow("caption, from list") << true << false;
        // Starting in the web view means the poll is already stopped; the toggle must leave it so.
        QTest::newRow("image, after first web player") << false << true;
    }

    void toggleRoundTripKeepsThePoll()
    {
        QFETCH(bool, onCaption);
        QFETCH(bool, startInWebView);
        NavFixture f;
        QVERIFY(f.load());
        NavFixture& form = f;
        if (startInWebView)
            Q_EMIT form.links.regions[regions::kPlayerInMainWindow]->clicked();
        // Captured before the clicks, because two toggles must return to exactly this state.
        const bool poll = f.pollRunning();
        const bool list = f.listShown();
        MouseLabel* target = onCaption ? form.toggleCaption : form.toggleFace;
        const QPoint inside = target->rect().center();

        for (int click = 1; click <= 2; ++click) {
            QTest::mousePress(target, Qt::LeftButton, {}, inside);
            // While pressed, the face shows the same pixmap as togglePressed; a release restores
            // togglePressed's counterpart, toggleNormal.
            QCOMPARE(form.toggleFace->pictureHandle(), form.togglePressed->pictureHandle());
            QTest::mouseRelease(target, Qt::LeftButton, {}, inside);
            QCOMPARE(form.toggleFace->pictureHandle(), form.toggleNormal->pictureHandle());

            // Click 1 flips the view and click 2 flips it back: starting from the list, nowList is
            // false, then true.
            const bool nowList = click == 1 ? !list : list;
            QCOMPARE(f.listShown(), nowList);
            QCOMPARE(f.browser->isVisible(), !nowList);
            QCOMPARE(form.toggleCaption->text(), nowList ? u"电台列表"_s : u"网络电台"_s);
            QCOMPARE(f.pollRunning(), poll);
        }
    }

    void togglePictureIsNotAssignedAgainWhenAlreadyShown()
    {
        NavFixture f;
        QVERIFY(f.load());
        NavFixture& form = f;
        // The window must be exposed, or no paint events would arrive to count.
        form.window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form.window));
        QCoreApplication::processEvents();

        int paints = 0;
        // Counts each Paint event on the face, adding 1 per paint through bool-to-int conversion.
        // It returns false so painting still happens.
        struct PaintCounter : QObject
        {
            int& count;
            explicit PaintCounter(int& c) : count(c) {}
            bool eventFilter(QObject*, QEvent* e) override
            {
                count += e->type() == QEvent::Paint;
                return false;
            }
        } counter(paints);
        form.toggleFace->installEventFilter(&counter);

        // Releasing over the normal face, or pressing again over the pressed one, changes
        // nothing, so nothing is redrawn.
        Q_EMIT form.toggleFace->mouseUp(Qt::RightButton);
        // Gives any queued repaint time to arrive before checking that none did.
        QTest::qWait(50);
        QCOMPARE(paints, 0);
        Q_EMIT form.toggleFace->mouseDown(Qt::RightButton);
        // Pressing swaps in the pressed picture, so at least one repaint must follow; QTRY waits
        // for it.
        QTRY_VERIFY(paints > 0);
        paints = 0;
        // The face already shows the pressed picture, so this press must not repaint it.
        Q_EMIT form.toggleCaption->mouseDown(Qt::MiddleButton);
        QTest::qWait(50);
        QCOMPARE(paints, 0);
        form.toggleFace->removeEventFilter(&counter);
    }

    void theFocusStaysInThePlaceTheListAndTheBrowserShare_data()
    {
        QTest::addColumn<bool>("byToggle"); // else by the region whose player is a page
        QTest::newRow("the view toggle") << true;
        QTest::newRow("a region with a web player") << false;
    }
    void theFocusStaysInThePlaceTheListAndTheBrowserShare()
    {
        QFETCH(bool, byToggle);
        NavFixture f;
        QVERIFY(f.load());
        // With a strong focus policy this widget can take focus, so a careless hand-off would land
        // here.
        auto* other = new QWidget(&f.window); // what the tab chain would hand the focus to
        other->setFocusPolicy(Qt::StrongFocus);
        f.window.show();
        f.window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&f.window));
        // Puts focus inside the list's view so the test can check where it moves.
        f.stationList->view()->setFocus();
        QVERIFY(f.stationList->isAncestorOf(QApplication::focusWidget()));

        if (byToggle)
            f.nav->toggleView();
        else
            Q_EMIT f.links.regions[regions::kPlayerInMainWindow]->clicked();
        QVERIFY(!f.listShown());
        // Going to the web view hands focus to the browser's widget.
        QCOMPARE(QApplication::focusWidget(), f.browser->widget());

        f.nav->toggleView();
        QVERIFY(f.listShown());
        // Coming back, focus may land on the list itself or on a widget inside it.
        QVERIFY(f.stationList->isAncestorOf(QApplication::focusWidget()) ||
                QApplication::focusWidget() == f.stationList);

        // A view that had no focus takes none.
        other->setFocus();
        // The focus sits on other, outside both views, so toggling must leave it there.
        f.nav->toggleView();
        QCOMPARE(QApplication::focusWidget(), other);
    }

    void regionActionRestartsThePollAfterToggleBack()
    {
        NavFixture f;
        QVERIFY(f.load());
        NavFixture& form = f;
        Q_EMIT form.links.regions[regions::kPlayerInMainWindow]->clicked();
        // Toggling back shows the list but leaves the poll stopped; only the region action below
        // restarts it.
        f.nav->toggleView();
        QVERIFY(f.listShown());
        QVERIFY(!f.pollRunning());
        Q_EMIT form.links.regions[3]->clicked();
        QVERIFY(f.pollRunning());
    }

    void aNewerActionStopsTheAllStationsCopy()
    {
        NavFixture f;
        QVERIFY(f.load());
        NavFixture& form = f;
        fillMasterForALongCopy(form);
        const int master = form.catalogue->masterCount();

        int rowsWhenInterrupted = -1;
        // A zero timer fires only when the event loop runs, which here means while the copy lets
        // events through. The row count taken then must lie strictly between 0 and master.
        QTimer::singleShot(0, &form.window, [&] {
            rowsWhenInterrupted = form.stationList->ItemCount();
            Q_EMIT form.links.netStations->clicked();
        });
        // Runs the whole copy before returning, including the interruption scheduled above.
        Q_EMIT form.links.allStations->clicked();

        QVERIFY2(rowsWhenInterrupted > 0 && rowsWhenInterrupted < master,
                 "the newer action did not run during the copy");
        QCOMPARE(f.categories(), QStringList{u"网络电台"_s});
    }

    void switchingTheViewDoesNotStopTheCopy()
    {
        NavFixture f;
        QVERIFY(f.load());
        NavFixture& form = f;
        fillMasterForALongCopy(form);
        const int master = form.catalogue->masterCount();
        int rowsWhenSwitched = -1;
        QTimer::singleShot(0, &form.window, [&] {
            rowsWhenSwitched = form.stationList->ItemCount();
            // Switches the view mid-copy; the copy must still finish.
            f.nav->toggleView();
        });
        Q_EMIT form.links.allStations->clicked();
        QVERIFY2(rowsWhenSwitched > 0 && rowsWhenSwitched < master,
                 "the view was not switched during the copy");
        QVERIFY(f.browser->isVisible());
        // Every master row plus the two foreign rows: the copy ran to its end.
        QCOMPARE(form.stationList->ItemCount(), master + 2);
    }

    void anotherAllStationsClickStartsTheCopyOverWithoutNesting_data()
    {
        QTest::addColumn<bool>("thenNet");
        QTest::newRow("all stations again") << false;
        QTest::newRow("all stations again, then net stations") << true;
    }

    void anotherAllStationsClickStartsTheCopyOverWithoutNesting()
    {
        QFETCH(bool, thenNet);
        NavFixture f;
        QVERIFY(f.load());
        NavFixture& form = f;
        fillMasterForALongCopy(form);
        const int master = form.catalogue->masterCount();

        int rowsAfterTheSecondClick = -1;
        QTimer::singleShot(0, &form.window, [&] {
            Q_EMIT form.links.allStations->clicked();
            // The click only empties the list: a copy of its own here would run whole inside
            // the first one, and the first would be left to finish after it.
            rowsAfterTheSecondClick = form.stationList->ItemCount();
            if (thenNet)
                Q_EMIT form.links.netStations->clicked();
        });
        Q_EMIT form.links.allStations->clicked();

        // Zero rows proves the second click only cleared the list.
        QCOMPARE(rowsAfterTheSecondClick, 0);
        if (thenNet) {
            QCOMPARE(f.categories(), QStringList{u"网络电台"_s});
            return;
        }
        // One whole copy, the foreign stations once, numbered from 1.
        QCOMPARE(form.stationList->ItemCount(), master + 2);
        const QStringList names = f.names();
        QCOMPARE(names.first(), u"安徽之声"_s);
        // The four radiolist.cdb rows come first, so the last added station sits at master - 1.
        QCOMPARE(names.at(master - 1), u"台199"_s);
        QCOMPARE(names.mid(master), (QStringList{u"BBC"_s, u"NHK"_s}));
        // The last row is numbered master + 2, so numbering did not restart partway through.
        QCOMPARE(form.stationList->ItemText(master + 1, columnIndex(StationColumn::Number)),
                 QString::number(master + 2));
    }

    void showingTheListLeavesARunningPollAlone()
    {
        NavFixture f;
        QVERIFY(f.load());
        NavFixture& form = f;
        // A long, exact interval, and half a second of it gone: a restart would show as a
        // full one.
        f.statusPoll->setTimerType(Qt::PreciseTimer);
        f.statusPoll->start(60000);
        // Waits until at least 500 ms of the minute has passed.
        QTRY_VERIFY(f.statusPoll->remainingTime() <= 59500);
        // These links all leave the list shown; each must keep the poll running without restarting
        // its interval.
        for (LinkLabel* link : {form.links.regions[3], form.links.rowOneStart,
                                form.links.regions[regions::kPlayerInOwnWindow]}) {
            Q_EMIT link->clicked();
            QVERIFY(f.pollRunning());
            QVERIFY2(f.statusPoll->remainingTime() <= 59500,
                     qPrintable(QString::number(f.statusPoll->remainingTime())));
        }
        // A stopped poll starts again.
        Q_EMIT form.links.regions[regions::kPlayerInMainWindow]->clicked();
        // The main-window player stops the poll; the region link after it must start it again.
        QVERIFY(!f.pollRunning());
        Q_EMIT form.links.regions[3]->clicked();
        QVERIFY(f.pollRunning());
    }

    void aCatalogueFileMissingAtRunTimeIsReported_data()
    {
        QTest::addColumn<Action>("action");
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("rowsLeft");
        QTest::newRow("net") << Action::Net << u"NetRadio.cdb"_s << 0;
        QTest::newRow("featured") << Action::Featured << u"fine.cdb"_s << 0;
        // The master rows were copied before the foreign file was to be read; they stay.
        QTest::newRow("all") << Action::All << u"forin.cdb"_s << 4;
    }

    void aCatalogueFileMissingAtRunTimeIsReported()
    {
        QFETCH(Action, action);
        QFETCH(QString, file);
        QFETCH(int, rowsLeft);
        NavFixture f;
        QVERIFY(f.load());
        NavFixture& form = f;
        // Removed after load, so the failure happens when the action runs, not while loading;
        // QFile::remove returns false if the file was already gone.
        QVERIFY(QFile::remove(f.path(file)));

        run(form, action);
        // Exactly one report, carrying error 53, a description and the full path of the removed
        // file.
        QCOMPARE(f.reporter.reports.size(), 1);
        const RuntimeError& error = f.reporter.reports.first();
        QCOMPARE(error.number, 53);
        QVERIFY(!error.description.isEmpty());
        QCOMPARE(error.path, f.path(file));
        QCOMPARE(form.stationList->ItemCount(), rowsLeft);

        // The program goes on: the next action works as before.
        Q_EMIT form.links.rowOneStart->clicked();
        // The first row start reads radiolist.cdb, which is still present, so it fills the list
        // normally.
        QCOMPARE(f.categories(), (QStringList{u"安徽"_s, u"安徽"_s}));
    }
};

// Expands to a main() that creates the application object and runs every private slot as a test.
QTEST_MAIN(CategoryActionsTest)
#include "tst_categoryactions.moc"
