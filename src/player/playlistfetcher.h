#pragma once

#include "player/playerparts.h"

#include <QPointer>
#include <QTimer>
#include <QUrl>

class QNetworkAccessManager;
class QNetworkReply;

namespace qiravon {

//! Fetches and parses one playlist at a time, asynchronously on the UI thread's event loop,
//! with a cap on the body's size and on the whole fetch's duration.
class PlaylistFetcher final : public IPlaylistFetcher
{
    Q_OBJECT
public:
    static constexpr qint64 kMaxBytes = 512 * 1024;

    explicit PlaylistFetcher(QObject* parent = nullptr);
    ~PlaylistFetcher() override;

    void fetch(const QUrl& url, PlaylistKind hint) override;
    void cancel() override;
    void setTimeout(int ms) override { m_timer.setInterval(ms); }

private:
    void onMetaData();
    void onReadyRead();
    void onFinished();
    void finish(PlaylistResult result);

    QNetworkAccessManager* m_network;
    QPointer<QNetworkReply> m_reply;
    QTimer m_timer;
    QUrl m_url;
    PlaylistKind m_hint = PlaylistKind::None;
    QByteArray m_body;
    bool m_timedOut = false;
    bool m_tooLarge = false;
    bool m_isStream = false;
};

} // namespace qiravon
