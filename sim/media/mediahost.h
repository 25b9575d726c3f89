// The simulator's media host: media login to a room, then the room's stream pushed as
// video (and audio) messages; control requests are answered and remembered.
// Playback rooms ("rec_<channel>", "rec_pattern_...") send nothing until a play request
// names a position; they honour pause and the replay speed codes and answer the hour
// index from the channel's recording spans. A channel's replay runs inside its recorded
// spans and ends with the span: the host closes the connection after its last frame.
#pragma once

#include "patternencoder.h"
#include "talkroom.h"

#include <QDateTime>
#include <QHash>
#include <QVector>
#include <QJsonArray>
#include <QJsonObject>
#include <QObject>
#include <QTcpServer>
#include <functional>
#include <memory>

namespace sim {

class FrameLink;
struct Frame;

class MediaHost : public QObject
{
    Q_OBJECT
public:
    explicit MediaHost(QObject *parent = nullptr);
    ~MediaHost() override;

    bool listen(quint16 port);
    quint16 port() const { return server_.serverPort(); }
    QString errorString() const { return server_.errorString(); }

    // Whether a room and key were handed out; by default only test keys pass.
    std::function<bool(const QString &room, const QString &key)> validate;
    std::function<void()> onActivity;
    // The key a test may use for any room it makes up.
    static QString testKey(const QString &room);

    // Sends one raw message to every viewer of the room; the number of viewers reached.
    int push(const QString &room, int msgId, const QByteArray &body);
    // Refuses the room's next request with this id (the media login with "errorNo",
    // control requests with the frame's result).
    void refuseNext(const QString &room, int msgId, int result);
    // Closes the connections of the room's viewers; how many were closed.
    int closeRoom(const QString &room);
    QJsonObject stats() const;
    QJsonArray controlRequests() const { return requests_; }
    TalkRooms &talkRooms() { return talk_; }

    // A day's recording spans of a channel as local times, cut at `now` (seconds).
    struct Span
    {
        QDateTime start;
        QDateTime end;
    };
    static QVector<Span> recordingSpans(const QString &channel, const QDate &day, qint64 now);
    // The binary hour index answer: 2 bytes not used, record length 16, records.
    static QByteArray hourIndexBody(const QVector<Span> &spans);
    // Replay speed of a speed code; 0 for codes the host does not know.
    static double speedFactor(int code);

private:
    struct Viewer;
    void accept();
    void handle(FrameLink *link, const Frame &frame);
    void startStream(Viewer *viewer);
    void sendNext(Viewer *viewer);
    void drop(FrameLink *link);
    // Acts on a control request; its result code (0 done) and the answer body.
    int control(Viewer *viewer, const Frame &frame, QByteArray *answer);
    void play(Viewer *viewer, qint64 positionMs);
    void tick(Viewer *viewer);
    int takeRefusal(const QString &room, int msgId);

    QTcpServer server_;
    QHash<FrameLink *, Viewer *> viewers_;
    QJsonArray requests_;
    QHash<QString, QHash<int, int>> refusals_; // room -> message id -> result
    QHash<QString, QJsonObject> presets_;     // room -> preset point -> set
    TalkRooms talk_;
    int nextId_ = 1;
    qint64 framesSent_ = 0;
};

} // namespace sim
