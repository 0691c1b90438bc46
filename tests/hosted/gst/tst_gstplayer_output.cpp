// The audio output: chosen in order, given a bounded time to open, and a failure to open is
// said as such and never as playing. Sound servers that refuse or hang are stand-ins made
// here: PulseAudio's sink pointed at a socket that is not there, or at one that never answers.

#include "hosted/gst/audiooutput.h"
#include "hosted/gst/gstfixture.h"
#include "hosted/gst/gstptr.h"
#include "hosted/gst/gstsetup.h"
#include "streamserver/localradio.h"
#include "streamserver/mediafixtures.h"

#include <QLocalServer>
#include <QLocalSocket>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace qiravon;
using namespace qiravon::test;

namespace {

constexpr auto kOutputFailed = u"无法播放:打不开声音设备";

bool installed(const char* factory)
{
    gst::ensureGStreamer();
    if (GstElementFactory* found = gst_element_factory_find(factory)) {
        gst_object_unref(found);
        return true;
    }
    return false;
}

//! A sound server that takes connections and never says a word, as one wedged is.
class SilentServer
{
public:
    bool listen(const QString& path)
    {
        QObject::connect(&m_server, &QLocalServer::newConnection, &m_server, [this] {
            while (QLocalSocket* socket = m_server.nextPendingConnection())
                m_clients.append(socket);
        });
        return m_server.listen(path);
    }
    //! Hangs up on everyone, which lets a client stuck waiting for the greeting go.
    void close()
    {
        qDeleteAll(m_clients);
        m_clients.clear();
        m_server.close();
    }
    ~SilentServer() { close(); }
    SilentServer() = default;
    SilentServer(const SilentServer&) = delete;
    SilentServer& operator=(const SilentServer&) = delete;

private:
    QLocalServer m_server;
    QList<QLocalSocket*> m_clients;
};

//! The factory of the element that plays inside the output, or empty.
QString chosenFactory(GstElement* output)
{
    QString name;
    GstIterator* it = gst_bin_iterate_recurse(GST_BIN(output));
    GValue item = G_VALUE_INIT;
    while (name.isEmpty() && gst_iterator_next(it, &item) == GST_ITERATOR_OK) {
        auto* element = GST_ELEMENT(g_value_get_object(&item));
        if (GstElementFactory* factory = gst_element_get_factory(element);
            factory && !GST_IS_BIN(element))
            name = QString::fromUtf8(gst_plugin_feature_get_name(GST_PLUGIN_FEATURE(factory)));
        g_value_reset(&item);
    }
    g_value_unset(&item);
    gst_iterator_free(it);
    return name;
}

//! Plays a second of test tone through an output of `candidates` to its end. Returns the
//! factory that played it, or "error: …" with what the pipeline said.
QString playTone(const QStringList& candidates, int timeoutMs)
{
    const gst::ElementPtr pipeline{GST_ELEMENT(gst_object_ref_sink(gst_pipeline_new(nullptr)))};
    GstElement* source = gst_element_factory_make("audiotestsrc", nullptr);
    g_object_set(source, "num-buffers", 10, nullptr);
    GstElement* output = gst::makeAudioOutput({candidates, timeoutMs});
    gst_bin_add_many(GST_BIN(pipeline.get()), source, output, nullptr);
    gst_element_link(source, output);
    gst_element_set_state(pipeline.get(), GST_STATE_PLAYING);
    const gst::BusPtr bus{gst_element_get_bus(pipeline.get())};
    // Bounded by the output's own bound and a second of tone; the guard is for a hang.
    const gst::MessagePtr message{gst_bus_timed_pop_filtered(
        bus.get(), 60 * GST_SECOND,
        static_cast<GstMessageType>(GST_MESSAGE_EOS | GST_MESSAGE_ERROR))};
    QString result = u"error: nothing"_s;
    if (message && GST_MESSAGE_TYPE(message.get()) == GST_MESSAGE_EOS) {
        result = chosenFactory(output);
    } else if (message) {
        GError* raw = nullptr;
        gchar* debug = nullptr;
        gst_message_parse_error(message.get(), &raw, &debug);
        const gst::ErrorPtr error{raw};
        const gst::CharPtr detail{debug};
        result = u"error: "_s + QString::fromUtf8(detail.get());
    }
    gst_element_set_state(pipeline.get(), GST_STATE_NULL);
    return result;
}

} // namespace

