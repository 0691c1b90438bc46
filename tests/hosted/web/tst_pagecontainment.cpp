// What a page can do to the program through the browser, on a real engine: how much status
// text it can push and how often, which frames get the status hook, where its links and new
// windows may lead, and what a local page can read.

#include "hosted/web/browserpage.h"
#include "hosted/web/webenginebrowser.h"
#include "support/webtestmain.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFile>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QWebEngineView>
#include <QtTest>
#include <memory>
#include <optional>

using namespace Qt::StringLiterals;
using qiravon::BrowserPage;
using qiravon::IBrowser;
using qiravon::WebEngineBrowser;

namespace {

// A first start of Chromium on a loaded CI machine takes seconds; a broken one never ends.
constexpr int kLoadTimeoutMs = 30000;

// Takes the first argument of every recorded signal as a string, in the order the signals arrived.
QStringList texts(const QSignalSpy& spy)
{
    QStringList result;
    for (const QList<QVariant>& args : spy)
        result.append(args.at(0).toString());
    return result;
}

//! Answers every request on 127.0.0.1 with one small page that any origin may read.
class PageServer : public QObject
{
public:
    // The server listens on the loopback address, on a port the system picks, and answers any
    // request with the same page once the header's closing blank line turns up in the data read.
    PageServer()
    {
        QObject::connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = m_server.nextPendingConnection()) {
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [socket] {
                    if (!socket->readAll().contains("\r\n\r\n"))
                        return;
                    const QByteArray body = "<title>served</title>remote text";
                    // Access-Control-Allow-Origin: * lets any origin read the reply, so a refused
                    // read in a test comes from the program's side and not from this server.
                    socket->write("HTTP/1.1 200 OK\r\nContent-Type: text/html\r\n"
                                  "Access-Control-Allow-Origin: *\r\nConnection: close\r\n"
                                  "Content-Length: " +
                                  QByteArray::number(body.size()) + "\r\n\r\n" + body);
                    // Connection: close and disconnectFromHost end each exchange after one reply;
                    // the disconnected handler then deletes the socket later.
                    socket->disconnectFromHost();
                });
                QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
        m_server.listen(QHostAddress::LocalHost);
    }
    QString url(const QString& path = u"/"_s) const
    {
        return u"http://127.0.0.1:%1%2"_s.arg(m_server.serverPort()).arg(path);
    }

private:
    QTcpServer m_server;
};

//! Stands in for the desktop: what would have been handed to another program.
class Desktop : public QObject
{
    Q_OBJECT
public:
    // Each URL QDesktopServices would have handed to another program, in order.
    QList<QUrl> opened;
public Q_SLOTS:
    // The name of this slot must match the "open" string passed to setUrlHandler, which calls it
    // by name.
    void open(const QUrl& url) { opened.append(url); }
};

} // namespace

class TestPageContainment : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void aHugeStatusIsCut();
    void aWriteLoopSettlesOnItsLastWrite();
    void framesGetNoStatusHook();
    void onlyAShownStatusIsHooked_data();
    void onlyAShownStatusIsHooked();
    void linksLeadOnlyToWebAddresses_data();
    void linksLeadOnlyToWebAddresses();
    void aLocalPageReadsNoOtherFileAndNoServer();
    void aLocalPageCannotGoToAnotherFile();

private:
    QString writeFile(const QString& name, const QString& text);
    BrowserPage* page() const;
    QWebEngineView* view() const;
    //! Shows `html` as the program's own local page and waits until its title is `title`.
    void showLocalPage(const QString& html, const QString& title);

    QTemporaryDir m_dir;
    PageServer m_server;
    Desktop m_desktop;
    std::unique_ptr<QWidget> m_window;
    WebEngineBrowser* m_browser = nullptr;
};

void TestPageContainment::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // Nothing a test clicks ever starts a real program.
    for (const char* scheme : {"http", "https", "ssh", "mailto", "file", "data", "tel"})
        QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), &m_desktop, "open");
}

