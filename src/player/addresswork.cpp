// How the player works through an address: playlists fetched and their entries tried in turn,
// and after a failure, what is tried next and when.

#include "player/log.h"
#include "player/radioplayer.h"
#include "player/stationaddress.h"

using namespace Qt::StringLiterals;

namespace qiravon {

namespace {

// A playlist naming playlists naming playlists is a loop or a mistake.
constexpr int kMaxPlaylistFetches = 4;

bool isPlaylistName(PlaylistKind kind)
{
    return kind != PlaylistKind::None && kind != PlaylistKind::Hls;
}

} // namespace

void RadioPlayer::openAddress(const QUrl& url)
{
    m_work.current = url;
    if (const PlayerError refused = stationAddressError(url); refused != PlayerError::None) {
        attemptFailed(refused);
        return;
    }
    // Reached again from a playlist: the playlist names itself, or one that names it.
    if (m_work.playlist.fetched.contains(url)) {
        attemptFailed(PlayerError::PlaylistLoop);
        return;
    }
    if (isHttp(url) && isPlaylistName(playlistKindFromUrl(url))) {
        fetchAsPlaylist(url, playlistKindFromUrl(url));
        return;
    }
    startAttempt(url);
}

void RadioPlayer::openNextEntry()
{
    ++m_work.playlist.entriesTried;
    m_work.playlist.failedAttempts = 0;
    openAddress(m_work.playlist.candidates.takeFirst());
}

void RadioPlayer::fetchAsPlaylist(const QUrl& url, PlaylistKind hint,
                                  std::optional<PlayerError> playbinVerdict)
{
    if (m_work.playlist.fetchCount >= kMaxPlaylistFetches) {
        attemptFailed(PlayerError::PlaylistLoop);
        return;
    }
    m_work.playlist.fetched.insert(url);
    if (playbinVerdict)
        m_work.playlist.failedInPlaybin.insert(url, *playbinVerdict);
    ++m_work.playlist.fetchCount;
    fetchPlaylist(url, hint);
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

void RadioPlayer::onFetched(const QUrl& url, const PlaylistResult& result)
{
    if (result.isStream) {
        // The address is a stream after all. If playbin already failed on it, the fetch was
        // the last idea, and playbin's verdict stands.
        if (const auto failed = m_work.playlist.failedInPlaybin.constFind(url);
            failed != m_work.playlist.failedInPlaybin.constEnd())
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
    m_work.playlist.candidates = result.entries + m_work.playlist.candidates;
    m_work.playlist.fromPlaylist = true;
    openNextEntry();
}

bool RadioPlayer::hasNextEntry() const
{
    return !m_work.playlist.candidates.isEmpty() &&
           m_work.playlist.entriesTried < IPlaylistFetcher::kMaxEntries;
}

void RadioPlayer::attemptFailed(PlayerError error, int httpStatus)
{
    const bool played = m_attempt.hasAudio;
    dropPipeline();
    m_work.playlist.failedAttempts = played ? 0 : m_work.playlist.failedAttempts + 1;
    RetryFacts facts;
    facts.everPlayed = m_work.everPlayed;
    facts.fromPlaylist = m_work.playlist.fromPlaylist;
    // Neither a station that asks for local files nor one that floods its metadata changes
    // its ways when asked again; reconnecting would only pay the flood's cost once more.
    facts.refused = error == PlayerError::LocalAccess || error == PlayerError::FaultyStation;
    facts.failedAttempts = m_work.playlist.failedAttempts;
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
        m_work.playlist = PlaylistWork{};
        fetchAsPlaylist(m_work.address, playlistKindFromUrl(m_work.address));
        break;
    case RetryStep::GiveUp:
        break;
    }
}

} // namespace qiravon
