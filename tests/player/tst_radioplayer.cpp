// The player's address state machine against a pipeline, a playlist fetcher and a connection
// probe that the test plays: what it opens, fetches and probes, how it waits between tries,
// and what it shows, for sequences of what a station does. The reconnect delays run in
// milliseconds; the real pipeline's end-to-end paths are in tests/hosted/gst.

#include "player/playerscript.h"

#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace qiravon;
using namespace qiravon::test;

namespace {
// Upper bound for the polling in aConnectionThatNeverBringsAudioTimesOut. The 20 ms connect
// timeout set there should reach Failed long before this, so the margin only absorbs a slow
// machine.
constexpr int kWaitMs = 5000;
} // namespace

class TstRadioPlayer : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Each row gives four things: the address handed to setURL, the station's events as
    // space-separated steps played in order, the expected trace joined with "; ", and the error
    // left at the end. A row with no script checks only what setURL does by itself.
    void sequences_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("script");
        QTest::addColumn<QString>("trace");
        QTest::addColumn<PlayerError>("error");

        QTest::newRow("plays") << u"http://r/live"_s << u"audio"_s
                               << u"open r/live; connecting; playing"_s << PlayerError::None;
        // The delays double from one failed try to the next: 1, 2, then 4. The fourth open brings
        // audio, so playing follows the last connecting and no further retry is traced.
        QTest::newRow("a drop reconnects, waiting longer after each failed try")
            << u"http://r/live"_s << u"audio lost wait lost wait lost wait audio"_s
            << u"open r/live; connecting; playing; retry 1; open r/live; connecting; retry 2; "
               "open r/live; connecting; retry 4; open r/live; connecting; playing"_s
            << PlayerError::None;
        QTest::newRow("a stall counts as a drop")
            << u"http://r/live"_s << u"audio stall wait"_s
            << u"open r/live; connecting; playing; retry 1; open r/live; connecting"_s
            << PlayerError::None;
        QTest::newRow("a server hanging up counts as a drop")
            << u"http://r/live"_s << u"audio eos wait"_s
            << u"open r/live; connecting; playing; retry 1; open r/live; connecting"_s
            << PlayerError::None;
        QTest::newRow("a finite stream played to its end stops")
            << u"http://r/live"_s << u"audio finite"_s
            << u"open r/live; connecting; playing; ended"_s << PlayerError::None;
        // An end of stream is a drop only once audio has played. Arriving first, as here, it fails
        // the address with Unsupported instead of scheduling retry 1.
        QTest::newRow("an end before any audio is a stream it cannot play")
            << u"http://r/live"_s << u"eos"_s << u"open r/live; connecting; failed"_s
            << PlayerError::Unsupported;
        QTest::newRow("no answer at all is diagnosed by connecting")
            << u"http://r/live"_s << u"lost probe:refused"_s
            << u"open r/live; connecting; probe r; failed"_s << PlayerError::Refused;
        QTest::newRow("a missing page is final")
            << u"http://r/live"_s << u"404"_s << u"open r/live; connecting; failed"_s
            << PlayerError::NotFound;
        QTest::newRow("a page may be a playlist")
            << u"http://r/live"_s << u"page fetch:e1/a audio"_s
            << u"open r/live; connecting; fetch r/live; open e1/a; playing"_s << PlayerError::None;
        QTest::newRow("a page that is no playlist keeps the decoder's verdict")
            << u"http://r/live"_s << u"page fetch:stream"_s
            << u"open r/live; connecting; fetch r/live; failed"_s << PlayerError::NotAudio;
        // An address ending in .pls is fetched without being opened first. The trace starts with
        // connecting; fetch, not open. Entry e1 is refused when probed, so e2 is opened without
        // any retry delay in between.
        QTest::newRow("a playlist's name is fetched first, then its entries tried in order")
            << u"http://r/l.pls"_s << u"fetch:e1/a,e2/a lost probe:refused audio"_s
            << u"connecting; fetch r/l.pls; open e1/a; probe e1; open e2/a; playing"_s
            << PlayerError::None;
        // The inner list r/n.pls is fetched in place of its entry. Its e1/a is tried before the
        // outer e2/a, which the trace shows as fetch r/n.pls before open e1/a.
        QTest::newRow("a nested playlist's entries go before the rest of the outer one")
            << u"http://r/l.pls"_s << u"fetch:r/n.pls,e2/a fetch:e1/a lost probe:refused audio"_s
            << u"connecting; fetch r/l.pls; fetch r/n.pls; open e1/a; probe e1; open e2/a; playing"_s
            << PlayerError::None;
        QTest::newRow("a playlist with nothing playable")
            << u"http://r/l.pls"_s << u"fetch:"_s << u"connecting; fetch r/l.pls; failed"_s
            << PlayerError::EmptyPlaylist;
        QTest::newRow("a playlist that names itself")
            << u"http://r/l.pls"_s << u"fetch:r/l.pls"_s << u"connecting; fetch r/l.pls; failed"_s
            << PlayerError::PlaylistLoop;
        // Lists 1 through 4 are fetched. The fifth is named but never fetched, and this depth
        // limit is reported with the same PlaylistLoop error as a list naming itself.
        QTest::newRow("playlists nest only so deep")
            << u"http://r/1.pls"_s << u"fetch:r/2.pls fetch:r/3.pls fetch:r/4.pls fetch:r/5.pls"_s
            << u"connecting; fetch r/1.pls; fetch r/2.pls; fetch r/3.pls; fetch r/4.pls; failed"_s
            << PlayerError::PlaylistLoop;
        // Once e1/a has played, a drop earns three reconnects, at delays 1, 2 and 4. After the
        // delay of 8, e2/a is opened instead of e1/a, so the delay keeps doubling across the
        // switch to the next entry.
        QTest::newRow("once played, an entry is tried three times before the next")
            << u"http://r/l.pls"_s
            << u"fetch:e1/a,e2/a audio lost wait lost wait lost wait lost wait"_s
            << u"connecting; fetch r/l.pls; open e1/a; playing; retry 1; open e1/a; connecting; "
               "retry 2; open e1/a; connecting; retry 4; open e1/a; connecting; retry 8; "
               "open e2/a; connecting"_s
            << PlayerError::None;
        QTest::newRow("once every entry failed, the playlist is fetched afresh")
            << u"http://r/l.pls"_s
            << u"fetch:e1/a audio lost wait lost wait lost wait lost wait fetch:e2/a audio"_s
            << u"connecting; fetch r/l.pls; open e1/a; playing; retry 1; open e1/a; connecting; "
               "retry 2; open e1/a; connecting; retry 4; open e1/a; connecting; retry 8; "
               "connecting; fetch r/l.pls; open e2/a; playing"_s
            << PlayerError::None;
        // The refetched list brings its entries fresh tries, but the delay does not restart. After
        // retry 8 and the refetch, the next drop waits 16.
        QTest::newRow("a fresh playlist gives its entries their tries anew")
            << u"http://r/l.pls"_s
            << u"fetch:e1/a audio lost wait lost wait lost wait lost wait fetch:e1/a lost wait"_s
            << u"connecting; fetch r/l.pls; open e1/a; playing; retry 1; open e1/a; connecting; "
               "retry 2; open e1/a; connecting; retry 4; open e1/a; connecting; retry 8; "
               "connecting; fetch r/l.pls; open e1/a; retry 16; open e1/a; connecting"_s
            << PlayerError::None;
        // Nesting depth is counted per fetch of the outer list. A refetch walks r/1.pls, r/2.pls
        // and r/3.pls again without tripping the limit seen in "playlists nest only so deep".
        QTest::newRow("a fresh playlist may nest as deep as the first")
            << u"http://r/1.pls"_s
            << u"fetch:r/2.pls fetch:r/3.pls fetch:e1/a audio lost wait lost wait lost wait lost "
               "wait fetch:r/2.pls fetch:r/3.pls fetch:e1/a audio"_s
            << u"connecting; fetch r/1.pls; fetch r/2.pls; fetch r/3.pls; open e1/a; playing; "
               "retry 1; open e1/a; connecting; retry 2; open e1/a; connecting; retry 4; "
               "open e1/a; connecting; retry 8; connecting; fetch r/1.pls; fetch r/2.pls; "
               "fetch r/3.pls; open e1/a; playing"_s
            << PlayerError::None;
        QTest::newRow("a lone stream is reconnected for as long as it takes")
            << u"http://r/live"_s << u"audio lost wait lost wait lost wait lost wait"_s
            << u"open r/live; connecting; playing; retry 1; open r/live; connecting; retry 2; "
               "open r/live; connecting; retry 4; open r/live; connecting; retry 8; "
               "open r/live; connecting"_s
            << PlayerError::None;
        QTest::newRow("a source asking for a local file is refused for good")
            << u"http://r/live"_s << u"audio local"_s
            << u"open r/live; connecting; playing; failed"_s << PlayerError::LocalAccess;
        QTest::newRow("a faulty station is not reconnected")
            << u"http://r/live"_s << u"audio faulty"_s
            << u"open r/live; connecting; playing; failed"_s << PlayerError::FaultyStation;
        QTest::newRow("a faulty entry gives way to the next at once")
            << u"http://r/l.pls"_s << u"fetch:e1/a,e2/a faulty audio"_s
            << u"connecting; fetch r/l.pls; open e1/a; open e2/a; playing"_s << PlayerError::None;
        // The buffer level of 40 is traced because no audio has come yet. Once playing, buffer:10
        // leaves no trace.
        QTest::newRow("the queue's level shows only before audio")
            << u"http://r/live"_s << u"buffer:40 audio buffer:10"_s
            << u"open r/live; connecting; buffering 40; playing"_s << PlayerError::None;
        // A blank address traces stopped first. The set: step then moves to r/live, whose pipeline
        // fails before connecting, so MissingPlugin follows the open directly.
        QTest::newRow("a pipeline that cannot be made")
            << u"  "_s << u"nopipe set:http://r/live"_s << u"stopped; open r/live; failed"_s
            << PlayerError::MissingPlugin;
        QTest::newRow("a pipeline that waited and could not be made")
            << u"  "_s << u"later set:http://r/live gone"_s
            << u"stopped; open r/live; connecting; failed"_s << PlayerError::MissingPlugin;
        QTest::newRow("a new address ends the waiting for a reconnect")
            << u"http://r/live"_s << u"audio lost set:http://s/live audio"_s
            << u"open r/live; connecting; playing; retry 1; open s/live; connecting; playing"_s
            << PlayerError::None;
        QTest::newRow("a new address abandons a fetch")
            << u"http://r/l.pls"_s << u"set:http://s/live audio"_s
            << u"connecting; fetch r/l.pls; open s/live; playing"_s << PlayerError::None;
        // Rows with an empty script trace only what setURL decides. A path or an mms address fails
        // without any open, while a blank one just stops.
        QTest::newRow("a local file is never opened")
            << u"/etc/passwd"_s << u""_s << u"failed"_s << PlayerError::NotNetworkAddress;
        QTest::newRow("mms is a station address that cannot be played")
            << u"mms://r/live"_s << u""_s << u"failed"_s << PlayerError::MmsUnsupported;
        QTest::newRow("an empty address stops")
            << u"  "_s << u""_s << u"stopped"_s << PlayerError::None;
    }

    // Plays the row's script step by step against a fresh Rig, then checks three things: the
    // joined trace, the final error, and that status() agrees with the text statusText derives
    // from the player's state.
    void sequences()
    {
        QFETCH(QString, address);
        QFETCH(QString, script);
        QFETCH(QString, trace);
        QFETCH(PlayerError, error);

        Rig rig;
        rig.player->setURL(address);
        for (const QString& step : script.split(u' ', Qt::SkipEmptyParts)) {
            play(rig, step);
            // A failed comparison inside play returns only from play itself. Stopping the loop
            // here keeps later steps from running on a broken state and piling on follow-up
            // failures.
            if (QTest::currentTestFailed())
                return;
        }
        QCOMPARE(rig.trace.join(u"; "_s), trace);
        QCOMPARE(rig.player->state().error, error);
        QCOMPARE(rig.player->status(), statusText(rig.player->state()));
    }

    // A title comes either with the tags (title:) or while waiting (waiting:), and the later of
    // the two is kept. The U+202E direction override is removed before the title is shown. A drop
    // followed by a wait leaves no title.
    void titles_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<QString>("title");

        QTest::newRow("told with the tags") << u"audio title:One"_s << u"One"_s;
        QTest::newRow("taken when one waits") << u"audio waiting:Two"_s << u"Two"_s;
        QTest::newRow("the latest wins") << u"audio title:One waiting:Two"_s << u"Two"_s;
        QTest::newRow("cleaned before shown") << u"audio title:One\u202eTwo"_s << u"OneTwo"_s;
        QTest::newRow("a new attempt starts without")
            << u"audio title:One lost wait"_s << QString();
    }

    void titles()
    {
        QFETCH(QString, script);
        QFETCH(QString, title);

        Rig rig;
        // The spy records every streamTitleChanged emission from the start, so the last one holds
        // the title that was finally told.
        QSignalSpy told(rig.player.get(), &IMediaPlayer::streamTitleChanged);
        rig.player->setURL(u"http://r/live"_s);
        for (const QString& step : script.split(u' ', Qt::SkipEmptyParts))
            play(rig, step);
        QCOMPARE(rig.player->streamTitle(), title);
        QCOMPARE(rig.player->state().title, title);
        // The spy is read only when a title is expected. An empty expectation is checked through
        // streamTitle() and state() alone, and told.last() is never called on a spy that may hold
        // nothing.
        if (!title.isEmpty())
            QCOMPARE(told.last().at(0).toString(), title);
    }

    // With the connect timeout cut to 20 ms and no script step ever bringing audio, the player
    // must fail by itself. QTRY polls while spinning the event loop for up to kWaitMs. Afterwards
    // the pipeline must have been closed, not left open.
    void aConnectionThatNeverBringsAudioTimesOut()
    {
        RadioPlayerOptions options = Rig::fastOptions();
        options.connectTimeoutMs = 20;
        Rig rig(options);
        rig.player->setURL(u"http://r/live"_s);
        QTRY_COMPARE_WITH_TIMEOUT(rig.player->state().phase, PlayerPhase::Failed, kWaitMs);
        QCOMPARE(rig.player->state().error, PlayerError::Timeout);
        QCOMPARE(rig.pipelines->isOpen(), false);
    }

    // setURL alone starts the fetch for a .m3u address. The fetcher must receive the configured
    // playlistTimeoutMs, and PlaylistKind::M3u as a hint taken from the address's ending.
    void thePlaylistFetchGetsItsTimeAndTheNameItsKind()
    {
        RadioPlayerOptions options = Rig::fastOptions();
        options.playlistTimeoutMs = 1234;
        Rig rig(options);
        rig.player->setURL(u"http://r/l.m3u"_s);
        QCOMPARE(rig.fetcher->timeoutMs, 1234);
        QCOMPARE(rig.fetcher->lastHint, PlaylistKind::M3u);
    }

    // Volumes are held to 0..100. The first row passes unchanged; the others are clamped to the
    // nearer end.
    void theVolumeReachesThePipelineWithinBounds_data()
    {
        QTest::addColumn<int>("asked");
        QTest::addColumn<int>("told");
        QTest::newRow("within") << 30 << 30;
        QTest::newRow("above") << 150 << 100;
        QTest::newRow("below") << -5 << 0;
    }

    // The volume set before setURL must reach the pipeline when it is made. A later change must
    // reach the open pipeline. Example: asked -5 gives 0 at creation, then -5 / 2 truncates to -2,
    // which is clamped to 0. Asked 150 gives 100, then 75, which passes as is.
    void theVolumeReachesThePipelineWithinBounds()
    {
        QFETCH(int, asked);
        QFETCH(int, told);
        Rig rig;
        rig.player->setVolume(asked);
        rig.player->setURL(u"http://r/live"_s);
        QCOMPARE(rig.pipelines->last.volume, told);
        rig.player->setVolume(asked / 2);
        QCOMPARE(rig.pipelines->last.volume, qBound(0, asked / 2, 100));
        QCOMPARE(rig.player->volume(), qBound(0, asked / 2, 100));
    }
};

// The GUI-less main provides a core application whose event loop drives the reconnect timers and
// the QTRY polling. The .moc include is needed because the Q_OBJECT class sits in this .cpp file.
QTEST_GUILESS_MAIN(TstRadioPlayer)
#include "tst_radioplayer.moc"
