// The desktop's media controls acting on a real main window with fake hosted parts: they play,
// stop and step through the list as its user would, and tell when what they show changes.

#include "app/mainwindow.h"
#include "app/mainwindowmediacontrols.h"
#include "common/twips.h"
#include "hosted/list/listcontrol.h"
#include "navigation/categoryactions.h"
#include "playback/stationplayback.h"
#include "playback/volumedrag.h"
#include "playback/volumeslider.h"
#include "support/mainwindowfixture.h"
#include "widgets/mouselabel.h"

#include <QSignalSpy>
#include <QtTest>

using namespace Qt::StringLiterals;
using namespace qiravon;
using namespace qiravon::test;

namespace {

CatalogueLines mediaCatalogue()
{
    CatalogueLines lines;
    lines.featured =
        QStringList{u"甲|http://f/0|零"_s, u"乙|http://f/1|一"_s, u"丙|http://f/2|二"_s};
    lines.net = QStringList{u"网台|http://n/0|网"_s, u"网二|http://n/1|网"_s};
    return lines;
}

struct Fixture : MainWindowFixture
{
    std::unique_ptr<MainWindowMediaControls> controls;

    Fixture() : MainWindowFixture(mediaCatalogue())
    {
        if (create().load())
            qFatal("the test catalogue did not load");
        // The rows reach the view on the next event-loop pass, long before a user acts.
        QCoreApplication::processEvents();
        // Controls are built only after the rows reach the view, over `*form`. `controls` is a
        // member of the derived fixture, so it is destroyed before any member of
        // `MainWindowFixture`, and the window it refers to outlives it.
        controls = std::make_unique<MainWindowMediaControls>(*form);
    }

    // `QList::value` returns an empty `QString` for an out-of-range index, so with no URLs yet,
    // `size() - 1` is -1 and the result is empty rather than a crash.
    [[nodiscard]] QString lastUrl() const { return player().urls.value(player().urls.size() - 1); }
};

} // namespace

class MainWindowMediaControlsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The catalogue has three featured rows, 0 to 2, so starting at 2 going forward or at 0 going
    // back runs off an end.
    void nextAndPreviousStepThroughTheListAndStopAtItsEnds_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<bool>("forward");
        QTest::addColumn<int>("expected"); // -1: nothing is started
        QTest::newRow("next") << 0 << true << 1;
        QTest::newRow("next from the last row") << 2 << true << -1;
        QTest::newRow("previous") << 2 << false << 1;
        QTest::newRow("previous from the first row") << 0 << false << -1;
    }

    void nextAndPreviousStepThroughTheListAndStopAtItsEnds()
    {
        QFETCH(int, row);
        QFETCH(bool, forward);
        QFETCH(int, expected);
        Fixture f;
        f.form->playback().activateRow(row);
        // Counting the URLs handed over so far lets a refused step be checked to have added none.
        const qsizetype started = f.player().urls.size();
        // The `can…` query is checked before the step and must agree with whether the step
        // happens.
        QCOMPARE(forward ? f.controls->canGoNext() : f.controls->canGoPrevious(), expected >= 0);
        forward ? f.controls->next() : f.controls->previous();
        if (expected < 0) {
            QCOMPARE(f.player().urls.size(), started);
            // A refused step leaves the playing row where the activation put it.
            QCOMPARE(f.form->PlayingIndex(), row);
            return;
        }
        // As a double-click: the row is marked, plays, and names itself.
        QCOMPARE(f.lastUrl(), u"http://f/%1"_s.arg(expected));
        QCOMPARE(f.form->PlayingIndex(), expected);
        // `ItemSelected` reports 1 for a marked row and 0 otherwise.
        QCOMPARE(f.form->stationList()->ItemSelected(expected), 1);
        QVERIFY(f.form->nowPlaying()->text().contains(f.controls->nowPlaying().station));
    }

    void stopEmptiesThePlayerAndPlayStartsTheMarkedRowAgain()
    {
        Fixture f;
        f.form->playback().activateRow(1);
        // Stopping hands the player an empty URL, which `lastUrl` then reads.
        f.controls->stop();
        QCOMPARE(f.lastUrl(), QString());
        f.controls->play();
        QCOMPARE(f.lastUrl(), u"http://f/1"_s);
        QCOMPARE(f.controls->nowPlaying().serial, 2);
    }

    void playAfterARefillBringsBackTheStationHeardNotTheRowAtItsIndex()
    {
        Fixture f;
        f.form->playback().activateRow(1);
        f.controls->stop();
        f.form->navigation().netStationsClicked();
        QCOMPARE(f.form->stationList()->ItemText(1, 4), u"http://n/1"_s);
        f.controls->play();
        QCOMPARE(f.lastUrl(), u"http://f/1"_s);
    }

    void playOnAFreshStartPlaysTheFirstRow()
    {
        Fixture f;
        QVERIFY(f.controls->canPlay());
        f.controls->play();
        QCOMPARE(f.player().urls, QStringList{u"http://f/0"_s});
    }

    void reportsThePlayersStateAndTitle_data()
    {
        QTest::addColumn<PlaybackState>("state");
        QTest::addColumn<bool>("playing");
        // Opening and Playing count as playing; Stopped and Failed do not.
        QTest::newRow("stopped") << PlaybackState::Stopped << false;
        QTest::newRow("opening") << PlaybackState::Opening << true;
        QTest::newRow("playing") << PlaybackState::Playing << true;
        QTest::newRow("failed") << PlaybackState::Failed << false;
    }

    void reportsThePlayersStateAndTitle()
    {
        QFETCH(PlaybackState, state);
        QFETCH(bool, playing);
        Fixture f;
        // The spy is attached before the activation so that it counts the signals of all three
        // steps below. Exactly three are expected.
        QSignalSpy changed(f.controls.get(), &MediaControls::changed);
        f.form->playback().activateRow(2);
        f.player().setPlaybackState(state);
        f.player().setStreamTitle(u"歌名"_s);
        QCOMPARE(changed.size(), 3);
        QCOMPARE(f.controls->isPlaying(), playing);
        const NowPlaying now = f.controls->nowPlaying();
        QCOMPARE(now.station, u"丙"_s);
        QCOMPARE(now.address, u"http://f/2"_s);
        QCOMPARE(now.streamTitle, u"歌名"_s);
    }

    void volumeMovesTheSliderAsADragWouldAndADragTellsIt()
    {
        Fixture f;
        QSignalSpy changed(f.controls.get(), &MediaControls::changed);
        f.controls->setVolume(25);
        // `dragToVolume` gives the knob and fill positions in twips that a drag to 25 would leave.
        // `setVolume` must produce the same positions, converted to pixels.
        const VolumeDrag drag = dragToVolume(25);
        QCOMPARE(f.form->volumeCaption()->text(), u"25"_s);
        QCOMPARE(f.form->volumeKnob()->x(), twipsToPx(drag.knobLeft));
        QCOMPARE(f.form->volumeFill()->width(), twipsToPx(drag.fillWidth));
        QCOMPARE(f.player().volume(), 25);
        // One volume change gives exactly one `changed` signal.
        QCOMPARE(changed.size(), 1);

        // The pointer at the travel's start: silence.
        f.form->volumeSlider().setCursorSource([&] { return QPoint(f.form->x(), 0); });
        // A single `step` reads the injected pointer once; a pointer at the window's own left edge
        // lies before the travel and clamps to 0.
        f.form->volumeSlider().step();
        QCOMPARE(f.controls->volume(), 0);
        QCOMPARE(changed.size(), 2);
    }

    void raiseShowsTheHiddenWindowAndQuitClosesIt()
    {
        Fixture f;
        // Showing and then hiding gives `raise` a window that is hidden after having been shown.
        f.form->show();
        f.form->hide();
        f.controls->raise();
        QVERIFY(f.form->isVisible());
        f.controls->quit();
        QVERIFY(!f.form->isVisible());
    }
};

QTEST_MAIN(MainWindowMediaControlsTest)
#include "tst_mainwindowmediacontrols.moc"
