/*
 * Drives one station address from setURL() through connecting and playing to stopped, retrying or
 * failed, on top of the pipelines, playlist fetcher and connect probe it is given. Each attempt
 * opens the pipeline under a new generation number. Reports flow through handleReport, which
 * gathers facts for the current attempt and routes errors to onError, where classifyFailure
 * decides between fetching the address as a playlist, probing the server and failing. A repeating
 * watchdog catches connect timeouts and stalls, and a stable timer clears the retry count once
 * audio has lasted. Every visible change passes through setPhase or publish, which emit only what
 * changed.
 */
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

// Collapses the phases into the coarser public state: every phase still working toward audio,
// retries included, reads as Opening; Idle, Stopped and any value outside the enum read as
// Stopped.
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

// The pipelines maker is called without a check, while an empty fetcher or probe maker falls back
// to the network implementations; each part gets this player as parent.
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
    // Only the latest request's failure counts, so a late failure of a request already replaced
    // does nothing.
    connect(m_pipelines, &IStreamPipelines::openFailed, this, [this](quint64 generation) {
        if (generation == m_generation)
            pipelineNotMade();
    });

    m_retryTimer.setSingleShot(true);
    // The retry timer runs whichever step was stored in m_pendingStep when it was armed.
    connect(&m_retryTimer, &QTimer::timeout, this, [this] { runStep(m_pendingStep); });
    m_stableTimer.setSingleShot(true);
    // Once stableAfterMs pass after first audio without the timer being stopped, the address's
    // retry count returns to zero.
    connect(&m_stableTimer, &QTimer::timeout, this, [this] { m_work.retryAttempt = 0; });
    // Not single-shot: it ticks for as long as an attempt is in flight, started in startAttempt
    // and stopped by dropPipeline.
    m_watchdog.setInterval(m_options.watchdogIntervalMs);
    connect(&m_watchdog, &QTimer::timeout, this, &RadioPlayer::checkProgress);
}

RadioPlayer::~RadioPlayer()
{
    // Lets go of the stream while this player is still whole, before QObject deletes its children.
    m_pipelines->drop();
}

bool RadioPlayer::isHttp(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    return scheme == u"http"_s || scheme == u"https"_s;
}

void RadioPlayer::setURL(const QString& url)
{
    // Everything from the previous address is stopped or cleared before anything new starts;
    // m_generation is left as it is, so reports still posted by the old pipeline keep mismatching.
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
    // An empty or all-whitespace address means stop, with ended false, so the text reads as
    // stopped rather than ended.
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
    // The checked URL, not the raw text, is what the attempts use from here on.
    m_work.address = station.url;
    openAddress(station.url);
}

void RadioPlayer::setVolume(int volume)
{
    // Clamped, so 150 becomes 100 and -3 becomes 0; the value is kept because startAttempt passes
    // it with each new request.
    m_volume = qBound(0, volume, 100);
    m_pipelines->setVolume(m_volume);
}

void RadioPlayer::startAttempt(const QUrl& url)
{
    // Each attempt starts from a fresh AttemptWork and clears the previous stream's bitrate and
    // title, so a retry never shows stale tags.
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
    // The phase, both clocks and the watchdog start only after a successful open, so a failed open
    // leaves the watchdog off.
    setPhase(PlayerPhase::Connecting);
    m_attemptClock.start();
    m_lastProgress.start();
    m_watchdog.start();
}

void RadioPlayer::pipelineNotMade()
{
    m_watchdog.stop();
    // A pipeline that cannot be made is reported as the missing playbin element, which the status
    // text shows by that name.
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
    // Facts build up across the reports of one attempt; onError merges in the error's own facts
    // and classifies them together.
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
        // Each field changes only when told, so a tag message carrying only a bitrate keeps the
        // current title; publish runs either way and emits only what changed.
        if (report.title)
            m_state.title = displayTitle(*report.title);
        if (report.bitrateKbps > 0)
            m_state.bitrateKbps = report.bitrateKbps;
        publish();
        break;
    case Kind::MissingPlugin:
        facts.missingPlugin = true;
        // An empty caps list does not erase caps an earlier report recorded.
        if (!report.failure.missingCaps.isEmpty())
            facts.missingCaps = report.failure.missingCaps;
        m_state.missingPlugin = report.missingPlugin;
        break;
    case Kind::HttpHeaders:
        // The status is taken only from a report that saw a response, while the content type and
        // location are overwritten by every such report, empty or not.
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
        // The title is not carried by the report; m_titles calls showWaitingTitle, which takes it
        // from the pipeline.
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
    // A missing plugin reported earlier in the attempt is kept even when the error itself does not
    // say so.
    facts.missingPlugin = facts.missingPlugin || told.missingPlugin;
    const FailureFacts failed = facts;
    dropPipeline();
    const FailureVerdict verdict = classifyFailure(failed);
    // Once the address has played, the station is only away: no second guesses about what
    // the address is.
    if (!m_work.everPlayed) {
        // An address is tried as a playlist at most once: once m_work.playlist.fetched holds it, a
        // further failure goes on to the probe or to the final error.
        if (verdict.tryAsPlaylist && !m_work.playlist.fetched.contains(m_work.current)) {
            qCDebug(lcPlayer) << "trying" << m_work.current << "as a playlist";
            fetchAsPlaylist(m_work.current, PlaylistKind::None, verdict.error);
            return;
        }
        if (verdict.diagnose) {
            qCDebug(lcPlayer) << "no HTTP response; connecting to" << m_work.current.host()
                              << "to find out why";
            // The probe's finished signal goes straight to attemptFailed, so its error stands in
            // place of the verdict's.
            m_probe->start(m_work.current);
            return;
        }
    }
    // The status of any response seen is passed along for the HttpStatus wording.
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
    m_work.playlist.failedAttempts = 0;
    m_lastProgress.start();
    // Restarted on each first audio, so only a connection that lasts stableAfterMs clears the
    // retry count.
    m_stableTimer.start(m_options.stableAfterMs);
    setPhase(PlayerPhase::Playing);
    Q_EMIT audioStarted();
}

void RadioPlayer::checkProgress()
{
    // A pipeline waiting for the one before it to be released is connecting all the same.
    if (!m_pipelines->isOpen())
        return;
    // Once audio has come, progress means a changed sink buffer count, and an unchanged count for
    // longer than stallTimeoutMs is a stall; before audio, or while no pipeline is made, only the
    // attempt clock against connectTimeoutMs counts. Either is noticed up to one watchdog interval
    // late.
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
    // Does nothing when the title was already taken since the last wake.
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
    // The title is compared apart from the text, so a change is told even in phases whose text
    // leaves the title out, such as Buffering.
    if (m_state.title != m_streamTitle) {
        m_streamTitle = m_state.title;
        Q_EMIT streamTitleChanged(m_streamTitle);
    }
    // The text is rebuilt from the whole state and compared, so a change that leaves the wording
    // alone, such as bufferPercent while Playing, emits nothing.
    const QString text = statusText(m_state);
    if (text == m_status)
        return;
    m_status = text;
    Q_EMIT statusChanged(m_status);
}

} // namespace qiravon
