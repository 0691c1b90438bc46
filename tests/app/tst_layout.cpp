// The main window as created, before its load step: every control's name, kind, visibility,
// picture and caption; where the controls stand as a user meets them (inside the skin, none
// covering another but where the design lays one on another, the browser in the list's
// place, the title buttons at the top right); and the hidden picture sources that must never
// take the mouse.

#include "app/mainwindow.h"
#include "common/twips.h"
#include "hosted/list/listcontrol.h"
#include "resources/resources.h"
#include "support/fakehosted.h"
#include "widgets/linklabel.h"
#include "widgets/mouselabel.h"

#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

using namespace Qt::StringLiterals;
using namespace qiravon;
using namespace qiravon::test;

namespace {

enum class Kind
{
    Link,
    List,
    Browser,
    Image,
    Label
};
constexpr int kNoPicture = -1;
constexpr int kIcon = -2;

struct Row
{
    const char* name;
    Kind kind;
    bool visible;
    int picture = kNoPicture; // a resources::Id, or kIcon
    bool stretched = false;
    const char16_t* caption = nullptr;
    bool autoSize = false; // sizes itself to its caption
};

// The window's widgets, topmost first, as the design lists them.
const Row kRows[] = {
    {"LinkLabel5", Kind::Link, true},
    {"LinkLabel4", Kind::Link, true},
    {"LinkLabel3", Kind::Link, true},
    {"LinkLabel2", Kind::Link, true},
    {"web", Kind::Browser, false},
    {"LinkMain", Kind::Link, true},
    {"LinkBlog", Kind::Link, true},
    {"LinkLabel1", Kind::Link, true},
    {"ListView2", Kind::List, false},
    {"ListView1", Kind::List, true},
    {"Links", Kind::Link, true},
    {"btnnor", Kind::Image, false, resources::ToggleNormal},
    {"Label2", Kind::Label, true, kNoPicture, false, u"电台列表", true},
    {"BtnDown", Kind::Image, false, resources::TogglePressed},
    {"Image2", Kind::Image, true, resources::ToggleNormal, true},
    {"Image1", Kind::Image, true, kIcon, true},
    {"vol", Kind::Label, true, kNoPicture, false, u"100", true},
    {"PlayerBtn(7)", Kind::Image, true, resources::Speaker},
    {"imgvolume", Kind::Image, true, resources::SpeakerWaves},
    {"HsrlBtn2", Kind::Image, true, resources::SliderKnob},
    {"HsrlBack4", Kind::Image, true, resources::SliderFill, true},
    {"lblText", Kind::Label, true, kNoPicture, false, u"没有播放的广播."},
    {"lblStatus", Kind::Label, true, kNoPicture, false, u"正在播放:128K/s"},
    {"btn_Mini", Kind::Image, true, resources::MiniNormal},
    {"Btn_End", Kind::Image, true, resources::CloseNormal},
    {"ends", Kind::Image, false, resources::CloseNormal},
    {"mini", Kind::Image, false, resources::MiniNormal},
    {"endDown", Kind::Image, false, resources::ClosePressed},
    {"miniDown", Kind::Image, false, resources::MiniPressed},
    {"endpoint", Kind::Image, false, resources::CloseHover},
    {"miniPoint", Kind::Image, false, resources::MiniHover},
    {"Label1", Kind::Label, true, kNoPicture, false, u"Qiravon"},
    {"HsrlBack3", Kind::Image, true, resources::SliderTrack, true},
};

// Where the design lays one shown control on another: the toggle's caption on its face, the
// slider's knob and fill on its track. The bottom line's texts and links touch by a pixel
// where their places round to pixels.
const std::pair<const char*, const char*> kDesignedOverlaps[] = {
    {"Label2", "Image2"},       {"HsrlBtn2", "HsrlBack4"}, {"HsrlBtn2", "HsrlBack3"},
    {"HsrlBack4", "HsrlBack3"}, {"LinkMain", "lblText"},   {"LinkBlog", "lblText"},
    {"lblStatus", "lblText"},
};

const char* const kHiddenSources[] = {"btnnor",  "BtnDown",  "ends",     "mini",
                                      "endDown", "miniDown", "endpoint", "miniPoint"};

bool isKind(const QWidget* w, Kind kind)
{
    switch (kind) {
    case Kind::Link:
        return qobject_cast<const LinkLabel*>(w);
    case Kind::List:
        return qobject_cast<const ListControl*>(w);
    case Kind::Browser:
        return w->metaObject() == &QWidget::staticMetaObject; // the fake's page
    case Kind::Image:
    case Kind::Label:
        return qobject_cast<const MouseLabel*>(w);
    }
    return false;
}

} // namespace

