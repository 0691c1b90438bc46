// The web radio window: created on first use, held at its outer size, discarded on close.

#include "hosted/ibrowser.h"
#include "navigation/navfixture.h"
#include "navigation/weblinks.h"

#include <QWindow>
#include <QtTest>

using namespace Qt::StringLiterals;
using namespace qiravon;
using namespace qiravon::test;

namespace {

const QSize kOuterSize(284, 478); // 4260 x 7170 twips

FakeBrowser* browserOf(const WebRadioWindow* webRadioWindow)
{
    return static_cast<FakeBrowser*>(webRadioWindow->browser());
}

} // namespace

class WebRadioWindowTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void secondPlayerOpensItsOwnWindowAndBringsBackTheList()
    {
        NavFixture f;
        QVERIFY(f.load());
        const QStringList listed = f.names();
        Q_EMIT f.links.regions[regions::kPlayerInMainWindow]->clicked(); // web view, poll stopped
        QVERIFY(!f.nav->webRadioWindow());

        Q_EMIT f.links.regions[regions::kPlayerInOwnWindow]->clicked();
        QPointer<WebRadioWindow> webRadioWindow = f.nav->webRadioWindow();
        QVERIFY(webRadioWindow);
        QVERIFY(webRadioWindow->isWindow());
        QVERIFY(!webRadioWindow->parentWidget());
        QVERIFY(!webRadioWindow->isModal());
        QVERIFY(webRadioWindow->isVisible());
        QCOMPARE(webRadioWindow->windowTitle(), u"贵州广播电台"_s);
        QCOMPARE(browserOf(webRadioWindow)->navigated,
                 QStringList{weblinks::kRegionalPlayerWindow});
        QCOMPARE(webRadioWindow->browser()->widget()->geometry(), QRect(0, 0, 273, 441));
        QVERIFY(webRadioWindow->browser()->isVisible());
        QTRY_COMPARE(webRadioWindow->frameGeometry().size(), kOuterSize);

        // The main window is back in list view, polling, with its list as it was.
        QVERIFY(f.listShown());
        QVERIFY(!f.browser->isVisible());
        QVERIFY(f.pollRunning());
        QCOMPARE(f.toggleCaption->text(), u"电台列表"_s);
        QCOMPARE(f.names(), listed);

        // Used again while open: the same window loads the page again and shows itself.
        webRadioWindow->showMinimized();
        Q_EMIT f.links.regions[regions::kPlayerInOwnWindow]->clicked();
        QCOMPARE(f.nav->webRadioWindow(), webRadioWindow.data());
        QCOMPARE(browserOf(webRadioWindow)->navigated.size(), 2);
        QVERIFY(webRadioWindow->isVisible());
        QVERIFY(!(webRadioWindow->windowState() & Qt::WindowMinimized));
        QTRY_COMPARE(webRadioWindow->frameGeometry().size(), kOuterSize);
    }

    void aResizedWindowSpringsBack()
    {
        NavFixture f;
        QVERIFY(f.load());
        Q_EMIT f.links.regions[regions::kPlayerInOwnWindow]->clicked();
        WebRadioWindow* webRadioWindow = f.nav->webRadioWindow();
        QTRY_COMPARE(webRadioWindow->frameGeometry().size(), kOuterSize);
        webRadioWindow->resize(400, 300);
        QTRY_COMPARE(webRadioWindow->frameGeometry().size(), kOuterSize);
    }

    void theSizeIsHeldByConstraintsNotByResizing()
    {
        NavFixture f;
        QVERIFY(f.load());
        Q_EMIT f.links.regions[regions::kPlayerInOwnWindow]->clicked();
        WebRadioWindow* webRadioWindow = f.nav->webRadioWindow();
        // Placed by the window system, the window learns its frame (the offscreen platform
        // draws one once it places a window) and fits its client to it, once.
        webRadioWindow->move(60, 40);
        QTRY_COMPARE(webRadioWindow->frameGeometry().size(), kOuterSize);
        // The window manager is told the one size the window takes.
        QCOMPARE(webRadioWindow->minimumSize(), webRadioWindow->size());
        QCOMPARE(webRadioWindow->maximumSize(), webRadioWindow->size());
        const QSize client = webRadioWindow->size();

        // A tiling or size-constraining manager answers with a size of its own. Asking again
        // would start an endless exchange; the window takes what it got.
        webRadioWindow->windowHandle()->resize(300, 500);
        QTRY_COMPARE(webRadioWindow->size(), QSize(300, 500));
        QCoreApplication::processEvents();
        QCOMPARE(webRadioWindow->size(), QSize(300, 500));
        QCOMPARE(webRadioWindow->minimumSize(), client);
    }

    void closingDiscardsTheWindowAndTheNextUseCreatesAnother()
    {
        NavFixture f;
        QVERIFY(f.load());
        Q_EMIT f.links.regions[regions::kPlayerInOwnWindow]->clicked();
        QPointer<WebRadioWindow> first = f.nav->webRadioWindow();
        QPointer<IBrowser> firstPage = first->browser();
        QVERIFY(first->close());
        QTRY_VERIFY(!first);
        QVERIFY(!firstPage); // the page goes with its window
        QVERIFY(!f.nav->webRadioWindow());

        Q_EMIT f.links.regions[regions::kPlayerInOwnWindow]->clicked();
        WebRadioWindow* second = f.nav->webRadioWindow();
        QVERIFY(second);
        QVERIFY(second->isVisible());
        QCOMPARE(browserOf(second)->navigated, QStringList{weblinks::kRegionalPlayerWindow});
        QTRY_COMPARE(second->frameGeometry().size(), kOuterSize);
    }

    void shutdownClosesTheWindowOnlyIfItExists()
    {
        NavFixture f;
        QVERIFY(f.load());
        f.nav->closeWebRadioWindow(); // never opened: nothing to do, nothing opened
        QVERIFY(!f.nav->webRadioWindow());
        QCOMPARE(f.hosted.browsers.size(), 1);

        Q_EMIT f.links.regions[regions::kPlayerInOwnWindow]->clicked();
        QPointer<WebRadioWindow> webRadioWindow = f.nav->webRadioWindow();
        f.nav->closeWebRadioWindow();
        QTRY_VERIFY(!webRadioWindow);
    }

    void anOpenWindowGoesWithTheActions()
    {
        NavFixture f;
        QVERIFY(f.load());
        Q_EMIT f.links.regions[regions::kPlayerInOwnWindow]->clicked();
        QPointer<WebRadioWindow> webRadioWindow = f.nav->webRadioWindow();
        f.nav.reset();
        QVERIFY(!webRadioWindow);
    }
};

QTEST_MAIN(WebRadioWindowTest)
#include "tst_webradiowindow.moc"
