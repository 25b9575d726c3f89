// An alarm storm against the whole client: the main frame logged in to platform-sim with
// 16 live windows playing, the alarm pop-up allowed, while the simulator pushes alarms at a
// rate. The same measures are taken first without alarms (the reference of this run).
//
//   bench_alarm_storm [seconds of storm, default 60] [alarms a second, default 100]
//
// Needs a display with OpenGL (Xvfb is enough). Prints alarms pushed against rows in the
// event bar, the GUI thread's frame times (sync + render per frame) and the lateness of a
// 10 ms timer on the GUI thread (median and 99th percentile, storm against reference), and
// the resident memory at the start and the end.
#include "measure.h"
#include "qmldrive.h"
#include "networkstart.h"
#include "registertypes.h"
#include "simpeer.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QQmlApplicationEngine>
#include <QQmlContext>
#include <QQmlExpression>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

using bench::residentKb;
using bench::percentile;
using bench::runEventsFor;
using bench::FrameProbe;
using bench::eval;
using bench::waitFor;

struct Phase
{
    std::vector<double> frameMs;
    std::vector<double> lateMs;
};

// Frame times of `window` and lateness of a 10 ms timer while the loop runs for `ms`.
Phase measure(QQuickWindow *window, int ms)
{
    FrameProbe probe(window);
    runEventsFor(ms);
    return {probe.frameMs, probe.lateMs};
}

void report(const char *what, const std::vector<double> &ref, const std::vector<double> &storm)
{
    const double r50 = percentile(ref, 0.5), r99 = percentile(ref, 0.99);
    const double s50 = percentile(storm, 0.5), s99 = percentile(storm, 0.99);
    std::printf("%-28s reference median %7.2f ms p99 %7.2f ms (%zu) | storm median %7.2f ms p99 %7.2f ms (%zu) "
                "| ratio median %.2f p99 %.2f\n",
                what, r50, r99, ref.size(), s50, s99, storm.size(), r50 > 0 ? s50 / r50 : 0, r99 > 0 ? s99 / r99 : 0);
}

} // namespace

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    const int seconds = argc > 1 ? std::max(1, atoi(argv[1])) : 60;
    const int rate = argc > 2 ? std::max(1, atoi(argv[2])) : 100;

    startNetworkCore();
    registerQmlTypes();
    SimPeer sim({"--idle-limit", "600"});
    if (!sim.start()) {
        std::fprintf(stderr, "platform-sim did not start: %s\n", qPrintable(sim.error()));
        return 1;
    }

    QQmlApplicationEngine engine;
    engine.load(QUrl("qrc:/main.qml"));
    if (engine.rootObjects().isEmpty())
        return 1;
    QObject *root = engine.rootObjects().first();
    const long memStart = residentKb();

    eval(root, QStringLiteral("app.setTableUserName('admin'); app.store('ifOpenAlarmDialog', 'true');"
                              "app.store('AlarmSelfClose', 'false'); app.store('openAlarmVoice', 'true');"
                              "app.setTableUserName(''); app.store('server_ip', '127.0.0.1');"
                              "app.store('server_port', '%1'); app.store('autoLogin', 'false');")
                   .arg(sim.entryPort()));
    if (!waitFor(root, "page && page.form !== undefined", 10000))
        return 1;
    eval(root, "page.form.accountField.text = 'admin'; page.form.passwordField.text = 'admin123'; page.form.startLogin(0)");
    if (!waitFor(root, "sysStatus === 1 && page.eventBar !== null", 20000)) {
        std::fprintf(stderr, "login failed\n");
        return 1;
    }
    QObject *frame = root->property("page").value<QObject *>();
    auto *window = qobject_cast<QQuickWindow *>(frame);
    if (!window)
        return 1;
    window->resize(1280, 900);

    // 16 live windows over the frame's pages.
    const QString ctx = sim.viewContext("live", "pattern_h264_352x288_25");
    auto *grid = qobject_cast<QQuickItem *>(bench::createIn(frame, QStringLiteral(
                     "import QtQuick 2.12\nimport QtMultimedia 5.12\nimport Tavisen 3.2\n"
                     "Grid { id: wall; columns: 4; y: 80; property int playing: 0\n"
                     "  Repeater { model: 16\n"
                     "    Item { width: 300; height: 170\n"
                     "      SLPlayer { id: p; source: '%1'; onPlayStart: wall.playing += 1 }\n"
                     "      VideoOutput { anchors.fill: parent; source: p }\n"
                     "      Component.onCompleted: p.start() } } }\n")
                     .arg(ctx)
                     .toUtf8(), "AlarmStormWall.qml"));
    if (!grid)
        return 1;
    grid->setParentItem(window->contentItem());
    grid->setZ(10);
    if (!waitFor(grid, "playing === 16", 20000))
        std::fprintf(stderr, "only %d windows started\n", grid->property("playing").toInt());
    runEventsFor(2000);

    const Phase reference = measure(window, 20000);
    const long memBeforeStorm = residentKb();

    const QJsonObject burst = sim.control({{"cmd", "push_alarm_burst"}, {"count", seconds * rate}, {"rate", rate},
                                           {"type", 1}, {"account", "admin"}});
    if (burst.value("ret").toInt() != 0) {
        std::fprintf(stderr, "burst refused\n");
        return 1;
    }
    const Phase storm = measure(window, seconds * 1000 + 2000);
    waitFor(frame, QStringLiteral("eventBar.alarmModel.count >= %1").arg(seconds * rate), 10000);
    const int rows = eval(frame, "eventBar.alarmModel.count").toInt();
    const int dialogRows = eval(frame, "alarmCenter.dialog ? alarmCenter.dialog.messages.count + 1 : 0").toInt();
    const long memEnd = residentKb();

    std::printf("alarm storm: %d s at %d alarms/s with %d live windows\n", seconds, rate,
                grid->property("playing").toInt());
    std::printf("alarms pushed %d, rows in the event bar %d (bound %d), lost %d; pop-up rows %d\n", seconds * rate,
                rows, 10000, std::max(0, std::min(seconds * rate, 10000) - rows), dialogRows);
    report("GUI frame time (sync+render)", reference.frameMs, storm.frameMs);
    report("GUI 10 ms timer lateness", reference.lateMs, storm.lateMs);
    std::printf("resident memory: start %ld KB, before storm %ld KB, end %ld KB (growth in storm %ld KB)\n", memStart,
                memBeforeStorm, memEnd, memEnd - memBeforeStorm);
    delete grid;
    return 0;
}
