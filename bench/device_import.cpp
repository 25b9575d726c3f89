// Batch import of a full workbook (499 rows: the note, the header and 497 devices) through
// the device management screen of the whole client, logged in to platform-sim, against two
// references of the same run: the GUI idle with the module open, and the same number of
// type queries and device additions sent straight through the session, one at a time,
// without the screen.
//
//   bench_device_import [rounds, default 3]
//
// Runs on any Qt Quick platform (offscreen with QT_QUICK_BACKEND=software, or Xvfb). A small
// animation keeps the window rendering in every phase, so the frame interval shows how long
// the GUI thread is held. Prints, per phase, the wall time and requests a second, the frame
// interval and the lateness of a 10 ms timer on the GUI thread (median and 99th percentile)
// and their ratios against the references.
#include "measure.h"
#include "qmldrive.h"
#include "networkstart.h"
#include "registertypes.h"
#include "simpeer.h"
#include "workbookwriter.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QJsonObject>
#include <QQmlApplicationEngine>
#include <QQmlContext>
#include <QQmlExpression>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

using bench::percentile;
using bench::runEventsFor;
using bench::eval;
using bench::loginClient;
using bench::waitFor;

constexpr int kDeviceRows = 497; // rows 3 to 499 of the sheet

// What the GUI thread did while a phase ran.
struct Probe
{
    std::vector<double> frameGapMs;
    std::vector<double> lateMs;
    // When each sample was taken, ms from the start of the phase.
    std::vector<double> frameAt;
    std::vector<double> lateAt;
    double wallMs = 0;
    int requests = 0;

    // The samples taken in [fromMs, toMs) as a phase of their own.
    Probe slice(double fromMs, double toMs) const
    {
        Probe out;
        for (size_t i = 0; i < frameGapMs.size(); ++i)
            if (frameAt[i] >= fromMs && frameAt[i] < toMs)
                out.frameGapMs.push_back(frameGapMs[i]);
        for (size_t i = 0; i < lateMs.size(); ++i)
            if (lateAt[i] >= fromMs && lateAt[i] < toMs)
                out.lateMs.push_back(lateMs[i]);
        out.wallMs = std::min(toMs, wallMs) - fromMs;
        return out;
    }
};

// Records frame intervals of `window` and the lateness of a 10 ms timer until `done`
// holds (checked every 10 ms tick) or `limitMs` passes; fixed phases pass a `done` that
// waits for the clock.
template <typename Done>
Probe measure(QQuickWindow *window, int limitMs, Done done)
{
    Probe p;
    QElapsedTimer frameClock, probeClock, wall;
    wall.start();
    auto c = QObject::connect(window, &QQuickWindow::frameSwapped, [&] {
        if (frameClock.isValid()) {
            p.frameGapMs.push_back(frameClock.nsecsElapsed() / 1e6);
            p.frameAt.push_back(wall.nsecsElapsed() / 1e6);
        }
        frameClock.start();
    });
    QEventLoop loop;
    QTimer probe;
    probe.setTimerType(Qt::PreciseTimer);
    probe.setInterval(10);
    probeClock.start();
    QObject::connect(&probe, &QTimer::timeout, [&] {
        const double since = probeClock.nsecsElapsed() / 1e6;
        probeClock.restart();
        p.lateMs.push_back(std::max(0.0, since - 10.0));
        p.lateAt.push_back(wall.nsecsElapsed() / 1e6);
        if (done(wall.elapsed()) || wall.elapsed() > limitMs)
            loop.quit();
    });
    probe.start();
    loop.exec();
    p.wallMs = wall.nsecsElapsed() / 1e6;
    probe.stop();
    QObject::disconnect(c);
    return p;
}

void row(const char *what, const std::vector<double> &v, const std::vector<double> &ref)
{
    const double m = percentile(v, 0.5), p99 = percentile(v, 0.99);
    const double rm = percentile(ref, 0.5), r99 = percentile(ref, 0.99);
    std::printf("  %-22s median %7.2f ms  p99 %7.2f ms  max %7.2f ms  (n %zu)  | x idle: median %.2f p99 %.2f\n", what, m,
                p99, v.empty() ? 0.0 : *std::max_element(v.begin(), v.end()), v.size(), rm > 0 ? m / rm : 0,
                r99 > 0 ? p99 / r99 : 0);
}

