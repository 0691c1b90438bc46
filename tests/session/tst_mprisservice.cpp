// The media controls on a real session bus of the test's own, seen by a second connection as
// a desktop's media widget sees them: names, properties, methods and PropertiesChanged.

#include "session/fakecontrols.h"
#include "session/mprisservice.h"
#include "session/mprisvalues.h"
#include "support/privatebus.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QtTest>
#include <cmath>
#include <optional>

using namespace Qt::StringLiterals;
using namespace qiravon;
using namespace qiravon::test;

namespace {

//! Collects the PropertiesChanged signals the client receives.
class ChangeLog : public QObject
{
    Q_OBJECT
public:
    // One map per PropertiesChanged signal on the player interface, in the order the signals
    // arrived, each holding only the properties that signal named.
    QList<QVariantMap> changes;

public Q_SLOTS:
    // The parameters follow PropertiesChanged's own arguments; the list of invalidated names is
    // ignored, and changes on other interfaces are not logged, so root-interface signals do not
    // affect the counts.
    void record(const QString& interface, const QVariantMap& changed, const QStringList&)
    {
        if (interface == mpris::kPlayerInterface)
            changes.append(changed);
    }
};

} // namespace

// Each test function runs against a fresh FakeControls and MprisService placed on the "service"
// connection, while the separate "client" connection calls across the private bus as a desktop
// widget would. Both connections live on this thread, so every blocking call must keep the event
// loop running for the service to answer.
class MprisServiceTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // QSKIP here skips every test in the class when the private bus cannot be started.
    void initTestCase()
    {
        const QString error = m_bus.start();
        if (!error.isEmpty())
            QSKIP(qPrintable(error));
        // The connections are held in optionals, so they exist only once the bus has started.
        m_client.emplace(m_bus.connect(u"client"_s));
        QVERIFY(m_client->isConnected());
        m_serviceBus.emplace(m_bus.connect(u"service"_s));
    }

    void init()
    {
        // A new object each time on one connection, which keeps the name between tests.
        m_controls = std::make_unique<FakeControls>();
        // The service is built on a reference to the controls, so the controls have to be created
        // first and outlive it.
        m_service = std::make_unique<MprisService>(*m_controls);
        // The first registration on the connection receives the well-known name itself; a later
        // one would get an instance name, as aTakenNameLeavesAnInstanceName shows.
        QCOMPARE(m_service->registerOn(*m_serviceBus), mpris::kServiceName);
    }

    void cleanup()
    {
        // The service is reset before the controls, so it never holds a reference to controls that
        // are already destroyed.
        m_service.reset();
        m_controls.reset();
    }

    void rootTellsWhoThePlayerIs()
    {
        const QVariantMap all = getAll(mpris::kRootInterface);
        QCOMPARE(all.value(u"Identity"_s), QVariant(u"Qiravon"_s));
        QCOMPARE(all.value(u"DesktopEntry"_s), QVariant(u"qiravon"_s));
        for (const char* yes : {"CanQuit", "CanRaise"})
            QCOMPARE(all.value(QLatin1String(yes)), QVariant(true));
        QCOMPARE(all.value(u"HasTrackList"_s), QVariant(false));
        // These two lists are checked only for being present, not for their contents.
        QVERIFY(all.contains(u"SupportedUriSchemes"_s) && all.contains(u"SupportedMimeTypes"_s));
    }

    void methodsReachTheControls_data()
    {
        QTest::addColumn<QString>("interface");
        QTest::addColumn<QString>("method");
        // playing is the state the controls report before the call; calls is what the controls
        // must have recorded afterwards.
        QTest::addColumn<bool>("playing");
        QTest::addColumn<QStringList>("calls");
        const QString root = mpris::kRootInterface;
        const QString player = mpris::kPlayerInterface;
        QTest::newRow("Raise") << root << u"Raise"_s << false << QStringList{u"raise"_s};
        // Quit is acted on only after the reply has gone out, which is why the test processes
        // events before comparing.
        QTest::newRow("Quit, after the reply")
            << root << u"Quit"_s << false << QStringList{u"quit"_s};
        QTest::newRow("Play when stopped")
            << player << u"Play"_s << false << QStringList{u"play"_s};
        // Play while already playing and Pause while stopped do nothing, and Pause maps to a stop
        // call.
        QTest::newRow("Play when playing") << player << u"Play"_s << true << QStringList{};
        QTest::newRow("PlayPause when stopped")
            << player << u"PlayPause"_s << false << QStringList{u"play"_s};
        QTest::newRow("PlayPause when playing")
            << player << u"PlayPause"_s << true << QStringList{u"stop"_s};
        QTest::newRow("Pause when playing")
            << player << u"Pause"_s << true << QStringList{u"stop"_s};
        QTest::newRow("Pause when stopped") << player << u"Pause"_s << false << QStringList{};
        QTest::newRow("Stop") << player << u"Stop"_s << true << QStringList{u"stop"_s};
        QTest::newRow("Next") << player << u"Next"_s << true << QStringList{u"next"_s};
        QTest::newRow("Previous") << player << u"Previous"_s << true << QStringList{u"previous"_s};
    }

    void methodsReachTheControls()
    {
        QFETCH(QString, interface);
        QFETCH(QString, method);
        QFETCH(bool, playing);
        QFETCH(QStringList, calls);
        m_controls->playing = playing;
        // BlockWithGui runs this thread's event loop while waiting, which lets the service on the
        // same thread receive the call and reply.
        const QDBusMessage reply = call(interface, method);
        QCOMPARE(reply.type(), QDBusMessage::ReplyMessage);
        // Lets work queued for after the reply, such as Quit, reach the controls before the calls
        // are compared.
        QCoreApplication::processEvents();
        QCOMPARE(m_controls->calls, calls);
    }

    void playerReportsTheControlsState()
    {
        m_controls->playing = true;
        // The station name is sent as the album and the programme as the title, as the metadata
        // checks below confirm.
        m_controls->now = {3, u"中国之声"_s, u"新闻"_s, u"http://127.0.0.1/cnr"_s};
        m_controls->level = 37;
        const QVariantMap all = getAll(mpris::kPlayerInterface);
        QCOMPARE(all.value(u"PlaybackStatus"_s), QVariant(u"Playing"_s));
        // The control level is a 0–100 value mapped onto 0.0–1.0: 37 is read back as 0.37.
        QCOMPARE(all.value(u"Volume"_s).toDouble(), 0.37);
        QCOMPARE(all.value(u"CanGoNext"_s), QVariant(true));
        QCOMPARE(all.value(u"CanGoPrevious"_s), QVariant(false));
        QCOMPARE(all.value(u"CanSeek"_s), QVariant(false));
        // CanPause is true even though Pause only stops playback.
        QCOMPARE(all.value(u"CanPause"_s), QVariant(true));
        const auto metadata = qdbus_cast<QVariantMap>(all.value(u"Metadata"_s));
        QCOMPARE(metadata.value(u"xesam:title"_s), QVariant(u"新闻"_s));
        QCOMPARE(metadata.value(u"xesam:album"_s), QVariant(u"中国之声"_s));
        // Desktops index tracks by it: it must arrive as an object path, not as a string.
        QCOMPARE(metadata.value(u"mpris:trackid"_s).metaType(),
                 QMetaType::fromType<QDBusObjectPath>());
    }

    void volumeWritesReachTheSlider_data()
    {
        QTest::addColumn<double>("written");
        QTest::addColumn<QStringList>("calls");
        // The value is scaled by 100 and clamped to 0–100: 0.5 gives 50, -0.4 gives 0, and 1.5
        // gives 100.
        QTest::newRow("half") << 0.5 << QStringList{u"volume 50"_s};
        QTest::newRow("below silence") << -0.4 << QStringList{u"volume 0"_s};
        QTest::newRow("above full") << 1.5 << QStringList{u"volume 100"_s};
        // NaN is not turned into any level; the write is still answered without error, but no call
        // is made.
        QTest::newRow("not a number") << std::nan("") << QStringList{};
    }

    void volumeWritesReachTheSlider()
    {
        QFETCH(double, written);
        QFETCH(QStringList, calls);
        QDBusMessage set =
            QDBusMessage::createMethodCall(mpris::kServiceName, mpris::kObjectPath,
                                           u"org.freedesktop.DBus.Properties"_s, u"Set"_s);
        // The value is wrapped in a QDBusVariant, so on the wire it is a variant holding a double,
        // which is what Set expects.
        set << mpris::kPlayerInterface << u"Volume"_s << QVariant::fromValue(QDBusVariant(written));
        QCOMPARE(m_client->call(set, QDBus::BlockWithGui).type(), QDBusMessage::ReplyMessage);
        QCOMPARE(m_controls->calls, calls);
    }

    // The interfaces give each property one D-Bus type; a value of another type is refused
    // as a whole instead of being read as a number.
    void onlyAValueOfThePropertysOwnTypeIsWritten_data()
    {
        QTest::addColumn<QString>("interface");
        QTest::addColumn<QString>("property");
        QTest::addColumn<QVariant>("written");
        // Each row name is the D-Bus signature of the value that is sent.
        QTest::addColumn<QString>("error"); // empty when the write is taken
        QTest::addColumn<QStringList>("calls");
        const QString player = mpris::kPlayerInterface;
        const QString invalid = u"org.freedesktop.DBus.Error.InvalidArgs"_s;
        const QStringList none;
        QTest::newRow("d") << player << u"Volume"_s << QVariant(0.3) << QString()
                           << QStringList{u"volume 30"_s};
        // An empty interface name is accepted, and the property is found by its name alone.
        QTest::newRow("d, no interface named") << QString() << u"Volume"_s << QVariant(0.5)
                                               << QString() << QStringList{u"volume 50"_s};
        QTest::newRow("s") << player << u"Volume"_s << QVariant(u"0.3"_s) << invalid << none;
        QTest::newRow("b") << player << u"Volume"_s << QVariant(true) << invalid << none;
        QTest::newRow("y") << player << u"Volume"_s << QVariant::fromValue(uchar(1)) << invalid
                           << none;
        QTest::newRow("n") << player << u"Volume"_s << QVariant::fromValue(short(1)) << invalid
                           << none;
        QTest::newRow("q") << player << u"Volume"_s << QVariant::fromValue(ushort(1)) << invalid
                           << none;
        QTest::newRow("i") << player << u"Volume"_s << QVariant(1) << invalid << none;
        QTest::newRow("u") << player << u"Volume"_s << QVariant(1U) << invalid << none;
        QTest::newRow("x") << player << u"Volume"_s << QVariant(qlonglong(1)) << invalid << none;
        QTest::newRow("t") << player << u"Volume"_s << QVariant(qulonglong(1)) << invalid << none;
        // Here the wrapping below adds a second layer, so a variant inside a variant arrives, and
        // it is refused rather than unwrapped.
        QTest::newRow("v holding d")
            << player << u"Volume"_s << QVariant::fromValue(QDBusVariant(0.3)) << invalid << none;
        QTest::newRow("as") << player << u"Volume"_s << QVariant(QStringList{u"0.3"_s}) << invalid
                            << none;
        QTest::newRow("Rate as s") << player << u"Rate"_s << QVariant(u"1"_s) << invalid << none;
        // Rate as a double is accepted without error but reaches no control.
        QTest::newRow("Rate as d") << player << u"Rate"_s << QVariant(1.0) << QString() << none;
        QTest::newRow("a read-only property")
            << player << u"CanPlay"_s << QVariant(false)
            << u"org.freedesktop.DBus.Error.PropertyReadOnly"_s << none;
        QTest::newRow("no such property")
            << player << u"Loudness"_s << QVariant(0.3)
            << u"org.freedesktop.DBus.Error.UnknownProperty"_s << none;
        QTest::newRow("no such interface")
            << u"org.example.Nothing"_s << u"Volume"_s << QVariant(0.3)
            << u"org.freedesktop.DBus.Error.UnknownInterface"_s << none;
    }

    void onlyAValueOfThePropertysOwnTypeIsWritten()
    {
        QFETCH(QString, interface);
        QFETCH(QString, property);
        QFETCH(QVariant, written);
        QFETCH(QString, error);
        QFETCH(QStringList, calls);
        // Sets a known level, so a refused write can be shown below to have left Volume at 0.7.
        m_controls->level = 70;
        QDBusMessage set =
            QDBusMessage::createMethodCall(mpris::kServiceName, mpris::kObjectPath,
                                           u"org.freedesktop.DBus.Properties"_s, u"Set"_s);
        set << interface << property << QVariant::fromValue(QDBusVariant(written));
        const QDBusMessage reply = m_client->call(set, QDBus::BlockWithGui);
        QCOMPARE(reply.errorName(), error);
        QCOMPARE(m_controls->calls, calls);
        // After any refused write, reading Volume back proves the earlier level of 70 was not
        // touched.
        if (!error.isEmpty())
            QCOMPARE(getAll(mpris::kPlayerInterface).value(u"Volume"_s).toDouble(), 0.7);
    }

    void introspectionListsThePropertiesInterfaceOnce()
    {
        const QDBusMessage reply =
            m_client->call(QDBusMessage::createMethodCall(mpris::kServiceName, mpris::kObjectPath,
                                                          u"org.freedesktop.DBus.Introspectable"_s,
                                                          u"Introspect"_s),
                           QDBus::BlockWithGui);
        QCOMPARE(reply.type(), QDBusMessage::ReplyMessage);
        const QString xml = reply.arguments().value(0).toString();
        // Exactly one Properties interface in the XML; a second copy would mean it was declared
        // twice for the object.
        QCOMPARE(xml.count(u"<interface name=\"org.freedesktop.DBus.Properties\""_s), 1);
        // Volume has to be advertised as a writable double, the only type the write tests accept.
        QVERIFY(xml.contains(u"<property name=\"Volume\" type=\"d\" access=\"readwrite\""_s));
    }

    void changesAreAnnouncedOnceEachAndOnlyWhenReal()
    {
        ChangeLog log;
        QVERIFY(m_client->connect(mpris::kServiceName, mpris::kObjectPath,
                                  u"org.freedesktop.DBus.Properties"_s, u"PropertiesChanged"_s,
                                  &log, SLOT(record(QString, QVariantMap, QStringList))));
        getAll(mpris::kRootInterface); // the match is in place once this returns
        // Several changes in one turn of the event loop, as a drag makes them: one signal
        // with the last values.
        m_controls->playing = true;
        // Three changed() hints in one turn of the event loop; the single signal carries the last
        // level, 40, sent as 0.4.
        for (const int level : {80, 60, 40}) {
            m_controls->level = level;
            Q_EMIT m_controls->changed();
        }
        QTRY_COMPARE(log.changes.size(), 1);
        QCOMPARE(log.changes.at(0),
                 (QVariantMap{{u"PlaybackStatus"_s, u"Playing"_s}, {u"Volume"_s, 0.4}}));
        // A hint with nothing changed says nothing: the next signal is the next real change.
        Q_EMIT m_controls->changed();
        QCoreApplication::processEvents();
        // Only the track and hasNext change here, so the second signal holds just CanGoNext and
        // Metadata.
        m_controls->now = {1, u"Station"_s, {}, u"http://127.0.0.1/s"_s};
        m_controls->hasNext = false;
        Q_EMIT m_controls->changed();
        QTRY_COMPARE(log.changes.size(), 2);
        const QVariantMap second = log.changes.at(1);
        // QVariantMap keeps its keys sorted, so this comparison does not depend on the order the
        // service inserted them.
        QCOMPARE(second.keys(), (QStringList{u"CanGoNext"_s, u"Metadata"_s}));
        QCOMPARE(qdbus_cast<QVariantMap>(second.value(u"Metadata"_s)).value(u"xesam:title"_s),
                 QVariant(u"Station"_s));
    }

    void aTakenNameLeavesAnInstanceName()
    {
        FakeControls other;
        MprisService second(other);
        // Registered on a connection of its own while the first service still holds the well-known
        // name, it falls back to a name ending in ".instance" and this process's pid.
        const QString name = second.registerOn(m_bus.connect(u"second"_s));
        QCOMPARE(name, mpris::kServiceName + u".instance"_s +
                           QString::number(QCoreApplication::applicationPid()));
        QDBusMessage raise = QDBusMessage::createMethodCall(name, mpris::kObjectPath,
                                                            mpris::kRootInterface, u"Raise"_s);
        // Raise sent to the instance name reaches only the second service's controls; the test's
        // usual controls stay untouched.
        QCOMPARE(m_client->call(raise, QDBus::BlockWithGui).type(), QDBusMessage::ReplyMessage);
        QCOMPARE(other.calls, QStringList{u"raise"_s});
        QVERIFY(m_controls->calls.isEmpty());
    }

