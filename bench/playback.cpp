// Playback against platform-sim, with references measured in the same run:
//
//  - seek latency: from SLPlayer::setPos to the player's report of the first picture of
//    the new position (median of 20 seeks), against the same seek on a bare connection
//    (frame codec over a plain socket, the first access unit of the new position decoded
//    with plain libavcodec);
//  - nine windows replaying at 1x and 8x: pictures shown per second per window (lowest and
//    median) against what the simulator sent each window in the same seconds, and the
//    CPU per picture against plain libavcodec decoding of the same access units.
//
//   bench_playback [seconds per wall run, default 4]
#include "measure.h"
#include "benchmedia.h"
#include "cdecodeh264.h"
#include "media/patternencoder.h"
#include "mediaframes.h"
#include "networkstart.h"
#include "netsdk.h"
#include "simpeer.h"
#include "sl_frame.h"
#include "slapplication.h"
#include "slplayer.h"

#include <QAbstractVideoSurface>
#include <QDateTime>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QHostAddress>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QTimer>
#include <QtEndian>
#include <algorithm>
#include <cstdio>
#include <memory>
#include <sys/resource.h>
#include <vector>

namespace {

using bench::CountingSurface;
using bench::cpuMs;
using bench::runEventsFor;

double median(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// Runs the event loop until `done` holds or the time is up; whether it holds.
template <typename F> bool runUntil(F done, int timeoutMs)
{
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > timeoutMs)
            return false;
        QEventLoop loop;
        QTimer::singleShot(1, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return true;
}

// Seconds since 1970 of a local time some days back, where every seek of a run lands.
qint64 seekBase()
{
    const QDate day = QDate::currentDate().addDays(-2);
    return QDateTime(day, QTime(8, 0), Qt::LocalTime).toSecsSinceEpoch();
}

// ------------------------------------------------------------ the player's seek

std::vector<double> playerSeeks(SimPeer &sim, const QString &room, int seeks)
{
    SLPlayer player;
    CountingSurface surface;
    player.setVideoSurface(&surface);
    qint64 wanted = -1;
    QElapsedTimer clock;
    double latency = -1;
    QObject::connect(&player, &SLPlayer::playTime, [&](qint64 ts) {
        if (wanted >= 0 && latency < 0 && ts >= wanted && ts <= wanted + 2)
            latency = clock.nsecsElapsed() / 1e6;
    });
    player.setSource(sim.viewContext("playback", room));
    player.start();
    std::vector<double> out;
    if (!runUntil([&] { return player.status() >= 2; }, 10000)) {
        std::fprintf(stderr, "player: no media login to %s\n", qPrintable(room));
        return out;
    }
    const qint64 base = seekBase();
    for (int i = -2; i < seeks; ++i) { // two seeks to warm up
        wanted = base + (i + 2) * 613;
        latency = -1;
        clock.start();
        player.setPos(wanted);
        if (!runUntil([&] { return latency >= 0; }, 10000)) {
            std::fprintf(stderr, "player: no picture of the position %lld\n", static_cast<long long>(wanted));
            return {};
        }
        if (i >= 0)
            out.push_back(latency);
        // Let the replay run a little, as an operator's seeks are apart.
        runEventsFor(150);
    }
    player.stop();
    return out;
}

// ------------------------------------------------------------ the bare connection

// A media connection without the client: frames built and parsed with the frame codec
// on a blocking socket, video decoded with plain libavcodec.
class BareMedia
{
public:
    bool open(quint16 port, const QString &room, const QString &key)
    {
        socket_.connectToHost(QHostAddress::LocalHost, port);
        if (!socket_.waitForConnected(5000))
            return false;
        send(mediaframes::MediaLogin, mediaframes::mediaLoginBody(room.toUtf8(), key.toUtf8()));
        sl_frame *answer = waitFor([](const sl_frame *f) { return f->type == SL_FRAME_RESPONSE; });
        if (!answer)
            return false;
        sl_frame_release(answer);
        return decoder_.init(0) == 0;
    }

    // A play request at a local time; milliseconds until the first picture of it is decoded.
    double seek(qint64 seconds)
    {
        QElapsedTimer clock;
        clock.start();
        send(mediaframes::PlayRequest,
             mediaframes::playFromBody(QDateTime::fromSecsSinceEpoch(seconds, Qt::LocalTime)));
        const qint64 wantedMs = seconds * 1000;
        for (;;) {
            sl_frame *f = waitFor([](const sl_frame *f) {
                return f->type == SL_FRAME_MESSAGE && f->msg_id == mediaframes::VideoFrame && f->body_len > 15;
            });
            if (!f)
                return -1;
            const qint64 ts = qint64(qFromBigEndian<quint64>(f->body));
            const bool current = ts >= wantedMs && ts < wantedMs + 2000;
            const bool decoded = decoder_.decode(f->body + 15, int(f->body_len - 15)) == 0;
            if (decoded) {
                picture_.resize(CDecodeH264::pictureBytes(decoder_.width(), decoder_.height()));
                decoder_.copyPicture(picture_.data());
            }
            sl_frame_release(f);
            if (current && decoded)
                return clock.nsecsElapsed() / 1e6;
        }
    }

    void pause() { send(mediaframes::PlayRequest, mediaframes::pauseBody()); }

    // Reads and drops what arrived, for a while.
    void drain(int ms)
    {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < ms) {
            if (socket_.waitForReadyRead(10))
                socket_.readAll();
        }
        reader_.clear();
    }

private:
    void send(int msgId, const QByteArray &body)
    {
        sl_frame f{};
        f.type = SL_FRAME_REQUEST;
        f.msg_id = msgId;
        f.seq = ++seq_;
        f.session_id = sl_frame_session_id(0, msgId);
        f.service = sl_frame_service(msgId);
        std::vector<unsigned char> out(SL_HDR_MAX + size_t(body.size()));
        const size_t n = sl_frame_build(&f, body.constData(), size_t(body.size()), out.data(), out.size());
        socket_.write(reinterpret_cast<const char *>(out.data()), qint64(n));
        socket_.flush();
    }

    template <typename F> sl_frame *waitFor(F match)
    {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < 10000) {
            while (sl_frame *f = reader_.next()) {
                if (match(f))
                    return f;
                sl_frame_release(f);
            }
            if (!socket_.waitForReadyRead(1000))
                continue;
            const QByteArray data = socket_.readAll();
            reader_.append(data.constData(), size_t(data.size()));
        }
        return nullptr;
    }

