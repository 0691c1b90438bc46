// Where a page may go, how much of its status text reaches the window and how often, and
// when the log says the engine runs unconfined; none of it needs a running engine.

#include "hosted/web/pagepolicy.h"
#include "hosted/web/statusthrottle.h"
#include "hosted/web/webengineenv.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;
using namespace qiravon;

namespace {

// Every message text gathered by captureLog while it is installed as the Qt message handler;
// runningUnconfinedIsLoggedOnce clears it before installing the handler.
QStringList g_log;

// Drops the message type and context and keeps only the text, so a test can count lines by what
// they say.
void captureLog(QtMsgType, const QMessageLogContext&, const QString& message)
{
    g_log.append(message);
}

} // namespace

class TestPagePolicy : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void navigation_data();
    void navigation();
    void onlyWebAddressesGoToTheDesktop_data();
    void onlyWebAddressesGoToTheDesktop();
    void statusTextIsCut_data();
    void statusTextIsCut();
    void aBurstOfStatusTextsEndsOnTheLatest();
    void aQuietStatusTextPassesAtOnce();
    void sandboxIsSeenOff_data();
    void sandboxIsSeenOff();
    void runningUnconfinedIsLoggedOnce();

private:
    // The file tree built in initTestCase; it lives as long as the test object, so every row of
    // navigation sees the same files.
    QTemporaryDir m_dir;
    // The allowed local pages that every navigation row is checked against.
    LocalPages m_local;
};

