// Two real starts of the program on one display: the second brings back the first one's
// hidden window and ends with status 0, having read no catalogue and started no GStreamer;
// over a private session bus, without any bus, and with a bus that does not work. A second
// start while the first is stopped says so and fails.

#include "support/privatebus.h"
#include "support/realprogram.h"

#include <QDBusMessage>
#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTemporaryDir>
#include <QtTest>
#include <csignal>

using namespace Qt::StringLiterals;
using namespace qiravon::test;

namespace {

// The close button stands at the window's top right, 10 x 31 pixels from (720, 0).
const QPoint kCloseButton(725, 15);

// What stands at the session bus address the program is given.
enum class Bus
{
    Private, // a bus daemon of the test's own
    None,    // no address at all
    Silent,  // a socket that takes connections and never answers
    HangsUp, // a socket that closes every connection at once
};

QStringList visibleWindowsOfClass(const QString& cls)
{
    return runTool(u"xdotool"_s, {u"search"_s, u"--onlyvisible"_s, u"--class"_s, cls})
        .split(u'\n', Qt::SkipEmptyParts);
}

} // namespace

Q_DECLARE_METATYPE(Bus)

class InstanceXvfbTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        if (const QString missing = missingDesktopTool(); !missing.isEmpty())
            QSKIP(qPrintable(u"needs %1"_s.arg(missing)));
        QVERIFY(m_folder.isValid());
        // A copy without a catalogue beside it or in a share folder above: if the second
        // start went on to load the window, it would stop at the missing file.
        m_secondProgram = m_folder.filePath(u"bare/bin/qiravon"_s);
        QVERIFY(QDir().mkpath(m_folder.filePath(u"bare/bin"_s)));
        QVERIFY(QFile::copy(QStringLiteral(QIRAVON_EXE), m_secondProgram));
        const QString busError = m_bus.start();
        QVERIFY2(busError.isEmpty(), qPrintable(busError));
        QVERIFY(m_silentBus.listen(m_folder.filePath(u"silent-bus"_s)));
        QVERIFY(m_hangingUpBus.listen(m_folder.filePath(u"hanging-up-bus"_s)));
        connect(&m_hangingUpBus, &QLocalServer::newConnection, this, [this] {
            while (QLocalSocket* client = m_hangingUpBus.nextPendingConnection())
                client->abort();
        });
        m_desktop = startDesktop();
        QVERIFY2(!m_desktop.empty(), "openbox or trayer did not come up");
    }

    void cleanupTestCase()
    {
        for (auto& p : m_desktop)
            endProgram(p.get());
    }

    void cleanup() { endProgram(m_first.get()); }

    void aSecondStartRaisesTheFirstAndEnds_data()
    {
        QTest::addColumn<Bus>("kind");
        QTest::newRow("session bus") << Bus::Private;
        QTest::newRow("no session bus") << Bus::None;
        QTest::newRow("a bus that never answers") << Bus::Silent;
        QTest::newRow("a bus that hangs up") << Bus::HangsUp;
    }

    void aSecondStartRaisesTheFirstAndEnds()
    {
        QFETCH(Bus, kind);
        const bool withBus = kind == Bus::Private;
        const QString bus = busAddress(kind);
        const QString window = startFirst(runtimeFolder(u"first"_s), bus);
        QVERIFY2(!window.isEmpty(), "no window came up");
        clickAt(windowGeometry(window).topLeft() + kCloseButton, 1);
        QVERIFY2(waitUntil([&] { return !isViewable(window); }, kProgramStepTimeoutMs),
                 "the close button did not hide the window");

        // With the bus, a runtime folder of its own: only the bus can tell it of the first.
        QProcessEnvironment env =
            programEnvironment(runtimeFolder(withBus ? u"second"_s : u"first"_s), bus);
        const QString registry = m_folder.filePath(u"second-registry.bin"_s);
        env.insert(u"GST_REGISTRY"_s, registry);
        auto second = startProgram(m_secondProgram, env);
        QVERIFY2(second->waitForFinished(kProgramStepTimeoutMs), "the second start did not end");
        QCOMPARE(second->exitStatus(), QProcess::NormalExit);
        QCOMPARE(second->exitCode(), 0);
        QVERIFY2(!QFile::exists(registry), "the second start initialised GStreamer");

        QVERIFY2(waitUntil([&] { return isViewable(window); }, kProgramStepTimeoutMs),
                 "the first window did not come back");
        QCOMPARE(qiravonMainWindows(), QStringList{window});

        if (withBus) {
            // The desktop's media controls end it as the tray menu's exit does.
            QDBusConnection client = m_bus.connect(u"client"_s);
            const QDBusMessage quit = QDBusMessage::createMethodCall(
                u"org.mpris.MediaPlayer2.qiravon"_s, u"/org/mpris/MediaPlayer2"_s,
                u"org.mpris.MediaPlayer2"_s, u"Quit"_s);
            QCOMPARE(client.call(quit).type(), QDBusMessage::ReplyMessage);
            QVERIFY2(m_first->waitForFinished(kProgramStepTimeoutMs), "Quit did not end it");
            QCOMPARE(m_first->exitCode(), 0);
        } else if (kind == Bus::Silent) {
            // Nothing in the process may be left waiting on the bus when it ends.
            quitFromTray();
            QVERIFY2(m_first->waitForFinished(kProgramStepTimeoutMs), "退出 did not end it");
            QCOMPARE(m_first->exitCode(), 0);
        }
    }

    void aStoppedPlayerIsReportedNotRaised_data()
    {
        QTest::addColumn<Bus>("kind");
        QTest::newRow("session bus") << Bus::Private;
        QTest::newRow("no session bus") << Bus::None;
    }

    void aStoppedPlayerIsReportedNotRaised()
    {
        QFETCH(Bus, kind);
        const QString bus = busAddress(kind);
        QVERIFY(!startFirst(runtimeFolder(u"first"_s), bus).isEmpty());
        const auto pid = static_cast<pid_t>(m_first->processId());
        QCOMPARE(::kill(pid, SIGSTOP), 0);
        const auto resume = qScopeGuard([pid] { ::kill(pid, SIGCONT); });

        QProcess second;
        second.setProcessEnvironment(programEnvironment(
            runtimeFolder(kind == Bus::Private ? u"second"_s : u"first"_s), bus));
        second.start(m_secondProgram, {});
        QVERIFY2(second.waitForFinished(kProgramStepTimeoutMs), "the second start did not end");
        const QString said = QString::fromUtf8(second.readAllStandardError());
        QCOMPARE(second.exitStatus(), QProcess::NormalExit);
        QVERIFY2(said.contains(u"正在运行的 Qiravon 没有响应"_s), qPrintable(said));
        QCOMPARE(second.exitCode(), 1);
    }

    void aKilledPlayerDoesNotKeepTheNextFromStarting()
    {
        const QString folder = runtimeFolder(u"killed"_s);
        QVERIFY(!startFirst(folder, {}).isEmpty());
        m_first->kill();
        QVERIFY(m_first->waitForFinished(kProgramStepTimeoutMs));
        QVERIFY2(!startFirst(folder, {}).isEmpty(), "no window after a killed player");
    }

