// The link label as a user meets it: colours under the pointer and the buttons, the shared
// leave poll, what a click does in each mode, its size rule and its cursor, and the same
// link for the keyboard and for assistive technologies.

#include "common/twips.h"
#include "resources/resources.h"
#include "widgets/leavepoll.h"
#include "widgets/linklabel.h"

#include <QAccessible>
#include <QLabel>
#include <QMouseEvent>
#include <QUrl>
#include <QtTest>

using namespace Qt::StringLiterals;
using namespace qiravon;

namespace {

// Expected text colours with default settings: at rest, under the pointer, and while a button is
// down on the text, matching what the tests compare with textColor().
constexpr BgrColor kNor = 13369344;
constexpr BgrColor kMov = 255;
constexpr BgrColor kDown = 128;

//! A window holding one link, counting the presses that reach the window itself.
class Holder : public QWidget
{
public:
    // The link sits at (20,20) and the sibling at (200,20), so the sibling's centre is inside the
    // window but off the link.
    Holder()
    {
        resize(300, 120);
        link = new LinkLabel(this);
        link->move(20, 20);
        other = new QWidget(this);
        other->setGeometry(200, 20, 50, 50);
        // Strong focus lets the sibling keep focus through a click on the link, and lets a Backtab
        // start from it.
        other->setFocusPolicy(Qt::StrongFocus);
    }
    LinkLabel* link;
    QWidget* other;
    // Raised by mousePressEvent; it stays zero as long as the link and its text take every press
    // aimed at them.
    int presses = 0;

protected:
    void mousePressEvent(QMouseEvent*) override { ++presses; }
};

// The centre of the text label, in the label's own coordinates. The helpers also use this point in
// the link's coordinates, which works because the text sits at the link's origin, as
// startsAtRestWithDefaults checks.
QPoint onText(const LinkLabel& link)
{
    return link.lbllink()->rect().center();
}

// The strip of background below the text: inside the control, outside the text.
QPoint onStrip(const LinkLabel& link)
{
    // y equals the text's height, the first row below the text. sizeFollowsCaption shows the
    // control is one pixel taller than its text, so this row is the strip.
    return QPoint(link.lbllink()->width() / 2, link.lbllink()->height());
}

void hover(LinkLabel& link, QPoint pos)
{
    // Moving the real pointer, instead of sending events, lets the hover and leave logic see a
    // genuine position. processEvents lets the resulting events arrive before the caller checks.
    QCursor::setPos(link.mapToGlobal(pos));
    QCoreApplication::processEvents();
}

void press(LinkLabel& link, QPoint pos, Qt::MouseButton button = Qt::LeftButton)
{
    // Sent to the text label, because only the text takes presses.
    QTest::mousePress(link.lbllink(), button, {}, pos);
}

void release(LinkLabel& link, QPoint pos, Qt::MouseButton button = Qt::LeftButton)
{
    QTest::mouseRelease(link.lbllink(), button, {}, pos);
}

// Filled by the opener installed in initTestCase with one string per URL the label asks to open,
// and cleared before each test.
QStringList opened;

// Two polls after this call have looked at where the pointer is.
void waitForTwoPolls()
{
    // The count is taken first so that ticks from before this call cannot satisfy the wait.
    const quint64 seen = LeavePoll::instance().ticks();
    // While the poll is stopped its tick count does not move, so without this check the wait below
    // would just time out.
    QVERIFY(LeavePoll::instance().isRunning());
    QTRY_VERIFY(LeavePoll::instance().ticks() >= seen + 2);
}

} // namespace

class LinkLabelTest : public QObject
{
    Q_OBJECT
    std::unique_ptr<Holder> m_holder;
    // The opener that was in place before the tests; cleanupTestCase puts it back so the recording
    // one does not outlive this object.
    LinkLabel::UrlOpener m_previousOpener;

    LinkLabel& link() { return *m_holder->link; }

private Q_SLOTS:
    void initTestCase()
    {
        // The replacement records the URL and reports success, so nothing is launched and each
        // test can compare what was asked for.
        m_previousOpener = LinkLabel::setUrlOpener([](const QUrl& url) {
            opened << url.toString();
            return true;
        });
    }
    void cleanupTestCase() { LinkLabel::setUrlOpener(m_previousOpener); }

