#include "session/sessionbus.h"

#include "session/busname.h"
#include "session/log.h"

using namespace Qt::StringLiterals;

namespace qiravon {

namespace {

constexpr char kAddressVariable[] = "DBUS_SESSION_BUS_ADDRESS";
// Never a socket: connecting fails at once, with no search for another bus and no launch
// of one.
constexpr char kNoBus[] = "unix:path=/dev/null/no-session-bus";

// Qt keeps the outcome of its first session bus connection for the life of the process, and
// libdbus the address it used; one failed connection made while the address points nowhere
// settles both. The variable then goes back to what it was, for the programs this one starts.
void failFastFromNowOn()
{
    const bool wasSet = qEnvironmentVariableIsSet(kAddressVariable);
    const QByteArray was = qgetenv(kAddressVariable);
    qputenv(kAddressVariable, kNoBus);
    (void)QDBusConnection::sessionBus();
    if (wasSet)
        qputenv(kAddressVariable, was);
    else
        qunsetenv(kAddressVariable);
}

} // namespace

SessionBus::SessionBus(std::chrono::milliseconds bound)
{
    const QString address = sessionBusAddress(qEnvironmentVariable(kAddressVariable),
                                              qEnvironmentVariable("XDG_RUNTIME_DIR"));
    if (address.isEmpty()) {
        // Without an address libdbus would "autolaunch": start a bus daemon of its own for
        // this display, which no desktop component listens on.
        qCInfo(lcSession, "no session bus: media controls off, one instance by the local lock");
        return;
    }
    m_answer = BusProbe(address.toUtf8(), bound).result();
    if (m_answer == BusAnswer::Answered)
        return;
    qCInfo(lcSession).noquote() << u"%1 (%2): media controls off, one instance by the local lock"_s
                                       .arg(describe(m_answer), address);
    failFastFromNowOn();
}

QDBusConnection SessionBus::connection() const
{
    if (m_answer == BusAnswer::Answered)
        return QDBusConnection::sessionBus();
    return QDBusConnection(u"qiravon-no-session-bus"_s);
}

} // namespace qiravon
