// The simulator's media host: media login to a room, then the room's stream pushed as
// video (and audio) messages; control requests are answered and remembered.
#pragma once

#include "patternencoder.h"

#include <QHash>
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
    QJsonObject stats() const;
    QJsonArray controlRequests() const { return requests_; }

private:
    struct Viewer;
    void accept();
    void handle(FrameLink *link, const Frame &frame);
    void startStream(Viewer *viewer);
    void sendNext(Viewer *viewer);
    void drop(FrameLink *link);

    QTcpServer server_;
    QHash<FrameLink *, Viewer *> viewers_;
    QJsonArray requests_;
    int nextId_ = 1;
    qint64 framesSent_ = 0;
};

} // namespace sim
