// The plumbing's own plain-value choices: which addresses reach the network, and the order
// in which audio outputs are tried.

#include "hosted/gst/audiooutput.h"
#include "hosted/gst/sourceguard.h"

#include <QTest>

using namespace Qt::StringLiterals;
using namespace qiravon;

class TestGstChoices : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void onlyNetworkUrisAreNetwork_data()
    {
        QTest::addColumn<QByteArray>("uri");
        QTest::addColumn<bool>("network");
        QTest::newRow("HTTPS") << QByteArray("HTTPS://h/s.ts") << true;
        QTest::newRow("rtsp's own packets") << QByteArray("udp://0.0.0.0:5004") << true;
        QTest::newRow("file") << QByteArray("file:///tmp/fifo") << false;
        QTest::newRow("fd") << QByteArray("fd://0") << false;
        QTest::newRow("no slashes") << QByteArray("http:/h/s") << false;
        QTest::newRow("a scheme that only starts like one") << QByteArray("httpx://h/") << false;
    }

    void onlyNetworkUrisAreNetwork()
    {
        QFETCH(QByteArray, uri);
        QTEST(gst::isNetworkUri(uri), "network");
    }

    void theOutputOrderPrefersTheSoundServer_data()
    {
        QTest::addColumn<QStringList>("installed");
        QTest::addColumn<QStringList>("tried");
        const QString pulse = u"pulsesink"_s;
        const QString pipewire = u"pipewiresink"_s;
        const QString alsa = u"alsasink"_s;
        QTest::newRow("everything installed")
            << QStringList{u"fakesink"_s, u"jackaudiosink"_s, alsa,  u"osssink"_s,
                           pipewire,      u"autoaudiosink"_s, pulse, u"fakeaudiosink"_s}
            << QStringList{pulse, pipewire, alsa};
        QTest::newRow("PipeWire without its PulseAudio server")
            << QStringList{alsa, pipewire} << QStringList{pipewire, alsa};
        QTest::newRow("only the device")
            << QStringList{u"jackaudiosink"_s, alsa} << QStringList{alsa};
        // Better no output, and a clear status, than one that swallows audio in silence.
        QTest::newRow("nothing that plays")
            << QStringList{u"fakesink"_s,      u"fakeaudiosink"_s, u"autoaudiosink"_s,
                           u"jackaudiosink"_s, u"osssink"_s,       u"oss4sink"_s}
            << QStringList{};
    }

    void theOutputOrderPrefersTheSoundServer()
    {
        QFETCH(QStringList, installed);
        QTEST(gst::audioOutputCandidates(
                  [&installed](const QString& factory) { return installed.contains(factory); }),
              "tried");
    }

    // Who raised an error decides what it means: the same GStreamer code is a refused server
    // from a source and a missing sound device from a sink.
};

QTEST_GUILESS_MAIN(TestGstChoices)
#include "tst_gstchoices.moc"
