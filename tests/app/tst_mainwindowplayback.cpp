// The main window's playback wiring: a double-click or Return plays, the poll runs from
// creation, and the volume slider follows an injected pointer or the keyboard.

#include "app/mainwindow.h"
#include "hosted/imediaplayer.h"
#include "hosted/list/listcontrol.h"
#include "playback/volumeslider.h"
#include "support/mainwindowfixture.h"
#include "support/postedevents.h"
#include "widgets/mouselabel.h"

#include <QAccessible>
#include <QMenu>
#include <QTableView>
#include <QTimer>
#include <QtTest>

using namespace Qt::StringLiterals;
using namespace qiravon;
using namespace qiravon::test;

namespace {

// The slider reads the pointer and buttons through injected sources, so these tests never depend
// on the real cursor.
struct Fixture : MainWindowFixture
{
    QPoint pointer;
    // A button reported as held keeps a drag alive between ticks; clearing it ends the drag as a
    // release elsewhere would.
    Qt::MouseButtons buttons = Qt::RightButton; // held, as the window system tells

    Fixture()
    {
        // The window is created but not loaded; tests that need rows call `load` themselves.
        create();
        form->volumeSlider().setCursorSource([this] { return pointer; });
        form->volumeSlider().setButtonsSource([this] { return buttons; });
    }

    //! Puts the pointer `px` pixels right of the window's left edge, far below the slider.
    void pointAt(int px) { pointer = QPoint(form->x() + px, form->y() + 5000); }
};

} // namespace

class MainWindowPlaybackTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void playerStartsAtTheVolumeTheSliderShows()
    {
        Fixture f;
        QCOMPARE(f.form->volumeCaption()->text(), u"100"_s);
        // The travel runs from x 24, volume 0, to x 72, volume 100, so 48 pixels span the whole
        // range.
        QCOMPARE(f.form->volumeKnob()->x(), 72);
        QCOMPARE(f.player().volume(), 100);
    }

    // What playing a row does to the list is the station playback's own test; here, that
    // the window hands it both ways a user activates a row.
    void activatingARowPlaysIt_data()
    {
        QTest::addColumn<bool>("byKeyboard");
        QTest::newRow("double-click") << false;
        QTest::newRow("End, then Return") << true;
    }

    void activatingARowPlaysIt()
    {
        QFETCH(bool, byKeyboard);
        Fixture f;
        QVERIFY(!f.form->load());
        f.form->show();
        QVERIFY(QTest::qWaitForWindowActive(f.form.get()));
        QTableView* view = f.form->stationList()->view();
        if (byKeyboard) {
            // The list view has focus once the window is active, so key clicks reach it without a
            // click first.
            QCOMPARE(QApplication::focusWidget(), view);
            QTest::keyClick(view, Qt::Key_End);
            // End marks the last row, 1, without starting it, just as the single click does in the
            // mouse case.
            QCOMPARE(f.form->PlayingIndex(), 1);
            QCOMPARE(f.player().URL(), QString());
            QTest::keyClick(view, Qt::Key_Return);
        } else {
            const QPoint cell = view->visualRect(view->model()->index(1, 2)).center();
            QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, cell);
            QCOMPARE(f.player().URL(), QString());
            QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, cell);
        }
        QCOMPARE(f.player().URL(), u"http://f/2"_s);
        QCOMPARE(f.form->PlayingIndex(), 1);
        QCOMPARE(f.form->stationList()->ItemSelected(1), 1);
        QCOMPARE(f.form->nowPlaying()->text(), u"精品 - 精选二 - 第二"_s);

        // Moving on selects without playing.
        QTest::keyClick(view, Qt::Key_Up);
        // Moving the selection moves `PlayingIndex` with it and unmarks row 1, yet the stream
        // playing is untouched.
        QCOMPARE(f.form->PlayingIndex(), 0);
        QCOMPARE(f.form->stationList()->ItemSelected(1), 0);
        QCOMPARE(f.player().URL(), u"http://f/2"_s);
    }

    void keysMoveTheVolume_data()
    {
        // The key table implies steps of 5 for Left, Right and Up and of 20 for PageUp and
        // PageDown, clamped to 0 to 100. Example: PageDown then Left gives 100 → 80 → 75.
        QTest::addColumn<QList<int>>("keys");
        QTest::addColumn<int>("volume");
        // The slider starts at 100.
        QTest::newRow("left") << QList<int>{Qt::Key_Left} << 95;
        QTest::newRow("left twice") << QList<int>{Qt::Key_Left, Qt::Key_Left} << 90;
        QTest::newRow("page down") << QList<int>{Qt::Key_PageDown} << 80;
        QTest::newRow("right stops at 100") << QList<int>{Qt::Key_Right} << 100;
        QTest::newRow("page up stops at 100") << QList<int>{Qt::Key_PageUp} << 100;
        QTest::newRow("home") << QList<int>{Qt::Key_Home} << 0;
        QTest::newRow("left stops at 0") << QList<int>{Qt::Key_Home, Qt::Key_Left} << 0;
        QTest::newRow("up from 0") << QList<int>{Qt::Key_Home, Qt::Key_Up, Qt::Key_Right} << 10;
        QTest::newRow("page up from 0") << QList<int>{Qt::Key_Home, Qt::Key_PageUp} << 20;
        QTest::newRow("end") << QList<int>{Qt::Key_PageDown, Qt::Key_End} << 100;
        QTest::newRow("page down, left") << QList<int>{Qt::Key_PageDown, Qt::Key_Left} << 75;
        QTest::newRow("page up twice from 0, right")
            << QList<int>{Qt::Key_Home, Qt::Key_PageUp, Qt::Key_PageUp, Qt::Key_Right} << 45;
    }

    void keysMoveTheVolume()
    {
        QFETCH(QList<int>, keys);
        QFETCH(int, volume);
        Fixture f;
        for (const int key : keys)
            QTest::keyClick(f.form->volumeKnob(), Qt::Key(key));
        QCOMPARE(f.player().volume(), volume);
        QCOMPARE(f.form->volumeCaption()->text(), QString::number(volume));
        // The caption is resized to fit its new text.
        QCOMPARE(f.form->volumeCaption()->size(), f.form->volumeCaption()->sizeHint());
        // Keys move the volume directly and never start the drag timer.
        QVERIFY(!f.form->volumeDragTimer()->isActive());

        // The knob and the fill stand where a drag to that volume leaves them, where a
        // whole-pixel drag reaches it.
        const QRect knob = f.form->volumeKnob()->geometry();
        const QRect fill = f.form->volumeFill()->geometry();
        // Sweeping every pixel of the travel, 24 to 72, finds the pixels whose drag gives the
        // keyed volume. For each of them, the geometry must match what the keys produced.
        for (int px = 24; px <= 72; ++px) {
            f.pointAt(px);
            f.form->volumeSlider().step();
            if (f.player().volume() != volume)
                continue;
            QCOMPARE(f.form->volumeKnob()->geometry(), knob);
            QCOMPARE(f.form->volumeFill()->geometry(), fill);
            QCOMPARE(f.form->volumeCaption()->text(), QString::number(volume));
        }
    }

    void theKnobIsASliderForAssistiveTechnologies()
    {
        Fixture f;
        QAccessibleInterface* knob = QAccessible::queryAccessibleInterface(f.form->volumeKnob());
        QVERIFY(knob);
        QCOMPARE(knob->role(), QAccessible::Slider);
        QCOMPARE(knob->text(QAccessible::Name), u"音量"_s);
        QAccessibleValueInterface* value = knob->valueInterface();
        QVERIFY(value);
        QCOMPARE(value->currentValue().toInt(), 100);
        QCOMPARE(value->minimumValue().toInt(), 0);
        QCOMPARE(value->maximumValue().toInt(), 100);

        // PageDown from 100 gives 80, which the accessible value then reports.
        QTest::keyClick(f.form->volumeKnob(), Qt::Key_PageDown);
        QCOMPARE(value->currentValue().toInt(), 80);
        // Setting the value through accessibility moves the player, the caption and the knob. At
        // 25, the knob is at 24 + 12 = 36.
        value->setCurrentValue(25);
        QCOMPARE(f.player().volume(), 25);
        QCOMPARE(f.form->volumeCaption()->text(), u"25"_s);
        QCOMPARE(f.form->volumeKnob()->x(), 36);
    }

    void statusPollRunsFromCreation()
    {
        Fixture f;
        // The status line starts with a fixed text and turns to 准备就绪! on a later poll. After that,
        // the player's status flows through on each tick.
        QCOMPARE(f.form->statusLine()->text(), u"正在播放:128K/s"_s);
        QTRY_COMPARE(f.form->statusLine()->text(), u"准备就绪!"_s);
        f.hosted.player->setStatus(u"正在缓冲 40%"_s);
        QTRY_COMPARE(f.form->statusLine()->text(), u"正在缓冲 40%"_s);
    }

    void theWindowsBrowserFeedsBothLines()
    {
        Fixture f;
        // The poll is stopped so that it cannot overwrite the status line the browser sets.
        f.form->statusPoll()->stop();
        Q_EMIT f.form->browser()->StatusTextChange(u"正在打开网页"_s);
        Q_EMIT f.form->browser()->TitleChange(u"电台首页"_s);
        QCOMPARE(f.form->statusLine()->text(), u"正在打开网页"_s);
        QCOMPARE(f.form->nowPlaying()->text(), u"电台首页"_s);
    }

    void draggingTheKnobFollowsThePointerUntilRelease()
    {
        Fixture f;
        // Moving the window to x 317 shows that pointer positions are taken relative to the
        // window, not the screen.
        f.form->move(317, 40);
        MainWindow& form = *f.form;
        QVERIFY(!form.volumeDragTimer()->isActive());

        // A pointer 36 pixels in, 12 past the travel's start at 24, is a quarter of the 48-pixel
        // travel: volume 25, knob at 36, fill at x 24 with width 12.
        f.pointAt(24 + 12);
        // A press on the knob starts the drag timer; the volume then changes only on its ticks,
        // hence `QTRY_COMPARE`.
        QTest::mousePress(form.volumeKnob(), Qt::RightButton, Qt::ShiftModifier, QPoint(5, 5));
        QVERIFY(form.volumeDragTimer()->isActive());
        QTRY_COMPARE(f.player().volume(), 25);
        QCOMPARE(form.volumeKnob()->x(), 36);
        QCOMPARE(form.volumeFill()->x(), 24);
        QCOMPARE(form.volumeFill()->width(), 12);
        QCOMPARE(form.volumeCaption()->text(), u"25"_s);
        QCOMPARE(form.volumeCaption()->size(), form.volumeCaption()->sizeHint());

        // A pointer far left of the window clamps to volume 0, with the knob at 24 and the fill
        // left 4 pixels wide.
        f.pointAt(-400);
        QTRY_COMPARE(f.player().volume(), 0);
        QCOMPARE(form.volumeKnob()->x(), 24);
        QCOMPARE(form.volumeFill()->width(), 4);
        QCOMPARE(form.volumeCaption()->text(), u"0"_s);

        // The pointer that gave 25 above gives 75 once the window has moved 24 pixels left:
        // positions are measured from where the window is now.
        f.pointer = QPoint(317 + 36, 0);
        form.move(317 - 24, 40);
        QTRY_COMPARE(f.player().volume(), 75);
        QCOMPARE(form.volumeKnob()->x(), 60);
        QCOMPARE(form.volumeFill()->width(), 36);

        // The release comes to the knob wherever the pointer has gone.
        QTest::mouseRelease(form.volumeKnob(), Qt::RightButton, {}, QPoint(-300, 900));
        QVERIFY(!form.volumeDragTimer()->isActive());
        // Only the drag timer's ticks move the knob, and it stays stopped.
        f.pointAt(24 + 36);
        // Delivering every posted event lets any pending tick run, so a timer left running would
        // show here.
        QVERIFY(handlePostedEvents());
        QVERIFY(!form.volumeDragTimer()->isActive());
        QCOMPARE(f.player().volume(), 75);
        QCOMPARE(form.volumeCaption()->text(), u"75"_s);
    }

    void aDragWhoseReleaseWentElsewhereEnds_data()
    {
        QTest::addColumn<bool>("popup");
        // The release went to another program, or to a popup that took the mouse meanwhile.
        QTest::newRow("button no longer held") << false;
        QTest::newRow("a popup has the mouse") << true;
    }

    void aDragWhoseReleaseWentElsewhereEnds()
    {
        QFETCH(bool, popup);
        Fixture f;
        MainWindow& form = *f.form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        // 12 pixels into the travel gives volume 25, as in the drag test above.
        f.pointAt(24 + 12);
        QTest::mousePress(form.volumeKnob(), Qt::LeftButton, {}, QPoint(5, 5));
        QTRY_COMPARE(f.player().volume(), 25);

        QMenu menu;
        // One row opens a popup, which takes the mouse; the other reports no button held. Either
        // should end the drag on the next tick.
        if (popup) {
            menu.addAction(u"其他"_s);
            menu.popup(form.mapToGlobal(QPoint(300, 200)));
            QTRY_VERIFY(QApplication::activePopupWidget());
        } else {
            f.buttons = Qt::NoButton;
        }
        // The drag timer must stop by itself without any release reaching the knob.
        QTRY_VERIFY(!form.volumeDragTimer()->isActive());
        // The knob no longer follows the bare pointer.
        f.pointAt(24 + 36);
        QVERIFY(handlePostedEvents());
        QVERIFY(!form.volumeDragTimer()->isActive());
        QCOMPARE(f.player().volume(), 25);
        QCOMPARE(form.volumeKnob()->x(), 36);
    }
};

QTEST_MAIN(MainWindowPlaybackTest)
#include "tst_mainwindowplayback.moc"
