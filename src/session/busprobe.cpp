#include "session/busprobe.h"

#include <QMap>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <netdb.h>
#include <optional>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace qiravon {

namespace {

using Clock = std::chrono::steady_clock;

// The server's line to AUTH is short ("OK" and a 32-digit id, or REJECTED and a few
// mechanism names); anything longer is not a bus.
constexpr qsizetype kMaxAuthLine = 512;
constexpr qsizetype kMessageHeader = 16;
// What the connect functions give instead of a socket.
constexpr int kNothingThere = -1; // libdbus would try the address's next entry
constexpr int kNotTaken = -2;     // libdbus would wait in connect() for as long as it takes

class Socket
{
public:
    explicit Socket(int fd) : m_fd(fd) {}
    ~Socket()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Socket(const Socket&) = delete;
    Socket& operator=(const Socket&) = delete;
    [[nodiscard]] int fd() const { return m_fd; }

private:
    int m_fd;
};

int remainingMs(Clock::time_point deadline)
{
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left > 0 ? static_cast<int>(left) : 0;
}

bool waitFor(int fd, short events, Clock::time_point deadline)
{
    for (;;) {
        pollfd p{fd, events, 0};
        const int n = ::poll(&p, 1, remainingMs(deadline));
        if (n > 0)
            return true;
        if (n == 0 || errno != EINTR)
            return false;
    }
}

bool sendAll(int fd, const QByteArray& data, Clock::time_point deadline)
{
    qsizetype sent = 0;
    while (sent < data.size()) {
        const ssize_t n = ::send(fd, data.constData() + sent,
                                 static_cast<size_t>(data.size() - sent), MSG_NOSIGNAL);
        if (n > 0) {
            sent += n;
        } else if (n < 0 && (errno == EAGAIN || errno == EINTR)) {
            if (!waitFor(fd, POLLOUT, deadline))
                return false;
        } else {
            return false;
        }
    }
    return true;
}

enum class Read
{
    Data,
    Closed,
    Late
};

Read readSome(int fd, QByteArray& into, Clock::time_point deadline)
{
    for (;;) {
        char chunk[256];
        const ssize_t n = ::recv(fd, chunk, sizeof chunk, 0);
        if (n > 0) {
            into.append(chunk, n);
            return Read::Data;
        }
        if (n == 0)
            return Read::Closed;
        if (errno != EAGAIN && errno != EINTR)
            return Read::Closed;
        if (!waitFor(fd, POLLIN, deadline))
            return Read::Late;
    }
}

//! The Hello call every connection owes the bus before anything else, serial 1, little
//! endian, no body.
QByteArray helloMessage()
{
    QByteArray m;
    const auto align = [&m](int to) {
        while (m.size() % to != 0)
            m.append('\0');
    };
    const auto u32 = [&m](quint32 v) {
        for (int i = 0; i < 4; ++i)
            m.append(static_cast<char>((v >> (8 * i)) & 0xff));
    };
    m.append("l\x01\x00\x01", 4);
    u32(0); // body length
    u32(1); // serial
    u32(0); // header fields' length, filled in below
    const struct
    {
        char code;
        char type;
        const char* text;
    } fields[] = {{1, 'o', "/org/freedesktop/DBus"},
                  {2, 's', "org.freedesktop.DBus"},
                  {3, 's', "Hello"},
                  {6, 's', "org.freedesktop.DBus"}};
    for (const auto& f : fields) {
        align(8);
        m.append(f.code);
        m.append('\x01');
        m.append(f.type);
        m.append('\0');
        align(4);
        u32(static_cast<quint32>(std::strlen(f.text)));
        m.append(f.text);
        m.append('\0');
    }
    const auto fieldsLength = static_cast<quint32>(m.size() - kMessageHeader);
    for (int i = 0; i < 4; ++i)
        m[12 + i] = static_cast<char>((fieldsLength >> (8 * i)) & 0xff);
    align(8);
    return m;
}

BusAnswer handshake(int fd, Clock::time_point deadline)
{
    // EXTERNAL: the bus checks the credentials of the socket; the id is the user's number
    // in decimal, sent as hex digits.
    QByteArray auth("\0AUTH EXTERNAL ", 15);
    auth += QByteArray::number(static_cast<qulonglong>(::getuid())).toHex() + "\r\n";
    if (!sendAll(fd, auth, deadline))
        return BusAnswer::Unreachable;
    QByteArray in;
    qsizetype lineEnd = -1;
    while ((lineEnd = in.indexOf("\r\n")) < 0) {
        if (in.size() > kMaxAuthLine)
            return BusAnswer::Silent;
        const Read r = readSome(fd, in, deadline);
        if (r != Read::Data)
            return r == Read::Late ? BusAnswer::Silent : BusAnswer::Unreachable;
    }
    // A bus that turns EXTERNAL down (over TCP, say) is talking all the same: libdbus goes
    // on with the mechanisms it offers, and those do not wait on a silent peer either.
    if (!in.startsWith("OK "))
        return BusAnswer::Answered;
    in.remove(0, lineEnd + 2);
    if (!sendAll(fd, QByteArray("BEGIN\r\n") + helloMessage(), deadline))
        return BusAnswer::Unreachable;
    while (in.size() < kMessageHeader) {
        const Read r = readSome(fd, in, deadline);
        if (r != Read::Data)
            return r == Read::Late ? BusAnswer::Silent : BusAnswer::Unreachable;
    }
    // The first message a bus sends a new connection is its reply to Hello: a return, or an
    // error, which libdbus reports at once.
    const bool endianKnown = in.at(0) == 'l' || in.at(0) == 'B';
    const bool reply = in.at(1) == 2 || in.at(1) == 3;
    return endianKnown && reply ? BusAnswer::Answered : BusAnswer::Silent;
}

QString unescape(const QString& value)
{
    return QString::fromUtf8(QByteArray::fromPercentEncoding(value.toUtf8()));
}

struct Entry
{
    QString kind;
    QMap<QString, QString> keys;
};

Entry parseEntry(const QString& text)
{
    Entry entry;
    entry.kind = text.section(u':', 0, 0);
    for (const QString& pair : text.section(u':', 1).split(u',', Qt::SkipEmptyParts))
        entry.keys.insert(pair.section(u'=', 0, 0), unescape(pair.section(u'=', 1)));
    return entry;
}

// A connected non-blocking socket, or one of the two values above.
int connectUnix(const Entry& entry)
{
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    QByteArray name;
    size_t offset = 0;
    if (entry.keys.contains(u"path"_s)) {
        name = entry.keys.value(u"path"_s).toLocal8Bit();
    } else {
        name = entry.keys.value(u"abstract"_s).toLocal8Bit();
        offset = 1; // the abstract namespace starts with a NUL
    }
    if (name.isEmpty() || offset + static_cast<size_t>(name.size()) >= sizeof addr.sun_path)
        return kNothingThere;
    std::memcpy(addr.sun_path + offset, name.constData(), static_cast<size_t>(name.size()));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return kNothingThere;
    const auto length =
        static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + offset + name.size());
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&addr), length) == 0)
        return fd;
    // A full backlog: the server is not taking connections.
    const int error = errno;
    ::close(fd);
    return error == EAGAIN ? kNotTaken : kNothingThere;
}

