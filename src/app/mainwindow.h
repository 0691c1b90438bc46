#pragma once

#include "common/runtimeerror.h"
#include "hosted/icustomdraw.h"
#include "navigation/regions.h"

#include <QWidget>
#include <array>
#include <memory>
#include <optional>

class QLabel;
class QTimer;

namespace qiravon {

class CategoryActions;
struct CategoryBarLinks;
class TrayMenuWindow;
class WebRadioWindow;
class HostedFactory;
class IBrowser;
class IMediaPlayer;
class ITray;
class LinkLabel;
class ListControl;
class MouseLabel;
class StationCatalogue;
class StationPlayback;
class StationTables;
class VolumeSlider;
class TrayHandlers;
class WindowChrome;

//! The main window: a frameless, skinned window holding the category bar, the station list,
//! the browser, the status lines and the volume slider. Its hosted components come from the
//! factory, so every behaviour can run against fakes.
class MainWindow : public QWidget, public ICustomDraw
{
    Q_OBJECT
public:
    //! Creates every control of the window; `dataDir` holds the catalogue files and ends
    //! with a separator.
    MainWindow(HostedFactory& hosted, IErrorReporter& reporter, const QString& dataDir,
               QWidget* parent = nullptr);
    ~MainWindow() override;

    //! The load step, run once before the window is first shown. On error the window must
    //! not be shown; the caller reports the error and ends the program.
    [[nodiscard]] std::optional<RuntimeError> load();
    //! Runs on every activation of the window, the first one included.
    void activate();

    // The catalogue operations other parts of the program call by name.
    void AddListViewColumn();
    void addVisibleStation(const QString& category, const QString& name, const QString& description,
                           const QString& streamAddress);
    void addMasterStation(const QString& category, const QString& name, const QString& description,
                          const QString& streamAddress);

    bool CustomDraw(int row, int column, BgrColor& backColor, BgrColor& foreColor) override;

    [[nodiscard]] StationTables& tables() { return *m_tables; }
    //! The stations read from the catalogue files, the master list among them.
    [[nodiscard]] StationCatalogue& catalogue() { return *m_catalogue; }
    [[nodiscard]] IErrorReporter& reporter() { return m_reporter; }
    [[nodiscard]] HostedFactory& hosted() { return m_hosted; }

    //! The category actions, the view switch and the web radio window.
    [[nodiscard]] CategoryActions& navigation() { return *m_navigation; }
    //! The web radio window while it exists, else null.
    [[nodiscard]] WebRadioWindow* webRadioWindow() const;
    //! Closes the web radio window if it is open; part of the program's shutdown.
    void closeWebRadioWindow();

    //! The row of the visible list that carries the playing mark, as last remembered.
    [[nodiscard]] int PlayingIndex() const;
    //! Row activation, the status poll and the browser's status and title lines.
    [[nodiscard]] StationPlayback& playback() { return *m_playback; }
    [[nodiscard]] VolumeSlider& volumeSlider() { return *m_volumeSlider; }

    //! The tray menu's window while it exists, else null.
    [[nodiscard]] TrayMenuWindow* trayMenuWindow() const;
    //! The caption buttons, the drag and the close and minimise actions.
    [[nodiscard]] WindowChrome& chrome() { return *m_chrome; }
    //! What the tray icon and its menu do, the program's shutdown included.
    [[nodiscard]] TrayHandlers& trayHandlers() { return *m_trayHandlers; }

