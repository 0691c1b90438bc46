#include "player/radioplayer.h"

#include "player/connectprobe.h"
#include "player/log.h"
#include "player/playlistfetcher.h"
#include "player/stationaddress.h"
#include "player/streamtitle.h"

#include <QtGlobal>

using namespace Qt::StringLiterals;

namespace qiravon {

namespace {

// A playlist naming playlists naming playlists is a loop or a mistake.
constexpr int kMaxPlaylistFetches = 4;

bool isHttp(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    return scheme == u"http"_s || scheme == u"https"_s;
}

bool isPlaylistName(PlaylistKind kind)
{
    return kind != PlaylistKind::None && kind != PlaylistKind::Hls;
}

PlaybackState playbackStateFor(PlayerPhase phase)
{
    switch (phase) {
    case PlayerPhase::Connecting:
    case PlayerPhase::Buffering:
    case PlayerPhase::Retrying:
        return PlaybackState::Opening;
    case PlayerPhase::Playing:
        return PlaybackState::Playing;
    case PlayerPhase::Failed:
        return PlaybackState::Failed;
    case PlayerPhase::Idle:
    case PlayerPhase::Stopped:
        break;
    }
    return PlaybackState::Stopped;
}

} // namespace

RadioPlayer::RadioPlayer(const RadioPlayerOptions& options, const PlayerParts& parts,
                         QObject* parent)
    : IMediaPlayer(parent), m_options(options), m_pipelines(parts.pipelines(this)),
      m_fetcher(parts.fetcher ? parts.fetcher(this) : new PlaylistFetcher(this)),
      m_probe(parts.probe ? parts.probe(this) : new ConnectProbe(this)),
      m_titles(options.titleIntervalMs, [this] { showWaitingTitle(); })
{
    m_fetcher->setTimeout(m_options.playlistTimeoutMs);
    connect(m_fetcher, &IPlaylistFetcher::finished, this, &RadioPlayer::onFetched);
    connect(m_probe, &IConnectProbe::finished, this,
            [this](PlayerError error) { attemptFailed(error); });
    connect(m_pipelines, &IStreamPipelines::report, this, &RadioPlayer::handleReport);
    connect(m_pipelines, &IStreamPipelines::firstAudio, this, &RadioPlayer::onFirstAudio);
    connect(m_pipelines, &IStreamPipelines::openFailed, this, [this](quint64 generation) {
        if (generation == m_generation)
            pipelineNotMade();
    });

    m_retryTimer.setSingleShot(true);
    connect(&m_retryTimer, &QTimer::timeout, this, [this] { runStep(m_pendingStep); });
    m_stableTimer.setSingleShot(true);
    connect(&m_stableTimer, &QTimer::timeout, this, [this] { m_work.retryAttempt = 0; });
    m_watchdog.setInterval(m_options.watchdogIntervalMs);
    connect(&m_watchdog, &QTimer::timeout, this, &RadioPlayer::checkProgress);
}

RadioPlayer::~RadioPlayer()
{
    m_pipelines->drop();
}

void RadioPlayer::setURL(const QString& url)
{
    m_url = url;
    dropPipeline();
    m_fetcher->cancel();
    m_probe->cancel();
    m_retryTimer.stop();
    m_stableTimer.stop();
    m_work = AddressWork{};
    m_attempt = AttemptWork{};
    m_state = PlayerState{};

    const QString text = url.trimmed();
    if (text.isEmpty()) {
        setPhase(PlayerPhase::Stopped);
        return;
    }
    // Checked before anything is made: a catalogue line or a dropped file naming a local
    // file, device or descriptor would otherwise be opened by GStreamer as readily as a URL.
    const StationAddress station = checkStationAddress(text);
    if (station.error != PlayerError::None) {
        qCWarning(lcPlayer).nospace()
            << "refused to open " << text.left(200) << ": not a playable station address";
        m_state.error = station.error;
        setPhase(PlayerPhase::Failed);
        return;
    }
    m_work.address = station.url;
    openAddress(station.url);
}

void RadioPlayer::setVolume(int volume)
{
    m_volume = qBound(0, volume, 100);
    m_pipelines->setVolume(m_volume);
}

void RadioPlayer::openAddress(const QUrl& url)
{
    m_work.current = url;
    if (const PlayerError refused = stationAddressError(url); refused != PlayerError::None) {
        attemptFailed(refused);
        return;
    }
    // Reached again from a playlist: the playlist names itself, or one that names it.
    if (m_work.fetched.contains(url)) {
        attemptFailed(PlayerError::PlaylistLoop);
        return;
    }
    if (isHttp(url) && isPlaylistName(playlistKindFromUrl(url))) {
        if (m_work.fetchCount >= kMaxPlaylistFetches) {
            attemptFailed(PlayerError::PlaylistLoop);
            return;
        }
        m_work.fetched.insert(url);
        ++m_work.fetchCount;
        fetchPlaylist(url, playlistKindFromUrl(url));
        return;
    }
    startAttempt(url);
}

void RadioPlayer::openNextEntry()
{
    ++m_work.entriesTried;
    m_work.failedAttempts = 0;
    openAddress(m_work.candidates.takeFirst());
}

void RadioPlayer::fetchPlaylist(const QUrl& url, PlaylistKind hint)
{
    dropPipeline();
    m_work.current = url;
    m_work.fetchingCurrent = true;
    m_work.fetchHint = hint;
    m_attempt = AttemptWork{};
    setPhase(PlayerPhase::Connecting);
    qCDebug(lcPlayer) << "fetching playlist" << url;
    m_fetcher->fetch(url, hint);
}

void RadioPlayer::startAttempt(const QUrl& url)
{
    dropPipeline();
    m_work.current = url;
    m_work.fetchingCurrent = false;
    m_attempt = AttemptWork{};
    m_attempt.facts.isHttp = isHttp(url);
    m_state.bitrateKbps = 0;
    m_state.title.clear();
    qCDebug(lcPlayer) << "opening" << url;
    // Made at once, or once the pipeline before is released; either way this attempt is
    // connecting from now on, and its clock runs.
    if (m_pipelines->open({++m_generation, QString::fromUtf8(url.toEncoded()), m_volume}) ==
        IStreamPipelines::Opened::Failed) {
        pipelineNotMade();
        return;
    }
    setPhase(PlayerPhase::Connecting);
    m_attemptClock.start();
    m_lastProgress.start();
    m_watchdog.start();
}

void RadioPlayer::pipelineNotMade()
{
    m_watchdog.stop();
    m_state.missingPlugin = u"playbin"_s;
    attemptFailed(PlayerError::MissingPlugin);
}

void RadioPlayer::dropPipeline()
{
    // Anything the old pipeline still posts carries its generation and is ignored.
    m_pipelines->drop();
    m_watchdog.stop();
}

void RadioPlayer::handleReport(const PipelineReport& report)
{
    using Kind = PipelineReport::Kind;
    FailureFacts& facts = m_attempt.facts;
    switch (report.kind) {
    case Kind::Error:
        onError(report);
        break;
    case Kind::EndOfStream:
        onEndOfStream(report.finite);
        break;
    case Kind::Buffering:
        // Once audio flows the queue's level says little (a live stream's burst may never
        // fill it); a real stall is caught by the watchdog instead.
        if (!m_attempt.hasAudio) {
            m_state.bufferPercent = report.bufferPercent;
            setPhase(PlayerPhase::Buffering);
        }
        break;
    case Kind::Tags:
        if (report.title)
            m_state.title = displayTitle(*report.title);
        if (report.bitrateKbps > 0)
            m_state.bitrateKbps = report.bitrateKbps;
        publish();
        break;
    case Kind::MissingPlugin:
        facts.missingPlugin = true;
        if (!report.failure.missingCaps.isEmpty())
            facts.missingCaps = report.failure.missingCaps;
        m_state.missingPlugin = report.missingPlugin;
        break;
    case Kind::HttpHeaders:
        if (report.failure.sawResponse) {
            facts.sawResponse = true;
            facts.httpStatus = report.failure.httpStatus;
        }
        facts.contentType = report.failure.contentType;
        facts.location = report.failure.location;
        break;
    case Kind::LocalRefused:
        qCWarning(lcPlayer).nospace()
            << m_work.current << " asked to open " << report.errorText << "; refused";
        attemptFailed(PlayerError::LocalAccess);
        break;
    case Kind::TitleWaiting:
        m_titles.wake();
        break;
    case Kind::FaultyStation:
        attemptFailed(PlayerError::FaultyStation);
        break;
    }
}

void RadioPlayer::onError(const PipelineReport& report)
{
    qCDebug(lcPlayer).nospace() << "GStreamer error on " << m_work.current << ": "
                                << report.errorText << " (" << report.debugText << ")";
    FailureFacts& facts = m_attempt.facts;
    const FailureFacts& told = report.failure;
    facts.domain = told.domain;
    facts.code = told.code;
    facts.raisedBy = told.raisedBy;
    facts.missingPlugin = facts.missingPlugin || told.missingPlugin;
    const FailureFacts failed = facts;
    dropPipeline();
    const FailureVerdict verdict = classifyFailure(failed);
    // Once the address has played, the station is only away: no second guesses about what
    // the address is.
    if (!m_work.everPlayed) {
        if (verdict.tryAsPlaylist && !m_work.fetched.contains(m_work.current)) {
            if (m_work.fetchCount >= kMaxPlaylistFetches) {
                attemptFailed(PlayerError::PlaylistLoop);
                return;
            }
            qCDebug(lcPlayer) << "trying" << m_work.current << "as a playlist";
            m_work.fetched.insert(m_work.current);
            m_work.failedInPlaybin.insert(m_work.current, verdict.error);
            ++m_work.fetchCount;
            fetchPlaylist(m_work.current, PlaylistKind::None);
            return;
        }
        if (verdict.diagnose) {
            qCDebug(lcPlayer) << "no HTTP response; connecting to" << m_work.current.host()
                              << "to find out why";
            m_probe->start(m_work.current);
            return;
        }
    }
    attemptFailed(verdict.error, failed.httpStatus);
}

void RadioPlayer::onEndOfStream(bool finite)
{
    // A radio stream over HTTP has no end: unless it was a file read to its end, the server
    // hung up.
    if (m_attempt.hasAudio && (finite || !isHttp(m_work.current))) {
        dropPipeline();
        m_stableTimer.stop();
        m_state.ended = true;
        setPhase(PlayerPhase::Stopped);
        return;
    }
    attemptFailed(m_work.everPlayed ? PlayerError::Other : PlayerError::Unsupported);
}

void RadioPlayer::onFirstAudio()
{
    m_attempt.hasAudio = true;
    m_work.everPlayed = true;
    m_work.failedAttempts = 0;
    m_lastProgress.start();
    m_stableTimer.start(m_options.stableAfterMs);
    setPhase(PlayerPhase::Playing);
    Q_EMIT audioStarted();
}

void RadioPlayer::onFetched(const QUrl& url, const PlaylistResult& result)
{
    if (result.isStream) {
        // The address is a stream after all. If playbin already failed on it, the fetch was
        // the last idea, and playbin's verdict stands.
        if (const auto failed = m_work.failedInPlaybin.constFind(url);
            failed != m_work.failedInPlaybin.constEnd())
            attemptFailed(failed.value());
        else
            startAttempt(url);
        return;
    }
    if (result.error != PlayerError::None) {
        attemptFailed(result.error, result.httpStatus);
        return;
    }
    qCDebug(lcPlayer) << "playlist" << url << "names" << result.entries.size() << "entries";
    // Entries of a nested playlist go before the remaining entries of the outer one.
    m_work.candidates = result.entries + m_work.candidates;
    m_work.fromPlaylist = true;
    openNextEntry();
}

bool RadioPlayer::hasNextEntry() const
{
    return !m_work.candidates.isEmpty() && m_work.entriesTried < IPlaylistFetcher::kMaxEntries;
}

void RadioPlayer::attemptFailed(PlayerError error, int httpStatus)
{
    const bool played = m_attempt.hasAudio;
    dropPipeline();
    m_work.failedAttempts = played ? 0 : m_work.failedAttempts + 1;
    RetryFacts facts;
    facts.everPlayed = m_work.everPlayed;
    facts.fromPlaylist = m_work.fromPlaylist;
    // Neither a station that asks for local files nor one that floods its metadata changes
    // its ways when asked again; reconnecting would only pay the flood's cost once more.
    facts.refused = error == PlayerError::LocalAccess || error == PlayerError::FaultyStation;
    facts.failedAttempts = m_work.failedAttempts;
    facts.hasNextEntry = hasNextEntry();
    const RetryStep step = nextRetryStep(facts);
    qCDebug(lcPlayer) << m_work.current << "failed with" << static_cast<int>(error) << "http status"
                      << httpStatus << "; next step" << static_cast<int>(step);
    if (step == RetryStep::GiveUp) {
        m_state.error = error;
        m_state.httpStatus = httpStatus;
        setPhase(PlayerPhase::Failed);
    } else if (m_work.everPlayed) {
        scheduleStep(step);
    } else {
        runStep(step);
    }
}

void RadioPlayer::scheduleStep(RetryStep step)
{
    m_stableTimer.stop();
    m_pendingStep = step;
    m_state.retrySeconds = reconnectDelaySeconds(m_work.retryAttempt++);
    qCDebug(lcPlayer) << "next try of" << m_work.address << "in" << m_state.retrySeconds
                      << "s (attempt" << m_work.retryAttempt << ")";
    setPhase(PlayerPhase::Retrying);
    m_retryTimer.start(m_state.retrySeconds * m_options.retryUnitMs);
}

void RadioPlayer::runStep(RetryStep step)
{
    switch (step) {
    case RetryStep::Reconnect:
        if (m_work.fetchingCurrent)
            fetchPlaylist(m_work.current, m_work.fetchHint);
        else
            startAttempt(m_work.current);
        break;
    case RetryStep::NextEntry:
        openNextEntry();
        break;
    case RetryStep::FetchPlaylistAgain:
        m_work.candidates.clear();
        m_work.fetched = {m_work.address};
        m_work.failedInPlaybin.clear();
        m_work.fetchCount = 1;
        m_work.entriesTried = 0;
        m_work.failedAttempts = 0;
        m_work.fromPlaylist = false;
        fetchPlaylist(m_work.address, playlistKindFromUrl(m_work.address));
        break;
    case RetryStep::GiveUp:
        break;
    }
}

void RadioPlayer::checkProgress()
{
    // A pipeline waiting for the one before it to be released is connecting all the same.
    if (!m_pipelines->isOpen())
        return;
    if (const std::optional<quint64> buffers = m_pipelines->buffersAtSink();
        buffers && m_attempt.hasAudio) {
        if (*buffers != m_attempt.lastBuffers) {
            m_attempt.lastBuffers = *buffers;
            m_lastProgress.start();
        } else if (m_lastProgress.elapsed() > m_options.stallTimeoutMs) {
            qCDebug(lcPlayer) << "no audio for" << m_options.stallTimeoutMs << "ms: stalled";
            attemptFailed(PlayerError::Timeout);
        }
    } else if (m_attemptClock.elapsed() > m_options.connectTimeoutMs) {
        attemptFailed(PlayerError::Timeout);
    }
}

void RadioPlayer::showWaitingTitle()
{
    if (std::optional<QString> title = m_pipelines->takeTitle()) {
        m_state.title = displayTitle(*title);
        publish();
    }
}

void RadioPlayer::setPhase(PlayerPhase phase)
{
    m_state.phase = phase;
    publish();
}

void RadioPlayer::publish()
{
    // Every change of the state goes through here, so the state and the title are told here.
    if (const PlaybackState playback = playbackStateFor(m_state.phase);
        playback != m_playbackState) {
        m_playbackState = playback;
        Q_EMIT playbackStateChanged(playback);
    }
    if (m_state.title != m_streamTitle) {
        m_streamTitle = m_state.title;
        Q_EMIT streamTitleChanged(m_streamTitle);
    }
    const QString text = statusText(m_state);
    if (text == m_status)
        return;
    m_status = text;
    Q_EMIT statusChanged(m_status);
}

} // namespace qiravon