void TestPageContainment::init()
{
    // Cleared so that each test sees only the URLs its own clicks handed over.
    m_desktop.opened.clear();
    m_window = std::make_unique<QWidget>();
    m_window->resize(400, 300);
    m_browser = new WebEngineBrowser(m_window.get());
    m_browser->widget()->setGeometry(0, 0, 400, 300);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    // The browser is shown only after the window is exposed, so the engine starts inside a visible
    // window.
    m_browser->setVisible(true);
}

void TestPageContainment::cleanupTestCase()
{
    for (const char* scheme : {"http", "https", "ssh", "mailto", "file", "data", "tel"})
        QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
}

void TestPageContainment::cleanup()
{
    // Deleting the window deletes the browser, which is its child, so cleanup only forgets the
    // pointer.
    m_window.reset();
    m_browser = nullptr;
}

QString TestPageContainment::writeFile(const QString& name, const QString& text)
{
    const QString path = m_dir.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        qFatal("cannot write %s", qPrintable(path));
    // The file is written as UTF-8 and the plain path is returned, which is the form navigate
    // takes for a local page.
    file.write(text.toUtf8());
    return path;
}

QWebEngineView* TestPageContainment::view() const
{
    // Finds the first QWebEngineView under the browser's widget, or returns null if there is none.
    return m_browser->widget()->findChild<QWebEngineView*>();
}

BrowserPage* TestPageContainment::page() const
{
    // The tests connect to BrowserPage signals through this cast, so they depend on the browser
    // giving its view a BrowserPage.
    return static_cast<BrowserPage*>(view()->page());
}

void TestPageContainment::showLocalPage(const QString& html, const QString& title)
{
    QSignalSpy titles(m_browser, &IBrowser::TitleChange);
    // The file is always named start.htm; later checks on view()->url().fileName() rely on that
    // name to tell that the view stayed on this page.
    m_browser->navigate(writeFile(u"start.htm"_s, html));
    // The spy was created before navigate, so a title reported quickly is not missed; waiting for
    // the title also shows that the page's script ran.
    QTRY_VERIFY_WITH_TIMEOUT(texts(titles).contains(title), kLoadTimeoutMs);
}

void TestPageContainment::aHugeStatusIsCut()
{
    QSignalSpy status(m_browser, &IBrowser::StatusTextChange);
    // The page keeps its whole text and can read it back; only the program's share is cut.
    showLocalPage(uR"(<script>
window.status = "前" + "x".repeat(5000000);
document.title = "kept " + window.status.length;
</script>)"_s,
                  u"kept 5000001"_s);
    QTRY_COMPARE_WITH_TIMEOUT(status.size(), 1, kLoadTimeoutMs);
    const QString shown = texts(status).constFirst();
    // The program receives kMaxStatusChars characters of the text plus the one ellipsis U+2026
    // appended after them.
    QCOMPARE(shown.size(), qiravon::kMaxStatusChars + 1);
    QVERIFY(shown.startsWith(u"前xxx"_s));
    QVERIFY(shown.endsWith(QChar(0x2026)));
}

void TestPageContainment::aWriteLoopSettlesOnItsLastWrite()
{
    QSignalSpy status(m_browser, &IBrowser::StatusTextChange);
    showLocalPage(uR"(<script>
for (var i = 0; i < 20000; ++i)
  window.status = "第" + i + "条";
document.title = "written";
</script>)"_s,
                  u"written"_s);
    QTRY_VERIFY_WITH_TIMEOUT(texts(status).contains(u"第19999条"_s), kLoadTimeoutMs);
    // A later write is the next thing the status line shows: nothing older comes after the
    // loop's last write.
    view()->page()->runJavaScript(u"window.status = 'later'"_s);
    QTRY_COMPARE_WITH_TIMEOUT(texts(status).constLast(), u"later"_s, kLoadTimeoutMs);
    // Of 20000 writes, the program hears only the first, the last and the later one; the writes in
    // between never appear, and none arrives out of order.
    QCOMPARE(texts(status), QStringList({u"第0条"_s, u"第19999条"_s, u"later"_s}));
}