    // The controls, named by role; each keeps its name from the window design as its
    // objectName, so findChild and debugging tools still find it by that name.
    [[nodiscard]] LinkLabel* rowTwoStartLink() const { return m_rowTwoStartLink; }
    [[nodiscard]] LinkLabel* rowOneStartLink() const { return m_rowOneStartLink; }
    [[nodiscard]] LinkLabel* foreignStationsLink() const { return m_foreignStationsLink; }
    [[nodiscard]] LinkLabel* netStationsLink() const { return m_netStationsLink; }
    [[nodiscard]] IBrowser* browser() const { return m_browser; }
    [[nodiscard]] LinkLabel* homePageLink() const { return m_homePageLink; }
    [[nodiscard]] LinkLabel* blogLink() const { return m_blogLink; }
    [[nodiscard]] ITray* tray() const { return m_tray; }
    [[nodiscard]] LinkLabel* allStationsLink() const { return m_allStationsLink; }
    [[nodiscard]] ListControl* stationList() const { return m_stationList; }
    [[nodiscard]] QTimer* statusPoll() const { return m_statusPoll; }
    [[nodiscard]] QTimer* volumeDragTimer() const { return m_volumeDragTimer; }
    [[nodiscard]] const std::array<LinkLabel*, regions::kCount>& regionLinks() const
    {
        return m_regionLinks;
    }
    [[nodiscard]] LinkLabel* featuredLink() const { return m_featuredLink; }
    [[nodiscard]] MouseLabel* toggleNormal() const { return m_toggleNormal; }
    [[nodiscard]] MouseLabel* toggleCaption() const { return m_toggleCaption; }
    [[nodiscard]] MouseLabel* togglePressed() const { return m_togglePressed; }
    [[nodiscard]] MouseLabel* toggleFace() const { return m_toggleFace; }
    [[nodiscard]] MouseLabel* emblem() const { return m_emblem; }
    [[nodiscard]] MouseLabel* volumeCaption() const { return m_volumeCaption; }
    [[nodiscard]] MouseLabel* quieterButton() const { return m_quieterButton; }
    [[nodiscard]] MouseLabel* louderButton() const { return m_louderButton; }
    [[nodiscard]] MouseLabel* volumeKnob() const { return m_volumeKnob; }
    [[nodiscard]] MouseLabel* volumeFill() const { return m_volumeFill; }
    [[nodiscard]] MouseLabel* nowPlaying() const { return m_nowPlaying; }
    [[nodiscard]] IMediaPlayer* mediaPlayer() const { return m_mediaPlayer; }
    [[nodiscard]] MouseLabel* statusLine() const { return m_statusLine; }
    [[nodiscard]] MouseLabel* minimiseButton() const { return m_minimiseButton; }
    [[nodiscard]] MouseLabel* closeButton() const { return m_closeButton; }
    [[nodiscard]] MouseLabel* closeNormal() const { return m_closeNormal; }
    [[nodiscard]] MouseLabel* minimiseNormal() const { return m_minimiseNormal; }
    [[nodiscard]] MouseLabel* closePressed() const { return m_closePressed; }
    [[nodiscard]] MouseLabel* minimisePressed() const { return m_minimisePressed; }
    [[nodiscard]] MouseLabel* closeHover() const { return m_closeHover; }
    [[nodiscard]] MouseLabel* minimiseHover() const { return m_minimiseHover; }
    [[nodiscard]] MouseLabel* title() const { return m_title; }
    [[nodiscard]] MouseLabel* volumeTrack() const { return m_volumeTrack; }

Q_SIGNALS:
    //! The window has painted itself for the first time; slow hosted parts may start now.
    void firstPainted();

protected:
    bool event(QEvent* event) override;
    //! Only the program's own unload gets here; the chrome turns the window system's close
    //! requests into the close button's action.
    void closeEvent(QCloseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    //! Tab and Shift+Tab go through the controls in reading order.
    bool focusNextPrevChild(bool next) override;

private:
    void createControls();
    void wireNavigation();
    void wirePlayback();
    void wireChrome();
    [[nodiscard]] CategoryBarLinks categoryBarLinks() const;

    // Owned through Qt parenting (the hosted components through their widgets or this window).
    LinkLabel* m_rowTwoStartLink = nullptr;
    LinkLabel* m_rowOneStartLink = nullptr;
    LinkLabel* m_foreignStationsLink = nullptr;
    LinkLabel* m_netStationsLink = nullptr;
    IBrowser* m_browser = nullptr;
    LinkLabel* m_homePageLink = nullptr;
    LinkLabel* m_blogLink = nullptr;
    ITray* m_tray = nullptr;
    LinkLabel* m_allStationsLink = nullptr;
    ListControl* m_stationList = nullptr;
    QTimer* m_statusPoll = nullptr;
    QTimer* m_volumeDragTimer = nullptr;
    std::array<LinkLabel*, regions::kCount> m_regionLinks{};
    LinkLabel* m_featuredLink = nullptr;
    MouseLabel* m_toggleNormal = nullptr;
    MouseLabel* m_toggleCaption = nullptr;
    MouseLabel* m_togglePressed = nullptr;
    MouseLabel* m_toggleFace = nullptr;
    MouseLabel* m_emblem = nullptr;
    MouseLabel* m_volumeCaption = nullptr;
    MouseLabel* m_quieterButton = nullptr; //!< the one element, index 7, of the array PlayerBtn
    MouseLabel* m_louderButton = nullptr;
    MouseLabel* m_volumeKnob = nullptr;
    MouseLabel* m_volumeFill = nullptr;
    MouseLabel* m_nowPlaying = nullptr;
    IMediaPlayer* m_mediaPlayer = nullptr;
    MouseLabel* m_statusLine = nullptr;
    MouseLabel* m_minimiseButton = nullptr;
    MouseLabel* m_closeButton = nullptr;
    MouseLabel* m_closeNormal = nullptr;
    MouseLabel* m_minimiseNormal = nullptr;
    MouseLabel* m_closePressed = nullptr;
    MouseLabel* m_minimisePressed = nullptr;
    MouseLabel* m_closeHover = nullptr;
    MouseLabel* m_minimiseHover = nullptr;
    MouseLabel* m_title = nullptr;
    MouseLabel* m_volumeTrack = nullptr;
    HostedFactory& m_hosted;
    IErrorReporter& m_reporter;
    std::unique_ptr<StationCatalogue> m_catalogue;
    std::unique_ptr<StationTables> m_tables;
    CategoryActions* m_navigation = nullptr; // child of this window
    StationPlayback* m_playback = nullptr;   // child of this window
    VolumeSlider* m_volumeSlider = nullptr;  // child of this window
    WindowChrome* m_chrome = nullptr;        // child of this window
    TrayHandlers* m_trayHandlers = nullptr;  // child of this window
    QPixmap m_skin;
    bool m_painted = false;
    bool m_shown = false;
};

} // namespace qiravon
