#pragma once

#include "player/playerparts.h"

#include <QStringList>

namespace qiravon::test {

//! What the player asked of its parts, in order: "open r/live", "fetch r/l.pls", "probe r".
using Trace = QStringList;

inline QString shortAddress(const QUrl& url)
{
    return url.toString(QUrl::RemoveScheme).mid(2);
}

//! A pipeline the test plays: it opens what it is asked to and says what the test tells it.
class FakePipelines final : public IStreamPipelines
{
    Q_OBJECT
public:
    FakePipelines(Trace& trace, QObject* parent) : IStreamPipelines(parent), m_trace(trace) {}

    Opened open(const StreamRequest& request) override
    {
        m_trace << QStringLiteral("open ") + shortAddress(QUrl(request.uri));
        last = request;
        const Opened opened = nextOpen;
        nextOpen = Opened::Now;
        made = opened == Opened::Now;
        waiting = opened == Opened::Later;
        flowing = true;
        return opened;
    }
    void drop() override { made = waiting = false; }
    void setVolume(int volume) override { last.volume = volume; }
    [[nodiscard]] bool isOpen() const override { return made || waiting; }
    [[nodiscard]] std::optional<quint64> buffersAtSink() const override
    {
        if (!made)
            return std::nullopt;
        // Audio flows unless the test stalls it.
        if (flowing)
            ++m_buffers;
        return m_buffers;
    }
    [[nodiscard]] std::optional<QString> takeTitle() override
    {
        return std::exchange(waitingTitle, std::nullopt);
    }

    void tell(const PipelineReport& told) { Q_EMIT report(told); }
    void tellFirstAudio() { Q_EMIT firstAudio(); }
    void failWaiting()
    {
        waiting = false;
        Q_EMIT openFailed(last.generation);
    }

    Opened nextOpen = Opened::Now;
    StreamRequest last;
    bool made = false;
    bool waiting = false;
    bool flowing = true;
    std::optional<QString> waitingTitle;

private:
    Trace& m_trace;
    mutable quint64 m_buffers = 0;
};

//! A playlist fetcher that answers when the test says.
class FakeFetcher final : public IPlaylistFetcher
{
    Q_OBJECT
public:
    FakeFetcher(Trace& trace, QObject* parent) : IPlaylistFetcher(parent), m_trace(trace) {}

    void fetch(const QUrl& url, PlaylistKind hint) override
    {
        m_trace << QStringLiteral("fetch ") + shortAddress(url);
        pending = url;
        lastHint = hint;
    }
    void cancel() override { pending.reset(); }
    void setTimeout(int ms) override { timeoutMs = ms; }

    //! Answers the fetch that runs; false when none does.
    bool answer(const PlaylistResult& result)
    {
        if (!pending)
            return false;
        const QUrl url = *std::exchange(pending, std::nullopt);
        Q_EMIT finished(url, result);
        return true;
    }

    std::optional<QUrl> pending;
    PlaylistKind lastHint = PlaylistKind::None;
    int timeoutMs = 0;

private:
    Trace& m_trace;
};

//! A connection probe whose verdict the test gives.
class FakeProbe final : public IConnectProbe
{
    Q_OBJECT
public:
    FakeProbe(Trace& trace, QObject* parent) : IConnectProbe(parent), m_trace(trace) {}

    void start(const QUrl& url) override
    {
        m_trace << QStringLiteral("probe ") + url.host();
        running = true;
    }
    void cancel() override { running = false; }

    bool answer(PlayerError error)
    {
        if (!running)
            return false;
        running = false;
        Q_EMIT finished(error);
        return true;
    }

    bool running = false;

private:
    Trace& m_trace;
};

} // namespace qiravon::test