    void init()
    {
        opened.clear();
        // The pointer is parked away from where the window will appear, so a new link does not
        // start hovered.
        QCursor::setPos(0, 0);
        m_holder = std::make_unique<Holder>();
        // At (100,100) the window stays clear of the parked pointer at (0,0).
        m_holder->move(100, 100);
        m_holder->show();
        // The hover, focus and grab checks need a window that is really on screen.
        QVERIFY(QTest::qWaitForWindowExposed(m_holder.get()));
    }
    void cleanup() { m_holder.reset(); }

    void startsAtRestWithDefaults()
    {
        // A parentless label, apart from the holder, so the pointer cannot touch its state.
        LinkLabel fresh;
        QCOMPARE(fresh.GetCaption(), u"LinkLabel"_s);
        QCOMPARE(fresh.textColor(), kNor);
        QVERIFY(fresh.shell());
        QVERIFY(fresh.url().isEmpty());
        QVERIFY(fresh.lbllink()->font().underline());
        QCOMPARE(fresh.lbllink()->pos(), QPoint(0, 0));
        QCOMPARE(fresh.palette().color(QPalette::Window), QColor(255, 255, 255));
    }

    void colourFollowsPointerAndButtonsThenRests()
    {
        hover(link(), onText(link()));
        QCOMPARE(link().textColor(), kMov);
        press(link(), onText(link()));
        QCOMPARE(link().textColor(), kDown);
        release(link(), onText(link()));
        QCOMPARE(link().textColor(), kDown); // a release changes nothing
        hover(link(), onText(link()) + QPoint(1, 0));
        QCOMPARE(link().textColor(), kMov);

        // Onto a sibling control, then off the window altogether.
        hover(link(), m_holder->other->geometry().center() - link().pos());
        // The sibling is inside the window but off the link. The leave is noticed by the shared
        // poll rather than at once, hence the retry with a timeout.
        QTRY_COMPARE_WITH_TIMEOUT(link().textColor(), kNor, 300);
        // A synthetic press and release while the real pointer is elsewhere; the poll must still
        // bring the colour back to rest once the pointer is off the window.
        press(link(), onText(link()));
        release(link(), onText(link()));
        QCursor::setPos(0, 0);
        QTRY_COMPARE_WITH_TIMEOUT(link().textColor(), kNor, 300);
        // Everything at rest: the shared poll sleeps.
        QTRY_VERIFY_WITH_TIMEOUT(!LinkLabel::isLeavePollRunning(), 300);
    }

    void colourSettersTakeEffectWhenTheirRulesSay()
    {
        hover(link(), onText(link()));
        link().SetMovColor(bgr(0, 128, 0));
        link().SetDownColor(bgr(0, 0, 0));
        QCOMPARE(link().textColor(), kMov); // not until the next move or press
        link().SetNorColor(bgr(10, 20, 30));
        QCOMPARE(link().textColor(), bgr(10, 20, 30)); // at once, though hovered
        // A one-pixel move is enough to apply the hover colour set above.
        hover(link(), onText(link()) + QPoint(1, 0));
        QCOMPARE(link().textColor(), bgr(0, 128, 0));
        press(link(), onText(link()));
        QCOMPARE(link().textColor(), bgr(0, 0, 0));
        release(link(), onText(link()));
        QCursor::setPos(0, 0);
        // Leaving shows the rest colour that was set while the pointer was on the text.
        QTRY_COMPARE_WITH_TIMEOUT(link().textColor(), bgr(10, 20, 30), 300);
    }

    void textAndStripCountAsTheControl()
    {
        hover(link(), onText(link()));
        // Two polls guarantee that at least one full leave check ran with the pointer at its new
        // place; the first may have started before the move.
        waitForTwoPolls();
        QCOMPARE(link().textColor(), kMov);
        // The strip is outside the text but inside the control, so the poll must keep treating the
        // pointer as over the link.
        hover(link(), onStrip(link()));
        waitForTwoPolls();
        QCOMPARE(link().textColor(), kMov);
        QTest::mouseClick(&link(), Qt::LeftButton, {}, onStrip(link()));
        QCOMPARE(link().textColor(), kMov); // only the text takes presses
    }

