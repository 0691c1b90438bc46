// The browser the windows get: it starts no engine until a page must be shown, keeps what it
// was asked meanwhile, reports a local start page's title itself, and shows a plain message
// when no engine can be had.

#include "hosted/web/lazybrowser.h"
#include "support/postedevents.h"

#include <QFile>
#include <QLabel>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

using namespace Qt::StringLiterals;
using qiravon::IWebView;
using qiravon::IWebViewEvents;
using qiravon::LazyBrowser;
using qiravon::test::handlePostedEvents;

namespace {

// Stands in for the web engine. Its factory counts each attempt in created. While available is
// false, each attempt fails with an error text. Otherwise it builds a View and keeps its address
// in view, so tests can reach the page widget and the events sink the browser handed over.
struct FakeEngine
{
    struct View final : IWebView
    {
        View(FakeEngine& owner, QWidget* parent, IWebViewEvents& sink)
            : engine(owner), page(new QWidget(parent)), events(sink)
        {
        }
        // Clears the engine's pointer when the browser destroys its view, which is how cleanup
        // tells that the view went with the window.
        ~View() override { engine.view = nullptr; }
        QWidget* widget() override { return page; }
        // Records each address instead of loading it, so a test can compare exactly which navigate
        // calls reached the engine and in what order.
        void navigate(const QString& address) override { engine.navigated.append(address); }

        FakeEngine& engine;
        QWidget* page;
        IWebViewEvents& events;
    };

    LazyBrowser::ViewFactory factory()
    {
        // The function captures this, so the FakeEngine must outlive every browser made from it;
        // cleanup resets the window, and with it the browser, before the next init replaces
        // m_engine.
        return [this](QWidget* parent, IWebViewEvents& events,
                      QString* error) -> std::unique_ptr<IWebView> {
            ++created;
            if (!available) {
                *error = u"libQt6WebEngineCore.so.6: cannot open shared object file"_s;
                return nullptr;
            }
            auto made = std::make_unique<View>(*this, parent, events);
            // A non-owning pointer: the unique_ptr hands the view to the browser, and View's
            // destructor sets this back to null.
            view = made.get();
            return made;
        };
    }

    bool available = true;
    int created = 0;
    View* view = nullptr;
    QStringList navigated;
};

// Takes the first argument of every recorded signal as a string, in arrival order, so a whole
// sequence compares in one QCOMPARE; an empty spy gives an empty list.
QStringList texts(const QSignalSpy& spy)
{
    QStringList result;
    for (const QList<QVariant>& args : spy)
        result.append(args.at(0).toString());
    return result;
}

} // namespace

class TestLazyBrowser : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void nothingStartsWhileHidden();
    void showingStartsTheEngineWithTheLastAddress();
    void aHolderShowingTheWidgetStartsTheEngine();
    void theLocalStartPageTitleComesBeforeTheEngine();
    void onlyTheLatestLocalPageTitleIsReported();
    void noTitleIsMadeUpForOtherAddresses();
    void theEngineReportsOnceItRuns();
    void theStatusIsWantedOnlyWhileSomeoneShowsIt();
    void noEngineShowsAPlainMessage();

private:
    QString writePage(const QString& name, const QByteArray& html);

    QTemporaryDir m_dir;
    std::unique_ptr<QWidget> m_window;
    std::unique_ptr<FakeEngine> m_engine;
    // The browser is a child of m_window and is deleted with it, so cleanup only forgets this
    // pointer.
    LazyBrowser* m_browser = nullptr;
};

void TestLazyBrowser::init()
{
    QVERIFY(m_dir.isValid());
    m_engine = std::make_unique<FakeEngine>();
    m_window = std::make_unique<QWidget>();
    m_window->resize(400, 300);
    m_browser = new LazyBrowser(m_window.get(), m_engine->factory());
    m_browser->widget()->setGeometry(0, 0, 400, 300);
    // Every test starts with the browser hidden, so the test itself decides whether and when a
    // page must be shown.
    m_browser->setVisible(false);
}

void TestLazyBrowser::cleanup()
{
    // The window goes first, deleting the browser and its view while the engine still exists for
    // View's destructor to write to.
    m_window.reset();
    m_browser = nullptr;
    QVERIFY(!m_engine->view); // the view went with its window
}