private:
    QDBusMessage call(const QString& interface, const QString& method)
    {
        const QDBusMessage message = QDBusMessage::createMethodCall(
            mpris::kServiceName, mpris::kObjectPath, interface, method);
        // BlockWithGui keeps the event loop running, so the service on this thread can answer
        // while the call waits.
        return m_client->call(message, QDBus::BlockWithGui);
    }

    QVariantMap getAll(const QString& interface)
    {
        QDBusMessage message =
            QDBusMessage::createMethodCall(mpris::kServiceName, mpris::kObjectPath,
                                           u"org.freedesktop.DBus.Properties"_s, u"GetAll"_s);
        message << interface;
        const QDBusMessage reply = m_client->call(message, QDBus::BlockWithGui);
        // An error reply or an empty reply gives an empty map, so a failed call surfaces as failed
        // value checks.
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
            return {};
        // The a{sv} reply argument arrives as a QDBusArgument and has to be cast to a map.
        return qdbus_cast<QVariantMap>(reply.arguments().constFirst());
    }

    // Members are destroyed in reverse order of declaration: the service and controls go first,
    // then the two connections, and the bus last.
    PrivateBus m_bus;
    std::optional<QDBusConnection> m_client;
    std::optional<QDBusConnection> m_serviceBus;
    std::unique_ptr<FakeControls> m_controls;
    std::unique_ptr<MprisService> m_service;
};

// Runs the test without a GUI application; the blocking calls still turn this thread's event loop.
QTEST_GUILESS_MAIN(MprisServiceTest)
#include "tst_mprisservice.moc"