void TestPagePolicy::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QVERIFY(QDir(m_dir.path()).mkpath(u"data"_s));
    // Opening for writing creates each file empty; QFile closes it when the loop body ends.
    for (const QString& name : {u"data/index.htm"_s, u"data/other.htm"_s, u"passwd"_s}) {
        QFile file(m_dir.filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    // Two links with opposite outcomes: data/link.htm sits beside the allowed page but leads above
    // it to passwd, while start.htm sits outside data but leads to the allowed page. navigation
    // expects the first to be refused and the second allowed, so a link is judged by where it
    // leads, not where it sits.
    QVERIFY(QFile::link(m_dir.filePath(u"passwd"_s), m_dir.filePath(u"data/link.htm"_s)));
    QVERIFY(QFile::link(m_dir.filePath(u"data/index.htm"_s), m_dir.filePath(u"start.htm"_s)));
    // Only this page and the missing one are allowed; other.htm and passwd exist but are not, so a
    // row can tell an allowed file from one that is merely present.
    m_local.allow(m_dir.filePath(u"data/index.htm"_s));
    // A page the program was told to show, which is not there: the engine's error page.
    m_local.allow(m_dir.filePath(u"data/missing.htm"_s));
}

void TestPagePolicy::navigation_data()
{
    QTest::addColumn<QUrl>("url");
    QTest::addColumn<bool>("mainFrame");
    QTest::addColumn<bool>("allowed");

    // Joins a path relative to the temporary folder onto it and makes a local-file URL from the
    // result.
    const auto file = [this](const QString& path) {
        return QUrl::fromLocalFile(m_dir.path() + u'/' + path);
    };
    QUrl withFragment = file(u"data/index.htm"_s);
    withFragment.setFragment(u"top"_s);
    // The dotted tail is set on the path directly, so data/../data/./index.htm names the allowed
    // page only once its dot segments are resolved.
    QUrl viaDots = QUrl::fromLocalFile(m_dir.path());
    viaDots.setPath(viaDots.path() + u"/data/../data/./index.htm"_s);
    // The same path as the allowed page, but with a host, so it names a file on another machine.
    QUrl onAHost = file(u"data/index.htm"_s);
    onAHost.setHost(u"example.org"_s);

    // Columns are the address, whether it opens in the top-level frame, and the expected answer.
    // http and https with a host pass in either frame. Other schemes are refused in the window,
    // while a frame may also take data: and about:blank.
    QTest::newRow("http") << QUrl(u"http://radio.example.org/#1"_s) << true << true;
    QTest::newRow("https in a frame") << QUrl(u"https://player.example.org/"_s) << false << true;
    QTest::newRow("http without a host") << QUrl(u"http:///"_s) << true << false;
    QTest::newRow("ssh") << QUrl(u"ssh://attacker@127.0.0.1/"_s) << true << false;
    QTest::newRow("mailto") << QUrl(u"mailto:someone@example.org"_s) << true << false;
    QTest::newRow("ftp") << QUrl(u"ftp://127.0.0.1/"_s) << true << false;
    QTest::newRow("qrc") << QUrl(u"qrc:/images/skin.png"_s) << true << false;
    QTest::newRow("view-source") << QUrl(u"view-source:http://example.org/"_s) << true << false;
    QTest::newRow("data in the window") << QUrl(u"data:text/html,x"_s) << true << false;
    QTest::newRow("data in a frame") << QUrl(u"data:text/html,x"_s) << false << true;
    QTest::newRow("about:blank in a frame") << QUrl(u"about:blank"_s) << false << true;
    QTest::newRow("ssh in a frame") << QUrl(u"ssh://127.0.0.1/"_s) << false << false;
    // A local file passes only when it resolves to an allowed page, whether by a fragment, dot
    // segments or a link; being a frame does not change that.
    QTest::newRow("the shown page") << file(u"data/index.htm"_s) << true << true;
    QTest::newRow("the shown page, fragment") << withFragment << true << true;
    QTest::newRow("the shown page through ..") << viaDots << true << true;
    QTest::newRow("the shown page through a link") << file(u"start.htm"_s) << true << true;
    QTest::newRow("the shown page in a frame") << file(u"data/index.htm"_s) << false << true;
    // Passes because it was allowed, although no such file exists.
    QTest::newRow("the missing page") << file(u"data/missing.htm"_s) << true << true;
    QTest::newRow("its neighbour") << file(u"data/other.htm"_s) << true << false;
    QTest::newRow("a file above it") << file(u"passwd"_s) << true << false;
    QTest::newRow("a file above it, through ..") << file(u"data/../passwd"_s) << true << false;
    QTest::newRow("a link to a file above") << file(u"data/link.htm"_s) << true << false;
    QTest::newRow("a file in a frame") << file(u"passwd"_s) << false << false;
    QTest::newRow("another machine's file") << onAHost << true << false;
    // The folder that holds the allowed page is refused like any other path that is not allowed.
    QTest::newRow("the folder") << file(u"data"_s) << true << false;
}

void TestPagePolicy::navigation()
{
    QFETCH(QUrl, url);
    QFETCH(bool, mainFrame);
    QFETCH(bool, allowed);
    QCOMPARE(mayNavigate(url, mainFrame, m_local), allowed);
}

void TestPagePolicy::onlyWebAddressesGoToTheDesktop_data()
{
    QTest::addColumn<QUrl>("url");
    QTest::addColumn<bool>("web");
    QTest::newRow("http") << QUrl(u"http://example.org/"_s) << true;
    // An upper-case scheme with a query and a fragment still counts as a web address.
    QTest::newRow("HTTPS") << QUrl(u"HTTPS://example.org/a?b#c"_s) << true;
    // A single slash after the scheme leaves the URL with no host, so it is refused.
    QTest::newRow("no host") << QUrl(u"https:/etc/passwd"_s) << false;
    QTest::newRow("file") << QUrl(u"file:///etc/passwd"_s) << false;
    QTest::newRow("ssh") << QUrl(u"ssh://attacker@127.0.0.1/"_s) << false;
    QTest::newRow("javascript") << QUrl(u"javascript:alert(1)"_s) << false;
    // Has a host but no scheme, and is refused.
    QTest::newRow("relative") << QUrl(u"//example.org/"_s) << false;
}

void TestPagePolicy::onlyWebAddressesGoToTheDesktop()
{
    QFETCH(QUrl, url);
    QFETCH(bool, web);
    QCOMPARE(isWebAddress(url), web);
}

void TestPagePolicy::statusTextIsCut_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown");
    // With N = kMaxStatusChars, N characters come back whole, and N+1 come back as the first N
    // followed by the ellipsis.
    const QString full(kMaxStatusChars, u'x');
    const QString ellipsis(QChar(0x2026));
    QTest::newRow("empty") << QString() << QString();
    QTest::newRow("at the cap") << full << full;
    QTest::newRow("one past") << full + u'y' << full + ellipsis;
    // A character outside the BMP across the cut goes whole or not at all.
    const QString beforeCut(kMaxStatusChars - 1, u'x');
    QTest::newRow("pair across the cut")
        << beforeCut + u"\U0001F4FB"_s + u'z' << beforeCut + ellipsis;
    // Here the pair takes positions N-2 and N-1 and ends at the cut, so it stays and only the 'z'
    // gives way to the ellipsis.
    QTest::newRow("pair before the cut")
        << QString(kMaxStatusChars - 2, u'x') + u"\U0001F4FB"_s + u'z'
        << QString(kMaxStatusChars - 2, u'x') + u"\U0001F4FB"_s + ellipsis;
}

void TestPagePolicy::statusTextIsCut()
{
    QFETCH(QString, text);
    QFETCH(QString, shown);
    QCOMPARE(cappedStatusText(text), shown);
}