// Returns a plain path, not a file URL, because that is what these tests give to navigate for a
// local page; if the file cannot be opened, qFatal ends the whole run.
QString TestLazyBrowser::writePage(const QString& name, const QByteArray& html)
{
    const QString path = m_dir.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        qFatal("cannot write %s", qPrintable(path));
    file.write(html);
    return path;
}

void TestLazyBrowser::nothingStartsWhileHidden()
{
    m_browser->navigate(u"http://radio.example.org/"_s);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    // Runs deferred work, so a start that was merely postponed would already have happened before
    // the checks.
    QVERIFY(handlePostedEvents());
    QCOMPARE(m_engine->created, 0);
    QVERIFY(!m_browser->started());
    QVERIFY(!m_browser->isVisible());
}

void TestLazyBrowser::showingStartsTheEngineWithTheLastAddress()
{
    m_browser->navigate(u"http://radio.example.org/first"_s);
    m_browser->navigate(u"http://radio.example.org/second"_s);
    m_window->show();
    m_browser->setVisible(true);

    // No event processing happens between setVisible and this check, so showing must start the
    // engine synchronously.
    QCOMPARE(m_engine->created, 1);
    QVERIFY(m_browser->isVisible());
    QVERIFY(m_engine->view->page->isVisible());
    QCOMPARE(m_engine->view->page->parentWidget(), m_browser->widget());
    // Both addresses came before the start, but only the later one is passed on, and only once.
    QCOMPARE(m_engine->navigated, QStringList{u"http://radio.example.org/second"_s});

    // Once it runs, addresses go straight to it, and hiding keeps it.
    m_browser->navigate(u"http://radio.example.org/third"_s);
    m_browser->setVisible(false);
    // Hiding and then showing again must reuse the running view: created stays at 1.
    m_browser->setVisible(true);
    QCOMPARE(m_engine->created, 1);
    QCOMPARE(m_engine->navigated.constLast(), u"http://radio.example.org/third"_s);
}

void TestLazyBrowser::aHolderShowingTheWidgetStartsTheEngine()
{
    // A window that shows all its children, as a small window with only a browser does.
    LazyBrowser other(m_window.get(), m_engine->factory());
    other.navigate(u"http://radio.example.org/player"_s);
    m_window->show();
    // Only the widget is shown, bypassing setVisible, so the browser has to notice for itself that
    // its widget became visible.
    other.widget()->show();
    QVERIFY(other.started());
    QVERIFY(m_engine->view);
    QVERIFY(m_engine->view->page->isVisible());
    QCOMPARE(m_engine->navigated, QStringList{u"http://radio.example.org/player"_s});
}

void TestLazyBrowser::theLocalStartPageTitleComesBeforeTheEngine()
{
    QSignalSpy titles(m_browser, &qiravon::IBrowser::TitleChange);
    const QString page = writePage(
        u"index.htm"_s, u"<meta charset=utf-8><title>Qiravon 网络收音机</title>"_s.toUtf8());
    m_browser->navigate(page);
    // Like the engine's report, it comes after navigate has returned.
    QCOMPARE(titles.size(), 0);
    // QTRY_COMPARE spins the event loop until the title arrives, which is also what delivers a
    // title that is queued after navigate returns.
    QTRY_COMPARE(texts(titles), QStringList{u"Qiravon 网络收音机"_s});
    QCOMPARE(m_engine->created, 0);

    // The engine then loads the very page it stood in for.
    m_browser->setVisible(true);
    // The engine gets the same plain path string that navigate was given.
    QCOMPARE(m_engine->navigated, QStringList{page});
}

void TestLazyBrowser::onlyTheLatestLocalPageTitleIsReported()
{
    QSignalSpy titles(m_browser, &qiravon::IBrowser::TitleChange);
    m_browser->navigate(writePage(u"one.htm"_s, "<title>one</title>"));
    m_browser->navigate(writePage(u"two.htm"_s, "<title>two</title>"));
    // one.htm was superseded by the second navigate before its title could be reported, so it is
    // never reported.
    QTRY_COMPARE(texts(titles), QStringList{u"two"_s});

    // A page asked for and then shown at once: the engine reports for it, not the file.
    m_browser->navigate(writePage(u"three.htm"_s, "<title>three</title>"));
    m_browser->setVisible(true);
    QVERIFY(handlePostedEvents());
    // Once the engine runs, titles come only from it; the fake engine reports none, so the list
    // still holds only "two".
    QCOMPARE(texts(titles), QStringList{u"two"_s});
}

