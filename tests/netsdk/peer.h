// A platform peer for the tests: a TCP server on 127.0.0.1 that parses the
// frames it receives with the codec and answers as each test tells it.
#pragma once

#include "sl_frame.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QTcpServer>
#include <QTcpSocket>
#include <functional>
#include <memory>

struct PeerFrame {
    int type = 0;
    int kind = 0;
    int msgId = 0;
    int funcId = 0;
    qint64 seq = 0;
    qint64 sessionId = 0;
    qint64 service = 0;
    int result = 0;
    QByteArray body;
};

QByteArray buildFrame(int type, int kind, int msgId, int funcId, qint64 seq, qint64 sessionId,
                      qint64 service, int result, const QByteArray &body, int encrypted = 0);
inline QByteArray messageFrame(int msgId, const QByteArray &body, int kind = 1)
{
    return buildFrame(SL_FRAME_MESSAGE, kind, msgId, 0, 0, msgId / 100000, (msgId / 1000) % 100, 0, body);
}
inline QByteArray responseFrame(qint64 seq, int result, const QByteArray &body)
{
    return buildFrame(SL_FRAME_RESPONSE, 0, 0, 0, seq, 0, 0, result, body);
}

class Peer : public QObject
{
    Q_OBJECT
public:
    Peer();
    quint16 port() const { return server_.serverPort(); }

    struct Client {
        QTcpSocket *socket = nullptr;
        sl::FrameReader reader;
        QList<PeerFrame> frames;
        bool closed = false;
    };
    QList<std::shared_ptr<Client>> clients;
    // Called for each frame as it arrives (client index, frame).
    std::function<void(int, const PeerFrame &)> onFrame;

    int clientCount() const { return clients.size(); }
    Client &client(int i) { return *clients[i]; }
    void send(int i, const QByteArray &bytes);
    void closeClient(int i);
    void stopListening() { server_.close(); }

private:
    QTcpServer server_;
};