class TestGstPlayerOutput : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        const QString error = setUpPlayerTest(m_dir, m_media);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        if (!installed("pulsesink"))
            QSKIP("needs PulseAudio's GStreamer sink (gstreamer1.0-pulseaudio)");
        m_radio.addStream(u"/mp3"_s,
                          {readFixture(m_media.mp3), "audio/mpeg", 16000, 16000, {}, -1});
        QVERIFY(m_radio.start());
        m_refusing = u"pulsesink server=unix:%1/nothing-here"_s.arg(m_dir.path());
    }

    void anOutputThatFailsGivesWayToTheNext_data()
    {
        QTest::addColumn<QStringList>("candidates");
        QTest::addColumn<QString>("played");
        QTest::newRow("first opens")
            << QStringList{u"fakesink sync=true"_s, m_refusing} << u"fakesink"_s;
        QTest::newRow("sound server refuses")
            << QStringList{m_refusing, u"fakesink sync=true"_s} << u"fakesink"_s;
        QTest::newRow("output not installed")
            << QStringList{u"nosuchaudiosink"_s, u"fakesink"_s} << u"fakesink"_s;
        QTest::newRow("not an output at all")
            << QStringList{u"identity"_s, u"fakesink"_s} << u"fakesink"_s;
    }

    void anOutputThatFailsGivesWayToTheNext()
    {
        QFETCH(QStringList, candidates);
        QTEST(playTone(candidates, 20000), "played");
    }

    void anOutputThatNeverOpensIsLeftBehindInTime()
    {
        SilentServer server;
        const QString socket = m_dir.path() + u"/silent"_s;
        QVERIFY(server.listen(socket));
        const QString silent = u"pulsesink server=unix:"_s + socket;
        QCOMPARE(playTone({silent, u"fakesink"_s}, 300), u"fakesink"_s);
        QVERIFY(gst::isAudioOutputStuck(silent));
        // Still stuck: the next pipeline does not wait for it again, however long it would.
        QCOMPARE(playTone({silent, u"fakesink"_s}, 600000), u"fakesink"_s);
        // Once the server hangs up, the stuck opening comes back and the output is tried again.
        server.close();
        QTRY_VERIFY_WITH_TIMEOUT(!gst::isAudioOutputStuck(silent), kPlayTimeoutMs);
    }

    void aPlayerWhoseOutputFailsSaysSoAndNeverPlaying_data()
    {
        QTest::addColumn<QString>("sink");
        QTest::addColumn<QString>("needs");
        QTest::newRow("sound server refuses") << m_refusing << u"pulsesink"_s;
        QTest::newRow("missing device")
            << u"jackaudiosink server=qiravon-no-such-server connect=none"_s << u"jackaudiosink"_s;
        QTest::newRow("output not installed") << u"nosuchaudiosink"_s << QString();
    }

    void aPlayerWhoseOutputFailsSaysSoAndNeverPlaying()
    {
        QFETCH(QString, sink);
        QFETCH(QString, needs);
        if (!needs.isEmpty() && !installed(needs.toUtf8().constData()))
            QSKIP("that output is not installed here");
        GstPlayerOptions options;
        options.audioSink = sink;
        options.outputOpenTimeoutMs = 20000;
        GstMediaPlayer player(options);
        QSignalSpy texts(&player, &IMediaPlayer::statusChanged);
        QSignalSpy started(&player, &GstMediaPlayer::audioStarted);
        player.setURL(m_radio.url(u"/mp3"_s).toString());
        QTRY_COMPARE_WITH_TIMEOUT(player.status(), kOutputFailed, kPlayTimeoutMs);
        QVERIFY(started.isEmpty());
        for (const QList<QVariant>& text : std::as_const(texts))
            QVERIFY2(!text.first().toString().startsWith(u"正在播放"_s),
                     qPrintable(text.first().toString()));
    }

    void aPlayerWhoseOutputHangsGivesUpOnItInTime()
    {
        SilentServer server;
        const QString socket = m_dir.path() + u"/wedged"_s;
        QVERIFY(server.listen(socket));
        GstPlayerOptions options;
        options.audioSink = u"pulsesink server=unix:"_s + socket;
        options.outputOpenTimeoutMs = 300;
        // Far beyond the wait below: only the output's own bound can end the attempt.
        options.connectTimeoutMs = 10 * kPlayTimeoutMs;
        GstMediaPlayer player(options);
        QSignalSpy texts(&player, &IMediaPlayer::statusChanged);
        player.setURL(m_radio.url(u"/mp3"_s).toString());
        QTRY_COMPARE_WITH_TIMEOUT(player.status(), kOutputFailed, kPlayTimeoutMs);
        for (const QList<QVariant>& text : std::as_const(texts))
            QVERIFY2(!text.first().toString().startsWith(u"正在播放"_s),
                     qPrintable(text.first().toString()));
        server.close();
        QTRY_VERIFY_WITH_TIMEOUT(!gst::isAudioOutputStuck(options.audioSink), kPlayTimeoutMs);
    }

private:
    QTemporaryDir m_dir;
    MediaFixtures m_media;
    LocalRadio m_radio;
    QString m_refusing;
};

QTEST_GUILESS_MAIN(TestGstPlayerOutput)
#include "tst_gstplayer_output.moc"
