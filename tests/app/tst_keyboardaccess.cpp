// The main window without a mouse: where Tab goes, what Space and Return do on each kind of
// control, and what assistive technologies are told the controls are called.

#include "app/mainwindow.h"
#include "hosted/ibrowser.h"
#include "hosted/list/listcontrol.h"
#include "support/fakehosted.h"
#include "support/testdata.h"
#include "widgets/linklabel.h"
#include "widgets/mouselabel.h"

#include <QAccessible>
#include <QTableView>
#include <QtTest>

using namespace Qt::StringLiterals;
using namespace qiravon;
using namespace qiravon::test;

namespace {

// The real main window over fake hosted services and the shipped data, loaded and shown active so
// that key clicks and focus queries reach a live window. The members are declared in this order
// because form takes hosted and reporter by reference, so they must be constructed first.
struct Window
{
    FakeHosted hosted;
    FakeReporter reporter;
    MainWindow form{hosted, reporter, shippedDataDir()};

    Window()
    {
        QVERIFY(!form.load());
        form.show();
        // Key clicks go to the focus widget, which is only set once the window is active, so this
        // wait comes before any test presses a key.
        QVERIFY(QTest::qWaitForWindowActive(&form));
    }

    //! The object name of the focused control; the list's view answers for the list.
    [[nodiscard]] QString focused() const
    {
        QWidget* focus = QApplication::focusWidget();
        // The station list is a container whose inner view takes the focus; naming the view
        // "ListView1" lets the expected orders use the design's names.
        if (focus == form.stationList()->view())
            return u"ListView1"_s;
        // With nothing focused, this gives an empty name, so a comparison fails instead of
        // dereferencing null.
        return focus ? focus->objectName() : QString();
    }

    void key(int key, Qt::KeyboardModifiers modifiers = {})
    {
        // The key goes to whatever holds the focus at this moment, as a real keyboard's would;
        // Qt::Key(key) lets callers pass Qt::Key_Tab and friends as plain ints.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(key), modifiers);
    }
};

// Gives the name that assistive technologies read for object, or an empty string when Qt has no
// accessible interface for it.
QString accessibleName(QObject* object)
{
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(object);
    return iface ? iface->text(QAccessible::Name) : QString();
}

} // namespace

class KeyboardAccessTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void tabGoesRoundTheWindowInReadingOrder()
    {
        Window w;
        // The list holds the focus from the start.
        QCOMPARE(w.focused(), u"ListView1"_s);

        // Title links, title buttons, volume knob and toggle come first, then 35 region places,
        // where LinkLabel4 and LinkLabel5 stand in for Link(0) and Link(18), and then the list
        // again.
        QStringList expected{u"LinkMain"_s, u"LinkBlog"_s, u"btn_Mini"_s,  u"Btn_End"_s,
                             u"HsrlBtn2"_s, u"Image2"_s,   u"LinkLabel4"_s};
        // Link(0) and Link(18) lie under LinkLabel4 and LinkLabel5, which take their place.
        for (int i = 1; i < 18; ++i)
            expected << u"Link(%1)"_s.arg(i);
        expected << u"LinkLabel2"_s << u"LinkLabel1"_s << u"LinkLabel5"_s;
        for (int i = 19; i < 35; ++i)
            expected << u"Link(%1)"_s.arg(i);
        expected << u"LinkLabel3"_s << u"Links"_s << u"ListView1"_s;

        QStringList visited;
        // One Tab per expected entry, so the last press brings the focus all the way round to
        // ListView1, where it started.
        for (qsizetype i = 0; i < expected.size(); ++i) {
            w.key(Qt::Key_Tab);
            visited << w.focused();
        }
        QCOMPARE(visited, expected);

        // Backwards the same way.
        w.key(Qt::Key_Backtab);
        // From ListView1, one Backtab lands on the control just before it in the chain.
        QCOMPARE(w.focused(), u"Links"_s);
    }

    void tabReachesTheBrowserInTheListsPlace()
    {
        Window w;
        // Swapping the two by hand, as the view toggle does, checks that the chain goes from the
        // featured link to the browser's widget and then wraps to LinkMain.
        w.form.browser()->setVisible(true);
        w.form.stationList()->setVisible(false);
        w.form.featuredLink()->setFocus();
        w.key(Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), w.form.browser()->widget());
        w.key(Qt::Key_Tab);
        QCOMPARE(w.focused(), u"LinkMain"_s);
    }

    void spaceAndReturnPressThePictureButtons()
    {
        Window w;
        w.form.toggleFace()->setFocus();
        // The first press shows the browser and sets the caption; Return, the second press, hides
        // the browser again.
        w.key(Qt::Key_Space);
        QVERIFY(w.form.browser()->isVisible());
        QCOMPARE(w.form.toggleCaption()->text(), u"网络电台"_s);
        w.key(Qt::Key_Return);
        QVERIFY(!w.form.browser()->isVisible());

        w.form.closeButton()->setFocus();
        // The keypad's Enter arrives as Key_Enter with KeypadModifier, not as Return, and it still
        // presses the close button.
        w.key(Qt::Key_Enter, Qt::KeypadModifier);
        QVERIFY(w.form.isHidden());
    }

    void everyShownControlHasAName()
    {
        Window w;
        for (QWidget* child : w.form.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            // Only shown direct children are checked, because a screen reader meets only those.
            if (child->isHidden())
                continue;
            // The list speaks through its view; the container only holds it.
            QObject* spoken = child == w.form.stationList()
                                  ? static_cast<QObject*>(w.form.stationList()->view())
                                  : child;
            QVERIFY2(!accessibleName(spoken).isEmpty(), qPrintable(child->objectName()));
        }
    }

    void picturesAreNamedByTheirRole_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("role");
        QTest::newRow("close") << u"Btn_End"_s << u"关闭"_s << int(QAccessible::Button);
        QTest::newRow("minimise") << u"btn_Mini"_s << u"最小化"_s << int(QAccessible::Button);
        QTest::newRow("volume") << u"HsrlBtn2"_s << u"音量"_s << int(QAccessible::Slider);
        QTest::newRow("toggle") << u"Image2"_s << u"电台列表"_s << int(QAccessible::Button);
        QTest::newRow("link") << u"LinkLabel1"_s << u"全部电台"_s << int(QAccessible::Link);
        QTest::newRow("region") << u"Link(34)"_s << u"中央"_s << int(QAccessible::Link);
        QTest::newRow("label") << u"lblText"_s << u"没有播放的广播."_s
                               << int(QAccessible::StaticText);
    }

    void picturesAreNamedByTheirRole()
    {
        QFETCH(QString, control);
        QFETCH(QString, name);
        QFETCH(int, role);
        Window w;
        // Searching only direct children keeps a widget of the same name nested inside another
        // control from matching.
        auto* widget = w.form.findChild<QWidget*>(control, Qt::FindDirectChildrenOnly);
        QVERIFY(widget);
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(widget);
        QVERIFY(iface);
        QCOMPARE(iface->text(QAccessible::Name), name);
        QCOMPARE(int(iface->role()), role);
    }

    void pressActionsClickLikeTheMouse()
    {
        Window w;
        QAccessibleInterface* toggle = QAccessible::queryAccessibleInterface(w.form.toggleFace());
        // The press below goes through this interface, so it must exist first.
        QVERIFY(toggle->actionInterface());
        toggle->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QVERIFY(w.form.browser()->isVisible());
        // The toggle goes by the caption drawn over it.
        QCOMPARE(toggle->text(QAccessible::Name), u"网络电台"_s);

        QAccessibleInterface* link =
            QAccessible::queryAccessibleInterface(w.form.foreignStationsLink());
        // The text inside is the link's name, not a second thing to read.
        QCOMPARE(link->childCount(), 0);
        // Pressing the link fills the station list, whose first row then reads 外文电台 in its second
        // column.
        link->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QCOMPARE(w.form.stationList()->ItemText(0, 1), u"外文电台"_s);
    }
};

QTEST_MAIN(KeyboardAccessTest)
#include "tst_keyboardaccess.moc"
