// Measures shared by the benchmarks: process CPU and memory, percentiles, running the
// event loop for a while, and a message handler that keeps only warnings and errors.
#pragma once

#include <QByteArray>
#include <QEventLoop>
#include <QFile>
#include <QTimer>
#include <QtGlobal>
#include <cstdio>
#include <algorithm>
#include <sys/resource.h>
#include <vector>

namespace bench {

// CPU time of the whole process so far (user + system), in milliseconds.
inline double cpuMs()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_utime.tv_sec * 1e3 + usage.ru_utime.tv_usec / 1e3 + usage.ru_stime.tv_sec * 1e3
        + usage.ru_stime.tv_usec / 1e3;
}

// Resident memory of the process in KB, -1 when /proc cannot tell.
inline long residentKb()
{
    QFile f("/proc/self/status");
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    return -1;
}

// The p-th quantile (0..1) by nearest rank; 0 for no values.
inline double percentile(std::vector<double> v, double p)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    const size_t i = std::min(v.size() - 1, size_t(p * double(v.size() - 1) + 0.5));
    return v[i];
}

inline void runEventsFor(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// Message handler: the client's debug lines would drown the figures.
inline void warningsOnly(QtMsgType type, const QMessageLogContext &, const QString &text)
{
    if (type >= QtWarningMsg)
        std::fprintf(stderr, "%s\n", qPrintable(text));
}

} // namespace bench
