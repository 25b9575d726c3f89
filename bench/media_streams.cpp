// N media connections to platform-sim through the whole client path (network core,
// dispatch, video worker, decoder, hand-over, GUI-thread presentation on a counting
// surface) against plain libavcodec decoding the same access units, in the same run.
//
//   bench_media_streams [seconds per run, default 3] [CIF|720p|1080p: that size only]
//   bench_media_streams --overload [seconds per run, default 8]
//   bench_media_streams --soak [minutes, default 30] [streams, default 64] [warm-up minutes, default 3]
//
// Prints, per size and N: pictures per second, CPU ms per picture for both, their ratio,
// and the lowest per-stream frame rate of the full path.
// The overload cases (also at the end of the default run) play 64 streams of 720p and of
// 1080p, more than the cores can decode, with the first stream the priority one (the
// selected window): per-stream frame rates (lowest, median, the priority stream's), the
// longest a stream went without a new picture, and the total pictures per second against
// plain decoding of the same access units on one thread (ratio), and the CPU time per
// picture against plain decoding's (CPU r; it does not depend on the share of a busy
// machine the process gets).
// The soak mode keeps N CIF streams playing and samples, each minute, the process's
// resident memory and open descriptors with the pictures shown; at the end it prints
// their growth from the end of the warm-up to the last sample and to the highest one.
#include "benchmedia.h"
#include "cdecodeh264.h"
#include "media/patternencoder.h"
#include "mediastream.h"
#include "netsdk.h"
#include "networkstart.h"
#include "playvideo.h"
#include "simpeer.h"
#include "slapplication.h"
#include "videopresenter.h"

#include <QAbstractVideoSurface>
#include <QDir>
#include <QFile>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTimer>
#include <QThreadPool>
#include <algorithm>
#include <climits>
#include <cstdio>
#include <memory>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