private:
    QString busAddress(Bus kind) const
    {
        switch (kind) {
        case Bus::Private:
            return m_bus.address();
        case Bus::None:
            break;
        case Bus::Silent:
            return u"unix:path="_s + m_silentBus.fullServerName();
        case Bus::HangsUp:
            return u"unix:path="_s + m_hangingUpBus.fullServerName();
        }
        return {};
    }

    // "退出", the tray menu's last item, at its bottom.
    void quitFromTray()
    {
        const QString trayHost = visibleWindowsOfClass(u"trayer"_s).value(0);
        QVERIFY2(!trayHost.isEmpty(), "no tray host");
        const QStringList before = visibleWindowsOfClass(u"qiravon"_s);
        clickAt(windowGeometry(trayHost).center(), 3);
        QString menu;
        QVERIFY2(waitUntil(
                     [&] {
                         for (const QString& w : visibleWindowsOfClass(u"qiravon"_s)) {
                             if (!before.contains(w))
                                 menu = w;
                         }
                         return !menu.isEmpty();
                     },
                     kProgramStepTimeoutMs),
                 "the right button opened no menu");
        const QRect area = windowGeometry(menu);
        clickAt(QPoint(area.center().x(), area.bottom() - 8), 1);
    }

    QString runtimeFolder(const QString& name)
    {
        const QString path = m_folder.filePath(name);
        QDir().mkpath(path);
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return path;
    }

    QString startFirst(const QString& folder, const QString& bus)
    {
        endProgram(m_first.get());
        m_first = startProgram(QStringLiteral(QIRAVON_EXE), programEnvironment(folder, bus));
        return waitForMainWindow();
    }

    QTemporaryDir m_folder;
    QString m_secondProgram;
    PrivateBus m_bus;
    QLocalServer m_silentBus;
    QLocalServer m_hangingUpBus;
    std::vector<std::unique_ptr<QProcess>> m_desktop;
    std::unique_ptr<QProcess> m_first;
};

QTEST_GUILESS_MAIN(InstanceXvfbTest)
#include "tst_instance_xvfb.moc"
