#include "app/mainwindow.h"

#include "app/focuschain.h"
#include "app/roundedregion.h"
#include "app/trayhandlers.h"
#include "app/traymenuwindow.h"
#include "app/windowchrome.h"
#include "catalogue/stationrecord.h"
#include "common/twips.h"
#include "hosted/hostedfactory.h"
#include "hosted/ibrowser.h"
#include "hosted/itray.h"
#include "hosted/list/listcontrol.h"
#include "navigation/categoryactions.h"
#include "navigation/categorybar.h"
#include "navigation/webradiowindow.h"
#include "playback/stationplayback.h"
#include "playback/volumeslider.h"
#include "resources/resources.h"
#include "stationlist/stationrows.h"
#include "stationlist/stationtables.h"
#include "stations/stationcatalogue.h"
#include "widgets/linklabel.h"
#include "widgets/mouselabel.h"

#include <QEvent>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace qiravon {

namespace {

// The corners of the window's outline: an ellipse this wide and this high.
constexpr int kCornerWidth = 12;
constexpr int kCornerHeight = 21;

} // namespace

MainWindow::MainWindow(HostedFactory& hosted, IErrorReporter& reporter, const QString& dataDir,
                       QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint), m_hosted(hosted), m_reporter(reporter)
{
    setObjectName(u"Form1"_s);
    setWindowTitle(u"Qiravon"_s);
    // The icon in every size takes as long to decode as the rest of the window's artwork; the
    // window manager can have it a frame later.
    connect(this, &MainWindow::firstPainted, this, [this] { setWindowIcon(resources::appIcon()); });
    setFixedSize(twipsToPx(11130), twipsToPx(6585));
    createControls();
    // After the controls: the skin is the picture that takes longest to decode.
    m_skin = resources::pixmap(resources::WindowSkin);
    m_catalogue = std::make_unique<StationCatalogue>(dataDir);
    m_tables = std::make_unique<StationTables>(*m_stationList, *m_catalogue);
    wireNavigation();
    wirePlayback();
    wireChrome();
    // The status poll runs from creation, as the window design has it.
    m_statusPoll->start();

    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

MainWindow::~MainWindow() = default;

std::optional<RuntimeError> MainWindow::load()
{
    AddListViewColumn();
    m_stationList->SetBaseColor(bgr(240, 240, 240));
    m_stationList->SetAccentColor(bgr(142, 217, 253));
    m_stationList->SetCustomDrawHandler(this);
    m_stationList->SetCustomDrawEnabled(true);
    m_stationList->SetSearchColumn(columnIndex(StationColumn::Name));
    if (auto error = BuildCategoryBar(categoryBarLinks(), m_tables->dataPath(u"map.cdb"_s)))
        return error;
    if (auto error = m_tables->LoadMasterCatalogue())
        return error;
    if (auto error = m_navigation->showFeatured())
        return error;
    m_browser->navigate(m_tables->dataPath(u"index.htm"_s));
    m_stationList->setFocus();
    return std::nullopt;
}

void MainWindow::activate()
{
    ApplyRoundedRegion(this, kCornerWidth, kCornerHeight);
    m_tray->setIntray(true);
}

void MainWindow::AddListViewColumn()
{
    m_tables->AddListViewColumn();
}

void MainWindow::addVisibleStation(const QString& category, const QString& name,
                                   const QString& description, const QString& streamAddress)
{
    m_tables->addVisibleStation(category, name, description, streamAddress);
}

void MainWindow::addMasterStation(const QString& category, const QString& name,
                                  const QString& description, const QString& streamAddress)
{
    m_tables->addMasterStation(category, name, description, streamAddress);
}

bool MainWindow::CustomDraw(int row, int column, BgrColor& backColor, BgrColor& foreColor)
{
    // Whichever list asks, the colours and numbers are those of the visible list.
    return paintStationCell(*m_stationList, row, column, backColor, foreColor);
}

WebRadioWindow* MainWindow::webRadioWindow() const
{
    return m_navigation->webRadioWindow();
}

void MainWindow::closeWebRadioWindow()
{
    m_navigation->closeWebRadioWindow();
}

int MainWindow::PlayingIndex() const
{
    return m_playback->PlayingIndex();
}

TrayMenuWindow* MainWindow::trayMenuWindow() const
{
    return m_trayHandlers->trayMenuWindow();
}

CategoryBarLinks MainWindow::categoryBarLinks() const
{
    CategoryBarLinks links;
    links.regions = m_regionLinks;
    links.featured = m_featuredLink;
    links.allStations = m_allStationsLink;
    links.netStations = m_netStationsLink;
    links.foreignStations = m_foreignStationsLink;
    links.rowOneStart = m_rowOneStartLink;
    links.rowTwoStart = m_rowTwoStartLink;
    links.homePage = m_homePageLink;
    links.blog = m_blogLink;
    return links;
}

void MainWindow::wireNavigation()
{
    NavigationControls controls;
    controls.links = categoryBarLinks();
    controls.stationList = m_stationList;
    controls.browser = m_browser;
    controls.statusPoll = m_statusPoll;
    controls.toggleCaption = m_toggleCaption;
    controls.toggleFace = m_toggleFace;
    controls.toggleNormal = m_toggleNormal;
    controls.togglePressed = m_togglePressed;
    m_navigation = new CategoryActions(controls, *m_tables, m_hosted, m_reporter, this);
}

void MainWindow::wirePlayback()
{
    StationPlaybackControls playback;
    playback.list = m_stationList;
    playback.stations = m_tables.get();
    playback.nowPlaying = m_nowPlaying;
    playback.status = m_statusLine;
    playback.statusPoll = m_statusPoll;
    playback.browser = m_browser;
    m_playback = new StationPlayback(playback, *m_mediaPlayer, this);

    VolumeSliderControls slider;
    slider.knob = m_volumeKnob;
    slider.fill = m_volumeFill;
    slider.caption = m_volumeCaption;
    slider.dragTimer = m_volumeDragTimer;
    slider.window = this;
    m_volumeSlider = new VolumeSlider(slider, *m_mediaPlayer, this);
}

void MainWindow::wireChrome()
{
    ChromeControls controls;
    controls.window = this;
    controls.title = m_title;
    controls.closeButton = m_closeButton;
    controls.minimiseButton = m_minimiseButton;
    controls.closeNormal = m_closeNormal;
    controls.closeHover = m_closeHover;
    controls.closePressed = m_closePressed;
    controls.minimiseNormal = m_minimiseNormal;
    controls.minimiseHover = m_minimiseHover;
    controls.minimisePressed = m_minimisePressed;
    controls.tray = m_tray;
    m_chrome = new WindowChrome(controls, this);
    m_trayHandlers = new TrayHandlers(
        this, m_tray, [this] { closeWebRadioWindow(); }, this);
}

bool MainWindow::event(QEvent* event)
{
    const bool handled = QWidget::event(event);
    // Activation is the window system's to give; a desktop without a window manager never
    // activates anything, so the first show counts as the first activation too.
    if (event->type() == QEvent::WindowActivate || (event->type() == QEvent::Show && !m_shown)) {
        m_shown = true;
        activate();
    }
    return handled;
}

bool MainWindow::focusNextPrevChild(bool next)
{
    QWidget* target = nextInReadingOrder(this, focusWidget(), next);
    if (!target)
        return QWidget::focusNextPrevChild(next);
    target->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    // An all-stations copy running further down the stack would otherwise go on copying,
    // and keep the program from ending, after the window is gone.
    m_navigation->stopAllStationsCopy();
    QWidget::closeEvent(event);
}

void MainWindow::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    painter.drawPixmap(QPoint(0, 0), m_skin);
    if (!m_painted) {
        m_painted = true;
        // Queued, so the first frame reaches the screen before slow parts start.
        QTimer::singleShot(0, this, &MainWindow::firstPainted);
    }
}

} // namespace qiravon
