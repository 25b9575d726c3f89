#include "mediahost.h"

#include "framelink.h"
#include "simlog.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QJsonDocument>
#include <QTimer>
#include <QtEndian>
#include <cmath>

namespace sim {

namespace {

constexpr int kMediaLogin = 1014000;
constexpr int kVideoFrame = 1517000;
constexpr int kAudioFrame = 1517001;
constexpr int kRequestsKept = 200;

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
    if (Viewer *viewer = viewers_.take(link)) {
        simLog(QStringLiteral("media: %1 left room %2 after %3 frames").arg(link->id()).arg(viewer->room).arg(viewer->sent));
        delete viewer->timer;
        delete viewer;
    }
    link->deleteLater();
}

void MediaHost::handle(FrameLink *link, const Frame &frame)
{
    if (frame.type != 1)
        return;
    if (frame.msgId == kMediaLogin) {
        const QJsonObject login = QJsonDocument::fromJson(frame.body).object();
        const QString room = login.value("room_id").toString();
        const QString key = login.value("key").toString();
        if (room.isEmpty() || !validate || !validate(room, key)) {
            simLog("media: login refused for room " + room.left(64));
            link->sendResponse(frame, 0, json({{"ret", -3}, {"msg", "room refused"}}));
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
        viewers_.insert(link, viewer);
        link->sendResponse(frame, 0, json({{"ret", 0}, {"room_len", room.size()}}));
        simLog(QStringLiteral("media: %1 joined room %2 (%3)").arg(link->id()).arg(room.left(64), viewer->spec.name()));
        if (!room.startsWith("talk_"))
            startStream(viewer);
        return;
    }
    // Control requests: remembered for the tests, answered with success.
    QJsonObject seen{{"msg_id", frame.msgId}, {"body", QString::fromUtf8(frame.body)}};
    if (Viewer *viewer = viewers_.value(link))
        seen.insert("room", viewer->room);
    requests_.append(seen);
    while (requests_.size() > kRequestsKept)
        requests_.removeFirst();
    link->sendResponse(frame, 0, json({{"ret", 0}}));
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
        if (Viewer *v = viewers_.value(link))
            sendNext(v);
    });
    viewer->timer->start(1000 / viewer->spec.fps);
    sendNext(viewer);
}

void MediaHost::sendNext(Viewer *viewer)
{
    if (!viewer->link->isOpen())
        return;
    const AccessUnit &unit = viewer->units->at(viewer->next % viewer->units->size());
    const qint64 timestamp = viewer->firstTimestamp + viewer->sent * 1000 / viewer->spec.fps;
    viewer->link->sendMessage(kVideoFrame, videoMessage(timestamp, viewer->spec, unit));
    if (viewer->spec.audio)
        viewer->link->sendMessage(kAudioFrame, audioMessage(viewer->audioPhase));
    ++viewer->next;
    ++viewer->sent;
    ++framesSent_;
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
        rooms.append(QJsonObject{{"room", viewer->room}, {"sent", viewer->sent}, {"spec", viewer->spec.name()}});
    return {{"viewers", viewers_.size()}, {"frames_sent", framesSent_}, {"rooms", rooms}};
}

} // namespace sim
