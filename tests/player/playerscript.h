#pragma once

// Scripts of what a station does, played on the player with fake parts.

#include "player/fakeparts.h"
#include "player/radioplayer.h"

#include <QTest>
#include <algorithm>
#include <memory>

namespace qiravon::test {

using namespace Qt::StringLiterals;

//! The player with fake parts, and everything it did and showed, in order.
struct Rig
{
    explicit Rig(RadioPlayerOptions options = fastOptions())
    {
        PlayerParts parts;
        parts.pipelines = [this](QObject* parent) {
            pipelines = new FakePipelines(trace, parent);
            return pipelines;
        };
        parts.fetcher = [this](QObject* parent) {
            fetcher = new FakeFetcher(trace, parent);
            return fetcher;
        };
        parts.probe = [this](QObject* parent) {
            probe = new FakeProbe(trace, parent);
            return probe;
        };
        player = std::make_unique<RadioPlayer>(options, parts);
        QObject::connect(player.get(), &IMediaPlayer::statusChanged, [this] { notePhase(); });
    }

    static RadioPlayerOptions fastOptions()
    {
        RadioPlayerOptions options;
        options.retryUnitMs = 1;
        options.watchdogIntervalMs = 5;
        options.stallTimeoutMs = 40;
        // Only a test that asks for it sees a connection time out.
        options.connectTimeoutMs = 600000;
        options.stableAfterMs = 600000;
        options.titleIntervalMs = 0;
        return options;
    }

    void notePhase()
    {
        const PlayerState& state = player->state();
        QString word;
        switch (state.phase) {
        case PlayerPhase::Idle:
            word = u"idle"_s;
            break;
        case PlayerPhase::Connecting:
            word = u"connecting"_s;
            break;
        case PlayerPhase::Buffering:
            word = u"buffering %1"_s.arg(state.bufferPercent);
            break;
        case PlayerPhase::Playing:
            word = u"playing"_s;
            break;
        case PlayerPhase::Retrying:
            word = u"retry %1"_s.arg(state.retrySeconds);
            break;
        case PlayerPhase::Stopped:
            word = state.ended ? u"ended"_s : u"stopped"_s;
            break;
        case PlayerPhase::Failed:
            word = u"failed"_s;
            break;
        }
        if (trace.isEmpty() || trace.last() != word)
            trace << word;
    }

