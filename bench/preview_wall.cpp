// The live preview wall of the whole client: logged in to platform-sim as admin, the "主预览"
// page opens N channels through its own createPlayer (stream request, SLPlayer, SLVideoView)
// with every channel's live view set to one pattern size. The reference of the same run is
// plain libavcodec decoding of the same access units.
//
//   bench_preview_wall [seconds per case, default 8] [case filter, e.g. "16x720p"]
//
// Needs a display (Xvfb with Mesa is enough); QT_QUICK_BACKEND=software measures the
// software scene graph, where the decoding workers convert and scale the pictures:
//   xvfb-run -a -s "-screen 0 1600x1000x24" build/bench/bench_preview_wall
//   QT_QUICK_BACKEND=software xvfb-run -a -s "-screen 0 1600x1000x24" build/bench/bench_preview_wall
// RUVO_WALL_SHOTS=<folder> saves a screenshot of the display with each full wall.
// Per case (16 and 64 x CIF, 4, 16 and 64 x 720p, 4 x 1080p) it prints pictures shown per second
// per tile (lowest and median, counted when the scene graph takes a picture for drawing, not
// when it is decoded), whole-process CPU per shown picture against plain decoding of the same
// access units and against that decoding plus plain libswscale conversion to the tile's
// size, the window's frame time (sync + render, median and 99th percentile) and the
// GUI thread's lateness on a 10 ms timer, and the time from the open call to the first picture
// drawn (median of the burst that fills the wall, and of single opens into the running wall).
#include "measure.h"
#include "qmldrive.h"
#include "benchmedia.h"
#include "cdecodeh264.h"
#include "media/patternencoder.h"
#include "netsdk.h"
#include "networkstart.h"
#include "registertypes.h"
#include "simpeer.h"
#include "slplayer.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMap>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQmlApplicationEngine>
#include <QQmlContext>
#include <QQmlExpression>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScreen>
#include <QSGRendererInterface>
#include <QThreadPool>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

namespace {

using bench::cpuMs;
using bench::percentile;
using bench::runEventsFor;
using bench::FrameProbe;
using bench::eval;
using bench::loginClient;
using bench::waitUntil;
using bench::waitFor;

// CPU ms of this process's threads so far: the decoding and sound workers, the render
// thread, the software rasteriser's threads, the GUI thread and the rest.
QMap<QString, double> cpuByThread()
{
    QMap<QString, double> out;
    const QMap<QString, double> byName = bench::cpuByThreadName();
    for (auto it = byName.begin(); it != byName.end(); ++it) {
        static const QStringList kept{"GUI", "PlayVideo", "PlayAudio", "QSGRenderThread"};
        const QString group = it.key().startsWith("llvmpipe") ? QStringLiteral("llvmpipe")
                              : kept.contains(it.key())       ? it.key()
                                                              : QStringLiteral("other");
        out[group] += it.value();
    }
    return out;
}

// Plain decoding of `pictures` pictures of the access units over `streams` decoders.
struct Channel
{
    QString id;
    QString name;
    QString devId;
};

struct Case
{
    const char *name;
    int tiles;
    int width;
    int height;
};

class Wall
{
public:
    Wall(QObject *page, QQuickWindow *window, const QList<Channel> &channels)
        : m_page(page), m_window(window), m_channels(channels)
    {
    }

    // Opens channel `c` into container `index`; returns its player.
    SLPlayer *open(int c, int index)
    {
        const Channel &ch = m_channels.at(c);
        const QJsonArray context{QJsonObject{{"isChan", 1}, {"isShare", 0}, {"shareState", 0}, {"isSubPlatform", 0},
                                             {"nodeName", ch.name}, {"parentID", ch.devId}, {"isSJCJ", 0}}};
        const QString contextText = QString::fromUtf8(QJsonDocument(context).toJson(QJsonDocument::Compact));
        const QString js = QStringLiteral("createPlayer(%1, %2, %3, %4, %2, false)")
                               .arg(quoted("_" + ch.id + "_bench"), quoted(ch.name), quoted(contextText))
                               .arg(index);
        eval(m_page, js);
        return player(index);
    }

    SLPlayer *player(int index)
    {
        QObject *view = eval(m_page, QStringLiteral("wall.viewAt(%1)").arg(index)).value<QObject *>();
        return view ? view->property("player").value<SLPlayer *>() : nullptr;
    }