namespace {

using bench::CountingSurface;
using bench::cpuMs;
using bench::runEventsFor;

struct Result
{
    double picturesPerSecond = 0;
    double cpuPerPicture = 0;
    double slowestStreamFps = 0;
    QMap<QString, double> threadMs; // CPU of the measured seconds by thread name
};

// A counting surface that also keeps the longest time between two pictures.
class GapSurface : public CountingSurface
{
public:
    bool present(const QVideoFrame &frame) override
    {
        if (clock.isValid()) {
            const qint64 at = clock.elapsed();
            longestGap = qMax(longestGap, at - last);
            last = at;
        }
        return CountingSurface::present(frame);
    }
    void startGaps()
    {
        clock.start();
        last = 0;
        longestGap = 0;
    }
    // Up to now, the time since the last picture included.
    qint64 gapSoFar() const { return qMax(longestGap, clock.elapsed() - last); }
    QElapsedTimer clock;
    qint64 last = 0;
    qint64 longestGap = 0;
};

// `streams` live streams of `room` from the simulator, each through the worker, decoder and
// presenter into a counting surface; with `firstIsPriority` the first one is the priority
// stream (the selected window).
struct Streams
{
    Streams(SimPeer &sim, const QString &room, int streams, bool firstIsPriority = false)
    {
        const QString key = sim.control({{"cmd", "media_key"}, {"room", room}}).value("key").toString();
        for (int i = 0; i < streams; ++i) {
            media.push_back(std::make_unique<MediaStream>());
            presenters.push_back(std::make_unique<VideoPresenter>());
            surfaces.push_back(std::make_unique<GapSurface>());
            presenters.back()->setSurface(surfaces.back().get());
            QObject::connect(media.back()->video(), &PlayVideo::drawYUV, presenters.back().get(),
                             &VideoPresenter::present);
            if (i == 0 && firstIsPriority)
                media.back()->video()->setPriority(true);
            media.back()->open(QStringLiteral("view://127.0.0.1:%1/live/%2/%3").arg(sim.mediaPort()).arg(room, key));
        }
    }
    ~Streams() { close(); }
    // Closes every stream and waits for their workers to end.
    void close()
    {
        for (auto &m : media)
            m->close();
        media.clear();
        QThreadPool::globalInstance()->waitForDone(30000);
    }
    std::vector<std::unique_ptr<MediaStream>> media;
    std::vector<std::unique_ptr<VideoPresenter>> presenters;
    std::vector<std::unique_ptr<GapSurface>> surfaces;
};

Result fullPath(SimPeer &sim, const QString &room, int streams, int seconds)
{
    Streams opened(sim, room, streams);
    auto &surfaces = opened.surfaces;
    // Warm up: every stream past its first key frame.
    runEventsFor(1500);
    std::vector<qint64> start(static_cast<size_t>(streams), 0);
    for (int i = 0; i < streams; ++i)
        start[size_t(i)] = surfaces[size_t(i)]->count;
    const double cpu0 = cpuMs();
    const QMap<QString, double> threads0 = bench::cpuByThreadName();
    QElapsedTimer wall;
    wall.start();
    runEventsFor(seconds * 1000);
    const double cpu = cpuMs() - cpu0;
    QMap<QString, double> threadMs = bench::cpuByThreadName();
    for (auto it = threadMs.begin(); it != threadMs.end(); ++it)
        it.value() -= threads0.value(it.key());
    const double elapsed = wall.elapsed() / 1000.0;
    qint64 total = 0;
    double slowest = 1e9;
    for (int i = 0; i < streams; ++i) {
        const qint64 n = surfaces[size_t(i)]->count - start[size_t(i)];
        total += n;
        slowest = qMin(slowest, n / elapsed);
    }
    opened.close();
    Result r;
    r.picturesPerSecond = total / elapsed;
    r.cpuPerPicture = cpu / qMax<qint64>(1, total);
    r.slowestStreamFps = slowest;
    r.threadMs = threadMs;
    return r;
}

struct OverloadResult
{
    double total = 0;
    double lowest = 0;
    double median = 0;
    double priority = 0;
    double longestGapS = 0;
    double cpuPerPicture = 0; // ms
};

OverloadResult overloadPath(SimPeer &sim, const QString &room, int streams, int seconds)
{
    Streams opened(sim, room, streams, true);
    auto &surfaces = opened.surfaces;
    // Warm up past the first key frames and into the steady state of the overload.
    runEventsFor(4000);
    std::vector<qint64> start;
    for (auto &s : surfaces) {
        start.push_back(s->count);
        s->startGaps();
    }
    const double cpu0 = cpuMs();
    QElapsedTimer wall;
    wall.start();
    runEventsFor(seconds * 1000);
    const double elapsed = wall.elapsed() / 1000.0;
    const double cpu = cpuMs() - cpu0;
    std::vector<double> fps;
    qint64 total = 0, longestGap = 0;
    for (int i = 0; i < streams; ++i) {
        const qint64 n = surfaces[size_t(i)]->count - start[size_t(i)];
        total += n;
        fps.push_back(n / elapsed);
        longestGap = qMax(longestGap, surfaces[size_t(i)]->gapSoFar());
    }
    opened.close();
    OverloadResult r;
    r.total = total / elapsed;
    r.priority = fps.front();
    r.lowest = *std::min_element(fps.begin(), fps.end());
    r.median = bench::percentile(fps, 0.5);
    r.longestGapS = longestGap / 1000.0;
    r.cpuPerPicture = cpu / qMax<qint64>(1, total);
    return r;
}

int overload(SimPeer &sim, int seconds)
{
    std::printf("overload: 64 streams, the first one the priority one, %d s each\n", seconds);
    std::printf("%-6s %4s | %9s %8s %8s %8s %8s %8s | %10s %8s | %6s %6s\n", "size", "N", "total/s", "lowest",
                "median", "priority", "gap s", "ms/pic", "plain pic/s", "ms/pic", "ratio", "CPU r");
    for (const char *room : {"pattern_h264_1280x720_25", "pattern_h264_1920x1080_25"}) {
        const auto units = sim::encodedPattern(sim::StreamSpec::fromRoom(room));
        if (!units)
            return 1;
        const int n = 64;
        const OverloadResult r = overloadPath(sim, QString::fromLatin1(room), n, seconds);
        // The reference: one thread decoding the same access units for as many streams.
        const qint64 perStream = qMax<qint64>(10, qint64(r.total * 2) / n);
        const bench::PlainDecoding plain = bench::plainDecode(*units, false, n, perStream);
        const sim::StreamSpec spec = sim::StreamSpec::fromRoom(room);
        std::printf("%-6s %4d | %9.1f %8.2f %8.2f %8.2f %8.2f %8.3f | %10.1f %8.3f | %6.3f %6.3f\n",
                    spec.height == 720 ? "720p" : "1080p", n, r.total, r.lowest, r.median, r.priority, r.longestGapS,
                    r.cpuPerPicture, plain.picturesPerSecond, plain.cpuPerPicture, r.total / plain.picturesPerSecond,
                    r.cpuPerPicture / plain.cpuPerPicture);
        std::fflush(stdout);
    }
    return 0;
}

int soak(SimPeer &sim, int minutes, int streams, int warmup)
{
    const QString room = QStringLiteral("pattern_h264_352x288_25");
    Streams opened(sim, room, streams);
    auto &media = opened.media;
    auto &surfaces = opened.surfaces;
    const auto shown = [&] {
        qint64 total = 0;
        for (const auto &s : surfaces)
            total += s->count;
        return total;
    };
    std::printf("soak: %d x CIF for %d minutes, warm-up %d minutes\n", streams, minutes, warmup);
    // Buffers: pictures the players' rings hold (they grow while the GUI thread is behind
    // and are given back after); heap KB: what malloc has handed out and not had back.
    std::printf("%6s %10s %10s %6s %8s %12s %8s %9s\n", "minute", "RSS KB", "heap KB", "fds", "buffers", "pictures",
                "pic/s", "CPU %");
    std::fflush(stdout);
    qint64 rssAtWarmup = bench::residentKb(), fdsAtWarmup = bench::entriesIn("/proc/self/fd"), rssMax = 0, fdsMax = 0, rssLast = 0, fdsLast = 0;
    qint64 lastShown = shown();
    double lastCpu = cpuMs();
    int stalled = 0;
    for (int minute = 1; minute <= minutes; ++minute) {
        runEventsFor(60000);
        const qint64 rss = bench::residentKb();
        const qint64 fds = bench::entriesIn("/proc/self/fd");
        const qint64 pictures = shown();
        const double cpu = cpuMs();
        int buffers = 0;
        for (const auto &m : media)
            buffers += m->video()->counters().pictureBuffers;
        std::printf("%6d %10lld %10lld %6lld %8d %12lld %8.1f %9.1f\n", minute, static_cast<long long>(rss),
                    static_cast<long long>(bench::heapInUseKb()), static_cast<long long>(fds), buffers,
                    static_cast<long long>(pictures), (pictures - lastShown) / 60.0, (cpu - lastCpu) / 600.0);
        std::fflush(stdout);
        if (pictures == lastShown)
            ++stalled;
        lastShown = pictures;
        lastCpu = cpu;
        rssLast = rss;
        fdsLast = fds;
        if (minute == warmup) {
            rssAtWarmup = rss;
            fdsAtWarmup = fds;
        }
        if (minute > warmup) {
            rssMax = qMax(rssMax, rss);
            fdsMax = qMax(fdsMax, fds);
        }
    }
    int slowest = INT_MAX;
    for (const auto &s : surfaces)
        slowest = int(qMin<qint64>(slowest, s->count));
    opened.close();
    if (minutes <= warmup) {
        std::printf("soak: no sample after the warm-up\n");
        return 1;
    }
    const double rssGrowth = bench::growthPercent(rssAtWarmup, rssLast);
    const double rssPeak = bench::growthPercent(rssAtWarmup, rssMax);
    const double fdGrowth = bench::growthPercent(fdsAtWarmup, fdsLast);
    std::printf("after warm-up: RSS %lld -> %lld KB (%+.2f %%, highest %+.2f %%), descriptors %lld -> %lld "
                "(%+.2f %%, highest %lld); fewest pictures of a stream %d; minutes without pictures %d\n",
                static_cast<long long>(rssAtWarmup), static_cast<long long>(rssLast), rssGrowth, rssPeak,
                static_cast<long long>(fdsAtWarmup), static_cast<long long>(fdsLast), fdGrowth,
                static_cast<long long>(fdsMax), slowest, stalled);
    const bool ok = rssGrowth <= 1.0 && fdsLast <= fdsAtWarmup && stalled == 0 && slowest > 0;
    std::printf("soak: %s\n", ok ? "flat" : "GROWING or stalled");
    return ok ? 0 : 2;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    qInstallMessageHandler(bench::warningsOnly);
    const bool soakMode = argc > 1 && QByteArray(argv[1]) == "--soak";
    const bool overloadMode = argc > 1 && QByteArray(argv[1]) == "--overload";
    const int seconds = !soakMode && !overloadMode && argc > 1 ? qMax(1, atoi(argv[1])) : 3;
    startNetworkCore();
    // The core's per-object debug lines would drown the table.
    netsdk_log_set_sink([](int, const char *) {});
    QTemporaryDir dir;
    SLApplication services(dir.path(), nullptr);
    // Streaming is not activity to the simulator's idle limit: a soak outlasts the default.
    SimPeer sim(soakMode ? QStringList{QStringLiteral("--idle-limit"), QStringLiteral("7200")} : QStringList{});
    if (!sim.start()) {
        std::fprintf(stderr, "platform-sim: %s\n", qPrintable(sim.error()));
        return 1;
    }
    // The test peer would keep the simulator's whole log: harness memory, not the client's.
    sim.setKeepOutput(false);
    if (soakMode) {
        const int minutes = argc > 2 ? qMax(1, atoi(argv[2])) : 30;
        const int streams = argc > 3 ? qMax(1, atoi(argv[3])) : 64;
        const int warmup = argc > 4 ? qMax(0, atoi(argv[4])) : 3;
        return soak(sim, minutes, streams, warmup);
    }
    if (overloadMode)
        return overload(sim, argc > 2 ? qMax(2, atoi(argv[2])) : 8);
    // What the process spends with no stream at all (network core, event loop).
    const double idle0 = cpuMs();
    runEventsFor(3000);
    std::printf("idle: %.2f ms CPU per second without streams\n", (cpuMs() - idle0) / 3.0);
    // paced: plain decoding at the streams' pace (see bench::plainDecodePaced), and the
    // full path's ratio against it.
    std::printf("%-10s %4s | %10s %9s %7s | %10s %9s | %6s | %9s %7s\n", "size", "N", "full pic/s", "full ms", "min fps",
                "plain pic/s", "plain ms", "ratio", "paced ms", "ratio");
    const struct { const char *name; int w, h; } sizes[] = {{"CIF", 352, 288}, {"720p", 1280, 720}, {"1080p", 1920, 1080}};
    const QByteArray onlySize = !soakMode && argc > 2 ? QByteArray(argv[2]) : QByteArray();
    for (const auto &size : sizes) {
        if (!onlySize.isEmpty() && onlySize != size.name)
            continue;
        const QString room = QStringLiteral("pattern_h264_%1x%2_25").arg(size.w).arg(size.h);
        const auto units = sim::encodedPattern(sim::StreamSpec::fromRoom(room));
        if (!units)
            return 1;
        for (int n : {1, 4, 16, 64}) {
            const Result full = fullPath(sim, room, n, seconds);
            const qint64 pictures = qMax<qint64>(qint64(full.picturesPerSecond * seconds), n * 25);
            const bench::PlainDecoding plain = bench::plainDecode(*units, false, n, qMax<qint64>(1, pictures / n));
            const bench::PlainDecoding paced = bench::plainDecodePaced(*units, false, n, qint64(seconds) * 25, 40);
            std::printf("%-10s %4d | %10.1f %9.3f %7.1f | %10.1f %9.3f | %6.3f | %9.3f %7.3f\n", size.name, n,
                        full.picturesPerSecond, full.cpuPerPicture, full.slowestStreamFps, plain.picturesPerSecond,
                        plain.cpuPerPicture, full.cpuPerPicture / plain.cpuPerPicture, paced.cpuPerPicture,
                        full.cpuPerPicture / paced.cpuPerPicture);
            // Where the full path's CPU per picture goes, by thread.
            const double shownPictures = qMax(1.0, full.picturesPerSecond * seconds);
            QString byThread;
            for (auto it = full.threadMs.begin(); it != full.threadMs.end(); ++it) {
                if (it.value() > 0)
                    byThread += QStringLiteral(" %1 %2").arg(it.key()).arg(it.value() / shownPictures, 0, 'f', 3);
            }
            std::printf("%16s ms per picture by thread:%s\n", "", qPrintable(byThread));
            std::fflush(stdout);
        }
    }
    return onlySize.isEmpty() ? overload(sim, qMax(8, seconds)) : 0;
}
