// The frameless main window: its caption buttons, dragging it, closing and minimising it,
// and the outline it takes on activation.

#include "app/captionbutton.h"
#include "app/mainwindow.h"
#include "app/roundedregion.h"
#include "app/windowchrome.h"
#include "support/fakehosted.h"
#include "support/testdata.h"
#include "widgets/linklabel.h"
#include "widgets/mouselabel.h"

#include <QCloseEvent>
#include <QtTest>
#include <qtestspontaneevent.h>

using namespace qiravon;
using namespace qiravon::test;

// Registered so that the data tables can hold these enum types as columns.
Q_DECLARE_METATYPE(qiravon::CaptionPicture)
Q_DECLARE_METATYPE(qiravon::CaptionEvent)

namespace {

// Sends a mouse event straight to target, not through the window system. global defaults to
// target's mapping of pos; the drag tests pass it separately so the window's movement can be
// traced against it.
void sendMouse(QWidget* target, QEvent::Type type, QPoint pos, Qt::MouseButton button,
               QPoint global = {})
{
    // Moves carry the buttons held; presses and releases the button that changed.
    const Qt::MouseButton changed = type == QEvent::MouseMove ? Qt::NoButton : button;
    // A release holds nothing. For example, a move with LeftButton gives changed NoButton and held
    // Left. A press with RightButton gives Right for both. A release with Left gives changed Left
    // and held none.
    const Qt::MouseButtons held =
        type == QEvent::MouseButtonRelease ? Qt::MouseButtons() : Qt::MouseButtons(button);
    QMouseEvent event(type, pos, global.isNull() ? target->mapToGlobal(pos) : global, changed, held,
                      Qt::NoModifier);
    QApplication::sendEvent(target, &event);
}

// A shown main window on fake hosting. Members are built in declaration order, so hosted and
// reporter exist before form takes them. systemMoveWorks is already false before the constructor
// body installs the recorder that reads it.
struct Window
{
    FakeHosted hosted;
    FakeReporter reporter;
    MainWindow form{hosted, reporter, shippedDataDir()};
    QList<Qt::MouseButton> systemMoves;

    Window()
    {
        // The window manager's move is not there to watch; the window follows the pointer
        // by its own moves instead, as it does on a desktop without one.
        form.chrome().drag().setSystemMove([this](QWidget&) {
            systemMoves.append(Qt::LeftButton);
            return systemMoveWorks;
        });
        form.move(100, 100);
        form.show();
    }

    // A point of the window where no control lies.
    QPoint background() const
    {
        // Scans a 5-pixel grid from (5,5) and returns the first point with no child widget. If
        // every point is covered, it gives a null QPoint.
        for (int y = 5; y < form.height(); y += 5) {
            for (int x = 5; x < form.width(); x += 5) {
                if (!form.childAt(x, y))
                    return {x, y};
            }
        }
        return {};
    }

    // The handle of the picture the label shows, compared with those of the holder labels it
    // copies from.
    qint64 shown(MouseLabel* button) const { return button->pictureHandle(); }

    bool systemMoveWorks = false;
};

} // namespace

class WindowChromeTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void captionStateTable_data()
    {
        QTest::addColumn<CaptionPicture>("from");
        QTest::addColumn<CaptionEvent>("event");
        QTest::addColumn<CaptionPicture>("to");
        using P = CaptionPicture;
        using E = CaptionEvent;
        // For each starting picture, a move on the button gives Hover, a press gives Pressed and a
        // move on the background gives Normal. Release and leave keep the picture, which makes 15
        // rows in all. Row names carry the enum's integer value.
        for (P from : {P::Normal, P::Hover, P::Pressed}) {
            const QByteArray name = QByteArray::number(static_cast<int>(from));
            QTest::newRow(("move on button from " + name).constData())
                << from << E::MoveOnButton << P::Hover;
            QTest::newRow(("press from " + name).constData())
                << from << E::PressOnButton << P::Pressed;
            QTest::newRow(("background move from " + name).constData())
                << from << E::MoveOnBackground << P::Normal;
            QTest::newRow(("release from " + name).constData()) << from << E::Release << from;
            QTest::newRow(("leave from " + name).constData()) << from << E::Leave << from;
        }
    }

    void captionStateTable()
    {
        QFETCH(CaptionPicture, from);
        QFETCH(CaptionEvent, event);
        QFETCH(CaptionPicture, to);
        QCOMPARE(nextCaptionPicture(from, event), to);
    }

    void captionButtonsCopyTheHoldersPictures()
    {
        Window w;
        MainWindow& f = w.form;
        QCOMPARE(w.shown(f.closeButton()), f.closeNormal()->pictureHandle());

        sendMouse(f.closeButton(), QEvent::MouseMove, {3, 3}, Qt::NoButton);
        QCOMPARE(w.shown(f.closeButton()), f.closeHover()->pictureHandle());
        sendMouse(f.minimiseButton(), QEvent::MouseMove, {3, 3}, Qt::NoButton);
        QCOMPARE(w.shown(f.minimiseButton()), f.minimiseHover()->pictureHandle());
        // Leaving one button for the other keeps its hover picture.
        QCOMPARE(w.shown(f.closeButton()), f.closeHover()->pictureHandle());

        // A right-button press still shows the pressed picture; which button is pressed does not
        // matter.
        sendMouse(f.minimiseButton(), QEvent::MouseButtonPress, {3, 3}, Qt::RightButton);
        QCOMPARE(w.shown(f.minimiseButton()), f.minimisePressed()->pictureHandle());

        // The bare surface puts both back.
        sendMouse(&f, QEvent::MouseMove, w.background(), Qt::NoButton);
        QCOMPARE(w.shown(f.closeButton()), f.closeNormal()->pictureHandle());
        QCOMPARE(w.shown(f.minimiseButton()), f.minimiseNormal()->pictureHandle());
    }

    void pressingCloseAndMovingOffDoesNotClose()
    {
        Window w;
        MainWindow& f = w.form;
        sendMouse(f.closeButton(), QEvent::MouseButtonPress, {3, 3}, Qt::LeftButton);
        QCOMPARE(w.shown(f.closeButton()), f.closePressed()->pictureHandle());
        // While held, the button gets the moves wherever the pointer is.
        sendMouse(f.closeButton(), QEvent::MouseMove, {-40, 60}, Qt::LeftButton);
        // Though the pointer is off the button, the held button shows Hover, not Normal. The
        // release there does not close the window.
        QCOMPARE(w.shown(f.closeButton()), f.closeHover()->pictureHandle());
        sendMouse(f.closeButton(), QEvent::MouseButtonRelease, {-40, 60}, Qt::LeftButton);
        QVERIFY(f.isVisible());
        QCOMPARE(w.shown(f.closeButton()), f.closeHover()->pictureHandle());
        sendMouse(&f, QEvent::MouseMove, w.background(), Qt::NoButton);
        QCOMPARE(w.shown(f.closeButton()), f.closeNormal()->pictureHandle());
    }

    void closeHidesAndKeepsThePressedPicture()
    {
        Window w;
        MainWindow& f = w.form;
        sendMouse(f.closeButton(), QEvent::MouseButtonPress, {3, 3}, Qt::LeftButton);
        sendMouse(f.closeButton(), QEvent::MouseButtonRelease, {3, 3}, Qt::LeftButton);
        // With the tray present, a close hides the window without minimising it.
        QVERIFY(!f.isVisible());
        QVERIFY(!(f.windowState() & Qt::WindowMinimized));
        f.show();
        // After the window is shown again, the pressed picture stays: the release left it
        // unchanged and no move has come since.
        QCOMPARE(w.shown(f.closeButton()), f.closePressed()->pictureHandle());
    }

    void closeMinimisesWhenThereIsNoTray()
    {
        // Hidden without a tray icon to come back from, the window could never be reached.
        Window w;
        MainWindow& f = w.form;
        w.hosted.tray->available = false;
        sendMouse(f.closeButton(), QEvent::MouseButtonPress, {3, 3}, Qt::LeftButton);
        sendMouse(f.closeButton(), QEvent::MouseButtonRelease, {3, 3}, Qt::LeftButton);
        // With the tray marked unavailable, the same click minimises the window, which stays
        // visible.
        QVERIFY(f.isVisible());
        QVERIFY(f.windowState() & Qt::WindowMinimized);
    }

    void minimiseKeepsTheWindowVisible()
    {
        Window w;
        MainWindow& f = w.form;
        // The middle button works the minimise button too, and its pressed picture stays after the
        // release.
        sendMouse(f.minimiseButton(), QEvent::MouseButtonPress, {3, 3}, Qt::MiddleButton);
        sendMouse(f.minimiseButton(), QEvent::MouseButtonRelease, {3, 3}, Qt::MiddleButton);
        QVERIFY(f.isVisible());
        QVERIFY(f.windowState() & Qt::WindowMinimized);
        QCOMPARE(w.shown(f.minimiseButton()), f.minimisePressed()->pictureHandle());
    }

    void dragByBackgroundWithAnyButton_data()
    {
        QTest::addColumn<Qt::MouseButton>("button");
        QTest::newRow("left") << Qt::LeftButton;
        QTest::newRow("right") << Qt::RightButton;
        QTest::newRow("middle") << Qt::MiddleButton;
    }

    void dragByBackgroundWithAnyButton()
    {
        QFETCH(Qt::MouseButton, button);
        Window w;
        MainWindow& f = w.form;
        const QPoint at = w.background();
        const QPoint start = f.pos();
        const QPoint grab = start + at;
        // Pressing at grab and moving the global point by (30,-20) puts the window at
        // start+(30,-20). The next move, to grab+(50,40), is measured from the first grab too, not
        // from the last position.
        sendMouse(&f, QEvent::MouseButtonPress, at, button, grab);
        sendMouse(&f, QEvent::MouseMove, at, button, grab + QPoint(30, -20));
        QCOMPARE(f.pos(), start + QPoint(30, -20));
        sendMouse(&f, QEvent::MouseMove, at, button, grab + QPoint(50, 40));
        QCOMPARE(f.pos(), start + QPoint(50, 40));
        sendMouse(&f, QEvent::MouseButtonRelease, at, button, grab + QPoint(50, 40));
        // After the release, a move without a button leaves the window where it was.
        sendMouse(&f, QEvent::MouseMove, at, Qt::NoButton, grab + QPoint(90, 90));
        QCOMPARE(f.pos(), start + QPoint(50, 40));
    }

    void windowManagerMovesOnLeftPress()
    {
        Window w;
        // With the window manager's move working, a left press goes to it once, and the window
        // does not follow on its own.
        w.systemMoveWorks = true;
        MainWindow& f = w.form;
        const QPoint at = w.background();
        const QPoint start = f.pos();
        sendMouse(&f, QEvent::MouseButtonPress, at, Qt::LeftButton, start + at);
        QCOMPARE(w.systemMoves.size(), 1);
        QVERIFY(!f.chrome().drag().isFollowing());
        // The window manager tells only the left button is held; others stay with us.
        sendMouse(&f, QEvent::MouseButtonPress, at, Qt::RightButton, start + at);
        QCOMPARE(w.systemMoves.size(), 1);
        QVERIFY(f.chrome().drag().isFollowing());
    }

    void dragByTitleButNotByOtherLabels()
    {
        Window w;
        MainWindow& f = w.form;
        const QPoint start = f.pos();
        const QPoint onTitle(5, 5);
        const QPoint grab = f.title()->mapToGlobal(onTitle);
        // A right-button drag on the title moves the window by the full offset, (12,7).
        sendMouse(f.title(), QEvent::MouseButtonPress, onTitle, Qt::RightButton, grab);
        sendMouse(f.title(), QEvent::MouseMove, onTitle, Qt::RightButton, grab + QPoint(12, 7));
        sendMouse(f.title(), QEvent::MouseButtonRelease, onTitle, Qt::RightButton,
                  grab + QPoint(12, 7));
        QCOMPARE(f.pos(), start + QPoint(12, 7));

        const QPoint moved = f.pos();
        // Left-button drags on these labels must neither move the window nor call the window
        // manager's move.
        for (QWidget* other :
             {static_cast<QWidget*>(f.statusLine()), static_cast<QWidget*>(f.emblem()),
              static_cast<QWidget*>(f.featuredLink())}) {
            const QPoint g = other->mapToGlobal(QPoint(2, 2));
            sendMouse(other, QEvent::MouseButtonPress, {2, 2}, Qt::LeftButton, g);
            sendMouse(other, QEvent::MouseMove, {2, 2}, Qt::LeftButton, g + QPoint(40, 40));
            sendMouse(other, QEvent::MouseButtonRelease, {2, 2}, Qt::LeftButton,
                      g + QPoint(40, 40));
            QCOMPARE(f.pos(), moved);
        }
        QVERIFY(w.systemMoves.isEmpty());
    }

    void closeRequests_data()
    {
        QTest::addColumn<bool>("fromWindowSystem");
        QTest::addColumn<bool>("tray");
        QTest::addColumn<bool>("shown");
        QTest::addColumn<bool>("minimised");
        // Alt+F4, a task bar's Close: what the close button does.
        QTest::newRow("window system, tray") << true << true << false << false;
        // Without a tray, a window-system close leaves the window shown but minimised. A program
        // close hides it whether or not the tray is there.
        QTest::newRow("window system, no tray") << true << false << true << true;
        // The program's own unload closes for real.
        QTest::newRow("program, tray") << false << true << false << false;
        QTest::newRow("program, no tray") << false << false << false << false;
    }

    void closeRequests()
    {
        QFETCH(bool, fromWindowSystem);
        QFETCH(bool, tray);
        QFETCH(bool, shown);
        QFETCH(bool, minimised);
        Window w;
        MainWindow& f = w.form;
        w.hosted.tray->available = tray;
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        if (fromWindowSystem) {
            // As the window system delivers it: spontaneous, straight to the window.
            QCloseEvent request;
            // Marked spontaneous and passed through notify(), the event reaches the window as one
            // from the window system would. The window must leave it unaccepted, so the close is
            // refused.
            QSpontaneKeyEvent::setSpontaneous(&request);
            QApplication::instance()->notify(&f, &request);
            QVERIFY(!request.isAccepted());
        } else {
            // A plain close() from the program is accepted and returns true.
            QVERIFY(f.close());
        }
        QCOMPARE(f.isVisible(), shown);
        QCOMPARE(bool(f.windowState() & Qt::WindowMinimized), minimised);
    }

    void aDragWhoseReleaseWentElsewhereEnds_data()
    {
        QTest::addColumn<bool>("deactivated");
        QTest::newRow("a move without the button") << false;
        QTest::newRow("another window took the focus") << true;
    }

    void aDragWhoseReleaseWentElsewhereEnds()
    {
        QFETCH(bool, deactivated);
        Window w;
        MainWindow& f = w.form;
        const QPoint at = w.background();
        const QPoint start = f.pos();
        const QPoint grab = start + at;
        sendMouse(&f, QEvent::MouseButtonPress, at, Qt::RightButton, grab);
        sendMouse(&f, QEvent::MouseMove, at, Qt::RightButton, grab + QPoint(10, 10));
        QCOMPARE(f.pos(), start + QPoint(10, 10));

        // Either a deactivation or a move with no button held ends a drag that a lost release left
        // running.
        if (deactivated) {
            QEvent deactivate(QEvent::WindowDeactivate);
            QCoreApplication::sendEvent(&f, &deactivate);
        } else {
            sendMouse(&f, QEvent::MouseMove, at, Qt::NoButton, grab + QPoint(60, 60));
        }
        QVERIFY(!f.chrome().drag().isFollowing());
        // Not even a button held again brings the drag back: it takes a new press.
        sendMouse(&f, QEvent::MouseMove, at, Qt::RightButton, grab + QPoint(90, 90));
        QCOMPARE(f.pos(), start + QPoint(10, 10));
    }

    void activationRoundsTheWindowAndShowsTheIcon()
    {
        Window w;
        MainWindow& f = w.form;
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        // The mask is the rounded region built from the window's size and the two numbers given
        // here. Its bounding box starts at the origin and measures 742 by 439.
        QCOMPARE(f.mask(), roundedRegion(f.size(), 12, 21));
        QCOMPARE(f.mask().boundingRect(), QRect(0, 0, 742, 439));
        QVERIFY(w.hosted.tray->intray());

        // Coming back from the tray, each activation puts the outline back and keeps the one
        // icon. The outline is taken away first, or a missed activation would go unseen.
        for (int round = 0; round < 2; ++round) {
            f.hide();
            f.show();
            f.clearMask();
            QEvent activation(QEvent::WindowActivate);
            QCoreApplication::sendEvent(&f, &activation);
            QCOMPARE(f.mask(), roundedRegion(f.size(), 12, 21));
            QVERIFY(w.hosted.tray->intray());
        }
        // intrayWrites keeps every value written to the icon state. No false among them means the
        // icon was never taken out between activations.
        QVERIFY(!w.hosted.tray->intrayWrites.contains(false));
    }
};

QTEST_MAIN(WindowChromeTest)
#include "tst_windowchrome.moc"