    QTcpSocket socket_;
    sl::FrameReader reader_;
    CDecodeH264 decoder_;
    std::vector<uint8_t> picture_;
    qint64 seq_ = 0;
};

std::vector<double> bareSeeks(SimPeer &sim, const QString &room, int seeks)
{
    BareMedia media;
    const QString key = sim.control({{"cmd", "media_key"}, {"room", room}}).value("key").toString();
    if (!media.open(sim.mediaPort(), room, key)) {
        std::fprintf(stderr, "bare: no media login to %s\n", qPrintable(room));
        return {};
    }
    std::vector<double> out;
    const qint64 base = seekBase();
    for (int i = -2; i < seeks; ++i) {
        // A fresh decoder state is not needed: every seek starts with a key frame.
        const double ms = media.seek(base + (i + 2) * 613);
        if (ms < 0) {
            std::fprintf(stderr, "bare: no picture of the position\n");
            return {};
        }
        if (i >= 0)
            out.push_back(ms);
        media.drain(150);
    }
    media.pause();
    return out;
}

// ------------------------------------------------------------ nine windows

struct WallResult
{
    double minShown = 0, medianShown = 0;   // pictures per second per window
    double medianSent = 0;                  // frames per second the simulator sent a window
    double cpuPerPicture = 0;               // ms
};

QJsonObject roomStats(SimPeer &sim)
{
    QJsonObject byRoom;
    for (const QJsonValue &v : sim.control({{"cmd", "media_stats"}}).value("rooms").toArray())
        byRoom.insert(v.toObject().value("room").toString(), v.toObject());
    return byRoom;
}

