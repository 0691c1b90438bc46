/*
 * Checks the player's pure wording and decision functions one by one, with no pipeline, network or
 * event loop: the status line for each phase, the reconnect delay, how a failure is classified,
 * which retry step follows, how a stream title is cleaned and which station addresses are
 * accepted. Each test fills a plain state or facts struct by hand and compares the function's
 * result. The data-driven tests pair a _data table with a slot that copies each column into the
 * struct field of the same name. errorsAreNamedByWhatRaisedThem feeds classifyFailure into
 * statusText, so its rows pin the final text a failure shows and not only its error code.
 */
#include "player/playerstatus.h"
#include "player/retrypolicy.h"
#include "player/stationaddress.h"
#include "player/streamfailure.h"
#include "player/streamtitle.h"

#include <QTest>

using namespace Qt::StringLiterals;
using namespace qiravon;

class TestPlayerWording : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // A default-constructed PlayerState must give an empty string, not a placeholder word.
    void idleSaysNothingSoTheWindowShowsItsOwnText()
    {
        QCOMPARE(statusText(PlayerState{}), QString());
    }

    // The rate and the title are joined by one space after a single colon, and either may be
    // missing.
    void playingShowsBitrateInTheLabelsStyleAndTheTitle()
    {
        PlayerState s;
        s.phase = PlayerPhase::Playing;
        QCOMPARE(statusText(s), u"正在播放"_s);
        s.bitrateKbps = 128;
        QCOMPARE(statusText(s), u"正在播放:128K/s"_s);
        s.title = u"夜色 - 歌手"_s;
        QCOMPARE(statusText(s), u"正在播放:128K/s 夜色 - 歌手"_s);
        // With the rate back at zero only the rate goes: "正在播放:" keeps its colon and the title
        // follows it directly.
        s.bitrateKbps = 0;
        QCOMPARE(statusText(s), u"正在播放:夜色 - 歌手"_s);
    }

    void transientPhasesSayWhatIsHappening()
    {
        PlayerState s;
        s.phase = PlayerPhase::Connecting;
        QCOMPARE(statusText(s), u"正在连接..."_s);
        s.phase = PlayerPhase::Buffering;
        s.bufferPercent = 140; // queue2 never reports this, but the text must stay sane
        // 140 comes out as 100%, so the percentage is clamped at the top rather than passed
        // through.
        QCOMPARE(statusText(s), u"正在缓冲:100%"_s);
        s.phase = PlayerPhase::Retrying;
        s.retrySeconds = 4;
        QCOMPARE(statusText(s), u"连接中断,4秒后重新连接..."_s);
        s.phase = PlayerPhase::Stopped;
        QCOMPARE(statusText(s), u"已停止"_s);
        // ended only changes the wording within the Stopped phase.
        s.ended = true;
        QCOMPARE(statusText(s), u"播放结束"_s);
    }

    void everyFailureHasItsOwnText()
    {
        QSet<QString> seen;
        // Walks every PlayerError value from Refused up to but not including Other by integer
        // cast, so it depends on those values being contiguous. Each text must start with 无法 and
        // differ from all the others.
        for (int e = int(PlayerError::Refused); e < int(PlayerError::Other); ++e) {
            PlayerState s;
            s.phase = PlayerPhase::Failed;
            s.error = PlayerError(e);
            // A status is set on every state so that the HttpStatus text has a number to show; the
            // other errors must not depend on it to stay distinct.
            s.httpStatus = 503;
            const QString text = statusText(s);
            QVERIFY2(text.startsWith(u"无法"_s), qPrintable(text));
            QVERIFY2(!seen.contains(text), qPrintable(text));
            seen.insert(text);
        }
        // The two errors that carry extra facts must put them into the text: the HTTP status and
        // the plug-in name.
        PlayerState s;
        s.phase = PlayerPhase::Failed;
        s.error = PlayerError::HttpStatus;
        s.httpStatus = 503;
        QVERIFY(statusText(s).contains(u"503"_s));
        s.error = PlayerError::MissingPlugin;
        s.missingPlugin = u"AAC decoder"_s;
        QVERIFY(statusText(s).contains(u"AAC decoder"_s));
    }

    // Traced: attempt 0 gives 1 second, and each further attempt doubles it until 2^6 = 64 is
    // capped at 60 from attempt 6 on. A count far past the cap and a negative count must both
    // still land within 1..60.
    void reconnectDelaysDoubleUpToAMinute()
    {
        QList<int> delays;
        for (int attempt = 0; attempt < 9; ++attempt)
            delays.append(reconnectDelaySeconds(attempt));
        QCOMPARE(delays, (QList<int>{1, 2, 4, 8, 16, 32, 60, 60, 60}));
        QCOMPARE(reconnectDelaySeconds(1000), 60);
        QCOMPARE(reconnectDelaySeconds(-1), 1);
    }

    // tryAsPlaylist is true only where the server answered 200 with something other than playable
    // audio. diagnose is true only when no response came at all.
    void failureVerdicts_data()
    {
        QTest::addColumn<int>("httpStatus");
        QTest::addColumn<bool>("sawResponse");
        QTest::addColumn<QByteArray>("contentType");
        QTest::addColumn<QByteArray>("missingCaps");
        QTest::addColumn<int>("error");
        QTest::addColumn<bool>("tryAsPlaylist");
        QTest::addColumn<bool>("diagnose");
        QTest::newRow("404") << 404 << true << QByteArray("text/html") << QByteArray()
                             << int(PlayerError::NotFound) << false << false;
        QTest::newRow("503") << 503 << true << QByteArray() << QByteArray()
                             << int(PlayerError::HttpStatus) << false << false;
        // No HTTP answer at all is read as a refusal and is the only row here that asks for a
        // diagnosis.
        QTest::newRow("no response") << 0 << false << QByteArray() << QByteArray()
                                     << int(PlayerError::Refused) << false << true;
        // The content type carries a charset parameter while the missing caps are bare, so the
        // verdict must not hinge on an exact match between the two.
        QTest::newRow("html page")
            << 200 << true << QByteArray("text/html; charset=utf-8") << QByteArray("text/html")
            << int(PlayerError::NotAudio) << true << false;
        // A playlist served under an audio type still gets Unsupported, yet it is flagged to be
        // tried as a playlist.
        QTest::newRow("pls without suffix")
            << 200 << true << QByteArray("audio/x-scpls") << QByteArray("audio/x-scpls")
            << int(PlayerError::Unsupported) << true << false;
        // souphttpsrc gives up after 20 redirects with the last 3xx as its status.
        QTest::newRow("redirect loop") << 302 << true << QByteArray("text/plain") << QByteArray()
                                       << int(PlayerError::RedirectLoop) << false << false;
    }

    void failureVerdicts()
    {
        QFETCH(int, httpStatus);
        QFETCH(bool, sawResponse);
        QFETCH(QByteArray, contentType);
        QFETCH(QByteArray, missingCaps);
        FailureFacts facts;
        facts.isHttp = true;
        facts.httpStatus = httpStatus;
        facts.sawResponse = sawResponse;
        facts.contentType = contentType;
        facts.missingCaps = missingCaps;
        // missingPlugin is derived from the caps column, so only the rows that name missing caps
        // report a missing plug-in.
        facts.missingPlugin = !missingCaps.isEmpty();
        const FailureVerdict v = classifyFailure(facts);
        QTEST(int(v.error), "error");
        QTEST(v.tryAsPlaylist, "tryAsPlaylist");
        QTEST(v.diagnose, "diagnose");
    }

    // The table traces the retry rules. A station never heard moves to the next entry or gives up.
    // One that played reconnects until three failures if it came from a playlist, then moves to
    // the next entry, or fetches the playlist again when none is left. A bare stream reconnects
    // without limit. A refusal skips reconnecting altogether.
    void retrySteps_data()
    {
        QTest::addColumn<bool>("everPlayed");
        QTest::addColumn<bool>("fromPlaylist");
        QTest::addColumn<bool>("refused");
        QTest::addColumn<int>("failedAttempts");
        QTest::addColumn<bool>("hasNextEntry");
        QTest::addColumn<RetryStep>("step");
        using S = RetryStep;
        QTest::newRow("never played: next entry")
            << false << true << false << 1 << true << S::NextEntry;
        QTest::newRow("never played, last entry")
            << false << true << false << 1 << false << S::GiveUp;
        QTest::newRow("never played, a stream")
            << false << false << false << 1 << false << S::GiveUp;
        QTest::newRow("dropped while playing")
            << true << true << false << 0 << true << S::Reconnect;
        QTest::newRow("second failed reconnect")
            << true << true << false << 2 << true << S::Reconnect;
        // Three failures is the threshold: the same facts with two failures still reconnect.
        QTest::newRow("third failed reconnect")
            << true << true << false << 3 << true << S::NextEntry;
        QTest::newRow("third, no entry left")
            << true << true << false << 3 << false << S::FetchPlaylistAgain;
        // Forty failures still reconnect, so a stream that is not from a playlist has no attempt
        // limit.
        QTest::newRow("a stream keeps reconnecting")
            << true << false << false << 40 << false << S::Reconnect;
        // Refused goes straight to another entry even with zero failed attempts and a history of
        // playing.
        QTest::newRow("refused: another entry")
            << true << true << true << 0 << true << S::NextEntry;
        QTest::newRow("refused: nothing else") << true << true << true << 0 << false << S::GiveUp;
        QTest::newRow("refused before playing")
            << false << false << true << 1 << false << S::GiveUp;
    }

    void retrySteps()
    {
        RetryFacts facts;
        QFETCH(bool, everPlayed);
        QFETCH(bool, fromPlaylist);
        QFETCH(bool, refused);
        QFETCH(int, failedAttempts);
        QFETCH(bool, hasNextEntry);
        facts.everPlayed = everPlayed;
        facts.fromPlaylist = fromPlaylist;
        facts.refused = refused;
        facts.failedAttempts = failedAttempts;
        facts.hasNextEntry = hasNextEntry;
        QTEST(nextRetryStep(facts), "step");
    }

    // Rows cover bidi controls, invisible format characters, C0 and C1 controls, line breaks,
    // astral characters, broken surrogates and the length cap.
    void streamTitlesAreShownAsPlainCappedText_data()
    {
        QTest::addColumn<QString>("raw");
        QTest::addColumn<QString>("shown");
        QTest::newRow("plain") << u"夜色 - 歌手"_s << u"夜色 - 歌手"_s;
        QTest::newRow("bidi override") << u"abc\u202Egnp.exe"_s << u"abcgnp.exe"_s;
        QTest::newRow("isolates and marks")
            << u"\u2066A\u2069\u200E\u200F\u061CB\u2067C\u2068"_s << u"ABC"_s;
        QTest::newRow("zero width and BOM") << u"A\u200B\u200D\uFEFFB\u00AD"_s << u"AB"_s;
        // Traced: BEL, ESC, DEL and U+009B are dropped, which leaves the printable "[31m" behind.
        // U+0085 is a line break and becomes one space, giving "A[31mB C".
        QTest::newRow("C0, DEL and C1")
            << u"A\u0007\u001B[31mB\u007F\u0085C\u009B"_s << u"A[31mB C"_s;
        // The run of CR, LF and tab folds to a single space, and the outer spaces and the trailing
        // U+2028 are trimmed away.
        QTest::newRow("line breaks fold to one space")
            << u" Artist\r\n\tTitle\u2028 "_s << u"Artist Title"_s;
        // Format characters outside the BMP must be removed as whole code points, not as single
        // UTF-16 units.
        QTest::newRow("tag characters (astral Cf)") << u"A\U000E0041\U000E007FB"_s << u"AB"_s;
        QTest::newRow("astral letters stay") << u"\U0001F3B5 音乐"_s << u"\U0001F3B5 音乐"_s;
        // A lone high surrogate is dropped rather than kept or replaced.
        QTest::newRow("a broken surrogate pair") << (u"A"_s + QChar(0xD800) + u"B"_s) << u"AB"_s;
        // When every character is stripped the result is an empty QString.
        QTest::newRow("only controls") << u"\u202E\u0001"_s << QString();
        // Over the cap the text is cut to kMaxTitleChars characters and '…' is appended, so the
        // result is one character longer than the cap.
        QTest::newRow("capped") << QString(kMaxTitleChars + 30, u'长')
                                << QString(kMaxTitleChars, u'长') + u'…';
        // At exactly the cap nothing is cut and no ellipsis is added.
        QTest::newRow("exactly at the cap")
            << QString(kMaxTitleChars, u'x') << QString(kMaxTitleChars, u'x');
        // The cap counts characters, so a pair is never split.
        QString astral;
        for (int i = 0; i < kMaxTitleChars + 1; ++i)
            astral += u"\U0001F3B5"_s;
        // Each note is two UTF-16 units, so left(2 * kMaxTitleChars) keeps exactly kMaxTitleChars
        // whole characters before the ellipsis.
        QTest::newRow("capped between pairs") << astral << astral.left(2 * kMaxTitleChars) + u'…';
    }

    void streamTitlesAreShownAsPlainCappedText()
    {
        QFETCH(QString, raw);
        QTEST(displayTitle(raw), "shown");
    }

    // Only http, https, rtsp and rtmp are accepted, in any letter case. mms and mmsh get their own
    // error. Any other scheme is not a network address. Anything malformed, or a network scheme
    // without a host, is an invalid address.
    void onlyNetworkAddressesAreStations_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<PlayerError>("error");
        using E = PlayerError;
        QTest::newRow("http") << u"http://radio.example:8000/live"_s << E::None;
        QTest::newRow("https, upper case") << u"HTTPS://radio.example/live.m3u8"_s << E::None;
        QTest::newRow("rtsp") << u"rtsp://radio.example/live"_s << E::None;
        QTest::newRow("rtmp") << u"rtmp://radio.example/app/live"_s << E::None;
        QTest::newRow("mms keeps its own text")
            << u"mms://radio.example/live"_s << E::MmsUnsupported;
        QTest::newRow("mmsh") << u"mmsh://radio.example/live"_s << E::MmsUnsupported;
        QTest::newRow("file") << u"file:///etc/shadow"_s << E::NotNetworkAddress;
        QTest::newRow("FILE upper case") << u"FILE:///etc/shadow"_s << E::NotNetworkAddress;
        QTest::newRow("bare path") << u"/dev/zero"_s << E::NotNetworkAddress;
        QTest::newRow("home path") << u"~/music/a.mp3"_s << E::NotNetworkAddress;
        QTest::newRow("relative path") << u"./a.mp3"_s << E::NotNetworkAddress;
        QTest::newRow("descriptor") << u"fd://0"_s << E::NotNetworkAddress;
        QTest::newRow("test source") << u"testbin://audio"_s << E::NotNetworkAddress;
        QTest::newRow("inline data") << u"data:audio/mpeg;base64,AAAA"_s << E::NotNetworkAddress;
        QTest::newRow("application source") << u"appsrc://"_s << E::NotNetworkAddress;
        QTest::newRow("video device") << u"v4l2:///dev/video0"_s << E::NotNetworkAddress;
        QTest::newRow("audio CD") << u"cdda://1"_s << E::NotNetworkAddress;
        QTest::newRow("icy is not a station scheme")
            << u"icy://radio.example/"_s << E::NotNetworkAddress;
        QTest::newRow("a scheme that only starts like one")
            << u"httpx://radio.example/"_s << E::NotNetworkAddress;
        // The scheme alone is not enough: an http address with an empty host is rejected as
        // invalid.
        QTest::newRow("http without a host") << u"http:///etc/passwd"_s << E::InvalidAddress;
        QTest::newRow("http without slashes") << u"http:radio"_s << E::InvalidAddress;
        QTest::newRow("no scheme") << u"radio.example/live"_s << E::InvalidAddress;
        QTest::newRow("words") << u"电台"_s << E::InvalidAddress;
        // The prefix plus kMaxStationAddressChars letters is already over the limit, so the length
        // check comes before any scheme verdict.
        QTest::newRow("longer than any station's")
            << u"http://radio.example/"_s + QString(kMaxStationAddressChars, u'a')
            << E::InvalidAddress;
    }

    void onlyNetworkAddressesAreStations()
    {
        QFETCH(QString, address);
        QFETCH(PlayerError, error);
        const StationAddress station = checkStationAddress(address);
        QCOMPARE(station.error, error);
        // The url is empty exactly when an error is set, so callers can test either one.
        QCOMPARE(station.url.isEmpty(), error != PlayerError::None);
    }

    void errorsAreNamedByWhatRaisedThem_data()
    {
        QTest::addColumn<ElementKind>("kind");
        QTest::addColumn<FailureFacts::Domain>("domain");
        QTest::addColumn<int>("code");
        QTest::addColumn<bool>("isHttp");
        QTest::addColumn<int>("httpStatus");
        QTest::addColumn<QByteArray>("location");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("diagnose");
        using K = ElementKind;
        using D = FailureFacts::Domain;
        namespace c = errorcode;
        // Several causes share one wording, so these four texts are named once and reused across
        // rows.
        const QString output = u"无法播放:打不开声音设备"_s;
        const QString refused = u"无法连接:服务器拒绝连接"_s;
        const QString away = u"无法播放:电台重定向到非网络地址"_s;
        const QString loop = u"无法播放:电台地址循环重定向"_s;
        // Whatever the domain, code or HTTP state, an error from the sink gives the sound-device
        // text and never asks for a diagnosis.
        QTest::newRow("sound server refused, before the HTTP answer")
            << K::Sink << D::Resource << c::ResourceFailed << true << 0 << QByteArray() << output
            << false;
        QTest::newRow("missing sound device") << K::Sink << D::Resource << c::ResourceNotFound
                                              << false << 0 << QByteArray() << output << false;
        QTest::newRow("device that cannot be written")
            << K::Sink << D::Resource << c::ResourceOpenWrite << true << 200 << QByteArray()
            << output << false;
        QTest::newRow("playbin's output bin")
            << K::Sink << D::Core << 4 << true << 200 << QByteArray() << output << false;
        // A non-HTTP source that cannot open reads as a refused connection and asks for a
        // diagnosis. Only ResourceNotFound maps to the 404 text instead.
        QTest::newRow("refused RTSP server") << K::Source << D::Resource << c::ResourceOpenReadWrite
                                             << false << 0 << QByteArray() << refused << true;
        QTest::newRow("RTMP source that cannot connect")
            << K::Source << D::Resource << c::ResourceOpenRead << false << 0 << QByteArray()
            << refused << true;
        QTest::newRow("RTSP 404") << K::Source << D::Resource << c::ResourceNotFound << false << 0
                                  << QByteArray() << u"无法播放:电台地址不存在(404)"_s << false;
        // An element of unknown kind falls back to the generic playback text even for a resource
        // error.
        QTest::newRow("an unknown element that cannot write")
            << K::Other << D::Resource << c::ResourceOpenReadWrite << false << 0 << QByteArray()
            << u"无法播放:播放出错"_s << false;
        // An HTTP source that failed with no answer is treated like a refused connection, with a
        // diagnosis.
        QTest::newRow("no HTTP answer, as with a distrusted certificate")
            << K::Source << D::Stream << c::StreamFailed << true << 0 << QByteArray() << refused
            << true;
        // The same code that means 404 for RTSP means host not found for HTTP when no answer came.
        QTest::newRow("HTTP host not found")
            << K::Source << D::Resource << c::ResourceNotFound << true << 0 << QByteArray()
            << u"无法连接:找不到服务器"_s << true;
        QTest::newRow("redirect to a local file")
            << K::Source << D::Resource << c::ResourceOpenRead << true << 302
            << QByteArray("file:///etc/passwd") << away << false;
        QTest::newRow("redirect to inline data")
            << K::Source << D::Resource << c::ResourceOpenRead << true << 301
            << QByteArray("data:audio/mpeg;base64,AAAA") << away << false;
        // The leading space in the location must not hide the non-network scheme.
        QTest::newRow("redirect to a descriptor")
            << K::Source << D::Resource << c::ResourceOpenRead << true << 307
            << QByteArray(" fd://0") << away << false;
        // A redirect that stays on the network, relative or to another server, is still reported
        // as a redirect loop, since the final status was a 3xx.
        QTest::newRow("redirect on the same server")
            << K::Source << D::Resource << c::ResourceOpenRead << true << 302 << QByteArray("/loop")
            << loop << false;
        QTest::newRow("redirect to another server")
            << K::Source << D::Resource << c::ResourceOpenRead << true << 302
            << QByteArray("https://radio.example/live") << loop << false;
        // A 404 status wins over the raising element, so even a decoder error shows the 404 text.
        QTest::newRow("HTTP 404 whoever says it")
            << K::Decoder << D::Resource << c::ResourceNotFound << true << 404 << QByteArray()
            << u"无法播放:电台地址不存在(404)"_s << false;
        QTest::newRow("HTTP 503") << K::Source << D::Resource << c::ResourceOpenRead << true << 503
                                  << QByteArray() << u"无法播放:服务器出错(503)"_s << false;
        QTest::newRow("undecodable") << K::Decoder << D::Stream << 7 << false << 0 << QByteArray()
                                     << u"无法播放:不支持的流格式"_s << false;
        QTest::newRow("missing plug-in")
            << K::Other << D::Core << c::CoreMissingPlugin << false << 0 << QByteArray()
            << u"无法播放:缺少解码插件"_s << false;
    }

    void errorsAreNamedByWhatRaisedThem()
    {
        FailureFacts facts;
        QFETCH(ElementKind, kind);
        QFETCH(FailureFacts::Domain, domain);
        QFETCH(int, code);
        QFETCH(bool, isHttp);
        QFETCH(int, httpStatus);
        QFETCH(QByteArray, location);
        facts.raisedBy = kind;
        facts.domain = domain;
        facts.code = code;
        // missingPlugin is set only for the core missing-plugin code. The 4 used in another Core
        // row does not set it, and that row still gets the sound-device text because the sink
        // raised it.
        facts.missingPlugin =
            domain == FailureFacts::Domain::Core && code == errorcode::CoreMissingPlugin;
        facts.isHttp = isHttp;
        // sawResponse is derived from the status, so every row with status 0 is handled as having
        // had no HTTP answer.
        facts.sawResponse = httpStatus > 0;
        facts.httpStatus = httpStatus;
        facts.location = location;
        const FailureVerdict v = classifyFailure(facts);
        PlayerState s;
        s.phase = PlayerPhase::Failed;
        s.error = v.error;
        // The status goes into the state as well, so the 404 and 503 texts can show the number.
        s.httpStatus = httpStatus;
        QTEST(statusText(s), "text");
        QTEST(v.diagnose, "diagnose");
    }

    // Unlike the html page row, the server here says audio and the missing caps are an audio type,
    // so the verdict is a missing plug-in and no playlist attempt.
    void aMissingDecoderForAudioIsAMissingPluginNotAPlaylist()
    {
        FailureFacts facts;
        facts.isHttp = true;
        facts.sawResponse = true;
        facts.httpStatus = 200;
        facts.contentType = "audio/aac";
        facts.missingPlugin = true;
        facts.missingCaps = "audio/mpeg";
        const FailureVerdict v = classifyFailure(facts);
        QCOMPARE(v.error, PlayerError::MissingPlugin);
        QVERIFY(!v.tryAsPlaylist);
    }
};

// QTEST_GUILESS_MAIN runs the tests under a QCoreApplication, which is enough since nothing here
// makes a widget or a window.
QTEST_GUILESS_MAIN(TestPlayerWording)
#include "tst_playerwording.moc"
