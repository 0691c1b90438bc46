// The main window's navigation wiring: its links, toggle and web radio window reach the
// category actions, and a failing catalogue file at run time leaves the program running.

#include "app/mainwindow.h"
#include "app/trayhandlers.h"
#include "app/traymenuwindow.h"
#include "catalogue/stationrecord.h"
#include "navigation/navfixture.h"
#include "support/fakehosted.h"
#include "support/testdata.h"
#include "widgets/linklabel.h"

#include <QtTest>

using namespace Qt::StringLiterals;
using namespace qiravon;
using namespace qiravon::test;

namespace {

// `dir` is declared before `form`, so members are destroyed in reverse order and the window goes
// before the directory holding its catalogue.
struct NavWindow
{
    QTemporaryDir dir;
    FakeHosted hosted;
    FakeReporter reporter;
    std::unique_ptr<MainWindow> form;

    NavWindow()
    {
        // The catalogue is written into the temporary directory. The window is given that same
        // path, with its trailing '/', as its data directory.
        writeNavCatalogue(dir.path() + u'/');
        form = std::make_unique<MainWindow>(hosted, reporter, dir.path() + u'/');
    }
    // Reads the category column of every row, which shows which list the view currently holds.
    QStringList categories() const
    {
        QStringList out;
        for (int row = 0; row < form->stationList()->ItemCount(); ++row)
            out << form->stationList()->ItemText(row, columnIndex(StationColumn::Category));
        return out;
    }
};

} // namespace

class MainWindowNavigationTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void linksOfTheWindowRunTheirActions()
    {
        NavWindow w;
        MainWindow& form = *w.form;
        // `load` returns false on success here.
        QVERIFY(!form.load());
        QCOMPARE(w.categories(), (QStringList{u"精品"_s, u"精品"_s}));

        QLabel* text = form.netStationsLink()->lbllink();
        // The click goes to the centre of the inner label, as a user's would, rather than emitting
        // the link's signal.
        QTest::mouseClick(text, Qt::LeftButton, {}, text->rect().center());
        QCOMPARE(w.categories(), QStringList{u"网络电台"_s});

        Q_EMIT form.regionLinks()[regions::kPlayerInMainWindow]->clicked();
        QVERIFY(form.browser()->isVisible());
        // Showing the browser in the main window stops the status poll. The toggle face then
        // brings the list back and changes its caption.
        QVERIFY(!form.statusPoll()->isActive());
        QTest::mouseClick(form.toggleFace(), Qt::LeftButton, {},
                          form.toggleFace()->rect().center());
        QVERIFY(!form.stationList()->isHidden());
        QCOMPARE(form.toggleCaption()->text(), u"电台列表"_s);

        Q_EMIT form.regionLinks()[regions::kPlayerInOwnWindow]->clicked();
        // The `QPointer` goes null once the window is deleted. `QTRY_VERIFY` spins the event loop,
        // so a deletion deferred to it can still happen.
        QPointer<WebRadioWindow> webRadioWindow = form.webRadioWindow();
        QVERIFY(webRadioWindow);
        form.closeWebRadioWindow();
        QTRY_VERIFY(!webRadioWindow);
    }

    void rowStartsAreCoveredByTheFixedRegionLinks()
    {
        NavWindow w;
        MainWindow& form = *w.form;
        QVERIFY(!form.load());
        for (const auto& [start, cover] :
             {std::pair{form.regionLinks()[0], form.rowOneStartLink()},
              std::pair{form.regionLinks()[regions::kSecondRowStart], form.rowTwoStartLink()}}) {
            // Region links 0 and `kSecondRowStart` share their rectangles with the row-start
            // links, and `childAt` must find the row-start link or its child on top.
            QCOMPARE(start->geometry(), cover->geometry());
            QWidget* hit = form.childAt(start->geometry().center());
            QVERIFY(hit == cover || hit->parentWidget() == cover);
        }
    }

    void linksNeitherCoverOneAnotherNorTheList()
    {
        FakeHosted hosted;
        FakeReporter reporter;
        // The shipped data directory gives the real layout rather than the small test catalogue.
        MainWindow form(hosted, reporter, shippedDataDir());
        QVERIFY(!form.load());
        QList<LinkLabel*> links{form.featuredLink(),    form.allStationsLink(),
                                form.netStationsLink(), form.foreignStationsLink(),
                                form.rowOneStartLink(), form.rowTwoStartLink(),
                                form.homePageLink(),    form.blogLink()};
        // The row starts lie under LinkLabel4 and LinkLabel5 on purpose.
        for (std::size_t i = 0; i < form.regionLinks().size(); ++i) {
            // Region links 0 and `kSecondRowStart` are left out because they sit exactly under the
            // row-start links.
            if (i != 0 && i != regions::kSecondRowStart)
                links << form.regionLinks()[i];
        }
        for (const LinkLabel* link : links) {
            const QString name = link->objectName();
            // A click anywhere on the text reaches the link: its middle and its top row.
            const QRect text(link->mapTo(&form, QPoint(0, 0)), link->lbllink()->size());
            for (const QPoint at : {text.center(), QPoint(text.center().x(), text.top()),
                                    text.topLeft(), text.topRight()}) {
                const QWidget* hit = form.childAt(at);
                // A hit on the link itself or on a direct child, such as its inner label, counts
                // as reaching it.
                QVERIFY2(
                    hit == link || (hit && hit->parentWidget() == link),
                    qPrintable(u"%1 at %2,%3 reaches %4"_s.arg(name).arg(at.x()).arg(at.y()).arg(
                        hit ? hit->objectName() : u"nothing"_s)));
            }
            QVERIFY2(!link->geometry().intersects(form.stationList()->geometry()),
                     qPrintable(name + u" reaches under the list"_s));
            // Every ordered pair is checked, so each overlap is reported from both sides.
            for (const LinkLabel* other : links) {
                QVERIFY2(other == link || !link->geometry().intersects(other->geometry()),
                         qPrintable(name + u" covers "_s + other->objectName()));
            }
        }
    }

    void aFileMissingAtRunTimeLeavesThePlayerPlaying()
    {
        NavWindow w;
        MainWindow& form = *w.form;
        QVERIFY(!form.load());
        // A station plays, started as the user starts one.
        Q_EMIT form.stationList()->ItemDblClick(1);
        QCOMPARE(w.hosted.player->urls, QStringList{u"http://f/2"_s});
        const QString nowPlaying = form.nowPlaying()->text();
        QCOMPARE(nowPlaying, u"精品 - 精选二 - 第二"_s);
        // Deleting the net catalogue makes the next click on the net link fail at run time, when
        // the file is read.
        QVERIFY(QFile::remove(w.dir.path() + u"/NetRadio.cdb"_s));

        Q_EMIT form.netStationsLink()->clicked();
        // The failure is reported once, with number 53, and the list is left empty.
        QCOMPARE(w.reporter.reports.size(), 1);
        QCOMPARE(w.reporter.reports.first().number, 53);
        QCOMPARE(form.stationList()->ItemCount(), 0);

        // Nothing stopped or replaced the stream, the now-playing line still names it, and
        // the status line still follows the player.
        QCOMPARE(w.hosted.player->urls, QStringList{u"http://f/2"_s});
        QCOMPARE(form.nowPlaying()->text(), nowPlaying);
        QVERIFY(form.statusPoll()->isActive());
        // The poll is still running, so a new player status reaches the status line on a later
        // tick; `QTRY_COMPARE` waits for it.
        w.hosted.player->setStatus(u"正在播放 - 128K/s"_s);
        QTRY_COMPARE(form.statusLine()->text(), u"正在播放 - 128K/s"_s);
    }

    void quittingStopsAnAllStationsCopy()
    {
        NavWindow w;
        MainWindow& form = *w.form;
        QVERIFY(!form.load());
        // 200 extra stations make the all-stations copy long enough to pause several times.
        for (int i = 0; i < 200; ++i)
            form.addMasterStation(u"批量"_s, u"台%1"_s.arg(i), {}, {});
        // The copy breathes after a fixed number of rows, whatever the machine's speed.
        form.tables().setCopyClock([now = qint64(0)]() mutable { return ++now; });

        int rowsAtQuit = -1;
        // A zero-delay timer can only run when the copy yields to the event loop. It records how
        // many rows were copied and then shuts down from inside the copy.
        QTimer::singleShot(0, &form, [&] {
            rowsAtQuit = form.stationList()->ItemCount();
            form.trayHandlers().shutdown(); // "退出" in the tray menu
        });
        Q_EMIT form.allStationsLink()->clicked();
        // More than zero rows at quit proves the shutdown came during the copy and not before it.
        QVERIFY2(rowsAtQuit > 0, "the program was not ended during the copy");
        // An unchanged row count after the click returns shows the copy added nothing once shut
        // down.
        QCOMPARE(form.stationList()->ItemCount(), rowsAtQuit);
    }
};

QTEST_MAIN(MainWindowNavigationTest)
#include "tst_mainwindownavigation.moc"
