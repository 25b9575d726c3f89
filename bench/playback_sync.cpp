// Synchronised playback of the whole client: logged in to platform-sim as admin, the
// "录像回放" page opens nine channels recorded on one day in its nine windows, and the
// windows' positions (the shown picture's time moved on by the time since it was shown,
// SLPlayer.frameClock) are sampled every 50 ms. Cases of the same run:
//
//  - "synchronised": "同步回放" on, one seek on a bar, N seconds: the spread of the nine
//    positions (largest minus smallest; median and 99th percentile), and the windows the
//    controller had to place again;
//  - "recovery": one window's player seeked a second or two ahead behind the controller's
//    back: the time until the nine are within a picture interval again;
//  - "plain seek" (the reference): synchronised playback off, the bench seeks every player
//    to the same second in one go, N seconds: the same spread, with nothing correcting it.
//
//   bench_playback_sync [seconds per case, default 20]
//
// Runs headless (QT_QPA_PLATFORM=offscreen QT_QUICK_BACKEND=software) or on a display.
#include "measure.h"
#include "qmldrive.h"
#include "netsdk.h"
#include "networkstart.h"
#include "registertypes.h"
#include "simpeer.h"

#include <QApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QQmlApplicationEngine>
#include <QQmlContext>
#include <QQuickWindow>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

using bench::eval;
using bench::loginClient;
using bench::percentile;
using bench::runEventsFor;
using bench::waitFor;
using bench::waitUntil;

constexpr int kWindows = 9;
constexpr double kFrameMs = 40;

// Positions of the windows that show pictures, ms.
std::vector<double> positions(QObject *page)
{
    std::vector<double> out;
    for (int i = 0; i < kWindows; ++i) {
        QObject *w = eval(page, QStringLiteral("wall.windowAt(%1)").arg(i)).value<QObject *>();
        if (!w)
            continue;
        QObject *player = w->property("player").value<QObject *>();
        QVariantList clock;
        if (!player || !QMetaObject::invokeMethod(player, "frameClock", Q_RETURN_ARG(QVariantList, clock)) || clock.size() < 2)
            continue;
        const double t = clock[0].toDouble();
        if (t < 0)
            continue;
        out.push_back(t + std::min(clock[1].toDouble(), kFrameMs));
    }
    return out;
}

struct Spread
{
    double median = 0, p99 = 0, worst = 0;
    int samples = 0, missed = 0;
};

// Samples the spread of the nine positions for `seconds`.
Spread sample(QObject *page, int seconds)
{
    std::vector<double> spreads;
    Spread s;
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < seconds * 1000) {
        runEventsFor(50);
        const std::vector<double> p = positions(page);
        if (int(p.size()) != kWindows) {
            ++s.missed;
            continue;
        }
        spreads.push_back(*std::max_element(p.begin(), p.end()) - *std::min_element(p.begin(), p.end()));
    }
    s.samples = int(spreads.size());
    s.median = percentile(spreads, 0.5);
    s.p99 = percentile(spreads, 0.99);
    s.worst = percentile(spreads, 1.0);
    return s;
}