    // Columns: mode flag, address, whether to click the strip, button, expected clicked() count
    // and URLs opened. The rows show that true with an address opens it, while false raises
    // clicked() and ignores any address.
    void clickDependsOnMode_data()
    {
        QTest::addColumn<bool>("shell");
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("onStrip");
        QTest::addColumn<Qt::MouseButton>("button");
        QTest::addColumn<int>("clicks");
        QTest::addColumn<QStringList>("opens");

        const QString home = u"http://example.org/"_s;
        // With true and no address, as a fresh label is, a click does nothing at all.
        QTest::newRow("fresh control: nothing")
            << true << QString() << false << Qt::LeftButton << 0 << QStringList();
        QTest::newRow("event mode raises clicked()")
            << false << QString() << false << Qt::LeftButton << 1 << QStringList();
        QTest::newRow("event mode ignores url")
            << false << home << false << Qt::LeftButton << 1 << QStringList();
        QTest::newRow("address mode opens")
            << true << home << false << Qt::LeftButton << 0 << QStringList{home};
        QTest::newRow("strip: nothing")
            << false << QString() << true << Qt::LeftButton << 0 << QStringList();
        QTest::newRow("strip, address: nothing")
            << true << home << true << Qt::LeftButton << 0 << QStringList();
        QTest::newRow("right button: nothing")
            << false << QString() << false << Qt::RightButton << 0 << QStringList();
    }
    void clickDependsOnMode()
    {
        QFETCH(bool, shell);
        QFETCH(QString, url);
        QFETCH(bool, onStrip);
        QFETCH(Qt::MouseButton, button);
        // SetShell chooses the mode and the address in one call.
        link().SetShell(shell, url);
        QSignalSpy clicks(&link(), &LinkLabel::clicked);

        if (onStrip)
            QTest::mouseClick(&link(), button, {}, ::onStrip(link()));
        else
            QTest::mouseClick(link().lbllink(), button, {}, onText(link()));

        QTEST(int(clicks.count()), "clicks");
        QTEST(opened, "opens");
        QCOMPARE(link().url(), url); // the address is not rewritten by opening it
    }

    void releaseOffTheTextIsNoClick()
    {
        link().SetShell(false, {});
        QSignalSpy clicks(&link(), &LinkLabel::clicked);
        press(link(), onText(link()));
        // (-5,-5) lies outside the text, so this release ends the press without a click.
        release(link(), QPoint(-5, -5));
        QCOMPARE(clicks.count(), 0);
        // A release without its press on the text is none either.
        release(link(), onText(link()));
        QCOMPARE(clicks.count(), 0);
    }

    void doubleClickIsOneClick()
    {
        link().SetShell(false, {});
        QSignalSpy clicks(&link(), &LinkLabel::clicked);
        QLabel* text = link().lbllink();
        // The double-click below stands for the second press; a count of one shows the pair of
        // clicks raises clicked() only once.
        QTest::mousePress(text, Qt::LeftButton, {}, onText(link()));
        QTest::mouseRelease(text, Qt::LeftButton, {}, onText(link()));
        QTest::mouseDClick(text, Qt::LeftButton, {}, onText(link()));
        QTest::mouseRelease(text, Qt::LeftButton, {}, onText(link()));
        QCOMPARE(clicks.count(), 1);
    }

    void mouseNeverReachesTheHolder()
    {
        // Left and right clicks on the text, and a click on the strip, are all consumed before the
        // holder sees them.
        QTest::mouseClick(link().lbllink(), Qt::LeftButton, {}, onText(link()));
        QTest::mouseClick(link().lbllink(), Qt::RightButton, {}, onText(link()));
        QTest::mouseClick(&link(), Qt::LeftButton, {}, onStrip(link()));
        QCOMPARE(m_holder->presses, 0);
        // x = 5 is left of the link at x = 20 and far from the sibling, so this press lands on the
        // holder itself.
        QTest::mouseClick(m_holder.get(), Qt::LeftButton, {}, QPoint(5, 100));
        QCOMPARE(m_holder->presses, 1); // the holder itself does get presses
    }

    void sizeFollowsCaption()
    {
        // The test requires the 20-twip strip to convert to exactly one pixel; the size checks
        // below rely on that.
        const int strip = twipsToPx(20);
        QCOMPARE(strip, 1);
        const auto fitted = [&] {
            // The fitted rule: the text's width, and its height plus the strip.
            return QSize(link().lbllink()->width(), link().lbllink()->height() + strip);
        };
        QCOMPARE(link().size(), fitted());

        const int before = link().width();
        // A longer caption makes the control grow to the text's size hint.
        link().SetCaption(u"访问主页获取更新访问主页"_s);
        QVERIFY(link().width() > before);
        QCOMPARE(link().width(), link().lbllink()->sizeHint().width());
        QCOMPARE(link().size(), fitted());

        // An empty caption keeps the same rule rather than keeping the old size.
        link().SetCaption(QString());
        QCOMPARE(link().GetCaption(), QString());
        QCOMPARE(link().size(), fitted());

        // A holder's size does not stick, shown or hidden.
        link().SetCaption(u"安徽"_s);
        const QSize own = link().size();
        // Resizing from outside is undone, so the control keeps the size that fits its caption.
        link().setGeometry(QRect(link().pos(), QSize(54, 13)));
        QCOMPARE(link().size(), own);
        link().hide();
        link().resize(200, 40);
        QCOMPARE(link().size(), own);
    }

