#pragma once

#include "player/playerparts.h"

#include <QPointer>
#include <QTimer>

class QTcpSocket;
class QUrl;

namespace qiravon {

//! Connects to an address's host and port once, to tell a refused connection from an
//! unknown host or a silent one when the stream source reports them all alike. Behind an
//! HTTP proxy it connects to the proxy, which is where the stream source went.
class ConnectProbe final : public IConnectProbe
{
    Q_OBJECT
public:
    explicit ConnectProbe(QObject* parent = nullptr);
    void start(const QUrl& url) override;
    void cancel() override;

private:
    void finish(PlayerError error);

    QPointer<QTcpSocket> m_socket;
    QTimer m_timer;
};

} // namespace qiravon
