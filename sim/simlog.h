// The simulator's log: one line per event on standard output.
#pragma once

#include <QDateTime>
#include <QString>
#include <cstdio>

namespace sim {

inline void simLog(const QString &text)
{
    const QByteArray line = "[sim] " + QTime::currentTime().toString("hh:mm:ss.zzz").toLatin1() + " " + text.toUtf8() + "\n";
    std::fwrite(line.constData(), 1, size_t(line.size()), stdout);
    std::fflush(stdout);
}

} // namespace sim
