// Hand-written frame bytes for the simulator tests, written from the frame
// layout tables without the client's codec, so that a fault shared by the
// codec and the simulator cannot hide.
#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QTcpSocket>

QByteArray be32(quint32 v);
QByteArray be64(quint64 v);
quint32 readBe32(const QByteArray &b, int off);
quint64 readBe64(const QByteArray &b, int off);

// Request frame (type 1, header 47): marker, version 2, header length,
// total length, type, kind, message id, function id, sequence, encrypted 0,
// session id, service, body length, body.
QByteArray requestFrame(qint32 msgId, qint32 funcId, qint64 seq, qint64 sessionId, const QByteArray &body, int kind = 1);
// Message frame (type 0, header 35).
QByteArray messageFrame(qint32 msgId, qint64 sessionId, const QByteArray &body, int kind = 0);

// Path hash of the platform calls, written out again for the tests.
qint32 hashPath(const QByteArray &path);

struct RawFrame {
    QByteArray bytes;  // the whole frame as received
    int headerLength = 0;
    int type = -1;
    QByteArray body;
};

// A blocking client connection for tests (the simulator runs in its own process).
class Wire
{
public:
    bool open(quint16 port, int timeoutMs = 5000);
    void send(const QByteArray &bytes);
    // Reads one whole frame by the header fields. False on time-out or close.
    bool read(RawFrame &out, int timeoutMs = 10000);
    // Waits until the peer closes the connection.
    bool waitClosed(int timeoutMs = 10000);
    bool isOpen() const { return sock_.state() == QAbstractSocket::ConnectedState; }

    // Request on this connection; the sequence counts up; returns the parsed
    // reply body, an empty object on failure (and sets lastResult).
    QJsonObject call(qint32 msgId, const QByteArray &path, const QJsonObject &req);
    QJsonObject callRaw(qint32 msgId, qint32 funcId, const QByteArray &body);
    // Logs in; returns the error number of the reply (token kept on success).
    int login(const QString &account, const QString &password, bool force = false);

    qint64 token = 0;
    qint64 seq = 100;
    int lastResult = 0;
    RawFrame lastFrame;
    QString lastError; // why the last call got no answer

private:
    QTcpSocket sock_;
    QByteArray buf_;
};

QString md5(const QString &text);
