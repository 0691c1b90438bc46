/*
 * Adapts the generic media controls to the main window: commands go to the playback's row
 * activation, the media player's address, the volume slider or the tray handlers. m_now holds the
 * station last started, and its serial, 0 until the first start, tells play() and canPlay()
 * whether there is one to return to. Every source that can change what the controls report
 * re-emits changed(), so listeners query the state again rather than receive it.
 */
#include "app/mainwindowmediacontrols.h"

#include "app/mainwindow.h"
#include "app/trayhandlers.h"
#include "hosted/imediaplayer.h"
#include "hosted/list/listcontrol.h"
#include "playback/stationplayback.h"
#include "playback/volumeslider.h"

#include <QAbstractItemModel>
#include <QTableView>

namespace qiravon {

MainWindowMediaControls::MainWindowMediaControls(MainWindow& mainWindow, QObject* parent)
    : MediaControls(parent), m_mainWindow(mainWindow)
{
    const auto changed = [this] { Q_EMIT MediaControls::changed(); };
    IMediaPlayer* player = mainWindow.mediaPlayer();
    connect(player, &IMediaPlayer::playbackStateChanged, this, changed);
    connect(player, &IMediaPlayer::streamTitleChanged, this, changed);
    connect(&mainWindow.playback(), &StationPlayback::stationStarted, this,
            [this](int /*row*/, const StationRecord& station) { onStationStarted(station); });
    connect(&mainWindow.volumeSlider(), &VolumeSlider::volumeChanged, this, changed);
    // The neighbours of the marked row come and go with the selection and the list's rows.
    ListControl* list = mainWindow.stationList();
    connect(list, &ListControl::SelectionChange, this, changed);
    const QAbstractItemModel* rows = list->view()->model();
    connect(rows, &QAbstractItemModel::rowsInserted, this, changed);
    connect(rows, &QAbstractItemModel::rowsRemoved, this, changed);
    connect(rows, &QAbstractItemModel::modelReset, this, changed);
}

void MainWindowMediaControls::raise()
{
    m_mainWindow.trayHandlers().showWindow();
}

void MainWindowMediaControls::quit()
{
    m_mainWindow.trayHandlers().shutdown();
}

void MainWindowMediaControls::play()
{
    const int marked = m_mainWindow.PlayingIndex();
    // Before any start (serial 0), a marked index inside the list is enough: with index 3 and 5
    // rows, neighbour(0) gives 3 and row 3 is activated.
    if (markedRowIsListed() || (m_now.serial == 0 && neighbour(0))) {
        m_mainWindow.playback().activateRow(marked);
        return;
    }
    // The list was refilled since: the index names another station or none, so the one the
    // user heard comes back instead.
    if (m_now.serial > 0)
        m_mainWindow.mediaPlayer()->setURL(m_now.address);
}

void MainWindowMediaControls::stop()
{
    m_mainWindow.mediaPlayer()->setURL(QString());
}

void MainWindowMediaControls::next()
{
    if (const std::optional<int> row = neighbour(1))
        m_mainWindow.playback().activateRow(*row);
}

void MainWindowMediaControls::previous()
{
    if (const std::optional<int> row = neighbour(-1))
        m_mainWindow.playback().activateRow(*row);
}

bool MainWindowMediaControls::isPlaying() const
{
    const PlaybackState state = m_mainWindow.mediaPlayer()->playbackState();
    // Opening counts as playing, so the controls show playing while a stream is still connecting.
    return state == PlaybackState::Opening || state == PlaybackState::Playing;
}

bool MainWindowMediaControls::canPlay() const
{
    return m_now.serial > 0 || neighbour(0).has_value();
}

bool MainWindowMediaControls::canGoNext() const
{
    return neighbour(1).has_value();
}

bool MainWindowMediaControls::canGoPrevious() const
{
    return neighbour(-1).has_value();
}

NowPlaying MainWindowMediaControls::nowPlaying() const
{
    NowPlaying now = m_now;
    // The title is read live from the player, and only once a station has started.
    if (now.serial > 0)
        now.streamTitle = m_mainWindow.mediaPlayer()->streamTitle();
    return now;
}

int MainWindowMediaControls::volume() const
{
    return m_mainWindow.volumeSlider().volume();
}

void MainWindowMediaControls::setVolume(int volume)
{
    m_mainWindow.volumeSlider().setVolume(volume);
}

void MainWindowMediaControls::onStationStarted(const StationRecord& station)
{
    // Counts starts; a nonzero serial is what lets play() fall back to m_now.address.
    ++m_now.serial;
    m_now.station = station.name;
    m_now.address = station.streamAddress;
    Q_EMIT changed();
}

std::optional<int> MainWindowMediaControls::neighbour(int step) const
{
    // With index 4 and step 1 in a 5-row list the row is 5, past the last one, so the result is
    // nullopt and canGoNext() reports false.
    const int row = m_mainWindow.PlayingIndex() + step;
    if (row < 0 || row >= m_mainWindow.stationList()->ItemCount())
        return std::nullopt;
    return row;
}

bool MainWindowMediaControls::markedRowIsListed() const
{
    // The marked index counts as listed only while the list reports that row selected.
    return m_mainWindow.stationList()->ItemSelected(m_mainWindow.PlayingIndex()) == 1;
}

} // namespace qiravon