void TestPagePolicy::aBurstOfStatusTextsEndsOnTheLatest()
{
    StatusThrottle throttle(std::chrono::milliseconds(20));
    QSignalSpy passed(&throttle, &StatusThrottle::passed);
    for (int i = 0; i < 1000; ++i)
        throttle.offer(QString::number(i));
    // The loop never returns to the event loop, so no timer can fire inside it. Only "0" has
    // passed, and one text is held.
    QCOMPARE(passed.size(), 1);
    QVERIFY(throttle.holding());
    // Spins the event loop until the 20 ms interval runs out and the held text goes out.
    QTRY_VERIFY(!throttle.holding());
    QCOMPARE(passed.size(), 2);
    QCOMPARE(passed.at(0).at(0).toString(), u"0"_s);
    // Each offer replaced the held text, so texts 1 to 998 never came out.
    QCOMPARE(passed.at(1).at(0).toString(), u"999"_s);
}

void TestPagePolicy::aQuietStatusTextPassesAtOnce()
{
    StatusThrottle throttle(std::chrono::milliseconds(20));
    QSignalSpy passed(&throttle, &StatusThrottle::passed);
    throttle.offer(u"a"_s);
    throttle.offer(u"b"_s);
    // "a" passes at once. "b" comes within the interval and is held, so the count reaches 2 only
    // after the event loop lets the interval end.
    QTRY_COMPARE(passed.size(), 2);
    // Once the interval after the held text has run out with nothing held, the next text is
    // not held back.
    QTRY_VERIFY(throttle.resting());
    QVERIFY(!throttle.holding());
    throttle.offer(u"c"_s);
    // Compared without waiting: a text offered while the throttle rests is emitted inside offer
    // itself.
    QCOMPARE(passed.size(), 3);
    QCOMPARE(passed.at(2).at(0).toString(), u"c"_s);
}

void TestPagePolicy::sandboxIsSeenOff_data()
{
    QTest::addColumn<QByteArray>("disable");
    QTest::addColumn<QByteArray>("flags");
    QTest::addColumn<bool>("off");
    QTest::newRow("nothing set") << QByteArray() << QByteArray() << false;
    // Setting the disabling variable is enough, whatever the flags hold.
    QTest::newRow("disabled") << QByteArray("1") << QByteArray() << true;
    QTest::newRow("flag") << QByteArray() << QByteArray("--disable-gpu --no-sandbox") << true;
    QTest::newRow("other flags") << QByteArray() << QByteArray("--disable-gpu") << false;
    // --no-sandbox must match as a whole flag, so a longer flag that begins with it does not
    // count.
    QTest::newRow("a longer flag") << QByteArray() << QByteArray("--no-sandbox-x") << false;
}

void TestPagePolicy::sandboxIsSeenOff()
{
    QFETCH(QByteArray, disable);
    QFETCH(QByteArray, flags);
    QFETCH(bool, off);
    // Both variables are process-wide. They are saved here and put back before the QCOMPARE, which
    // returns early on failure, so one row's values never reach the next row or later tests.
    const QByteArray savedDisable = qgetenv("QTWEBENGINE_DISABLE_SANDBOX");
    const QByteArray savedFlags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
    // Recorded apart from the value, so a variable that was unset becomes unset again rather than
    // set to an empty value.
    const bool hadDisable = qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX");
    // A null column means the row has the variable unset, which is not the same as set to an empty
    // value.
    disable.isNull() ? qunsetenv("QTWEBENGINE_DISABLE_SANDBOX")
                     : qputenv("QTWEBENGINE_DISABLE_SANDBOX", disable);
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", flags);
    const bool seen = webEngineSandboxDisabled();
    hadDisable ? qputenv("QTWEBENGINE_DISABLE_SANDBOX", savedDisable)
               : qunsetenv("QTWEBENGINE_DISABLE_SANDBOX");
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", savedFlags);
    QCOMPARE(seen, off);
}

void TestPagePolicy::runningUnconfinedIsLoggedOnce()
{
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    g_log.clear();
    // The previous handler is put back before the check, so only messages from the two calls are
    // gathered.
    const QtMessageHandler previous = qInstallMessageHandler(captureLog);
    noteWebEngineSandbox();
    // The second call must add no matching line.
    noteWebEngineSandbox();
    qInstallMessageHandler(previous);
    // Counts only the lines containing the phrase, so other messages in g_log do not affect the
    // result.
    QCOMPARE(g_log.filter(u"without its sandbox"_s).size(), 1);
}

// Runs the tests under a QCoreApplication, without a GUI.
QTEST_GUILESS_MAIN(TestPagePolicy)
#include "tst_pagepolicy.moc"
