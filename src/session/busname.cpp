/*
 * Locates the session bus and claims or gives back a well-known name on it with blocking calls
 * bounded by a timeout. sessionBusAddress() prefers the environment value and otherwise accepts
 * the runtime folder's "bus" only if it is a socket. requestBusName() sends RequestName without
 * queueing and maps the numeric reply to BusNameResult. releaseBusName() sends ReleaseName and
 * ignores the answer, and both do nothing on an unconnected bus.
 */
#include "session/busname.h"

#include "session/log.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QFile>
#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace qiravon {

namespace {

// The flag and the answers of the bus's RequestName call.
constexpr uint kDoNotQueue = 0x4;
// Any other reply code, such as 2, falls to Failed.
constexpr uint kPrimaryOwner = 1;
constexpr uint kExists = 3;
constexpr uint kAlreadyOwner = 4;

} // namespace

QString sessionBusAddress(const QString& addressVariable, const QString& runtimeFolder)
{
    if (!addressVariable.isEmpty())
        return addressVariable;
    if (runtimeFolder.isEmpty())
        return {};
    const QString socket = runtimeFolder + u"/bus"_s;
    struct stat info
    {
    };
    // A missing path or a non-socket file gives an empty address. A socket at "/tmp/rt/bus" gives
    // "unix:path=/tmp/rt/bus".
    if (::stat(QFile::encodeName(socket).constData(), &info) != 0 || !S_ISSOCK(info.st_mode))
        return {};
    return u"unix:path="_s + socket;
}

namespace {

QDBusMessage busCall(const QString& method)
{
    return QDBusMessage::createMethodCall(u"org.freedesktop.DBus"_s, u"/org/freedesktop/DBus"_s,
                                          u"org.freedesktop.DBus"_s, method);
}

} // namespace

BusNameResult requestBusName(const QDBusConnection& bus, const QString& name, int timeoutMs)
{
    if (!bus.isConnected())
        return BusNameResult::Failed;
    QDBusMessage request = busCall(u"RequestName"_s);
    request << name << kDoNotQueue;
    const QDBusMessage reply = bus.call(request, QDBus::Block, timeoutMs);
    // An error reply or a timeout arrives as a non-reply type. The emptiness test guards
    // constFirst() below.
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
        qCWarning(lcSession) << "the session bus did not give" << name << ":"
                             << reply.errorMessage();
        return BusNameResult::Failed;
    }
    switch (reply.arguments().constFirst().toUInt()) {
    case kPrimaryOwner:
    case kAlreadyOwner:
        return BusNameResult::Owned;
    case kExists:
        return BusNameResult::Taken;
    default:
        return BusNameResult::Failed;
    }
}

void releaseBusName(const QDBusConnection& bus, const QString& name, int timeoutMs)
{
    if (!bus.isConnected())
        return;
    QDBusMessage release = busCall(u"ReleaseName"_s);
    release << name;
    // The answer is discarded, so releasing a name not held reports nothing.
    bus.call(release, QDBus::Block, timeoutMs);
}

} // namespace qiravon
