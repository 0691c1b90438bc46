// The window design: every control of the main window with its name, place, visibility and
// initial content. Controls are created bottom-most first, because in Qt a later sibling
// lies above an earlier one; the list in the design reads topmost first.

#include "app/mainwindow.h"
#include "common/twips.h"
#include "hosted/hostedfactory.h"
#include "hosted/ibrowser.h"
#include "hosted/imediaplayer.h"
#include "hosted/itray.h"
#include "hosted/list/listcontrol.h"
#include "resources/resources.h"
#include "widgets/linklabel.h"
#include "widgets/mouselabel.h"

#include <QTableView>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace qiravon {

namespace {

void place(QWidget* w, const QString& name, int left, int top, int width, int height, bool visible)
{
    w->setObjectName(name);
    w->setGeometry(twipsToPx(left), twipsToPx(top), twipsToPx(width), twipsToPx(height));
    w->setVisible(visible);
}

MouseLabel* picture(QWidget* parent, const QString& name, int left, int top, int width, int height,
                    bool visible, const QPixmap& pixmap, bool stretched = false)
{
    auto* label = new MouseLabel(parent);
    place(label, name, left, top, width, height, visible);
    label->setPicture(pixmap);
    label->setStretched(stretched);
    // The hidden sources only hold a picture; they must never take the mouse, even under it.
    if (!visible)
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
    return label;
}

MouseLabel* caption(QWidget* parent, const QString& name, int left, int top, int width, int height,
                    const QString& text)
{
    auto* label = new MouseLabel(parent);
    place(label, name, left, top, width, height, true);
    label->setText(text);
    return label;
}

void setForeColor(QWidget* w, BgrColor color)
{
    QPalette pal = w->palette();
    pal.setColor(QPalette::WindowText, toQColor(color));
    w->setPalette(pal);
}

LinkLabel* link(QWidget* parent, const QString& name, int left, int top, bool visible)
{
    auto* label = new LinkLabel(parent);
    place(label, name, left, top, 810, 195, visible);
    return label;
}

} // namespace