void TestPageContainment::framesGetNoStatusHook()
{
    QSignalSpy status(m_browser, &IBrowser::StatusTextChange);
    // The frame writes first; its parent writes once the frame has run.
    showLocalPage(uR"(<title>framed</title>
<iframe srcdoc="<script>window.status = 'from the frame'; parent.framed = true;</script>"
        onload="window.status = 'from the top'; document.title = 'frame ran ' + !!window.framed"></iframe>)"_s,
                  u"frame ran true"_s);
    QTRY_VERIFY_WITH_TIMEOUT(texts(status).contains(u"from the top"_s), kLoadTimeoutMs);
    // Only the top document's write arrives; the frame did write first, as the title "frame ran
    // true" shows.
    QCOMPARE(texts(status), QStringList{u"from the top"_s});
}

void TestPageContainment::onlyAShownStatusIsHooked_data()
{
    QTest::addColumn<bool>("shown");
    QTest::addColumn<QString>("setter");
    QTest::newRow("status shown") << true << u"hooked"_s;
    QTest::newRow("status not shown") << false << u"native"_s;
}

void TestPageContainment::onlyAShownStatusIsHooked()
{
    QFETCH(bool, shown);
    QFETCH(QString, setter);
    // An optional spy means that, in the not-shown row, StatusTextChange has no receiver at all
    // while the page loads.
    std::optional<QSignalSpy> status;
    if (shown)
        status.emplace(m_browser, &IBrowser::StatusTextChange);
    // The page reports whether its window.status setter is still native; showLocalPage waits for
    // the expected title, so a wrong answer fails the test by timeout.
    showLocalPage(uR"(<script>
var setter = Object.getOwnPropertyDescriptor(window, "status").set;
document.title = String(setter).indexOf("[native code]") >= 0 ? "native" : "hooked";
</script>)"_s,
                  setter);
}

void TestPageContainment::linksLeadOnlyToWebAddresses_data()
{
    QTest::addColumn<QString>("href");
    QTest::addColumn<bool>("newWindow");
    // The remaining columns are whether the link opens a new window and whether the target should
    // load inside the view.
    QTest::addColumn<QString>("handedToDesktop"); // empty: nothing leaves the program
    QTest::addColumn<bool>("opensInView");

    // Built here only as the link's address; the test function writes the file itself.
    const QString secret = QUrl::fromLocalFile(m_dir.filePath(u"secret.htm"_s)).toString();
    const QString web = m_server.url(u"/player"_s);
    QTest::newRow("ssh") << u"ssh://attacker@127.0.0.1/"_s << false << QString() << false;
    QTest::newRow("ssh, new window")
        << u"ssh://attacker@127.0.0.1/"_s << true << QString() << false;
    QTest::newRow("mailto") << u"mailto:someone@example.org"_s << false << QString() << false;
    QTest::newRow("tel, new window") << u"tel:+861012345678"_s << true << QString() << false;
    QTest::newRow("file") << secret << false << QString() << false;
    QTest::newRow("file, new window") << secret << true << QString() << false;
    QTest::newRow("http") << web << false << QString() << true;
    // A web address meant for a new window is handed to the desktop instead of opening in the
    // view, so the window's setters see exactly that URL.
    QTest::newRow("http, new window") << web << true << web << false;
}