    static QString quoted(const QString &s)
    {
        return QString::fromUtf8(QJsonDocument(QJsonArray{s}).toJson(QJsonDocument::Compact)).mid(1).chopped(1);
    }

private:
    QObject *m_page;
    QQuickWindow *m_window;
    QList<Channel> m_channels;
};

// Time from `t0` until the player's first picture is drawn; -1 on timeout.
double firstPictureMs(QQuickWindow *window, SLPlayer *player, const QElapsedTimer &t0, int timeoutMs)
{
    double at = -1;
    QEventLoop loop;
    auto check = [&] {
        if (at < 0 && player->shownPictures() > 0) {
            at = t0.nsecsElapsed() / 1e6;
            loop.quit();
        }
    };
    // The scene graph takes the picture while rendering; the check runs on this thread
    // right after each swap.
    auto c = QObject::connect(window, &QQuickWindow::frameSwapped, &loop, check, Qt::QueuedConnection);
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    check();
    if (at < 0)
        loop.exec();
    QObject::disconnect(c);
    return at;
}

struct Measure
{
    std::vector<double> frameMs;
    std::vector<double> lateMs;
    std::vector<double> tileFps;
    qint64 shown = 0;
    double cpuMs = 0;
    QMap<QString, double> threadMs;
    double seconds = 0;
};

Measure measure(QQuickWindow *window, const std::vector<SLPlayer *> &players, int ms)
{
    Measure m;
    std::vector<qint64> start;
    for (SLPlayer *p : players)
        start.push_back(p->shownPictures());
    const QMap<QString, double> threads0 = cpuByThread();
    const double cpu0 = cpuMs();
    QElapsedTimer wall;
    wall.start();
    {
        FrameProbe probe(window);
        runEventsFor(ms);
        m.frameMs = std::move(probe.frameMs);
        m.lateMs = std::move(probe.lateMs);
    }
    m.cpuMs = cpuMs() - cpu0;
    m.seconds = wall.nsecsElapsed() / 1e9;
    const QMap<QString, double> threads1 = cpuByThread();
    for (auto it = threads1.begin(); it != threads1.end(); ++it)
        m.threadMs[it.key()] = it.value() - threads0.value(it.key());
    for (size_t i = 0; i < players.size(); ++i) {
        const qint64 n = players[i]->shownPictures() - start[i];
        m.shown += n;
        m.tileFps.push_back(n / m.seconds);
    }
    return m;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    qInstallMessageHandler(bench::warningsOnly);
    const int seconds = argc > 1 ? std::max(2, atoi(argv[1])) : 8;
    const QString filter = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString();

    startNetworkCore();
    netsdk_log_set_sink([](int, const char *) {});
    registerQmlTypes();
    SimPeer sim({"--idle-limit", "900", "--devices", "80"});
    if (!sim.start()) {
        std::fprintf(stderr, "platform-sim did not start: %s\n", qPrintable(sim.error()));
        return 1;
    }

    QQmlApplicationEngine engine;
    QObject *root = loginClient(engine, sim.entryPort(), "admin", "admin123",
                                "app.store('autoView', 'false'); app.store('autoCache', 'false');"
                                "app.store('ifOpenAlarmDialog', 'false'); app.store('autoQuality', 'false');");
    if (!root)
        return 1;
    QObject *frame = root->property("page").value<QObject *>();
    auto *window = qobject_cast<QQuickWindow *>(frame);
    if (!window)
        return 1;
    window->resize(1600, 1000);
    QObject *tab = eval(frame, "openModule('preview')").value<QObject *>();
    if (!tab || !waitUntil([&] { return tab->property("page").value<QObject *>() != nullptr; }, 10000)) {
        std::fprintf(stderr, "the preview page did not open\n");
        return 1;
    }
    QObject *page = tab->property("page").value<QObject *>();

    // Online channels of the account, asked through the client's own session.
    QObject *helper = bench::createIn(frame, "import QtQuick 2.12\nQtObject { id: helper; property string answer: ''\n"
                            "  function fetch() { session.call('/sdk/v4/channel/list2', JSON.stringify({ keyword: '' }),"
                            " helper, function(ret, msg) { helper.answer = ret === 0 ? msg : 'failed' }) } }", "PreviewWallHelper.qml");
    if (!helper)
        return 1;
    QMetaObject::invokeMethod(helper, "fetch");
    if (!waitUntil([&] { return !helper->property("answer").toString().isEmpty(); }, 10000))
        return 1;
    QList<Channel> channels;
    const QJsonArray list = QJsonDocument::fromJson(helper->property("answer").toString().toUtf8())
                                .object()
                                .value("list")
                                .toArray();
    for (const QJsonValue &v : list) {
        const QJsonObject o = v.toObject();
        if (o.value("chan_state").toInt() == 1 && o.value("dev_state").toInt() == 1
            && o.value("is_sub_platform").toInt() == 0)
            channels.append({o.value("chan_id").toString(), o.value("chan_name").toString(), o.value("dev_id").toString()});
    }
    // 64 for the wall, 5 more for the single opens.
    if (channels.size() < 69) {
        std::fprintf(stderr, "only %lld online channels\n", static_cast<long long>(channels.size()));
        return 1;
    }
    Wall wall(page, window, channels);

    QString renderLoop = qEnvironmentVariable("QSG_RENDER_LOOP");
    const bool softwareGraph = window->rendererInterface()->graphicsApi() == QSGRendererInterface::Software;
    std::printf("preview wall: %d s per case, window %dx%d, scene graph %s, render loop %s\n", seconds, window->width(),
                window->height(), softwareGraph ? "software (pictures converted by the workers)" : "OpenGL",
                renderLoop.isEmpty() ? "default" : qPrintable(renderLoop));
    std::printf("%-10s | %8s %8s | %9s %9s %6s %9s %6s | %8s %8s | %8s %8s | %8s %8s\n", "case", "min fps", "med fps",
                "ms/pic", "plain ms", "ratio", "scaled ms", "ratio", "frame50", "frame99", "late50", "late99",
                "first50", "single50");
    const Case cases[] = {{"16xCIF", 16, 352, 288},
                          {"64xCIF", 64, 352, 288},
                          {"4x720p", 4, 1280, 720},
                          {"16x720p", 16, 1280, 720},
                          {"64x720p", 64, 1280, 720},
                          {"4x1080p", 4, 1920, 1080}};
    for (const Case &c : cases) {
        if (!filter.isEmpty() && !QString(c.name).contains(filter, Qt::CaseInsensitive))
            continue;
        const QString room = QStringLiteral("pattern_h264_%1x%2_25").arg(c.width).arg(c.height);
        const auto units = sim::encodedPattern(sim::StreamSpec::fromRoom(room));
        if (!units)
            return 1;
        for (int i = 0; i < 69; ++i)
            sim.control({{"cmd", "set_channel_config"}, {"chan_id", channels[i].id},
                         {"live_room", room + "_" + channels[i].id}});
        eval(page, "closeAll()");
        QThreadPool::globalInstance()->waitForDone(30000);
        eval(page, QStringLiteral("setLayout(%1)").arg(c.tiles));
        runEventsFor(500);

        // The burst that fills the wall, each open timed to its own first picture.
        std::vector<SLPlayer *> players;
        std::vector<QElapsedTimer> opened(size_t(c.tiles));
        for (int i = 0; i < c.tiles; ++i) {
            opened[size_t(i)].start();
            players.push_back(wall.open(i, i));
        }
        std::vector<double> burst;
        for (int i = 0; i < c.tiles; ++i) {
            const double ms = players[size_t(i)] ? firstPictureMs(window, players[size_t(i)], opened[size_t(i)], 20000) : -1;
            if (ms < 0)
                std::fprintf(stderr, "%s: tile %d showed no picture (status %d, presented %lld, window %d %d) %s\n", c.name, i,
                             players[size_t(i)] ? players[size_t(i)]->status() : -1,
                             players[size_t(i)] ? (long long)players[size_t(i)]->presentedPictures() : -1LL,
                             window->isVisible(), window->isExposed(),
                             qPrintable(eval(page, QStringLiteral("wall.viewAt(%1).statusText + ' ' + wall.viewAt(%1).player.source").arg(i)).toString()));
            else
                burst.push_back(ms);
        }
        runEventsFor(1000);
        // What a person sees of the full wall, read from the display (RUVO_WALL_SHOTS=folder).
        const QString shots = qEnvironmentVariable("RUVO_WALL_SHOTS");
        if (!shots.isEmpty()) {
            const QString file = QStringLiteral("%1/wall-%2-%3.png").arg(shots, c.name, softwareGraph ? "software" : "opengl");
            if (!window->screen()->grabWindow(0).save(file))
                std::fprintf(stderr, "could not save %s\n", qPrintable(file));
        }
        const Measure m = measure(window, players, seconds * 1000);

        // Single opens into the running wall: close a window, open another channel there.
        std::vector<double> single;
        for (int k = 0; k < 5; ++k) {
            const int index = (k * 7) % c.tiles;
            eval(page, QStringLiteral("closeWindow(%1)").arg(index));
            runEventsFor(300);
            QElapsedTimer t0;
            t0.start();
            SLPlayer *p = wall.open(64 + k, index);
            const double ms = p ? firstPictureMs(window, p, t0, 20000) : -1;
            if (ms >= 0)
                single.push_back(ms);
        }

        const double msPerPicture = m.cpuMs / qMax<qint64>(1, m.shown);
        const qint64 perStream = qMax<qint64>(units->size(), m.shown / c.tiles);
        const double plain = bench::plainDecode(*units, false, c.tiles, perStream).cpuPerPicture;
        // The reference with the conversion a view without OpenGL needs, at the tile's size.
        const qreal ratio = window->effectiveDevicePixelRatio();
        const QSize tile(qRound(eval(page, "wall.viewAt(0).width").toDouble() * ratio),
                         qRound(eval(page, "wall.viewAt(0).height").toDouble() * ratio));
        const double scaled = bench::plainDecodeScaled(*units, false, c.tiles, perStream, tile.expandedTo(QSize(2, 2))).cpuPerPicture;
        std::printf("%-10s | %8.1f %8.1f | %9.3f %9.3f %6.2f %9.3f %6.2f | %8.2f %8.2f | %8.2f %8.2f | %8.0f %8.0f\n", c.name,
                    percentile(m.tileFps, 0), percentile(m.tileFps, 0.5), msPerPicture, plain, msPerPicture / plain,
                    scaled, msPerPicture / scaled,
                    percentile(m.frameMs, 0.5), percentile(m.frameMs, 0.99), percentile(m.lateMs, 0.5),
                    percentile(m.lateMs, 0.99), percentile(burst, 0.5), percentile(single, 0.5));
        // Where the CPU went, per shown picture: decoding workers, the scene graph's render
        // thread with the software rasteriser's threads, the GUI thread, the rest.
        std::printf("%-10s   %.1f frames/s; CPU ms per picture:", "", m.frameMs.size() / m.seconds);
        for (auto it = m.threadMs.begin(); it != m.threadMs.end(); ++it)
            std::printf(" %s %.3f", qPrintable(it.key()), it.value() / qMax<qint64>(1, m.shown));
        // The selected window's player decodes first under overload.
        for (size_t i = 0; i < players.size() && i < m.tileFps.size(); ++i) {
            if (players[i] && players[i]->priority())
                std::printf("; selected tile %zu: %.1f pictures/s", i, m.tileFps[i]);
        }
        std::printf("\n");
        std::fflush(stdout);
    }

    // Automatic stream quality: 16 small tiles of channels streaming 720p, with the setting
    // off and on; the whole process's CPU per second of each.
    if (filter.isEmpty() || QStringLiteral("16x720p-auto").contains(filter, Qt::CaseInsensitive)) {
        auto run = [&](bool on) -> Measure {
            eval(page, "closeAll()");
            QThreadPool::globalInstance()->waitForDone(30000);
            for (int i = 0; i < 16; ++i)
                sim.control({{"cmd", "set_channel_config"}, {"chan_id", channels[i].id}, {"live_room", ""}, {"quality", 4}});
            eval(page, QStringLiteral("golbal.autoQuality = %1; setLayout(16)").arg(on ? "true" : "false"));
            runEventsFor(500);
            std::vector<SLPlayer *> players;
            for (int i = 0; i < 16; ++i)
                players.push_back(wall.open(i, i));
            const bool playing = waitUntil([&] {
                for (SLPlayer *p : players)
                    if (!p || p->status() != 3 || p->presentedPictures() == 0)
                        return false;
                return true;
            }, 30000);
            runEventsFor(1500);
            const Measure m = measure(window, players, seconds * 1000);
            const double decodeMs = m.threadMs.value("PlayVideo");
            std::printf("%-10s   auto quality %-3s: %dx%d pictures, %.1f median fps, CPU ms/s %.0f (decoding %.0f), "
                        "CPU ms/picture %.2f%s\n",
                        "16x720p", on ? "on" : "off", players[0] ? players[0]->getVideoWidth() : 0,
                        players[0] ? players[0]->getVideoHeight() : 0, percentile(m.tileFps, 0.5), m.cpuMs / m.seconds,
                        decodeMs / m.seconds, m.cpuMs / qMax<qint64>(1, m.shown), playing ? "" : " (not every tile played)");
            return m;
        };
        const Measure off = run(false);
        const Measure on = run(true);
        const auto perSecond = [](const Measure &m, double ms) { return ms / m.seconds; };
        std::printf("%-10s   auto quality on/off: CPU per second %.2f, decoding per second %.2f, CPU per picture %.2f\n",
                    "16x720p", perSecond(on, on.cpuMs) / perSecond(off, off.cpuMs),
                    perSecond(on, on.threadMs.value("PlayVideo")) / qMax(1e-9, perSecond(off, off.threadMs.value("PlayVideo"))),
                    (on.cpuMs / qMax<qint64>(1, on.shown)) / (off.cpuMs / qMax<qint64>(1, off.shown)));
        std::fflush(stdout);
    }
    eval(page, "closeAll()");
    QThreadPool::globalInstance()->waitForDone(30000);
    return 0;
}