    Trace trace;
    FakePipelines* pipelines = nullptr;
    FakeFetcher* fetcher = nullptr;
    FakeProbe* probe = nullptr;
    std::unique_ptr<RadioPlayer> player;
};

inline PipelineReport sourceError(int code)
{
    PipelineReport report;
    report.kind = PipelineReport::Kind::Error;
    report.failure.domain = FailureFacts::Domain::Resource;
    report.failure.code = code;
    report.failure.raisedBy = ElementKind::Source;
    return report;
}

inline PipelineReport headers(int status, const QByteArray& contentType)
{
    PipelineReport report;
    report.kind = PipelineReport::Kind::HttpHeaders;
    report.failure.sawResponse = true;
    report.failure.httpStatus = status;
    report.failure.contentType = contentType;
    return report;
}

inline PipelineReport reportOf(PipelineReport::Kind kind)
{
    PipelineReport report;
    report.kind = kind;
    return report;
}

inline PlaylistResult entries(const QString& list)
{
    PlaylistResult result;
    for (const QString& entry : list.split(u',', Qt::SkipEmptyParts))
        result.entries << QUrl(u"http://"_s + entry);
    if (result.entries.isEmpty())
        result.error = PlayerError::EmptyPlaylist;
    return result;
}

//! Plays one step of a script on the rig. The steps:
//!   audio            the first decoded audio reaches the output
//!   lost             the source loses the server, with no HTTP answer
//!   404              the server answers 404
//!   page             the server answers 200 with a web page the decoder cannot read
//!   eos / finite     the stream ends: the server hung up / a finite stream is complete
//!   stall            audio stops reaching the output
//!   buffer:N         N% of the network queue is filled
//!   local / faulty   the source asks for a local file / the station floods its metadata
//!   title:T          the stream tells the title T; waiting:T leaves T to be taken
//!   later / nopipe   the next pipeline waits for the one before / cannot be made
//!   gone             the pipeline that waited cannot be made after all
//!   fetch:a,b        the running fetch finds the entries http://a and http://b
//!   fetch:stream     the running fetch finds a stream after all
//!   probe:refused    the running probe finds the port closed
//!   set:ADDRESS      the user sets another address
//!   wait             the player makes its next attempt on its own (a timer fires)
inline void play(Rig& rig, const QString& step)
{
    const QString arg = step.section(u':', 1);
    if (step == u"audio") {
        rig.pipelines->tellFirstAudio();
    } else if (step == u"lost") {
        rig.pipelines->tell(sourceError(errorcode::ResourceOpenRead));
    } else if (step == u"404") {
        rig.pipelines->tell(headers(404, "text/html"));
        rig.pipelines->tell(sourceError(errorcode::ResourceOpenRead));
    } else if (step == u"page") {
        rig.pipelines->tell(headers(200, "text/html"));
        PipelineReport error = reportOf(PipelineReport::Kind::Error);
        error.failure.domain = FailureFacts::Domain::Stream;
        error.failure.code = errorcode::StreamTypeNotFound;
        error.failure.raisedBy = ElementKind::Decoder;
        rig.pipelines->tell(error);
    } else if (step == u"eos" || step == u"finite") {
        PipelineReport end = reportOf(PipelineReport::Kind::EndOfStream);
        end.finite = step == u"finite";
        rig.pipelines->tell(end);
    } else if (step == u"stall") {
        rig.pipelines->flowing = false;
    } else if (step.startsWith(u"buffer:")) {
        PipelineReport buffering = reportOf(PipelineReport::Kind::Buffering);
        buffering.bufferPercent = arg.toInt();
        rig.pipelines->tell(buffering);
    } else if (step == u"local") {
        rig.pipelines->tell(reportOf(PipelineReport::Kind::LocalRefused));
    } else if (step == u"faulty") {
        rig.pipelines->tell(reportOf(PipelineReport::Kind::FaultyStation));
    } else if (step.startsWith(u"title:")) {
        PipelineReport tags = reportOf(PipelineReport::Kind::Tags);
        tags.title = arg;
        rig.pipelines->tell(tags);
    } else if (step.startsWith(u"waiting:")) {
        rig.pipelines->waitingTitle = arg;
        rig.pipelines->tell(reportOf(PipelineReport::Kind::TitleWaiting));
    } else if (step == u"later") {
        rig.pipelines->nextOpen = IStreamPipelines::Opened::Later;
    } else if (step == u"nopipe") {
        rig.pipelines->nextOpen = IStreamPipelines::Opened::Failed;
    } else if (step == u"gone") {
        rig.pipelines->failWaiting();
    } else if (step == u"fetch:stream") {
        PlaylistResult stream;
        stream.isStream = true;
        QVERIFY(rig.fetcher->answer(stream));
    } else if (step.startsWith(u"fetch:")) {
        QVERIFY(rig.fetcher->answer(entries(arg)));
    } else if (step == u"probe:refused") {
        QVERIFY(rig.probe->answer(PlayerError::Refused));
    } else if (step.startsWith(u"set:")) {
        rig.player->setURL(arg);
    } else if (step == u"wait") {
        // Until the next attempt is made: whatever leads to it (a stall found, a delay sat
        // out) may come in the same turn of the event loop.
        const auto attempts = [&rig] {
            return std::count_if(rig.trace.cbegin(), rig.trace.cend(), [](const QString& line) {
                return line.startsWith(u"open "_s) || line.startsWith(u"fetch "_s);
            });
        };
        const auto before = attempts();
        QTRY_VERIFY_WITH_TIMEOUT(attempts() > before, 5000);
    } else {
        QFAIL(qPrintable(u"no such step: "_s + step));
    }
}

} // namespace qiravon::test
