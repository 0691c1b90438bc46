/*
 * Reads what a process holds from the Linux /proc tree: the entries of its fd folder give the
 * descriptor count, and the Threads, VmRSS and VmHWM lines of its status file give the thread
 * count and the current and peak resident memory.
 */
#include "streamserver/processusage.h"

#include <QDir>
#include <QFile>

using namespace Qt::StringLiterals;

namespace qiravon::test {

namespace {

double kilobytesToMb(const QByteArray& value)
{
    // The text after the key looks like "   12288 kB": trimmed and split on spaces, its first
    // field is 12288, which gives 12.0.
    return value.trimmed().split(' ').constFirst().toDouble() / 1024.0;
}

} // namespace

ProcessUsage processUsage(qint64 pid)
{
    const QString folder = pid == 0 ? u"/proc/self"_s : u"/proc/%1"_s.arg(pid);
    ProcessUsage usage;
    const QDir fds(folder + u"/fd"_s);
    if (fds.exists())
        usage.descriptors =
            static_cast<int>(fds.entryList(QDir::AllEntries | QDir::NoDotAndDotDot).size());
    QFile status(folder + u"/status"_s);
    // Without a readable status file, only the descriptor count can have been set; the other
    // fields stay -1.
    if (!status.open(QIODevice::ReadOnly))
        return usage;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("Threads:"))
            usage.threads = line.mid(8).trimmed().toInt();
        else if (line.startsWith("VmRSS:"))
            usage.rssMb = kilobytesToMb(line.mid(6));
        else if (line.startsWith("VmHWM:"))
            usage.peakMb = kilobytesToMb(line.mid(6));
    }
    return usage;
}

} // namespace qiravon::test
