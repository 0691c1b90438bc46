#pragma once

#include "hosted/imediaplayer.h"
#include "player/playerparts.h"
#include "player/playerstatus.h"
#include "player/retrypolicy.h"
#include "player/streamfailure.h"
#include "player/titlefeed.h"
#include "playlist/playlistparser.h"

#include <QElapsedTimer>
#include <QHash>
#include <QList>
#include <QSet>
#include <QTimer>
#include <QUrl>
#include <optional>

namespace qiravon {

//! The player's times; the defaults are what users get, tests shorten them.
struct RadioPlayerOptions
{
    //! No audio reaching the output for this long, once playing, counts as a dropped stream.
    int stallTimeoutMs = 8000;
    //! No audio this long after opening an address counts as a failure to connect.
    int connectTimeoutMs = 20000;
    int playlistTimeoutMs = 10000;
    //! Playing this long without a drop starts the reconnect delays over at 1 s.
    int stableAfterMs = 30000;
    //! What one second of the reconnect delays (1, 2, 4 … 60 s) lasts; the status line still
    //! counts seconds. Tests shorten it.
    int retryUnitMs = 1000;
    //! A new stream title is shown at most once per this long; the latest one wins.
    int titleIntervalMs = 250;
    //! How often a stall or a connection that never brings audio is looked for.
    int watchdogIntervalMs = 250;
};

//! Plays station streams, one pipeline per attempt, with playlists resolved first and dropped
//! streams reconnected after a growing delay. This is the policy: the pipeline, the playlist
//! fetcher and the connection probe are parts it is given, and they tell it what happened as
//! plain values.
class RadioPlayer : public IMediaPlayer
{
    Q_OBJECT
public:
    RadioPlayer(const RadioPlayerOptions& options, const PlayerParts& parts,
                QObject* parent = nullptr);
    ~RadioPlayer() override;

    void setURL(const QString& url) override;
    [[nodiscard]] QString URL() const override { return m_url; }
    [[nodiscard]] QString status() const override { return m_status; }
    void setVolume(int volume) override;
    [[nodiscard]] int volume() const override { return m_volume; }
    [[nodiscard]] PlaybackState playbackState() const override { return m_playbackState; }
    [[nodiscard]] QString streamTitle() const override { return m_streamTitle; }

    [[nodiscard]] const PlayerState& state() const { return m_state; }
    //! The stream address being played or tried (a playlist's entry, not the playlist).
    [[nodiscard]] QUrl currentStream() const { return m_work.current; }

Q_SIGNALS:
    //! The first decoded audio of an attempt reached the output.
    void audioStarted();

protected:
    [[nodiscard]] IStreamPipelines* pipelines() const { return m_pipelines; }

private:
    void openAddress(const QUrl& url);
    void openNextEntry();
    //! Fetches `url` as a playlist, unless playlists have nested too deep already; a verdict
    //! of the pipeline's on it stands should the fetch find a stream after all.
    void fetchAsPlaylist(const QUrl& url, PlaylistKind hint,
                         std::optional<PlayerError> playbinVerdict = std::nullopt);
    void fetchPlaylist(const QUrl& url, PlaylistKind hint);
    void startAttempt(const QUrl& url);
    void pipelineNotMade();
    void dropPipeline();
    void handleReport(const PipelineReport& report);
    void onError(const PipelineReport& report);
    void onEndOfStream(bool finite);
    void onFirstAudio();
    void onFetched(const QUrl& url, const PlaylistResult& result);
    void attemptFailed(PlayerError error, int httpStatus = 0);
    [[nodiscard]] bool hasNextEntry() const;
    void scheduleStep(RetryStep step);
    void runStep(RetryStep step);
    void checkProgress();
    void setPhase(PlayerPhase phase);
    void publish();
    void showWaitingTitle();
    [[nodiscard]] static bool isHttp(const QUrl& url);

    RadioPlayerOptions m_options;
    QString m_url;
    QString m_status;
    int m_volume = 50;
    PlayerState m_state;
    // What was last told through the signals, so each change is told once.
    PlaybackState m_playbackState = PlaybackState::Stopped;
    QString m_streamTitle;

    IStreamPipelines* m_pipelines;
    quint64 m_generation = 0;
    IPlaylistFetcher* m_fetcher;
    IConnectProbe* m_probe;

    //! What the last fetched copy of the playlist told and how far its entries were tried;
    //! fetching the playlist afresh starts it over.
    struct PlaylistWork
    {
        QList<QUrl> candidates; //!< playlist entries still to try
        QSet<QUrl> fetched;     //!< addresses already fetched as playlists
        //! Addresses playbin failed on before they were fetched as playlists, with its verdict.
        QHash<QUrl, PlayerError> failedInPlaybin;
        int fetchCount = 0;
        bool fromPlaylist = false; //!< `current` is a playlist's entry
        int entriesTried = 0;      //!< playlist entries opened since the playlist was fetched
        int failedAttempts = 0;    //!< failed attempts on `current` since it last played
    };
    //! Everything learnt while working through one address set with setURL(); a new
    //! address starts it over at once.
    struct AddressWork
    {
        QUrl address;                 //!< what setURL() named
        QUrl current;                 //!< the stream or playlist being tried
        bool fetchingCurrent = false; //!< `current` is being fetched as a playlist
        PlaylistKind fetchHint = PlaylistKind::None;
        bool everPlayed = false; //!< it played once: failures now mean reconnect
        int retryAttempt = 0;    //!< reconnects since the last steady play
        PlaylistWork playlist;
    };
    //! What the current attempt (one pipeline) has shown so far.
    struct AttemptWork
    {
        FailureFacts facts;
        bool hasAudio = false;
        quint64 lastBuffers = 0;
    };
    AddressWork m_work;
    AttemptWork m_attempt;

    QTimer m_retryTimer;
    RetryStep m_pendingStep = RetryStep::Reconnect; //!< what m_retryTimer starts
    QTimer m_stableTimer;
    QTimer m_watchdog;
    QElapsedTimer m_attemptClock;
    QElapsedTimer m_lastProgress;
    TitleFeed m_titles;
};

} // namespace qiravon
