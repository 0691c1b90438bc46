/*
 * Serves HTTP on the loopback interface for tests. Each accepted connection becomes a Client whose
 * request is buffered up to the blank line and then answered from, in this order, broken paths,
 * redirects, streams, fixed files and mapped directories. Stream clients stay connected, and a 50
 * ms timer feeds each one its share of the stream's bytesPerSecond, looping over the stream's data
 * and inserting ICY metadata blocks every metaint bytes when the request asked for them. Stall and
 * hang-up limits cap how much a client gets, and request and metadata-block counts are kept per
 * path.
 */
#include "streamserver/localradio.h"

#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>

namespace qiravon::test {

namespace {

// Each tick sends bytesPerSecond * 50 / 1000 bytes: 16000 bytes per second gives 800 a tick.
constexpr int kTickMs = 50;
// Used when a stream with a title sets no metaint of its own.
constexpr int kMetaint = 8192;
// One length byte counts the block in sixteens: 255 of them, less "StreamTitle='';".
constexpr int kMaxIcyTitleBytes = 255 * 16 - 15;

// Gives the content type only for files served from mapped directories.
QByteArray typeForFile(const QString& name)
{
    if (name.endsWith(QLatin1String(".m3u8")))
        return "application/vnd.apple.mpegurl";
    if (name.endsWith(QLatin1String(".ts")))
        return "video/mp2t";
    return "application/octet-stream";
}

QByteArray icyBlock(const QByteArray& title)
{
    QByteArray text = "StreamTitle='" + title + "';";
    // The text is rounded up to whole 16-byte blocks: "StreamTitle='ab';" is 17 bytes, so 2
    // blocks, zero-padded to 32, after a length byte of 2.
    const int blocks = static_cast<int>((text.size() + 15) / 16);
    text.resize(blocks * 16, '\0');
    return char(blocks) + text;
}

} // namespace

LocalRadio::LocalRadio(QObject* parent) : QObject(parent), m_server(new QTcpServer(this))
{
    connect(m_server, &QTcpServer::newConnection, this, &LocalRadio::onConnection);
    m_pace.setInterval(kTickMs);
    connect(&m_pace, &QTimer::timeout, this, &LocalRadio::pump);
}

LocalRadio::~LocalRadio()
{
    stop();
}

bool LocalRadio::start(quint16 port)
{
    // Port 0 lets the system pick a free port; serverPort gives the port actually bound, which
    // url() then uses.
    if (!m_server->listen(QHostAddress::LocalHost, port))
        return false;
    m_port = m_server->serverPort();
    m_pace.start();
    return true;
}

void LocalRadio::stop()
{
    m_server->close();
    m_pace.stop();
    for (Client* client : std::as_const(m_clients)) {
        if (client->socket)
            client->socket->abort();
        delete client;
    }
    m_clients.clear();
}

QUrl LocalRadio::url(const QString& path) const
{
    return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(m_port).arg(path));
}

void LocalRadio::addFile(const QString& path, const QByteArray& body, const QByteArray& type)
{
    m_files.insert(path, {body, type});
}

void LocalRadio::addRedirect(const QString& path, const QByteArray& location)
{
    m_redirects.insert(path, location);
}

void LocalRadio::setBroken(const QString& path, bool broken)
{
    if (!broken) {
        m_broken.remove(path);
        return;
    }
    m_broken.insert(path);
    // Connections already on the path are cut at once; new requests to it get 503.
    for (Client* client : std::as_const(m_clients))
        if (client->path == path && client->socket)
            client->socket->abort();
}

void LocalRadio::onConnection()
{
    // Drains every pending connection, not only one, for each signal.
    while (QTcpSocket* socket = m_server->nextPendingConnection()) {
        auto* client = new Client;
        client->socket = socket;
        m_clients.append(client);
        connect(socket, &QTcpSocket::readyRead, this, [this, client] {
            // Once a stream is assigned, further incoming bytes are left unread.
            if (client->stream || !client->socket)
                return;
            client->request += client->socket->readAll();
            if (client->request.contains("\r\n\r\n"))
                onRequest(*client);
        });
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    }
}

void LocalRadio::onRequest(Client& client)
{
    // The path is the second space-separated token of the request line, and it is empty when that
    // token is missing.
    const QList<QByteArray> lines = client.request.split('\n');
    const QList<QByteArray> first = lines.first().split(' ');
    const QByteArray path = first.value(1);
    bool wantsIcy = false;
    // Lines are split on '\n', so trimming removes the '\r'; the match ignores case but accepts
    // only the value 1.
    for (const QByteArray& line : lines)
        if (line.trimmed().toLower() == "icy-metadata: 1")
            wantsIcy = true;
    client.path = QString::fromUtf8(path);
    // Every request is counted, including those answered with 503, a redirect or 404.
    m_requests[client.path] += 1;
    respond(client, path, wantsIcy);
}

