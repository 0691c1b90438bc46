/*
 * Runs one timed connection attempt to a stream's host, or to its HTTP proxy, and sorts the
 * outcome into a PlayerError. Reaching the host counts as Timeout: the server took the connection
 * but never answered. For https, a TLS handshake of its own also tells a distrusted certificate
 * apart. Each start yields at most one finished signal, because finish only acts while a socket is
 * held and cancel drops it.
 */
#include "player/connectprobe.h"

#include "player/systemproxy.h"

#include <QNetworkProxy>
#include <QSslSocket>
#include <QTcpSocket>
#include <QUrl>

namespace qiravon {

ConnectProbe::ConnectProbe(QObject* parent) : IConnectProbe(parent)
{
    m_timer.setSingleShot(true);
    // Five seconds. If it runs out before any socket signal arrives, the result is Timeout.
    m_timer.setInterval(5000);
    connect(&m_timer, &QTimer::timeout, this, [this] { finish(PlayerError::Timeout); });
}

namespace {

int defaultPort(const QString& scheme)
{
    const QString s = scheme.toLower();
    if (s == u"https" || s == u"rtmps")
        return 443;
    if (s == u"rtsp" || s == u"rtspt")
        return 554;
    if (s == u"rtsps")
        return 322;
    if (s == u"rtmp" || s == u"rtmpt")
        return 1935;
    return 80;
}

} // namespace

void ConnectProbe::start(const QUrl& url)
{
    // Drops any earlier attempt and disconnects its signals, so a late answer cannot finish this
    // one.
    cancel();
    QString host = url.host();
    int port = url.port(defaultPort(url.scheme()));
    // The HTTP source reports a certificate it distrusts as it reports a silent server: only
    // a handshake of our own tells them apart.
    const bool tls = url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0 &&
                     QSslSocket::supportsSsl();
    // Without SSL support, an https address is probed as plain TCP, so a certificate fault there
    // ends as Timeout.
    QSslSocket* tlsSocket = tls ? new QSslSocket(this) : nullptr;
    m_socket = tlsSocket ? tlsSocket : new QTcpSocket(this);
    bool viaHttpProxy = false;
    const QNetworkProxy proxy = SystemProxy::forUrl(url);
    switch (proxy.type()) {
    case QNetworkProxy::HttpProxy:
    case QNetworkProxy::HttpCachingProxy:
        // GStreamer's HTTP source sent its request to the proxy, so the proxy is what did not
        // answer; a tunnel through it would test something the stream never used.
        host = proxy.hostName();
        port = proxy.port();
        viaHttpProxy = true;
        // The socket goes straight to the proxy, so no proxy may be applied on top of it.
        m_socket->setProxy(QNetworkProxy::NoProxy);
        break;
    case QNetworkProxy::Socks5Proxy:
        // Under SOCKS the host stays the station's own. Proxy failures then come back as the
        // Proxy* socket errors.
        m_socket->setProxy(proxy);
        break;
    default:
        m_socket->setProxy(QNetworkProxy::NoProxy);
        break;
    }
    if (tlsSocket && !viaHttpProxy) {
        // Connected and encrypted, the server still never answered the request.
        connect(tlsSocket, &QSslSocket::encrypted, this, [this] { finish(PlayerError::Timeout); });
        connect(tlsSocket, &QSslSocket::sslErrors, this, [this](const QList<QSslError>& errors) {
            // An sslErrors signal with an empty list is treated like a completed handshake.
            finish(errors.isEmpty() ? PlayerError::Timeout : PlayerError::CertificateInvalid);
        });
    } else {
        // Under an HTTP proxy a TLS socket is used as plain TCP, so plain connection is the
        // success signal.
        connect(m_socket, &QTcpSocket::connected, this, [this] { finish(PlayerError::Timeout); });
    }
    connect(m_socket, &QTcpSocket::errorOccurred, this,
            [this, viaHttpProxy](QAbstractSocket::SocketError e) {
                switch (e) {
                case QAbstractSocket::ConnectionRefusedError:
                    finish(viaHttpProxy ? PlayerError::ProxyRefused : PlayerError::Refused);
                    break;
                case QAbstractSocket::HostNotFoundError:
                    finish(viaHttpProxy ? PlayerError::ProxyNotFound : PlayerError::HostNotFound);
                    break;
                case QAbstractSocket::ProxyConnectionRefusedError:
                    finish(PlayerError::ProxyRefused);
                    break;
                case QAbstractSocket::ProxyNotFoundError:
                    finish(PlayerError::ProxyNotFound);
                    break;
                default:
                    // Any other socket error, such as the remote closing, counts as a silent
                    // server.
                    finish(PlayerError::Timeout);
                    break;
                }
            });
    if (tlsSocket && !viaHttpProxy)
        tlsSocket->connectToHostEncrypted(host, static_cast<quint16>(port), url.host());
    else
        m_socket->connectToHost(host, static_cast<quint16>(port));
    m_timer.start();
}

void ConnectProbe::cancel()
{
    m_timer.stop();
    // m_socket is a QPointer, so a socket already destroyed reads as null here.
    if (QTcpSocket* socket = m_socket) {
        // Cleared and disconnected before abort, so any error that abort raises cannot reach
        // finish.
        m_socket = nullptr;
        socket->disconnect(this);
        socket->abort();
        // Deleted later, because cancel can run inside one of this socket's own signal handlers.
        socket->deleteLater();
    }
}

void ConnectProbe::finish(PlayerError error)
{
    // Once cancelled or finished, any further signal or timeout is ignored.
    if (!m_socket)
        return;
    // The state is cleared before emitting, so a slot may start a new probe at once.
    cancel();
    Q_EMIT finished(error);
}

} // namespace qiravon
