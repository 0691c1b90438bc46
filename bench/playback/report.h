#pragma once

// What the tables of the playback benchmark share: their settings, their rows and how figures
// are written.

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>
#include <QTextStream>
#include <QUrl>
#include <algorithm>

namespace qiravon::bench {

extern QTextStream out;

inline double median(QList<double> values)
{
    if (values.isEmpty())
        return -1;
    std::sort(values.begin(), values.end());
    const auto n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

inline QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline QString fmt(double ms)
{
    return ms < 0 ? QStringLiteral("   -  ") : QString::number(ms, 'f', 0).rightJustified(6);
}

inline QString ratio(double value, double baseline)
{
    return value > 0 && baseline > 0 ? QString::number(value / baseline, 'f', 2) + u'x'
                                     : QStringLiteral("-");
}

inline QString mb(double kb)
{
    return kb < 0 ? QStringLiteral("-")
                  : QString::number(kb / 1024.0, 'f', 1) + QStringLiteral(" MB");
}

struct Row
{
    QString name;
    QUrl url;
};

struct Settings
{
    QString self;
    QString program; //!< the real program, for the window rows
    QString tempDir;
    int runs = 5;
    int cpuSeconds = 30;
};

} // namespace qiravon::bench