void report(const char *phase, const Probe &p, const Probe &idle)
{
    std::printf("%s: wall %.0f ms", phase, p.wallMs);
    if (p.requests > 0)
        std::printf(", %d requests, %.0f requests/s", p.requests, p.requests * 1000.0 / p.wallMs);
    std::printf("\n");
    row("frame interval", p.frameGapMs, idle.frameGapMs);
    row("10 ms timer lateness", p.lateMs, idle.lateMs);
}

int callCount(SimPeer &sim, const char *path)
{
    return sim.control({{"cmd", "last_request"}, {"path", path}}).value("count").toInt();
}

int importRequests(SimPeer &sim)
{
    return callCount(sim, "/sdk/v4/device/querytype") + callCount(sim, "/sdk/v4/device/add");
}

QString serial(int base, int n)
{
    return QStringLiteral("KBXC1%1").arg(base + n, 8, 10, QChar('0'));
}

} // namespace

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    const int rounds = argc > 1 ? std::max(1, atoi(argv[1])) : 3;

    startNetworkCore();
    registerQmlTypes();
    SimPeer sim({"--idle-limit", "600"});
    if (!sim.start()) {
        std::fprintf(stderr, "platform-sim did not start: %s\n", qPrintable(sim.error()));
        return 1;
    }
    QTemporaryDir dir;
    if (!dir.isValid())
        return 1;

    QQmlApplicationEngine engine;
    QObject *root = loginClient(engine, sim.entryPort(), "company", "company123");
    if (!root)
        return 1;
    QObject *frame = root->property("page").value<QObject *>();
    auto *window = qobject_cast<QQuickWindow *>(frame);
    if (!window)
        return 1;
    window->resize(1280, 860);
    QObject *manager = eval(frame, "openModule('device').page").value<QObject *>();
    if (!manager || !waitFor(manager, "userKnown && tree.rootId !== '' && !tree.loading", 20000)) {
        std::fprintf(stderr, "device management did not open\n");
        return 1;
    }
    const QString rootId = eval(manager, "tree.rootId").toString();
    eval(manager, QStringLiteral("app.store('getCurrGrantGid', '%1')").arg(rootId));

    // Keeps frames coming in every phase; the plain chain sends the same requests as the
    // import, one at a time, through the session alone.
    auto *probeItem = qobject_cast<QQuickItem *>(bench::createIn(manager, QByteArrayLiteral(
                       "import QtQuick 2.12\n"
                       "Item {\n"
                       "  id: h; property bool done: false; property int failed: 0\n"
                       "  Rectangle { width: 16; height: 16; color: '#2d8cf0'\n"
                       "    RotationAnimation on rotation { from: 0; to: 360; duration: 1000; loops: Animation.Infinite } }\n"
                       "  function run(serials, org) {\n"
                       "    done = false; failed = 0\n"
                       "    var add = function(i) {\n"
                       "      if (i >= serials.length) { done = true; return }\n"
                       "      var req = { dev_serial: serials[i], active_chan: 1, dev_name: 'plain' + i, dev_location: '',\n"
                       "                  dev_type: 'KBX-C1', dev_addr: '', org_id: org, disable: 0, language: 0 }\n"
                       "      session.call('/sdk/v4/device/add', JSON.stringify(req), h, function(ret, msg) {\n"
                       "        if (ret !== 0 || JSON.parse(msg).ret !== 0) failed += 1\n"
                       "        add(i + 1) }) }\n"
                       "    var query = function(i) {\n"
                       "      if (i >= serials.length) { add(0); return }\n"
                       "      session.call('/sdk/v4/device/querytype', JSON.stringify({ dev_serial: serials[i] }), h,\n"
                       "                   function(ret, msg) { if (ret !== 0) failed += 1; query(i + 1) }) }\n"
                       "    query(0)\n"
                       "  }\n"
                       "}\n"), "DeviceImportHelper.qml"));
    if (!probeItem)
        return 1;
    probeItem->setParentItem(window->contentItem());
    probeItem->setZ(100);
    runEventsFor(1000);

    std::printf("device batch import: %d device rows (workbook of %d rows), %d round(s); platform-sim on loopback\n",
                kDeviceRows, kDeviceRows + 2, rounds);
    for (int round = 0; round < rounds; ++round) {
        const Probe idle = measure(window, 5000, [](qint64 ms) { return ms >= 5000; });

        // Reference: the same requests through the session, no screen.
        QVariantList serials;
        for (int i = 0; i < kDeviceRows; ++i)
            serials << serial(40000000 + round * 1000, i);
        int before = importRequests(sim);
        QMetaObject::invokeMethod(probeItem, "run", Q_ARG(QVariant, QVariant(serials)), Q_ARG(QVariant, rootId));
        Probe plain = measure(window, 300000, [&](qint64) { return probeItem->property("done").toBool(); });
        plain.requests = importRequests(sim) - before;
        const int plainFailed = probeItem->property("failed").toInt();

        // The screen: the workbook read, the chained requests with the progress window and
        // the tree reloaded at the end.
        WorkbookWriter book;
        book.set(1, 1, QStringLiteral("注：1.设备不可重复添加"));
        const char *const head[] = {"设备序列号(必填)", "设备名称(必填)", "激活通道数", "所属组织架构ID"};
        for (int c = 0; c < 4; ++c)
            book.set(2, c + 1, QString::fromUtf8(head[c]));
        for (int i = 0; i < kDeviceRows; ++i) {
            book.set(3 + i, 1, serial(50000000 + round * 1000, i));
            book.set(3 + i, 2, QStringLiteral("批量设备%1").arg(i, 3, 10, QChar('0')));
            book.set(3 + i, 3, QStringLiteral("1"), WorkbookWriter::Number);
        }
        const QString path = dir.filePath(QStringLiteral("import-%1.xlsx").arg(round));
        if (!book.save(path))
            return 1;
        before = importRequests(sim);
        // runFile reads the workbook and plans the rows before its first request leaves.
        QElapsedTimer readClock;
        readClock.start();
        eval(manager, QStringLiteral("batch.runFile('%1')").arg(path));
        const double readMs = readClock.nsecsElapsed() / 1e6;
        qint64 chainMs = -1;
        Probe screen = measure(window, 300000, [&](qint64 ms) {
            if (chainMs < 0 && !eval(manager, "batch.running").toBool())
                chainMs = ms;
            return chainMs >= 0 && eval(manager, "batch.outcome !== '' && !tree.loading").toBool();
        });
        screen.requests = importRequests(sim) - before;
        const QString outcome = eval(manager, "batch.outcome").toString();
        const int listed = eval(manager, QStringLiteral("tree.item.getAllItemInfoByParentID('%1').length").arg(rootId)).toInt();

        std::printf("\nround %d (tree under the root now lists %d devices)\n", round + 1, listed);
        report("GUI idle, module open (reference)", idle, idle);
        std::printf("plain session chain (reference): %d failed\n", plainFailed);
        report("  same requests, no screen", plain, idle);
        // The chain (workbook read to the last answer) against the plain chain; the reload of
        // the tree that follows is shown on its own.
        Probe chain = screen.slice(0, double(chainMs));
        chain.requests = screen.requests;
        const Probe reload = screen.slice(double(chainMs), screen.wallMs + 1);
        std::printf("batch import through the screen: outcome %s; workbook read and rows planned in %.1f ms\n",
                    qPrintable(outcome), readMs);
        report("  workbook to last answer", chain, idle);
        report("  tree reloaded after it", reload, idle);
        auto ratio = [](double a, double b) { return b > 0 ? a / b : 0.0; };
        std::printf("screen / plain (same requests): wall %.2f, requests/s %.2f, frame interval p99 %.2f, "
                    "timer lateness p99 %.2f\n",
                    ratio(chain.wallMs, plain.wallMs),
                    ratio(chain.requests / chain.wallMs, plain.requests / plain.wallMs),
                    ratio(percentile(chain.frameGapMs, 0.99), percentile(plain.frameGapMs, 0.99)),
                    ratio(percentile(chain.lateMs, 0.99), percentile(plain.lateMs, 0.99)));
        eval(manager, "batch.failWindow.close()");
    }
    delete probeItem;
    return 0;
}
