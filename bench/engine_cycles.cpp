// Endurance of the engine's connections against platform-sim: many dial/login/close
// cycles of a session, then many open/first-picture/close cycles of one media stream.
// Each phase samples the process's heap in use, resident memory, open descriptors and
// threads every tenth of its cycles, and prints the growth from the end of the first tenth
// (warm-up) to the end; both of these samples are taken once the request time-outs of the
// cycles before them have run (an unanswered request keeps its small record until its
// time-out; an answered one lets it go with the answer). The counts should stay flat.
// The heap is counted without the C library's per-thread caches, and without the
// simulator's log, which the test peer would otherwise keep.
//
//   bench_engine_cycles [cycles per phase, default 1000]
#include "measure.h"
#include "mediastream.h"
#include "netsdk.h"
#include "networkstart.h"
#include "playvideo.h"
#include "simpeer.h"
#include "slapplication.h"
#include "slsession.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QJsonArray>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QTimer>
#include <cstdio>
#include <functional>
#include <unistd.h>

namespace {

// Runs the event loop until done() holds or the time is up; false on time-out.
bool waitFor(const std::function<bool()> &done, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
    }
    return true;
}

struct Sample
{
    qint64 heap = 0; // KB allocated with malloc and not freed
    qint64 rss = 0;
    int fds = 0;
    int threads = 0;
};

Sample sample()
{
    // Workers of closed players end on the global pool: let them finish first.
    QThreadPool::globalInstance()->waitForDone(10000);
    QCoreApplication::processEvents();
    return {qint64(bench::heapInUseKb()), bench::residentKb(), bench::entriesIn("/proc/self/fd"),
            bench::entriesIn("/proc/self/task")};
}

// Runs `cycles` cycles of `one`, sampling every tenth; true when descriptors and threads
// end where the warm-up left them and the heap in use grew by at most 1 % (resident memory
// is printed too, but freed memory is not always given back to the system).
bool phase(const char *name, int cycles, const std::function<bool(int)> &one)
{
    const int step = qMax(1, cycles / 10);
    std::printf("%s: %d cycles\n%8s %10s %10s %6s %8s %10s\n", name, cycles, "cycle", "heap KB", "RSS KB", "fds",
                "threads", "ms/cycle");
    std::fflush(stdout);
    Sample warm, last;
    int failures = 0;
    QElapsedTimer timer;
    timer.start();
    for (int i = 1; i <= cycles; ++i) {
        if (!one(i))
            ++failures;
        if (i % step == 0 || i == cycles) {
            // The warm-up's sample, like the last one, after its request time-outs ran.
            if (i == step)
                waitFor([] { return false; }, 31000);
            last = sample();
            if (i == step)
                warm = last;
            std::printf("%8d %10lld %10lld %6d %8d %10.1f\n", i, static_cast<long long>(last.heap),
                        static_cast<long long>(last.rss), last.fds, last.threads, double(timer.restart()) / step);
            std::fflush(stdout);
        }
    }
    // An unanswered request's record waits for its time-out (30 s by default).
    waitFor([] { return false; }, 31000);
    last = sample();
    std::printf("%8s %10lld %10lld %6d %8d\n", "settled", static_cast<long long>(last.heap),
                static_cast<long long>(last.rss), last.fds, last.threads);
    const bool ok = failures == 0 && last.fds <= warm.fds && last.threads <= warm.threads
        && bench::growthPercent(warm.heap, last.heap) <= 1.0;
    std::printf("%s after warm-up: heap %lld -> %lld KB (%+.2f %%), RSS %lld -> %lld KB (%+.2f %%), descriptors "
                "%d -> %d, threads %d -> %d, failed cycles %d: %s\n\n",
                name, static_cast<long long>(warm.heap), static_cast<long long>(last.heap), bench::growthPercent(warm.heap, last.heap),
                static_cast<long long>(warm.rss), static_cast<long long>(last.rss), bench::growthPercent(warm.rss, last.rss),
                warm.fds, last.fds, warm.threads, last.threads, failures, ok ? "flat" : "GROWING or failing");
    std::fflush(stdout);
    return ok;
}

QString md5(const QString &text)
{
    return QString::fromLatin1(QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Md5).toHex());
}

} // namespace

int main(int argc, char **argv)
{
    bench::withoutAllocatorCaches(argv);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    qInstallMessageHandler(bench::warningsOnly);
    const int cycles = argc > 1 ? qMax(10, atoi(argv[1])) : 1000;
    startNetworkCore();
    netsdk_log_set_sink([](int, const char *) {});
    QTemporaryDir dir;
    SLApplication services(dir.path(), nullptr);
    SimPeer sim({QStringLiteral("--idle-limit"), QStringLiteral("3600")});
    if (!sim.start()) {
        std::fprintf(stderr, "platform-sim: %s\n", qPrintable(sim.error()));
        return 1;
    }
    // The test peer would keep every line the simulator logs: harness memory, not the client's.
    sim.setKeepOutput(false);

    // Session: dial, login, close; the simulator sees the session go before the next one.
    const QString digest = md5(QStringLiteral("admin123"));
    const bool sessionsFlat = phase("session dial/login/close", cycles, [&](int) {
        SLSession session;
        QMap<int, int> answers;
        QObject::connect(&session, &SLSession::syncResponse, &session, [&](int ctx, int ret, QString) { answers[ctx] = ret; });
        const int dial = session.newContext();
        session.doDail(QStringLiteral("127.0.0.1"), sim.entryPort(), dial);
        if (!waitFor([&] { return answers.contains(dial); }, 10000) || answers.value(dial) != 0)
            return false;
        const int login = session.newContext();
        session.doLogin(QStringLiteral("admin"), digest, true, QStringLiteral("0123456789abcdef"), login);
        if (!waitFor([&] { return answers.contains(login); }, 10000) || answers.value(login) != 0)
            return false;
        session.close();
        return waitFor([&] { return sim.control({{"cmd", "sessions"}}).value("sessions").toArray().isEmpty(); }, 10000);
    });

    // Media stream: one stream opened on a live room until its first picture, then closed.
    const QString room = QStringLiteral("pattern_h264_352x288_25");
    const QString context = sim.viewContext(QStringLiteral("live"), room);
    MediaStream stream;
    int pictures = 0;
    int login = 1;
    QObject::connect(stream.video(), &PlayVideo::drawYUV, &app, [&](qint64, int, int, QByteArray, int) { ++pictures; });
    QObject::connect(&stream, &MediaStream::loginResult, &app, [&](int code) { login = code; });
    const bool streamsFlat = phase("media stream open/picture/close", cycles, [&](int) {
        pictures = 0;
        login = 1;
        if (stream.open(context) != 0)
            return false;
        const bool ok = waitFor([&] { return login == 0 && pictures > 0; }, 10000);
        stream.close();
        return ok;
    });
    return sessionsFlat && streamsFlat ? 0 : 2;
}