void TestLazyBrowser::noTitleIsMadeUpForOtherAddresses()
{
    QSignalSpy titles(m_browser, &qiravon::IBrowser::TitleChange);
    m_browser->navigate(u"http://radio.example.org/index.htm"_s);
    m_browser->navigate(m_dir.filePath(u"missing.htm"_s));
    m_browser->navigate(writePage(u"untitled.htm"_s, "<p>no title"));
    // The three cases are a web address, a file that does not exist and a file with no title
    // element; after deferred work runs, none of them produces a title.
    QVERIFY(handlePostedEvents());
    QCOMPARE(titles.size(), 0);
}

void TestLazyBrowser::theEngineReportsOnceItRuns()
{
    QSignalSpy titles(m_browser, &qiravon::IBrowser::TitleChange);
    QSignalSpy status(m_browser, &qiravon::IBrowser::StatusTextChange);
    m_browser->setVisible(true);
    QVERIFY(m_engine->view);
    // The events sink is driven directly, as a real engine would drive it; the browser passes each
    // text on unchanged, including the empty status.
    m_engine->view->events.titleChanged(u"电台"_s);
    m_engine->view->events.statusTextChanged(u"http://radio.example.org/live"_s);
    m_engine->view->events.statusTextChanged(QString());
    QCOMPARE(texts(titles), QStringList{u"电台"_s});
    QCOMPARE(texts(status), QStringList({u"http://radio.example.org/live"_s, QString()}));
}

void TestLazyBrowser::theStatusIsWantedOnlyWhileSomeoneShowsIt()
{
    m_browser->setVisible(true);
    QVERIFY(m_engine->view);
    const IWebViewEvents& events = m_engine->view->events;
    // With no receiver connected to StatusTextChange, the sink reports that status text is not
    // wanted, so the engine can skip that work.
    QVERIFY(!events.wantsStatusText());
    QLabel statusLine;
    const QMetaObject::Connection shown =
        connect(m_browser, &qiravon::IBrowser::StatusTextChange, &statusLine, &QLabel::setText);
    QVERIFY(events.wantsStatusText());
    disconnect(shown);
    QVERIFY(!events.wantsStatusText());
}

void TestLazyBrowser::noEngineShowsAPlainMessage()
{
    m_engine->available = false;
    QSignalSpy titles(m_browser, &qiravon::IBrowser::TitleChange);
    m_browser->navigate(u"http://radio.example.org/"_s);
    m_window->show();
    // The expected warning has to be registered before the call that logs it, and QTest fails the
    // test if that warning never comes.
    QTest::ignoreMessage(QtWarningMsg,
                         QRegularExpression(u"web view is unavailable: .*cannot open"_s));
    m_browser->setVisible(true);

    QVERIFY(m_browser->failed());
    auto* message = m_browser->widget()->findChild<QLabel*>(u"webUnavailable"_s);
    QVERIFY(message);
    QVERIFY(message->isVisible());
    // Plain text keeps any markup in the message from being interpreted.
    QCOMPARE(message->textFormat(), Qt::PlainText);
    QCOMPARE(message->text(), qiravon::webUnavailableText());

    // The program goes on: later calls neither retry nor fail.
    m_browser->navigate(writePage(u"later.htm"_s, "<title>later</title>"));
    m_browser->setVisible(false);
    m_browser->setVisible(true);
    QVERIFY(handlePostedEvents());
    // The single failed attempt is the only one made; later navigate calls and a second show do
    // not retry.
    QCOMPARE(m_engine->created, 1);
    // After the failure, even a local page with a title yields no TitleChange.
    QCOMPARE(titles.size(), 0);
}

QTEST_MAIN(TestLazyBrowser)
#include "tst_lazybrowser.moc"