    void fontSizeLeavesTheControlAlone()
    {
        link().SetCaption(u"全部电台"_s);
        const QSize own = link().size();
        const QSize text = link().lbllink()->size();
        // A larger font widens the text, but only a new caption refits the control, as the next
        // lines show.
        link().SetFontSize(18);
        QVERIFY(link().lbllink()->width() > text.width());
        QCOMPARE(link().size(), own); // the larger text is cut at the edge
        link().SetCaption(u"全部电台"_s);
        QCOMPARE(link().size(),
                 QSize(link().lbllink()->width(), link().lbllink()->height() + twipsToPx(20)));
    }

    // Columns: mode flag, key, modifiers, expected clicked() count and URLs opened. Every row sets
    // the same address.
    void keysActLikeAClick_data()
    {
        QTest::addColumn<bool>("shell");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<int>("clicks");
        QTest::addColumn<QStringList>("opens");

        const QStringList home{u"http://example.org/"_s};
        const int none = Qt::NoModifier;
        QTest::newRow("space raises clicked()")
            << false << int(Qt::Key_Space) << none << 1 << QStringList();
        QTest::newRow("return raises clicked()")
            << false << int(Qt::Key_Return) << none << 1 << QStringList();
        QTest::newRow("keypad enter raises clicked()")
            << false << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << 1 << QStringList();
        QTest::newRow("return opens") << true << int(Qt::Key_Return) << none << 0 << home;
        QTest::newRow("space opens") << true << int(Qt::Key_Space) << none << 0 << home;
        QTest::newRow("ctrl+return: nothing")
            << false << int(Qt::Key_Return) << int(Qt::ControlModifier) << 0 << QStringList();
        QTest::newRow("a letter: nothing") << false << int(Qt::Key_A) << none << 0 << QStringList();
    }
    void keysActLikeAClick()
    {
        QFETCH(bool, shell);
        QFETCH(int, key);
        QFETCH(int, modifiers);
        link().SetShell(shell, u"http://example.org/"_s);
        QSignalSpy clicks(&link(), &LinkLabel::clicked);
        QTest::keyClick(&link(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        // A held key acts once, not at the repeat rate.
        QKeyEvent repeat(QEvent::KeyPress, key, Qt::KeyboardModifiers(modifiers), QString(), true);
        // The auto-repeat press goes straight to the link; the expected counts of at most one show
        // that it is ignored.
        QCoreApplication::sendEvent(&link(), &repeat);
        QTEST(int(clicks.count()), "clicks");
        QTEST(opened, "opens");
    }

    void theKeyboardFocusesTheLinkAndItShowsAMark()
    {
        // Focus moves by keyboard only in the active window.
        m_holder->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_holder.get()));
        // A click leaves the focus where it was; Tab brings it.
        m_holder->other->setFocus();
        QTest::mouseClick(link().lbllink(), Qt::LeftButton, {}, onText(link()));
        QVERIFY(m_holder->other->hasFocus());
        // The strip below the text is background only, until the mark runs along it.
        const auto stripColours = [this] {
            // grab paints the whole control; its last row is the one-pixel strip below the text.
            const QImage image = link().grab().toImage();
            QSet<QRgb> colours;
            for (int x = 0; x < image.width(); ++x)
                colours.insert(image.pixel(x, image.height() - 1));
            return colours;
        };
        // Without focus the strip is plain white, the default window colour seen in
        // startsAtRestWithDefaults.
        QCOMPARE(stripColours(), QSet<QRgb>{qRgb(255, 255, 255)});
        // Backtab from the sibling reaches the link, which comes before it in the holder's focus
        // chain.
        QTest::keyClick(m_holder->other, Qt::Key_Backtab);
        QVERIFY(link().hasFocus());
        // Black pixels along the strip are the focus mark.
        QVERIFY(stripColours().contains(qRgb(0, 0, 0)));
    }