int connectTcp(const Entry& entry, Clock::time_point deadline)
{
    // Names would need a resolver with no limit of its own; a session bus on TCP is given
    // by number or as localhost.
    QString host = entry.keys.value(u"host"_s, u"localhost"_s);
    if (host == u"localhost"_s)
        host = entry.keys.value(u"family"_s) == u"ipv6"_s ? u"::1"_s : u"127.0.0.1"_s;
    addrinfo hints{};
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_NUMERICHOST | AI_NUMERICSERV;
    addrinfo* found = nullptr;
    if (::getaddrinfo(host.toLatin1().constData(),
                      entry.keys.value(u"port"_s).toLatin1().constData(), &hints, &found) != 0)
        return kNothingThere;
    const int fd = ::socket(found->ai_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    int result = fd;
    if (fd >= 0 && ::connect(fd, found->ai_addr, found->ai_addrlen) != 0) {
        int error = errno;
        socklen_t size = sizeof error;
        if (error != EINPROGRESS)
            result = kNothingThere;
        else if (!waitFor(fd, POLLOUT, deadline))
            result = kNotTaken;
        else if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size) != 0 || error != 0)
            result = kNothingThere;
        if (result < 0)
            ::close(fd);
    }
    ::freeaddrinfo(found);
    return result < 0 && result != kNotTaken ? kNothingThere : result;
}

} // namespace

BusAnswer probeBus(const QByteArray& address, std::chrono::milliseconds bound)
{
    const Clock::time_point deadline = Clock::now() + bound;
    for (const QString& text : QString::fromUtf8(address).split(u';', Qt::SkipEmptyParts)) {
        const Entry entry = parseEntry(text);
        int fd = kNothingThere;
        if (entry.kind == u"unix"_s &&
            (entry.keys.contains(u"path"_s) || entry.keys.contains(u"abstract"_s)))
            fd = connectUnix(entry);
        else if (entry.kind == u"tcp"_s)
            fd = connectTcp(entry, deadline);
        else
            return BusAnswer::Unchecked;
        if (fd == kNotTaken)
            return BusAnswer::Silent;
        // libdbus goes on to the next entry only when this one takes no connection.
        if (fd >= 0) {
            const Socket socket(fd);
            return handshake(socket.fd(), deadline);
        }
    }
    return BusAnswer::Unreachable;
}

struct BusProbe::Shared
{
    std::mutex mutex;
    std::condition_variable done;
    std::optional<BusAnswer> answer;
};

BusProbe::BusProbe(const QByteArray& address, std::chrono::milliseconds bound)
    : m_shared(std::make_shared<Shared>()),
      // The thread keeps its own deadline; the waiter allows it a moment to say it ran out.
      m_deadline(Clock::now() + bound + std::chrono::milliseconds(200))
{
    std::thread([shared = m_shared, address, bound] {
        const BusAnswer answer = probeBus(address, bound);
        const std::lock_guard lock(shared->mutex);
        shared->answer = answer;
        shared->done.notify_all();
    }).detach();
}

BusProbe::~BusProbe() = default;

BusAnswer BusProbe::result()
{
    std::unique_lock lock(m_shared->mutex);
    m_shared->done.wait_until(lock, m_deadline, [this] { return m_shared->answer.has_value(); });
    return m_shared->answer.value_or(BusAnswer::Silent);
}

QString describe(BusAnswer answer)
{
    switch (answer) {
    case BusAnswer::Answered:
        return u"the session bus answers"_s;
    case BusAnswer::Silent:
        return u"the session bus took the connection but did not answer in time"_s;
    case BusAnswer::Unreachable:
        return u"the session bus cannot be reached"_s;
    case BusAnswer::Unchecked:
        return u"the session bus has an address of a kind that cannot be checked"_s;
    }
    return {};
}

} // namespace qiravon