void print(const char *name, const Spread &s, int corrections)
{
    std::printf("%-14s spread median %6.1f ms  p99 %6.1f ms  worst %6.1f ms  (%d samples, %d without all nine)",
                name, s.median, s.p99, s.worst, s.samples, s.missed);
    if (corrections >= 0)
        std::printf("  placed again: %d", corrections);
    std::printf("\n");
}

} // namespace

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    qInstallMessageHandler(bench::warningsOnly);
    const int seconds = argc > 1 ? std::max(2, atoi(argv[1])) : 20;

    startNetworkCore();
    netsdk_log_set_sink([](int, const char *) {});
    registerQmlTypes();
    SimPeer sim({"--idle-limit", "900"});
    if (!sim.start()) {
        std::fprintf(stderr, "platform-sim did not start: %s\n", qPrintable(sim.error()));
        return 1;
    }
    QQmlApplicationEngine engine;
    QObject *root = loginClient(engine, sim.entryPort(), "admin", "admin123");
    if (!root)
        return 1;
    QObject *frame = root->property("page").value<QObject *>();
    if (auto *window = qobject_cast<QQuickWindow *>(frame))
        window->resize(1800, 1000);
    QObject *tab = eval(frame, "openModule('playback')").value<QObject *>();
    if (!tab || !waitUntil([&] { return tab->property("page").value<QObject *>() != nullptr; }, 10000)) {
        std::fprintf(stderr, "the playback page did not open\n");
        return 1;
    }
    QObject *page = tab->property("page").value<QObject *>();

    // Nine online channels recorded on one day of the month before, asked through the
    // client's own session.
    const QDate month = QDate::currentDate().addMonths(-1);
    QObject *helper = bench::createIn(frame,
        "import QtQuick 2.12\n"
        "QtObject { id: helper; property var found: []; property var days: null; property bool done: false\n"
        "  function fetch(y, m) { session.call('/sdk/v4/device/alllist', JSON.stringify({ page_index: 1, page_size: 500,"
        "      condition: '' }), helper, function(ret, msg) {\n"
        "    var list = []; var devs = ret === 0 ? JSON.parse(msg).dev_list : []\n"
        "    for (var i = 0; i < devs.length; ++i) { var d = devs[i]\n"
        "      if (String(d.dev_onlie) !== '1' || Number(d.is_share) !== 0 || Number(d.is_sub_platform) !== 0) continue\n"
        "      for (var j = 0; j < d.chan_list.length; ++j) if (Number(d.chan_list[j].status) === 1)\n"
        "        list.push({ chan: d.chan_list[j].chan_id, title: d.dev_name + '-' + d.chan_list[j].chan_name }) }\n"
        "    next(list, 0, y, m) }) }\n"
        "  function next(list, i, y, m) {\n"
        "    if (found.length === 9 || i >= list.length) { done = true; return }\n"
        "    session.call('/sdk/v4/record/dayindex', JSON.stringify({ chan_id: list[i].chan, from: 0, utc: 0, year: y,"
        "        month: m }), helper, function(ret, msg) {\n"
        "      var marked = ret === 0 ? JSON.parse(msg).dayes.map(function(e) { return e.day }) : []\n"
        "      var shared = days === null ? marked : days.filter(function(x) { return marked.indexOf(x) >= 0 })\n"
        "      if (shared.length > 0) { days = shared; var f = found.slice(); f.push(list[i]); found = f }\n"
        "      next(list, i + 1, y, m) }) } }", "PlaybackSyncHelper.qml");
    if (!helper)
        return 1;
    QMetaObject::invokeMethod(helper, "fetch", Q_ARG(QVariant, month.year()), Q_ARG(QVariant, month.month()));
    if (!waitFor(helper, "done", 60000) || eval(helper, "found.length").toInt() < kWindows) {
        std::fprintf(stderr, "not nine channels recorded on one day\n");
        return 1;
    }
    const int day = eval(helper, "days[Math.floor(days.length / 2)]").toInt();
    eval(page, "leftPanel.layout = 9");
    const QVariantList found = helper->property("found").toList();
    for (int i = 0; i < kWindows; ++i) {
        const QVariantMap c = found.at(i).toMap();
        QObject *panel = page->property("leftPanel").value<QObject *>();
        panel->setProperty("chnid", c.value("chan"));
        panel->setProperty("chnTitle", c.value("title"));
        eval(page, QStringLiteral("openDay(%1, %2, %3)").arg(month.year()).arg(month.month()).arg(day));
    }
    if (!waitFor(page, "(function() { for (var i = 0; i < 9; ++i) { var w = wall.windowAt(i);"
                       " if (!w || w.spans.length === 0 || w.playTime <= 0) return false } return true })()", 60000)) {
        std::fprintf(stderr, "the nine windows did not play\n");
        return 1;
    }
    // The latest minute recorded by all nine, two minutes inside their spans.
    const int minute = eval(page, "(function() { for (var m = 1437; m > 0; --m) { var all = true;"
                                  " for (var i = 0; i < 9 && all; ++i) { var s = wall.windowAt(i).spans, inside = false;"
                                  " for (var k = 0; k < s.length; ++k) if (m >= s[k].begin + 2 && m + 2 < s[k].end) inside = true;"
                                  " all = inside } if (all) return m } return -1 })()")
                           .toInt();
    if (minute < 0) {
        std::fprintf(stderr, "no minute recorded by all nine windows\n");
        return 1;
    }
    std::printf("bench_playback_sync: nine windows (CIF, 25 fps) on %s from %02d:%02d, %d s per case;"
                " goal: spread under one picture interval (40 ms)\n",
                qPrintable(QDate(month.year(), month.month(), day).toString(Qt::ISODate)), minute / 60, minute % 60, seconds);

    // Synchronised: switched on, one seek on the first bar.
    eval(page, "sync.start(wall.windowAt(0)); wall.windowAt(0).seekMinute(" + QString::number(minute) + ", false)");
    if (!waitFor(page, "sync.positions().length === 9", 20000)) {
        std::fprintf(stderr, "the synchronised windows did not all play\n");
        return 1;
    }
    const Spread synced = sample(page, seconds);
    const int corrections = eval(page, "sync.corrections").toInt();
    print("synchronised", synced, corrections);

    // One window knocked a second ahead behind the controller's back: the time until all
    // nine are within a picture interval again.
    eval(page, "(function() { var w = wall.windowAt(4);"
               " w.player.setPos(Pb.positionOfTime(Math.floor(sync.time() / 1000) + 2, w.ifUtcTime, w.utcOffset)) })()");
    QElapsedTimer recovery;
    recovery.start();
    runEventsFor(300);
    bool back = false;
    while (!back && recovery.elapsed() < 20000) {
        runEventsFor(20);
        const std::vector<double> p = positions(page);
        back = int(p.size()) == kWindows && *std::max_element(p.begin(), p.end()) - *std::min_element(p.begin(), p.end()) < kFrameMs;
    }
    std::printf("%-14s one window put 1-2 s ahead: all nine within 40 ms again after %lld ms (placed again: %d)\n",
                "recovery", back ? static_cast<long long>(recovery.elapsed()) : -1LL,
                eval(page, "sync.corrections").toInt() - corrections);

    // Reference: off, every player seeked to one second in one go, nothing correcting.
    eval(page, "sync.stop(); (function() { var w0 = wall.windowAt(0);"
               " var pos = Pb.positionOfDay(w0.year, w0.month, w0.day, " + QString::number(minute + 1) + " * 60, w0.ifUtcTime, w0.utcOffset);"
               " for (var i = 0; i < 9; ++i) { var w = wall.windowAt(i); w.paused = false; w.statusText = ''; w.player.setPos(pos) } })()");
    runEventsFor(1500);
    const Spread plain = sample(page, seconds);
    print("plain seek", plain, -1);
    std::printf("ratio synchronised / plain seek: median %.2f, p99 %.2f (machine shared with other builds)\n",
                plain.median > 0 ? synced.median / plain.median : 0, plain.p99 > 0 ? synced.p99 / plain.p99 : 0);
    return 0;
}