void MainWindow::createControls()
{
    // The skin leaves the window's last column and row uncovered. The window fills them
    // from its background role; a role no child paints with keeps the colour to the window
    // alone, where the window's base colour would spread into the lists and scroll bars.
    QPalette pal = palette();
    pal.setColor(QPalette::LinkVisited, QColor(resources::kSkinEdge));
    setPalette(pal);
    setBackgroundRole(QPalette::LinkVisited);
    setAutoFillBackground(true);

    const QPixmap closeNormal = resources::pixmap(resources::CloseNormal);
    const QPixmap miniNormal = resources::pixmap(resources::MiniNormal);
    const QPixmap toggleNormal = resources::pixmap(resources::ToggleNormal);

    m_volumeTrack = picture(this, u"HsrlBack3"_s, 360, 600, 945, 75, true,
                            resources::pixmap(resources::SliderTrack), true);
    m_volumeTrack->setAccessibleName(u"音量轨道"_s);
    m_title = caption(this, u"Label1"_s, 480, 120, 9495, 255, u"Qiravon"_s);
    m_minimiseHover = picture(this, u"miniPoint"_s, 8040, 0, 150, 465, false,
                              resources::pixmap(resources::MiniHover));
    m_closeHover = picture(this, u"endpoint"_s, 8040, 480, 150, 465, false,
                           resources::pixmap(resources::CloseHover));
    m_minimisePressed = picture(this, u"miniDown"_s, 8280, 0, 150, 465, false,
                                resources::pixmap(resources::MiniPressed));
    m_closePressed = picture(this, u"endDown"_s, 8280, 480, 150, 465, false,
                             resources::pixmap(resources::ClosePressed));
    m_minimiseNormal = picture(this, u"mini"_s, 7800, 0, 150, 465, false, miniNormal);
    m_closeNormal = picture(this, u"ends"_s, 7800, 480, 150, 465, false, closeNormal);
    m_closeButton = picture(this, u"Btn_End"_s, 10800, 0, 150, 465, true, closeNormal);
    m_minimiseButton = picture(this, u"btn_Mini"_s, 10200, 0, 150, 465, true, miniNormal);
    m_statusLine = caption(this, u"lblStatus"_s, 120, 6240, 3135, 165, u"正在播放:128K/s"_s);

    m_mediaPlayer = m_hosted.createMediaPlayer(this);
    m_mediaPlayer->setObjectName(u"wmp"_s);

    m_nowPlaying = caption(this, u"lblText"_s, 3240, 6240, 6255, 255, u"没有播放的广播."_s);
    m_volumeFill = picture(this, u"HsrlBack4"_s, 360, 600, 960, 75, true,
                           resources::pixmap(resources::SliderFill), true);
    m_volumeFill->setAccessibleName(u"当前音量"_s);
    m_volumeKnob = picture(this, u"HsrlBtn2"_s, 1080, 585, 240, 135, true,
                           resources::pixmap(resources::SliderKnob));
    m_louderButton = picture(this, u"imgvolume"_s, 1440, 555, 195, 165, true,
                             resources::pixmap(resources::SpeakerWaves));
    m_louderButton->setAccessibleName(u"大声"_s);
    m_quieterButton = picture(this, u"PlayerBtn(7)"_s, 120, 560, 180, 165, true,
                              resources::pixmap(resources::Speaker));
    m_quieterButton->setAccessibleName(u"小声"_s);
    m_volumeCaption = caption(this, u"vol"_s, 1800, 555, 270, 180, u"100"_s);
    m_volumeCaption->adjustSize();
    // Drawn for the screen's pixels, so the emblem stays sharp on a doubled screen.
    m_emblem = picture(this, u"Image1"_s, 60, 60, 360, 360, true,
                       resources::appEmblem(24, devicePixelRatio()), true);
    m_emblem->setAccessibleName(u"Qiravon"_s);
    m_toggleFace = picture(this, u"Image2"_s, 120, 1080, 915, 570, true, toggleNormal, true);
    m_togglePressed = picture(this, u"BtnDown"_s, 5880, 360, 795, 570, false,
                              resources::pixmap(resources::TogglePressed));
    m_toggleCaption = caption(this, u"Label2"_s, 225, 1305, 720, 180, u"电台列表"_s);
    setForeColor(m_toggleCaption, bgr(0, 0, 255));
    m_toggleCaption->adjustSize();
    m_toggleNormal = picture(this, u"btnnor"_s, 5160, 360, 795, 570, false, toggleNormal);
    m_featuredLink = link(this, u"Links"_s, 10200, 1440, true);
    for (std::size_t i = m_regionLinks.size(); i-- > 0;)
        m_regionLinks[i] = link(this, u"Link(%1)"_s.arg(i), 0, 0, false);

    m_volumeDragTimer = new QTimer(this);
    m_volumeDragTimer->setObjectName(u"Timer1"_s);
    m_volumeDragTimer->setInterval(1);
    m_statusPoll = new QTimer(this);
    m_statusPoll->setObjectName(u"Timer2"_s);
    m_statusPoll->setInterval(100);

    m_stationList = new ListControl(this);
    place(m_stationList, u"ListView1"_s, 160, 1660, 10815, 4455, true);
    m_stationList->SetBorderStyle(0);
    m_stationList->setFont(resources::songti(9.0));
    m_stationList->SetPictureSize(16, 16);
    // Named as the view toggle names the two views.
    m_stationList->view()->setAccessibleName(u"电台列表"_s);
    // The stations live in the catalogue; this hidden control stays only as a place of the
    // window's design, empty, for what looks the window's controls up by name.
    auto* masterTable = new ListControl(this);
    place(masterTable, u"ListView2"_s, 10080, 600, 975, 375, false);
    masterTable->setFont(resources::songti(8.25));
    masterTable->SetPictureSize(16, 16);

    m_allStationsLink = link(this, u"LinkLabel1"_s, 10200, 1080, true);

    m_tray = m_hosted.createTray(this);
    m_tray->setObjectName(u"ST1"_s);
    m_tray->setTrayIcon(resources::trayIcon());
    m_tray->setTrayTip(u"Qiravon"_s);

    m_blogLink = link(this, u"LinkBlog"_s, 9480, 6360, true);
    m_homePageLink = link(this, u"LinkMain"_s, 9480, 6165, true);

    m_browser = m_hosted.createBrowser(this);
    m_browser->setObjectName(u"web"_s);
    place(m_browser->widget(), u"web"_s, 160, 1680, 10815, 4455, false);
    m_browser->setVisible(false);
    m_browser->widget()->setAccessibleName(u"网络电台"_s);

    m_netStationsLink = link(this, u"LinkLabel2"_s, 9240, 1080, true);
    m_foreignStationsLink = link(this, u"LinkLabel3"_s, 9240, 1440, true);
    m_rowOneStartLink = link(this, u"LinkLabel4"_s, 1080, 1080, true);
    m_rowTwoStartLink = link(this, u"LinkLabel5"_s, 1080, 1440, true);
}

} // namespace qiravon