void TestPageContainment::linksLeadOnlyToWebAddresses()
{
    QFETCH(QString, href);
    QFETCH(bool, newWindow);
    QFETCH(QString, handedToDesktop);
    QFETCH(bool, opensInView);
    writeFile(u"secret.htm"_s, u"<title>secret</title>"_s);

    // One link fills the page, so a click anywhere is a user's click on it.
    showLocalPage(
        uR"(<title>links</title><style>body{margin:0} a{display:block;height:300px}</style>
<a href="%1" %2>link</a>)"_s.arg(href.toHtmlEscaped(), newWindow ? u"target=_blank"_s : QString()),
        u"links"_s);
    QSignalSpy refused(page(), &BrowserPage::navigationRefused);
    QSignalSpy loads(page(), &QWebEnginePage::loadFinished);
    QSignalSpy titles(m_browser, &IBrowser::TitleChange);
    // Clicks go to the focus proxy when the view has one, since that widget is the one receiving
    // input.
    QWidget* target = view()->focusProxy() ? view()->focusProxy() : view();
    // The link is a block 300 pixels high, so the point (200, 100) lands on it.
    QTest::mouseClick(target, Qt::LeftButton, {}, QPoint(200, 100));

    if (opensInView) {
        QTRY_VERIFY_WITH_TIMEOUT(texts(titles).contains(u"served"_s), kLoadTimeoutMs);
    } else if (!handedToDesktop.isEmpty()) {
        QTRY_COMPARE_WITH_TIMEOUT(m_desktop.opened.size(), 1, kLoadTimeoutMs);
    } else {
        // The page is kept from going there, or the engine gives up on a scheme that only
        // another program could open.
        QTRY_VERIFY_WITH_TIMEOUT(!refused.isEmpty() || loads.contains(QVariantList{false}),
                                 kLoadTimeoutMs);
    }
    // The desktop list is compared in every case, so a refused link that still reached the desktop
    // fails here.
    QCOMPARE(m_desktop.opened,
             handedToDesktop.isEmpty() ? QList<QUrl>() : QList<QUrl>{QUrl(handedToDesktop)});
    QVERIFY(!texts(titles).contains(u"secret"_s));
    if (!opensInView)
        QCOMPARE(view()->url().fileName(), u"start.htm"_s);
}

void TestPageContainment::aLocalPageReadsNoOtherFileAndNoServer()
{
    const QString secret = QUrl::fromLocalFile(writeFile(u"passwd"_s, u"root:x:0:0"_s)).toString();
    const QString remote = m_server.url(u"/data"_s);
    // The file is probed first and the server second, and Promise.all keeps that order, so the
    // title "refused | refused" appears only when both reads fail.
    showLocalPage(uR"(<title>probing</title><script>
function probe(url) {
  return new Promise(function (done) {
    try {
      var request = new XMLHttpRequest();
      request.open("GET", url);
      request.onload = function () { done("read " + request.responseText); };
      request.onerror = function () { done("refused"); };
      request.send();
    } catch (e) { done("refused"); }
  });
}
Promise.all([probe("%1"), probe("%2")]).then(function (results) {
  document.title = results.join(" | ");
});
</script>)"_s.arg(secret, remote),
                  u"refused | refused"_s);
}

void TestPageContainment::aLocalPageCannotGoToAnotherFile()
{
    const QString secret =
        QUrl::fromLocalFile(writeFile(u"secret.htm"_s, u"<title>secret</title>"_s)).toString();
    QSignalSpy titles(m_browser, &IBrowser::TitleChange);
    QSignalSpy refused(page(), &BrowserPage::navigationRefused);
    // setTimeout moves the redirect past the first run of the script, so the title "start" is
    // reported before the navigation is tried.
    showLocalPage(uR"(<title>start</title><script>
setTimeout(function () { location.href = "%1"; }, 0);
</script>)"_s.arg(secret),
                  u"start"_s);
    QTRY_VERIFY_WITH_TIMEOUT(!refused.isEmpty(), kLoadTimeoutMs);
    // The refusal carries the file's URL, so the test knows this navigation is the one that was
    // refused.
    QCOMPARE(refused.constFirst().at(0).toUrl(), QUrl(secret));
    QVERIFY(!texts(titles).contains(u"secret"_s));
    QCOMPARE(view()->url().fileName(), u"start.htm"_s);
}

QIRAVON_WEB_TEST_MAIN(TestPageContainment)

#include "tst_pagecontainment.moc"
