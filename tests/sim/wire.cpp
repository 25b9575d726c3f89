/*
 * Builds request and message frames byte by byte in big-endian order and drives a blocking TCP
 * client against a simulator on the local host. Wire::read cuts whole frames out of buf_ using the
 * total length at offset 4. callRaw sends a request with the next value of seq, accepts only a
 * type 2 reply that echoes that sequence, and stores its result code in lastResult. login sends
 * its request through callRaw and keeps the returned token, which later calls then send as their
 * session id.
 */
#include "wire.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QHostAddress>
#include <QJsonDocument>

QByteArray be32(quint32 v)
{
    // The most significant byte comes first, so 0x01020304 becomes the bytes 01 02 03 04.
    QByteArray b(4, '\0');
    for (int i = 0; i < 4; ++i)
        b[i] = char((v >> (24 - 8 * i)) & 0xff);
    return b;
}

QByteArray be64(quint64 v)
{
    return be32(quint32(v >> 32)) + be32(quint32(v));
}

// The caller must make sure that four bytes exist from off onward.
quint32 readBe32(const QByteArray &b, int off)
{
    quint32 v = 0;
    for (int i = 0; i < 4; ++i)
        v = (v << 8) | quint8(b.at(off + i));
    return v;
}

quint64 readBe64(const QByteArray &b, int off)
{
    return (quint64(readBe32(b, off)) << 32) | readBe32(b, off + 4);
}

QByteArray requestFrame(qint32 msgId, qint32 funcId, qint64 seq, qint64 sessionId, const QByteArray &body, int kind)
{
    QByteArray f;
    f += '#';
    f += '@';
    f += char(2);
    f += char(47);
    // The total length is the fixed 47 header bytes plus the body, so a 10-byte body gives 57. The
    // 47 bytes add up as 2+1+1+4+1+1+4+4+8+1+8+8+4.
    f += be32(quint32(47 + body.size()));
    f += char(1);
    f += char(kind);
    f += be32(quint32(msgId));
    f += be32(quint32(funcId));
    f += be64(quint64(seq));
    f += char(0);
    f += be64(quint64(sessionId));
    // The service field is derived from the message id, so 1740000 gives 1740 % 100 = 40.
    f += be64(quint64((msgId / 1000) % 100));
    f += be32(quint32(body.size()));
    return f + body;
}

QByteArray messageFrame(qint32 msgId, qint64 sessionId, const QByteArray &body, int kind)
{
    QByteArray f;
    f += '#';
    f += '@';
    f += char(2);
    f += char(35);
    // The 35 header bytes add up as 2+1+1+4+1+1+4+1+8+8+4.
    f += be32(quint32(35 + body.size()));
    f += char(0);
    f += char(kind);
    f += be32(quint32(msgId));
    f += char(0);
    f += be64(quint64(sessionId));
    f += be64(quint64((msgId / 1000) % 100));
    f += be32(quint32(body.size()));
    return f + body;
}

qint32 hashPath(const QByteArray &path)
{
    qint32 h = 0;
    for (char c : path)
        h = qint32(quint32(h) * 131u + quint32(qint32(static_cast<signed char>(c))));
    // Clearing the sign bit keeps the result in 0..2^31-1.
    return h & 0x7FFFFFFF;
}

QString md5(const QString &text)
{
    return QString::fromLatin1(QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Md5).toHex());
}

bool Wire::open(quint16 port, int timeoutMs)
{
    sock_.connectToHost(QHostAddress::LocalHost, port);
    return sock_.waitForConnected(timeoutMs);
}

void Wire::send(const QByteArray &bytes)
{
    sock_.write(bytes);
    sock_.waitForBytesWritten(5000);
}

bool Wire::read(RawFrame &out, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    for (;;) {
        if (buf_.size() >= 8) {
            const int total = int(readBe32(buf_, 4));
            // An impossible length returns false without consuming anything from buf_.
            if (total < 27 || total > (64 << 20))
                return false;
            if (buf_.size() >= total) {
                out.bytes = buf_.left(total);
                buf_.remove(0, total);
                // Offset 3 holds the header length, which splits the header from the body, and
                // offset 8 holds the frame type.
                out.headerLength = quint8(out.bytes[3]);
                out.type = quint8(out.bytes[8]);
                out.body = out.bytes.mid(out.headerLength);
                return true;
            }
        }
        if (deadline.hasExpired())
            return false;
        // The call waits only when the socket holds no unread bytes, and the wait is clamped to at
        // least 1 ms.
        if (sock_.bytesAvailable() == 0 && !sock_.waitForReadyRead(int(qMax<qint64>(1, deadline.remainingTime())))) {
            if (sock_.state() != QAbstractSocket::ConnectedState || deadline.hasExpired())
                return false;
        }
        buf_ += sock_.readAll();
    }
}

bool Wire::waitClosed(int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    while (sock_.state() == QAbstractSocket::ConnectedState) {
        if (deadline.hasExpired())
            return false;
        sock_.waitForReadyRead(int(qMax<qint64>(1, deadline.remainingTime())));
        buf_ += sock_.readAll();
    }
    return true;
}

QJsonObject Wire::callRaw(qint32 msgId, qint32 funcId, const QByteArray &body)
{
    // Without a token, the session id comes from the message id, so 1740000 / 100000 = 17.
    const qint64 sid = token != 0 ? token : msgId / 100000;
    const qint64 mySeq = ++seq;
    send(requestFrame(msgId, funcId, mySeq, sid, body));
    // The value -99 stays when no valid reply arrives, which matches the failure value of login.
    lastResult = -99;
    RawFrame f;
    lastError.clear();
    if (!read(f)) {
        lastError = QStringLiteral("no frame (%1, %2 bytes buffered)").arg(sock_.errorString()).arg(buf_.size());
        return {};
    }
    // The reply must be of type 2 and carry this call's sequence at offset 10. Otherwise lastFrame
    // keeps the previous reply.
    if (f.type != 2 || qint64(readBe64(f.bytes, 10)) != mySeq) {
        lastError = QStringLiteral("unexpected frame type %1 seq %2 for %3").arg(f.type).arg(qint64(readBe64(f.bytes, 10))).arg(mySeq);
        return {};
    }
    lastFrame = f;
    lastResult = qint32(readBe32(f.bytes, 18));
    // A body that is not a JSON object yields an empty object.
    return QJsonDocument::fromJson(f.body).object();
}

QJsonObject Wire::call(qint32 msgId, const QByteArray &path, const QJsonObject &req)
{
    return callRaw(msgId, hashPath(path), QJsonDocument(req).toJson(QJsonDocument::Compact));
}

int Wire::login(const QString &account, const QString &password, bool force)
{
    const QJsonObject req{{"account", account}, {"passwd", md5(password)}, {"host", "127.0.0.1"}, {"login_type", 2},
                          {"force", force ? 1 : 0}, {"unique_id", "TESTMACHINE"}, {"extend", "TESTMACHINE"},
                          {"login_mode", 1}, {"body_type", 1}};
    // The login request goes out with function id 0.
    const QJsonObject r = callRaw(1740000, 0, QJsonDocument(req).toJson(QJsonDocument::Compact));
    if (r.isEmpty())
        return -99;
    // The code is errorNo when that key is present and ret otherwise; when both are missing, the
    // code is 0.
    const int code = r.contains("errorNo") ? r.value("errorNo").toInt() : r.value("ret").toInt();
    if (code == 0)
        token = qint64(r.value("token").toDouble());
    return code;
}
