// One TCP connection speaking the platform's frames: input is parsed with
// the shared codec, output is built with it.
#pragma once

#include "sl_frame.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QTcpSocket>
#include <functional>

namespace sim {

struct Frame {
    int type = 0;
    int kind = 0;
    qint32 msgId = 0;
    qint32 funcId = 0;
    qint64 seq = 0;
    qint64 sessionId = 0;
    qint32 result = 0;
    QByteArray body;
};

class FrameLink : public QObject
{
    Q_OBJECT
public:
    // Takes the socket over (re-parented).
    FrameLink(QTcpSocket *socket, int id, QObject *parent);
    ~FrameLink() override;

    int id() const { return id_; }
    QString peer() const;

    void sendResponse(const Frame &request, qint32 result, const QByteArray &body);
    void sendMessage(qint32 msgId, const QByteArray &body);
    void close();
    // Closes once what was written has left; `closed` follows the disconnection.
    void finish();
    bool isOpen() const;

    // Login state of a gateway connection.
    qint64 token = 0;
    QString account;

    std::function<void(FrameLink *, const Frame &)> onFrame;
    std::function<void(FrameLink *)> onActivity;

signals:
    void closed(sim::FrameLink *link);

private:
    void readInput();
    void write(const sl_frame &header, const QByteArray &body);

    QTcpSocket *socket_;
    int id_;
    sl::FrameReader reader_;
    bool closing_ = false;
};

} // namespace sim
