#include "mediahost.h"

#include "framelink.h"
#include "recordings.h"
#include "platform.h"
#include "simlog.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QTimer>
#include <QtEndian>
#include <cmath>

namespace sim {

namespace {

constexpr int kMediaLogin = 1014000;
constexpr int kVideoFrame = 1517000;
constexpr int kAudioFrame = 1517001;
constexpr int kPtzRequest = 1715002;
constexpr int kHourIndexRequest = 1715004;
constexpr int kPlayRequest = 1715005;
constexpr int kSpeedRequest = 1715006;
constexpr int kRequestsKept = 200;
// At most this many frames leave in one tick of a fast replay.
constexpr int kBurst = 64;

// A replay ticks at an eighth of its frame interval (2 to 5 ms of wall time), so each frame
// leaves within that of when it is due whatever the phase of the timer: replays started
// together stay together. Record downloads (above 8x) go out in bursts every 5 ms.
int replayTickMs(double frameMs, double factor)
{
    if (factor > 8)
        return 5;
    return qBound(2, int(frameMs / factor / 8), 5);
}

QByteArray json(const QJsonObject &o)
{
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

QByteArray videoMessage(qint64 timestamp, const StreamSpec &spec, const AccessUnit &unit)
{
    QByteArray body(15, '\0');
    qToBigEndian<quint64>(quint64(timestamp), body.data());
    body[9] = char(spec.hevc ? 1 : 0);
    body[10] = char(unit.key ? 1 : 0);
    qToBigEndian<quint16>(quint16(spec.width), body.data() + 11);
    qToBigEndian<quint16>(quint16(spec.height), body.data() + 13);
    return body + unit.data;
}

// 40 ms of a 440 Hz tone, 8 kHz 16-bit mono PCM (codec 2).
QByteArray audioMessage(int &phase)
{
    QByteArray body(7, '\0');
    body[0] = 2;
    qToBigEndian<quint16>(8000, body.data() + 1);
    body[3] = 16;
    body[4] = 1;
    qToBigEndian<quint16>(640, body.data() + 5);
    QByteArray pcm(640, '\0');
    for (int i = 0; i < 320; ++i, ++phase)
        qToLittleEndian<qint16>(qint16(3000 * std::sin(2 * M_PI * 440 * phase / 8000.0)), pcm.data() + 2 * i);
    return body + pcm;
}

} // namespace

struct MediaHost::Viewer
{
    FrameLink *link = nullptr;
    QString room;
    StreamSpec spec;
    std::shared_ptr<const QVector<AccessUnit>> units;
    int next = 0;
    qint64 firstTimestamp = 0;
    qint64 sent = 0;
    int audioPhase = 0;
    QTimer *timer = nullptr;
    // Playback: the recording's time of the next frame, the speed and the frame time
    // the wall clock has earned since the last tick.
    bool playback = false;
    bool playing = false;
    qint64 position = 0;
    double factor = 1.0;
    double budget = 0;
    bool firstFramePending = false;
    QElapsedTimer clock;
    // A channel's replay ends with its recorded span (ms since 1970, -1 never).
    qint64 endMs = -1;
};

MediaHost::MediaHost(QObject *parent) : QObject(parent)
{
    validate = [](const QString &room, const QString &key) { return key == testKey(room); };
    connect(&server_, &QTcpServer::newConnection, this, &MediaHost::accept);
}

MediaHost::~MediaHost()
{
    qDeleteAll(viewers_);
}

bool MediaHost::listen(quint16 port)
{
    return server_.listen(QHostAddress::LocalHost, port);
}

QString MediaHost::testKey(const QString &room)
{
    return QString::fromLatin1(QCryptographicHash::hash("ruvo-media:" + room.toUtf8(), QCryptographicHash::Sha1).toHex().left(16));
}

void MediaHost::accept()
{
    while (QTcpSocket *socket = server_.nextPendingConnection()) {
        auto *link = new FrameLink(socket, nextId_++, this);
        link->onFrame = [this](FrameLink *l, const Frame &f) { handle(l, f); };
        link->onActivity = [this](FrameLink *) {
            if (onActivity)
                onActivity();
        };
        connect(link, &FrameLink::closed, this, [this](FrameLink *l) { drop(l); });
    }
}

void MediaHost::drop(FrameLink *link)
{
    talk_.leave(link);
    if (Viewer *viewer = viewers_.take(link)) {
        simLog(QStringLiteral("media: %1 left room %2 after %3 frames").arg(link->id()).arg(viewer->room).arg(viewer->sent));
        delete viewer->timer;
        delete viewer;
    }
    link->deleteLater();
}

void MediaHost::handle(FrameLink *link, const Frame &frame)
{
    if (frame.type == 0) { // one-way messages: a talker's audio
        talk_.receive(link, frame);
        return;
    }
    if (frame.type != 1)
        return;
    if (frame.msgId == kMediaLogin) {
        const QJsonObject login = QJsonDocument::fromJson(frame.body).object();
        const QString room = login.value("room_id").toString();
        const QString key = login.value("key").toString();
        if (const int refused = takeRefusal(room, kMediaLogin)) {
            simLog(QStringLiteral("media: login to room %1 refused with %2").arg(room.left(64)).arg(refused));
            link->sendResponse(frame, 0, json({{"errorNo", refused}}));
            return;
        }
        if (room.isEmpty() || !validate || !validate(room, key)) {
            simLog("media: login refused for room " + room.left(64));
            link->sendResponse(frame, 0, json({{"ret", -3}, {"msg", "room refused"}}));
            return;
        }
        if (TalkRooms::isTalkRoom(room) && !talk_.join(link, room)) {
            simLog("media: talk room busy " + room.left(64));
            link->sendResponse(frame, 0, json({{"errorNo", -12}}));
            return;
        }
        if (viewers_.contains(link)) {
            link->sendResponse(frame, 0, json({{"ret", 0}}));
            return;
        }
        auto *viewer = new Viewer;
        viewer->link = link;
        viewer->room = room;
        viewer->spec = StreamSpec::fromRoom(room);
        viewer->playback = room.startsWith("rec_");
        viewers_.insert(link, viewer);
        link->sendResponse(frame, 0, json({{"ret", 0}, {"room_len", room.size()}}));
        simLog(QStringLiteral("media: %1 joined room %2 (%3)").arg(link->id()).arg(room.left(64), viewer->spec.name()));
        if (!room.startsWith("talk_"))
            startStream(viewer);
        return;
    }
    // Control requests: remembered for the tests, then acted on.
    QJsonObject seen{{"msg_id", frame.msgId}, {"body", QString::fromUtf8(frame.body)}};
    Viewer *viewer = viewers_.value(link);
    if (viewer)
        seen.insert("room", viewer->room);
    requests_.append(seen);
    while (requests_.size() > kRequestsKept)
        requests_.removeFirst();
    QByteArray answer = json({{"ret", 0}});
    const int result = control(viewer, frame, &answer);
    // A refusal has no body, so the client takes the frame's result as the request's.
    link->sendResponse(frame, result, result == 0 ? answer : QByteArray());
    // A replay's first frame follows the answer to its play request, as a device sends it.
    if (viewer && viewer->firstFramePending) {
        viewer->firstFramePending = false;
        tick(viewer);
    }
}

int MediaHost::takeRefusal(const QString &room, int msgId)
{
    auto found = refusals_.find(room);
    if (found == refusals_.end() || !found->contains(msgId))
        return 0;
    const int result = found->take(msgId);
    if (found->isEmpty())
        refusals_.erase(found);
    return result;
}

int MediaHost::control(Viewer *viewer, const Frame &frame, QByteArray *answer)
{
    if (!viewer)
        return -4; // not logged in to a room
    if (const int refused = takeRefusal(viewer->room, frame.msgId))
        return refused;
    const QJsonObject body = QJsonDocument::fromJson(frame.body).object();
    switch (frame.msgId) {
    case kPlayRequest: {
        if (body.value("play").toInt(-1) == 0) {
            viewer->playing = false;
            if (viewer->playback && viewer->timer)
                viewer->timer->stop();
            return 0;
        }
        const QDate date(body.value("year").toInt(), body.value("month").toInt(), body.value("day").toInt());
        const QTime time(body.value("hour").toInt(-1), body.value("min").toInt(-1), body.value("sec").toInt(-1));
        if (body.value("play").toInt(-1) != 1 || !date.isValid() || !time.isValid())
            return -1;
        // A channel's recording is replayed by a device that keeps UTC time, as the client
        // expects when it reads the recording index in UTC; pattern replays take local time.
        const bool utcClock = !viewer->room.startsWith("rec_pattern_");
        if (!viewer->playback)
            return 0;
        qint64 position = QDateTime(date, time, utcClock ? Qt::UTC : Qt::LocalTime).toMSecsSinceEpoch();
        viewer->endMs = -1;
        // A channel replays only what it recorded: from the next recorded second on that
        // day, until the end of its span.
        if (utcClock && !replaySpan(viewer->room.mid(4), position, QDateTime::currentSecsSinceEpoch(), &position,
                                    &viewer->endMs))
            return -1;
        play(viewer, position);
        return 0;
    }
    case kSpeedRequest: {
        const double factor = speedFactor(body.value("speed").toInt(-1));
        if (factor <= 0)
            return -1;
        viewer->factor = factor;
        if (viewer->playback && viewer->playing && viewer->timer) {
            const double frameMs = 1000.0 / viewer->spec.fps;
            viewer->timer->start(replayTickMs(frameMs, factor));
        }
        return 0;
    }
    case kHourIndexRequest: {
        const QDate day(body.value("year").toInt(), body.value("month").toInt(), body.value("day").toInt());
        if (!day.isValid())
            return -1;
        *answer = hourIndexBody(recordingSpans(body.value("subDevId").toString(), day,
                                               QDateTime::currentSecsSinceEpoch()));
        return 0;
    }
    case kPtzRequest: {
        // Preset points: 17 sets one, 18 goes to one that is set, 19 deletes one.
        const int action = body.value("action").toInt(-1);
        const QString point = QString::number(body.value("prepoint").toInt());
        QJsonObject &presets = presets_[viewer->room];
        if (action == 17)
            presets.insert(point, true);
        else if (action == 19)
            presets.remove(point);
        else if (action == 18 && !presets.contains(point))
            return -1;
        else if (action < 0 || action > 19)
            return -1;
        return 0;
    }
    default:
        return 0;
    }
}

double MediaHost::speedFactor(int code)
{
    switch (code) {
    case 0: return 1;
    case 1: return 32; // record downloads: as fast as the device sends
    case 2: return 2;
    case 4: return 4;
    case 5: return 8;
    case 11: return 0.5;
    case 12: return 0.25;
    case 13: return 0.125;
    default: return 0;
    }
}

QVector<MediaHost::Span> MediaHost::recordingSpans(const QString &channel, const QDate &day, qint64 now)
{
    QVector<Span> spans;
    for (const auto &span : recordedSpans(channel, day, now))
        spans.append(Span{span.first, span.second});
    return spans;
}

QByteArray MediaHost::hourIndexBody(const QVector<Span> &spans)
{
    constexpr int kRecord = 16; // two bytes past the fields the client reads
    QByteArray body(4 + kRecord * spans.size(), '\0');
    qToBigEndian<quint16>(kRecord, body.data() + 2);
    char *r = body.data() + 4;
    for (const Span &span : spans) {
        int offset = 0;
        for (const QDateTime &t : {span.start, span.end}) {
            qToBigEndian<quint16>(quint16(t.date().year()), r + offset);
            r[offset + 2] = char(t.date().month());
            r[offset + 3] = char(t.date().day());
            r[offset + 4] = char(t.time().hour());
            r[offset + 5] = char(t.time().minute());
            r[offset + 6] = char(t.time().second());
            offset += 7;
        }
        r += kRecord;
    }
    return body;
}

void MediaHost::play(Viewer *viewer, qint64 positionMs)
{
    if (!viewer->units)
        return;
    viewer->position = positionMs;
    viewer->next = 0; // the loop starts with its key frame
    viewer->playing = true;
    viewer->budget = 0;
    viewer->clock.restart();
    const double frameMs = 1000.0 / viewer->spec.fps;
    viewer->timer->start(replayTickMs(frameMs, viewer->factor));
    viewer->budget = frameMs; // the first frame leaves at once, after the answer
    viewer->firstFramePending = true;
}

void MediaHost::tick(Viewer *viewer)
{
    if (!viewer->link->isOpen() || !viewer->playing)
        return;
    const double frameMs = 1000.0 / viewer->spec.fps;
    viewer->budget += double(viewer->clock.nsecsElapsed()) / 1e6 * viewer->factor;
    viewer->clock.restart();
    for (int sent = 0; viewer->budget >= frameMs && sent < kBurst; ++sent) {
        if (viewer->endMs >= 0 && viewer->position > viewer->endMs) {
            // The end of the recorded span ends the replay: the device closes the
            // connection once the last frame is out.
            simLog(QStringLiteral("media: replay of %1 ended at the end of its span").arg(viewer->room));
            viewer->playing = false;
            viewer->timer->stop();
            FrameLink *link = viewer->link;
            QTimer::singleShot(0, link, [link] { link->finish(); });
            return;
        }
        const AccessUnit &unit = viewer->units->at(viewer->next % viewer->units->size());
        viewer->link->sendMessage(kVideoFrame, videoMessage(viewer->position, viewer->spec, unit));
        if (viewer->spec.audio && viewer->factor == 1.0)
            viewer->link->sendMessage(kAudioFrame, audioMessage(viewer->audioPhase));
        viewer->position += qint64(frameMs);
        viewer->budget -= frameMs;
        ++viewer->next;
        ++viewer->sent;
        ++framesSent_;
    }
    // A replay that cannot keep up does not pile up debt.
    viewer->budget = std::min(viewer->budget, frameMs * kBurst);
}

void MediaHost::startStream(Viewer *viewer)
{
    QString error;
    viewer->units = encodedPattern(viewer->spec, &error);
    if (!viewer->units) {
        simLog("media: cannot encode " + viewer->spec.name() + ": " + error);
        return;
    }
    viewer->firstTimestamp = QDateTime::currentMSecsSinceEpoch();
    viewer->timer = new QTimer(this);
    viewer->timer->setTimerType(Qt::PreciseTimer);
    FrameLink *link = viewer->link;
    connect(viewer->timer, &QTimer::timeout, this, [this, link] {
        Viewer *v = viewers_.value(link);
        if (v && v->playback)
            tick(v);
        else if (v)
            sendNext(v);
    });
    // A replay waits for its play request.
    if (viewer->playback)
        return;
    viewer->timer->start(1000 / viewer->spec.fps);
    sendNext(viewer);
}

void MediaHost::sendNext(Viewer *viewer)
{
    if (!viewer->link->isOpen())
        return;
    // A live picture with a clock takes the current minute's loop at the start of a loop
    // (a key frame), so the time it shows moves on.
    if (viewer->spec.clock && viewer->next > 0 && viewer->next % viewer->units->size() == 0) {
        if (auto current = encodedPattern(viewer->spec)) {
            viewer->units = current;
            viewer->next = 0;
        }
    }
    const AccessUnit &unit = viewer->units->at(viewer->next % viewer->units->size());
    const qint64 timestamp = viewer->firstTimestamp + viewer->sent * 1000 / viewer->spec.fps;
    viewer->link->sendMessage(kVideoFrame, videoMessage(timestamp, viewer->spec, unit));
    if (viewer->spec.audio)
        viewer->link->sendMessage(kAudioFrame, audioMessage(viewer->audioPhase));
    ++viewer->next;
    ++viewer->sent;
    ++framesSent_;
}

void MediaHost::refuseNext(const QString &room, int msgId, int result)
{
    refusals_[room].insert(msgId, result);
}

int MediaHost::closeRoom(const QString &room)
{
    int closed = 0;
    for (Viewer *viewer : viewers_.values()) {
        if (viewer->room == room && viewer->link->isOpen()) {
            viewer->link->close();
            ++closed;
        }
    }
    return closed;
}

int MediaHost::push(const QString &room, int msgId, const QByteArray &body)
{
    int reached = 0;
    for (Viewer *viewer : qAsConst(viewers_)) {
        if (viewer->room == room && viewer->link->isOpen()) {
            viewer->link->sendMessage(msgId, body);
            ++reached;
        }
    }
    return reached;
}

QJsonObject MediaHost::stats() const
{
    QJsonArray rooms;
    for (const Viewer *viewer : viewers_)
        rooms.append(QJsonObject{{"room", viewer->room}, {"sent", viewer->sent}, {"spec", viewer->spec.name()},
                                 {"playing", viewer->playing}, {"speed", viewer->factor}, {"position", viewer->position}});
    QJsonObject presets;
    for (auto it = presets_.begin(); it != presets_.end(); ++it)
        presets.insert(it.key(), QJsonArray::fromStringList(it.value().keys()));
    return {{"viewers", viewers_.size()}, {"frames_sent", framesSent_}, {"rooms", rooms}, {"presets", presets}};
}

} // namespace sim