class LayoutTest : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;
    std::unique_ptr<FakeHosted> m_hosted;
    FakeReporter m_reporter;
    std::unique_ptr<MainWindow> m_form;

    QWidget* control(const char* name) const
    {
        return m_form->findChild<QWidget*>(QString::fromLatin1(name), Qt::FindDirectChildrenOnly);
    }

    //! The controls of the design that show at creation.
    QList<QWidget*> shownControls() const
    {
        QList<QWidget*> shown;
        for (const Row& r : kRows) {
            if (r.visible)
                shown << control(r.name);
        }
        return shown;
    }

    static QString describe(const QWidget* w)
    {
        const QRect g = w->geometry();
        return u"%1 at %2,%3 %4x%5"_s.arg(w->objectName())
            .arg(g.x())
            .arg(g.y())
            .arg(g.width())
            .arg(g.height());
    }

    static QString pairName(const QString& a, const QString& b)
    {
        return a < b ? a + u" + "_s + b : b + u" + "_s + a;
    }

private Q_SLOTS:
    void init()
    {
        m_hosted = std::make_unique<FakeHosted>();
        m_form = std::make_unique<MainWindow>(*m_hosted, m_reporter, m_dir.path() + u'/');
    }
    void cleanup()
    {
        m_form.reset();
        m_hosted.reset();
    }

    void windowIsFramelessAndSizedToItsClientArea()
    {
        QVERIFY(m_form->windowFlags() & Qt::FramelessWindowHint);
        QCOMPARE(m_form->size(), QSize(742, 439));
        QCOMPARE(m_form->windowTitle(), u"Qiravon"_s);
        QCOMPARE(m_form->objectName(), u"Form1"_s);
        // The window manager gets the icon with the first frame.
        m_form->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
        QTRY_VERIFY(!m_form->windowIcon().isNull());
        // The skin is one pixel narrower and shorter than the window, and not stretched.
        QCOMPARE(resources::pixmap(resources::WindowSkin).size(), QSize(741, 438));
    }

    void controlMatchesTheDesign_data()
    {
        QTest::addColumn<int>("row");
        for (int i = 0; i < int(std::size(kRows)); ++i)
            QTest::newRow(kRows[i].name) << i;
    }
    void controlMatchesTheDesign()
    {
        QFETCH(int, row);
        const Row& r = kRows[row];
        QWidget* w = control(r.name);
        QVERIFY2(w, "no such control");
        QVERIFY(isKind(w, r.kind));
        QCOMPARE(!w->isHidden(), r.visible);

        if (r.kind == Kind::Link) {
            // A link is as large as its caption's fitted text and the strip below it.
            auto* link = static_cast<LinkLabel*>(w);
            QCOMPARE(link->GetCaption(), u"LinkLabel"_s);
            QCOMPARE(w->size(),
                     QSize(link->lbllink()->width(), link->lbllink()->height() + twipsToPx(20)));
            return;
        }
        if (r.autoSize)
            QCOMPARE(w->size(), w->sizeHint());

        auto* label = qobject_cast<MouseLabel*>(w);
        if (!label)
            return;
        if (r.caption)
            QCOMPARE(label->text(), QString::fromUtf16(r.caption));
        QCOMPARE(label->textFormat(), Qt::PlainText);
        QVERIFY(!label->autoFillBackground()); // the skin shows through
        QCOMPARE(label->isStretched(), r.stretched);
        if (r.picture == kIcon) {
            QVERIFY(!label->picture().isNull());
        } else if (r.picture != kNoPicture) {
            // Controls that name one resource show the one picture.
            const QPixmap expected = resources::pixmap(resources::Id(r.picture));
            QVERIFY(!expected.isNull());
            QCOMPARE(label->pictureHandle(), expected.cacheKey());
        } else {
            QVERIFY(label->picture().isNull());
        }
    }

    void shownControlsLieInsideTheSkin()
    {
        // The skin is one pixel narrower and shorter than the window; past it a control would
        // be cut off by the rounded outline or stand on nothing.
        const QRect skin(QPoint(0, 0), resources::pixmap(resources::WindowSkin).size());
        for (QWidget* w : shownControls())
            QVERIFY2(skin.contains(w->geometry()), qPrintable(describe(w)));
    }

    void shownControlsOverlapOnlyWhereTheDesignLaysThem()
    {
        const QList<QWidget*> shown = shownControls();
        QStringList found;
        for (qsizetype i = 0; i < shown.size(); ++i) {
            for (qsizetype j = i + 1; j < shown.size(); ++j) {
                if (shown[i]->geometry().intersects(shown[j]->geometry()))
                    found << pairName(shown[i]->objectName(), shown[j]->objectName());
            }
        }
        QStringList designed;
        for (const auto& [upper, lower] : kDesignedOverlaps)
            designed << pairName(QString::fromLatin1(upper), QString::fromLatin1(lower));
        found.sort();
        designed.sort();
        QCOMPARE(found, designed);
    }

    void theControlAtEachCentreIsTheOneAUserSeesThere()
    {
        // Qt hands a click to the topmost sibling; a control laid on another must be above it.
        for (QWidget* w : shownControls()) {
            QString expected = w->objectName();
            for (const auto& [upper, lower] : kDesignedOverlaps) {
                const QWidget* above = control(upper);
                if (expected == QLatin1String(lower) &&
                    above->geometry().contains(w->geometry().center()))
                    expected = above->objectName();
            }
            QWidget* at = m_form->childAt(w->geometry().center());
            while (at && at->parentWidget() != m_form.get())
                at = at->parentWidget();
            QVERIFY(at);
            QCOMPARE(at->objectName(), expected);
        }
    }

    void theBrowserTakesTheListsPlace()
    {
        // The view toggle swaps the two; a user sees the page where the stations were.
        const QRect list = control("ListView1")->geometry();
        const QRect page = control("web")->geometry();
        QCOMPARE(page.size(), list.size());
        QVERIFY2((page.topLeft() - list.topLeft()).manhattanLength() <= 1,
                 qPrintable(describe(control("web"))));
    }

    void theTitleButtonsCloseTheTitleRowOnTheRight()
    {
        const QRect minimise = control("btn_Mini")->geometry();
        const QRect close = control("Btn_End")->geometry();
        QCOMPARE(minimise.top(), 0);
        QCOMPARE(close.top(), 0);
        QVERIFY(minimise.right() < close.left());
        // Nothing shown stands right of the close button in its rows.
        for (QWidget* w : shownControls()) {
            if (w->geometry().top() <= close.bottom() && w->objectName() != u"Btn_End"_s)
                QVERIFY2(w->geometry().right() < close.left(), qPrintable(describe(w)));
        }
    }

    void stackingIsTopmostFirst()
    {
        QStringList expected;
        for (const Row& r : kRows)
            expected << QString::fromLatin1(r.name);
        // Link(0) .. Link(34) lie between ListView1 and Links, Link(0) topmost.
        const int before = expected.indexOf(u"Links"_s);
        for (int i = static_cast<int>(regions::kCount) - 1; i >= 0; --i)
            expected.insert(before, u"Link(%1)"_s.arg(i));

        // Qt paints later siblings above earlier ones.
        QStringList actual;
        const QObjectList children = m_form->children();
        for (auto it = children.crbegin(); it != children.crend(); ++it) {
            auto* w = qobject_cast<QWidget*>(*it);
            if (w && expected.contains(w->objectName()))
                actual << w->objectName();
        }
        QCOMPARE(actual, expected);
    }

    void regionLinksAreHiddenAtCreation()
    {
        for (int i = 0; i < static_cast<int>(regions::kCount); ++i) {
            LinkLabel* link = m_form->regionLinks()[std::size_t(i)];
            QVERIFY(link);
            QCOMPARE(link->objectName(), u"Link(%1)"_s.arg(i));
            QVERIFY(link->isHidden());
            QCOMPARE(link->GetCaption(), u"LinkLabel"_s);
        }
    }

    void othersHoldTheirSettings()
    {
        QCOMPARE(m_form->toggleCaption()->palette().color(QPalette::WindowText), QColor(0, 0, 255));
        QCOMPARE(m_form->stationList()->font().pointSizeF(), 9.0);
        QCOMPARE(m_form->findChild<ListControl*>(u"ListView2"_s)->font().pointSizeF(), 8.25);
        QCOMPARE(m_form->statusPoll()->interval(), 100);
        QVERIFY(m_form->statusPoll()->isActive());
        QCOMPARE(m_form->volumeDragTimer()->interval(), 1);
        QVERIFY(!m_form->volumeDragTimer()->isActive());
        QCOMPARE(m_hosted->tray->tip, u"Qiravon"_s);
        QVERIFY(!m_hosted->tray->intray());
        QVERIFY(!m_hosted->browsers.first()->isVisible());
        QCOMPARE(m_hosted->player->URL(), QString());
    }

    void hiddenSourcesNeverTakeTheMouse()
    {
        m_form->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
        for (const char* name : kHiddenSources) {
            auto* source = qobject_cast<MouseLabel*>(control(name));
            QVERIFY(source);
            QSignalSpy downs(source, &MouseLabel::mouseDown);
            const QPoint centre = source->geometry().center();
            QVERIFY(m_form->childAt(centre) != source);
            // Not even if something showed it by mistake.
            source->show();
            QVERIFY(m_form->childAt(centre) != source);
            QTest::mouseClick(m_form->windowHandle(), Qt::LeftButton, {}, centre);
            QCOMPARE(downs.count(), 0);
            source->hide();
        }
    }
};

QTEST_MAIN(LayoutTest)
#include "tst_layout.moc"
