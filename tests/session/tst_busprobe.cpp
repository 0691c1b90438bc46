// The look at the session bus before anything in the process uses it: what listens at the
// address decides whether the program goes on with the bus or as if it had none, and the
// look ends within its bound whatever the other end does.

#include "session/busprobe.h"
#include "session/instanceguard.h"
#include "session/sessionbus.h"
#include "support/privatebus.h"

#include <QLocalServer>
#include <QLocalSocket>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QtTest>
#include <atomic>
#include <future>
#include <thread>

using namespace Qt::StringLiterals;
using namespace qiravon;
using namespace qiravon::test;

namespace {

// What the fake bus does with a connection.
enum class Behaviour
{
    Silent,       // takes it, reads nothing, says nothing
    HangsUp,      // closes it at once
    Rejects,      // turns the EXTERNAL mechanism down, as a bus over TCP does
    NoHelloReply, // authenticates, then never replies to Hello
    Babbles,      // sends a line that never ends
    Gated,        // answers as a bus does once the test opens the gate
};

//! A fake bus on a socket in a temporary folder, served by the test's event loop.
class FakeBus : public QObject
{
    Q_OBJECT
public:
    FakeBus(const QString& path, Behaviour behaviour) : m_behaviour(behaviour)
    {
        connect(&m_server, &QLocalServer::newConnection, this, &FakeBus::onConnection);
        m_server.listen(path);
    }

    void open()
    {
        m_open = true;
        for (QLocalSocket* client : std::as_const(m_clients))
            answer(client);
    }

    QByteArray received;

private:
    void onConnection()
    {
        while (QLocalSocket* client = m_server.nextPendingConnection()) {
            if (m_behaviour == Behaviour::HangsUp) {
                client->abort();
                continue;
            }
            m_clients.append(client);
            if (m_behaviour != Behaviour::Silent)
                connect(client, &QLocalSocket::readyRead, this, [this, client] { answer(client); });
        }
    }

    void answer(QLocalSocket* client)
    {
        received += client->readAll();
        if (!received.contains("\r\n"))
            return;
        const QByteArray ok = "OK 0123456789abcdef0123456789abcdef\r\n";
        switch (m_behaviour) {
        case Behaviour::Rejects:
            client->write("REJECTED DBUS_COOKIE_SHA1 ANONYMOUS\r\n");
            break;
        case Behaviour::NoHelloReply:
            client->write(ok);
            break;
        case Behaviour::Babbles:
            client->write(QByteArray(4096, 'x'));
            break;
        case Behaviour::Gated:
            // The reply to Hello: a method return, little endian, serial 1.
            if (m_open && !m_answered) {
                m_answered = true;
                client->write(ok + QByteArray("l\x02\x01\x01", 4) + QByteArray(12, '\0'));
            }
            break;
        case Behaviour::Silent:
        case Behaviour::HangsUp:
            break;
        }
    }

    QLocalServer m_server;
    QList<QLocalSocket*> m_clients;
    Behaviour m_behaviour;
    bool m_open = false;
    bool m_answered = false;
};

//! probeBus() on a thread, while this one serves the fake bus.
class Look
{
public:
    Look(const QString& address, std::chrono::milliseconds bound)
        : m_answer(
              std::async(std::launch::async, [=] { return probeBus(address.toUtf8(), bound); }))
    {
    }
    [[nodiscard]] bool done() const
    {
        return m_answer.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
    }
    BusAnswer answer() { return m_answer.get(); }

private:
    std::future<BusAnswer> m_answer;
};

// Long enough for any real bus on a loaded machine; the rows that never answer use a short
// one, and their outcome does not depend on it.
constexpr std::chrono::milliseconds kGenerous{20000};
constexpr std::chrono::milliseconds kShort{300};

} // namespace

Q_DECLARE_METATYPE(BusAnswer)
Q_DECLARE_METATYPE(Behaviour)

class BusProbeTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_folder.isValid());
        m_busError = m_bus.start();
    }

    void theAnswerFollowsWhatListens_data()
    {
        QTest::addColumn<Behaviour>("behaviour");
        QTest::addColumn<BusAnswer>("expected");
        QTest::newRow("takes connections and never answers")
            << Behaviour::Silent << BusAnswer::Silent;
        QTest::newRow("hangs up at once") << Behaviour::HangsUp << BusAnswer::Unreachable;
        QTest::newRow("turns EXTERNAL down") << Behaviour::Rejects << BusAnswer::Answered;
        QTest::newRow("authenticates, never replies to Hello")
            << Behaviour::NoHelloReply << BusAnswer::Silent;
        QTest::newRow("a line without end") << Behaviour::Babbles << BusAnswer::Silent;
    }

    void theAnswerFollowsWhatListens()
    {
        QFETCH(Behaviour, behaviour);
        QFETCH(BusAnswer, expected);
        const QString path = m_folder.filePath(u"bus-%1"_s.arg(int(behaviour)));
        FakeBus bus(path, behaviour);
        Look look(u"unix:path="_s + path, expected == BusAnswer::Answered ? kGenerous : kShort);
        QTRY_VERIFY_WITH_TIMEOUT(look.done(), 30000);
        QCOMPARE(look.answer(), expected);
    }

    void addressesAreTakenAsLibdbusTakesThem_data()
    {
        QTest::addColumn<QString>("address"); // "$bus" stands for the private bus's address
        QTest::addColumn<BusAnswer>("expected");
        QTest::newRow("a running bus") << u"$bus"_s << BusAnswer::Answered;
        QTest::newRow("nothing listens")
            << u"unix:path=/nonexistent/bus"_s << BusAnswer::Unreachable;
        QTest::newRow("the next entry when one takes no connection")
            << u"unix:path=/nonexistent/bus;$bus"_s << BusAnswer::Answered;
        QTest::newRow("a kind of address that cannot be tried")
            << u"launchd:env=DBUS_LAUNCHD_SESSION_BUS_SOCKET"_s << BusAnswer::Unchecked;
        QTest::newRow("a TCP port nobody listens on")
            << u"tcp:host=127.0.0.1,port=1"_s << BusAnswer::Unreachable;
        QTest::newRow("a host by name, which would need a resolver")
            << u"tcp:host=bus.example,port=1"_s << BusAnswer::Unreachable;
    }

    void addressesAreTakenAsLibdbusTakesThem()
    {
        QFETCH(QString, address);
        QFETCH(BusAnswer, expected);
        if (address.contains(u"$bus"_s)) {
            if (!m_busError.isEmpty())
                QSKIP(qPrintable(m_busError));
            address.replace(u"$bus"_s, m_bus.address());
        }
        QCOMPARE(probeBus(address.toUtf8(), kGenerous), expected);
    }

    // Taking the connection is not answering, over TCP as over a local socket.
    void aSilentTcpBusIsSilent()
    {
        QTcpServer server;
        QVERIFY(server.listen(QHostAddress::LocalHost));
        const QString port = QString::number(server.serverPort());
        for (const QString& host : {u"127.0.0.1"_s, u"localhost"_s}) {
            QCOMPARE(probeBus(u"tcp:host=%1,port=%2"_s.arg(host, port).toUtf8(), kShort),
                     BusAnswer::Silent);
        }
    }

    void aSlowBusWithinTheBoundIsUsed()
    {
        const QString path = m_folder.filePath(u"slow"_s);
        FakeBus bus(path, Behaviour::Gated);
        Look look(u"unix:path="_s + path, kGenerous);
        QTRY_VERIFY(bus.received.contains("AUTH EXTERNAL"));
        QVERIFY(!look.done());
        bus.open();
        QTRY_VERIFY_WITH_TIMEOUT(look.done(), 30000);
        QCOMPARE(look.answer(), BusAnswer::Answered);
    }

    // Last: it settles this process's session bus for good.
    void aSilentBusLeavesTheProcessToTheLocalLock()
    {
        const QString path = m_folder.filePath(u"silent"_s);
        FakeBus silent(path, Behaviour::Silent);
        const QByteArray address = "unix:path=" + QFile::encodeName(path);
        qputenv("DBUS_SESSION_BUS_ADDRESS", address);

        const SessionBus sessionBus(kShort);
        QCOMPARE(sessionBus.answer(), BusAnswer::Silent);
        QVERIFY(!sessionBus.connection().isConnected());
        // Programs started from here on still see the session's own address.
        QCOMPARE(qgetenv("DBUS_SESSION_BUS_ADDRESS"), address);
        // What Qt's tray, accessibility and theme ask for now fails at once instead of
        // waiting on the silent bus. Asked on a thread that may be left behind if it hangs.
        auto asked = std::make_shared<std::atomic<int>>(-1);
        std::thread([asked] { *asked = QDBusConnection::sessionBus().isConnected(); }).detach();
        QTRY_VERIFY_WITH_TIMEOUT(*asked != -1, 30000);
        QCOMPARE(int(*asked), 0);

        QTemporaryDir runtime;
        InstanceGuard first({runtime.path(), u":5"_s});
        QCOMPARE(first.claim(sessionBus.connection()), InstanceGuard::Claim::First);
        // The first answers on this thread, as it would in its own process.
        auto second = std::async(std::launch::async, [&] {
            return InstanceGuard({runtime.path(), u":5"_s}).claim(sessionBus.connection());
        });
        QTRY_VERIFY_WITH_TIMEOUT(
            second.wait_for(std::chrono::seconds(0)) == std::future_status::ready, 30000);
        QCOMPARE(second.get(), InstanceGuard::Claim::AlreadyRunning);
    }

private:
    QTemporaryDir m_folder;
    PrivateBus m_bus;
    QString m_busError;
};

QTEST_GUILESS_MAIN(BusProbeTest)
#include "tst_busprobe.moc"
