// Measures shared by the benchmarks: process CPU and memory, percentiles, running the
// event loop for a while, and a message handler that keeps only warnings and errors.
#pragma once

#include <ctime>

#include <QByteArray>
#include <QDir>
#include <QMap>
#include <QEventLoop>
#include <QFile>
#include <QTimer>
#include <QtGlobal>
#include <cstdio>
#include <cstdlib>
#include <algorithm>
#ifdef __GLIBC__
#include <malloc.h>
#endif
#include <sys/resource.h>
#include <unistd.h>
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

// CPU ms of the calling thread so far: a reference measured while the wall still plays
// counts only its own work.
inline double threadCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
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

// Growth from `from` to `to` in percent of `from` (0 when `from` is not positive).
inline double growthPercent(double from, double to)
{
    return from > 0 ? (to - from) * 100.0 / from : 0;
}

// Heap in use in KB: what malloc has handed out (all arenas and mapped blocks) and not
// had back; -1 where the C library cannot tell.
inline long heapInUseKb()
{
#ifdef __GLIBC__
    const struct mallinfo2 m = mallinfo2();
    return long((m.uordblks + m.hblkhd) / 1024);
#else
    return -1;
#endif
}

// Heap figures count what each thread's allocator cache keeps for reuse as in use, and
// those caches fill over the first thousands of allocations: a benchmark that judges
// growth of the heap restarts itself once with them off (glibc), so that a flat heap
// reads flat. Returns only when no restart was needed or possible.
inline void withoutAllocatorCaches(char **argv)
{
#ifdef __GLIBC__
    if (qEnvironmentVariableIsSet("GLIBC_TUNABLES"))
        return;
    setenv("GLIBC_TUNABLES", "glibc.malloc.tcache_count=0", 1);
    execv("/proc/self/exe", argv);
    std::fprintf(stderr, "could not restart without allocator caches; heap figures include them\n");
#else
    Q_UNUSED(argv)
#endif
}

// Entries of a /proc folder ("/proc/self/fd": open descriptors, "/proc/self/task": threads).
inline int entriesIn(const char *path)
{
    return int(QDir(QString::fromLatin1(path)).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::System).size());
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

// CPU ms of this process's live threads so far, summed by thread name; the main thread is
// "GUI". Threads that ended are not counted: sample while the threads to measure run.
inline QMap<QString, double> cpuByThreadName()
{
    QMap<QString, double> out;
    const double tick = double(sysconf(_SC_CLK_TCK));
    const QString self = QString::number(getpid());
    for (const QString &tid : QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile comm(QStringLiteral("/proc/self/task/%1/comm").arg(tid));
        if (!comm.open(QIODevice::ReadOnly))
            continue;
        const QString name = tid == self ? QStringLiteral("GUI") : QString::fromUtf8(comm.readAll()).trimmed();
        // The scheduler's figure is in nanoseconds; stat's utime and stime (the 12th and
        // 13th fields after the command's closing parenthesis) only in clock ticks.
        QFile schedstat(QStringLiteral("/proc/self/task/%1/schedstat").arg(tid));
        if (schedstat.open(QIODevice::ReadOnly)) {
            bool ok = false;
            const double ns = schedstat.readAll().split(' ').value(0).toDouble(&ok);
            if (ok) {
                out[name] += ns / 1e6;
                continue;
            }
        }
        QFile stat(QStringLiteral("/proc/self/task/%1/stat").arg(tid));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        const QByteArray line = stat.readAll();
        const QList<QByteArray> f = line.mid(line.lastIndexOf(')') + 2).split(' ');
        if (f.size() > 12)
            out[name] += (f[11].toDouble() + f[12].toDouble()) * 1000.0 / tick;
    }
    return out;
}

// Message handler: the client's debug lines would drown the figures.
inline void warningsOnly(QtMsgType type, const QMessageLogContext &, const QString &text)
{
    if (type >= QtWarningMsg)
        std::fprintf(stderr, "%s\n", qPrintable(text));
}

} // namespace bench