    void assistiveTechnologiesSeeOneLink()
    {
        link().SetShell(false, {});
        link().SetCaption(u"全部电台"_s);
        // The interface is asked of the link, not of its inner text.
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(&link());
        QVERIFY(iface);
        QCOMPARE(iface->role(), QAccessible::Link);
        QCOMPARE(iface->text(QAccessible::Name), u"全部电台"_s);
        QVERIFY(iface->state().focusable);
        // The text inside is the name, not a second thing to read out.
        QCOMPARE(iface->childCount(), 0);
        link().SetCaption(u"外文电台"_s);
        QCOMPARE(iface->text(QAccessible::Name), u"外文电台"_s);

        QSignalSpy clicks(&link(), &LinkLabel::clicked);
        QVERIFY(iface->actionInterface());
        // The press action works like a click on the text, so in this mode clicked() is raised
        // once.
        iface->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QCOMPARE(clicks.count(), 1);
    }

    void theTextAndItsUnderlineFitItsLine()
    {
        // The label keeps to the design's line, whatever face draws it; nothing of the text
        // may be cut off for that, its underline least of all.
        struct Ink
        {
            double mass = 0;       // how much ink, anti-aliased edges included
            int lastRowLength = 0; // inked pixels in the lowest inked row
        };
        // Paints the label's text on white. mass adds up every pixel's darkness, and lastRowLength
        // counts the pixels darker than 55 in the lowest row that has any.
        const auto ink = [](QWidget& label) {
            QImage image(label.size(), QImage::Format_RGB32);
            image.fill(Qt::white);
            // The text alone, on white: no background of either label.
            label.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
            Ink found;
            for (int y = 0; y < image.height(); ++y) {
                int row = 0;
                for (int x = 0; x < image.width(); ++x) {
                    const int darkness = 255 - qGray(image.pixel(x, y));
                    found.mass += darkness;
                    row += darkness > 55;
                }
                // Rows are scanned top to bottom, so the lowest inked row, where the underline
                // lies, is the one kept.
                if (row > 0)
                    found.lastRowLength = row;
            }
            return found;
        };
        for (const QString& caption : {u"访问博客获取技术"_s, u"安徽"_s, u"LinkLabel"_s}) {
            link().SetCaption(caption);
            // A label free to take its natural size, with the same font and palette, gives the
            // whole ink to compare with.
            QLabel natural(caption);
            natural.setFont(link().lbllink()->font());
            natural.setPalette(link().lbllink()->palette());
            natural.adjustSize();
            const Ink fitted = ink(*link().lbllink());
            const Ink whole = ink(natural);
            // The shown ink may differ from the whole by up to 3%; for example, if the whole is
            // 10000, the label's text must come to between 9700 and 10300.
            QVERIFY2(
                qAbs(fitted.mass - whole.mass) <= whole.mass * 0.03,
                qPrintable(
                    u"%1: %2 of %3 ink shown"_s.arg(caption).arg(fitted.mass).arg(whole.mass)));
            // The underline must cover at least nine tenths of the text's width; with a width of
            // 105, integer division asks for 94 pixels.
            QVERIFY2(fitted.lastRowLength >= link().lbllink()->width() * 9 / 10,
                     qPrintable(caption + u": no underline"_s));
        }
    }

    void cursorIsTheHandUnlessTurnedOff()
    {
        // The default pointer over the text is a 32-by-32 bitmap with its hot spot at (6,0).
        const QCursor hand = link().lbllink()->cursor();
        QCOMPARE(hand.shape(), Qt::BitmapCursor);
        QCOMPARE(hand.hotSpot(), QPoint(6, 0));
        QCOMPARE(hand.pixmap().size(), QSize(32, 32));

        link().SetShowHands(false);
        QCOMPARE(link().lbllink()->cursor().shape(), Qt::BitmapCursor); // until the next move
        // A move applies the setting turned off above.
        hover(link(), onText(link()));
        QCOMPARE(link().lbllink()->cursor().shape(), Qt::ArrowCursor);
        link().SetShowHands(true);
        hover(link(), onText(link()) + QPoint(1, 0));
        QCOMPARE(link().lbllink()->cursor().shape(), Qt::BitmapCursor);
    }
};

// QTEST_MAIN builds the application and runs each private slot in turn, with init and cleanup
// around every test.
QTEST_MAIN(LinkLabelTest)
#include "tst_linklabel.moc"