WallResult wall(SimPeer &sim, const QString &pattern, int speedCode, int windows, int seconds)
{
    std::vector<std::unique_ptr<SLPlayer>> players;
    std::vector<std::unique_ptr<CountingSurface>> surfaces;
    QStringList rooms;
    const qint64 base = seekBase();
    for (int i = 0; i < windows; ++i) {
        rooms << QStringLiteral("rec_%1_w%2").arg(pattern).arg(i + 1);
        players.push_back(std::make_unique<SLPlayer>());
        surfaces.push_back(std::make_unique<CountingSurface>());
        players.back()->setVideoSurface(surfaces.back().get());
        players.back()->setSource(sim.viewContext("playback", rooms.last()));
        players.back()->start();
    }
    WallResult r;
    if (!runUntil([&] {
            return std::all_of(players.begin(), players.end(), [](const auto &p) { return p->status() >= 2; });
        }, 15000)) {
        std::fprintf(stderr, "wall: not every window joined\n");
        return r;
    }
    for (int i = 0; i < windows; ++i) {
        players[size_t(i)]->setPos(base + i * 3600);
        players[size_t(i)]->setCtrlReplaySpeed(speedCode);
    }
    runEventsFor(1500); // past the first key frame and the speed change
    std::vector<qint64> shown0;
    for (const auto &s : surfaces)
        shown0.push_back(s->count);
    const QJsonObject sent0 = roomStats(sim);
    const double cpu0 = cpuMs();
    QElapsedTimer wallClock;
    wallClock.start();
    runEventsFor(seconds * 1000);
    const double cpu = cpuMs() - cpu0;
    const double elapsed = wallClock.elapsed() / 1000.0;
    const QJsonObject sent1 = roomStats(sim);
    std::vector<double> shown, sent;
    qint64 total = 0;
    for (int i = 0; i < windows; ++i) {
        const qint64 n = surfaces[size_t(i)]->count - shown0[size_t(i)];
        total += n;
        shown.push_back(n / elapsed);
        const QString room = rooms.at(i);
        sent.push_back((sent1.value(room).toObject().value("sent").toDouble()
                        - sent0.value(room).toObject().value("sent").toDouble()) / elapsed);
    }
    for (auto &p : players)
        p->stop();
    players.clear();
    QThreadPool::globalInstance()->waitForDone(30000);
    r.minShown = *std::min_element(shown.begin(), shown.end());
    r.medianShown = median(shown);
    r.medianSent = median(sent);
    r.cpuPerPicture = cpu / double(std::max<qint64>(1, total));
    return r;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    qInstallMessageHandler(bench::warningsOnly);
    const int seconds = argc > 1 ? qMax(1, atoi(argv[1])) : 4;
    startNetworkCore();
    netsdk_log_set_sink([](int, const char *) {});
    QTemporaryDir dir;
    SLApplication services(dir.path(), nullptr);
    SimPeer sim;
    if (!sim.start()) {
        std::fprintf(stderr, "platform-sim: %s\n", qPrintable(sim.error()));
        return 1;
    }
    const struct { const char *name; const char *pattern; } sizes[] = {
        {"CIF", "pattern_h264_352x288_25"}, {"720p", "pattern_h264_1280x720_25"}};

    std::printf("seek: setPos to the first picture of the new position, median of 20 (ms)\n");
    std::printf("%-6s | %9s %9s | %9s %9s | %6s\n", "size", "player", "p90", "bare", "p90", "ratio");
    for (const auto &size : sizes) {
        const QString pattern = QString::fromLatin1(size.pattern);
        std::vector<double> player = playerSeeks(sim, "rec_" + pattern + "_seek", 20);
        std::vector<double> bare = bareSeeks(sim, "rec_" + pattern + "_bare", 20);
        if (player.empty() || bare.empty())
            return 1;
        auto p90 = [](std::vector<double> v) {
            std::sort(v.begin(), v.end());
            return v[size_t(v.size() * 9 / 10)];
        };
        std::printf("%-6s | %9.2f %9.2f | %9.2f %9.2f | %6.2f\n", size.name, median(player), p90(player), median(bare),
                    p90(bare), median(player) / median(bare));
        std::fflush(stdout);
    }

    std::printf("\nnine windows: pictures per second per window, shown by the player and sent by the simulator\n");
    std::printf("%-6s %5s | %8s %8s | %8s | %6s | %8s %8s %6s\n", "size", "speed", "min", "median", "sent", "shown",
                "ms/pic", "plain", "ratio");
    for (const auto &size : sizes) {
        const QString pattern = QString::fromLatin1(size.pattern);
        const auto units = sim::encodedPattern(sim::StreamSpec::fromRoom(pattern));
        if (!units)
            return 1;
        for (const auto &speed : {std::make_pair(0, "1x"), std::make_pair(5, "8x")}) {
            const WallResult r = wall(sim, pattern, speed.first, 9, seconds);
            const double plain = bench::plainDecode(*units, false, 9, 50).cpuPerPicture;
            std::printf("%-6s %5s | %8.1f %8.1f | %8.1f | %5.0f%% | %8.3f %8.3f %6.2f\n", size.name, speed.second,
                        r.minShown, r.medianShown, r.medianSent, r.medianSent > 0 ? 100 * r.medianShown / r.medianSent : 0,
                        r.cpuPerPicture, plain, plain > 0 ? r.cpuPerPicture / plain : 0);
            std::fflush(stdout);
        }
    }
    return 0;
}