void LocalRadio::respond(Client& client, const QByteArray& rawPath, bool wantsIcy)
{
    const QString path = QString::fromUtf8(rawPath);
    QTcpSocket* socket = client.socket;
    auto sendWhole = [socket](const QByteArray& status, const QByteArray& type,
                              const QByteArray& body, const QByteArray& extra = {}) {
        socket->write("HTTP/1.0 " + status + "\r\nContent-Type: " + type +
                      "\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n" + extra +
                      "Connection: close\r\n\r\n" + body);
        socket->disconnectFromHost();
    };
    // The checks run in a fixed order, so a broken path answers 503 even when it is also a stream
    // or a file.
    if (m_broken.contains(path)) {
        sendWhole("503 Service Unavailable", "text/plain", "off the air");
        return;
    }
    if (auto it = m_redirects.constFind(path); it != m_redirects.constEnd()) {
        sendWhole("302 Found", "text/plain", {}, "Location: " + it.value() + "\r\n");
        return;
    }
    if (auto it = m_streams.constFind(path); it != m_streams.constEnd()) {
        client.stream = &it.value();
        QByteArray head =
            "HTTP/1.0 200 OK\r\nContent-Type: " + it->contentType + "\r\nicy-name: Local Radio\r\n";
        // A negative contentLength sends no Content-Length header, so the stream has no declared
        // end.
        if (it->contentLength >= 0)
            head += "Content-Length: " + QByteArray::number(it->contentLength) + "\r\n";
        if (wantsIcy && !it->icyTitle.isEmpty()) {
            client.metaint = client.untilMeta = it->icyMetaint > 0 ? it->icyMetaint : kMetaint;
            head += "icy-metaint: " + QByteArray::number(client.metaint) + "\r\n";
        }
        socket->write(head + "\r\n");
        // The burst is sent at once, before the first tick adds more.
        sendAudio(client, it->burstBytes);
        return;
    }
    if (auto it = m_files.constFind(path); it != m_files.constEnd()) {
        sendWhole("200 OK", it->contentType, it->body);
        return;
    }
    for (auto it = m_dirs.constBegin(); it != m_dirs.constEnd(); ++it) {
        if (!path.startsWith(it.key()))
            continue;
        // Only the last path component is kept: with prefix "/hls/", "/hls/a/b.ts" looks for
        // "b.ts". An empty name or a file that fails to open falls through to the next directory.
        const QString name = QFileInfo(path.mid(it.key().size())).fileName();
        QFile file(it.value() + QLatin1Char('/') + name);
        if (!name.isEmpty() && file.open(QIODevice::ReadOnly)) {
            sendWhole("200 OK", typeForFile(name), file.readAll());
            return;
        }
    }
    sendWhole("404 Not Found", "text/html", "<html><body>Not found</body></html>");
}

void LocalRadio::pump()
{
    for (qsizetype i = 0; i < m_clients.size();) {
        Client* client = m_clients.at(i);
        // Clients that are gone or no longer connected are dropped here; the index only advances
        // past clients that are kept.
        if (!client->socket || client->socket->state() != QAbstractSocket::ConnectedState) {
            delete client;
            m_clients.removeAt(i);
            continue;
        }
        if (client->stream)
            sendAudio(*client, client->stream->bytesPerSecond * kTickMs / 1000);
        ++i;
    }
}

void LocalRadio::sendAudio(Client& client, qint64 bytes)
{
    const Stream& stream = *client.stream;
    if (stream.data.isEmpty() || !client.socket)
        return;
    // With a stall at 1000 bytes and 900 already sent, at most 100 more go out. After that, bytes
    // is zero or below and the loop sends nothing.
    if (stream.stallAfterBytes >= 0)
        bytes = qMin(bytes, stream.stallAfterBytes - client.sent);
    if (stream.hangUpAfterBytes >= 0)
        bytes = qMin(bytes, stream.hangUpAfterBytes - client.sent);
    // Keep the kernel's buffer from hiding a stall or a slow reader.
    if (client.socket->bytesToWrite() > 256 * 1024)
        return;
    QByteArray out;
    while (bytes > 0) {
        // A chunk stops at the end of the data; the modulo below wraps the next chunk back to its
        // start.
        qint64 n = qMin(bytes, stream.data.size() - client.position);
        if (client.metaint > 0)
            n = qMin<qint64>(n, client.untilMeta);
        out += stream.data.mid(client.position, n);
        client.position = (client.position + n) % stream.data.size();
        client.sent += n;
        bytes -= n;
        // After each metaint audio bytes (8192 by default) a metadata block is inserted, and the
        // count starts over.
        if (client.metaint > 0 && (client.untilMeta -= static_cast<int>(n)) == 0) {
            out += metadataBlock(client);
            client.untilMeta = client.metaint;
        }
    }
    client.socket->write(out);
    if (stream.hangUpAfterBytes >= 0 && client.sent >= stream.hangUpAfterBytes)
        client.socket->disconnectFromHost();
}

QByteArray LocalRadio::metadataBlock(Client& client)
{
    const Stream& stream = *client.stream;
    ++client.blocks;
    ++m_blocks[client.path];
    // The first icyQuietBlocks blocks are a single zero length byte, meaning no metadata.
    if (client.blocks <= stream.icyQuietBlocks)
        return QByteArray(1, '\0');
    QByteArray title = stream.icyTitle;
    // A negative value numbers the title with every block; a positive one counts up to it and then
    // stops. With 2 changes, blocks 1, 2 and 3 add " 1", " 2" and " 2". Quiet blocks count too.
    if (stream.icyTitleChanges != 0) {
        const qint64 n = stream.icyTitleChanges < 0
                             ? client.blocks
                             : qMin<qint64>(client.blocks, stream.icyTitleChanges);
        title += ' ' + QByteArray::number(n);
    }
    // The title is padded with dots up to icyTitleBytes, never beyond the block limit.
    const int size = qMin(stream.icyTitleBytes, kMaxIcyTitleBytes);
    if (title.size() < size)
        title.append(size - title.size(), '.');
    // 4065 title bytes plus the 15 fixed bytes make 4080, exactly 255 blocks, so the length byte
    // cannot overflow.
    title.truncate(kMaxIcyTitleBytes);
    return icyBlock(title);
}

} // namespace qiravon::test
