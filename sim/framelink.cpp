/*
 * Wraps one TCP socket carrying the platform's frames. readInput copies socket bytes into the
 * shared sl::FrameReader in bounded chunks, takes out every complete frame, copies it into a Frame
 * and hands it to onFrame. write builds the outgoing bytes with sl_frame_build. The closing_ flag
 * makes `closed` fire at most once, whether the link is closed by close() or by the peer's
 * disconnection, and it stops input handling as soon as any handler closes the link. sendResponse
 * echoes the request's kind and seq, while sendMessage derives its session id from the login
 * token.
 */
#include "framelink.h"

#include "simlog.h"

#include <QHostAddress>

#include <cstring>

namespace sim {

FrameLink::FrameLink(QTcpSocket *socket, int id, QObject *parent) : QObject(parent), socket_(socket), id_(id)
{
    // Re-parenting ties the socket's lifetime to the link, so deleting the link also deletes the
    // socket.
    socket_->setParent(this);
    connect(socket_, &QTcpSocket::readyRead, this, &FrameLink::readInput);
    connect(socket_, &QTcpSocket::disconnected, this, [this] {
        // If close() already ran, closing_ is set and this stays silent, so a disconnection
        // reported during abort() does not emit `closed` a second time.
        if (!closing_) {
            closing_ = true;
            emit closed(this);
        }
    });
}

FrameLink::~FrameLink() = default;

QString FrameLink::peer() const
{
    return QStringLiteral("#%1 %2:%3").arg(id_).arg(socket_->peerAddress().toString()).arg(socket_->peerPort());
}

bool FrameLink::isOpen() const
{
    return !closing_ && socket_->state() == QAbstractSocket::ConnectedState;
}

void FrameLink::close()
{
    if (closing_)
        return;
    // Set before abort() so that the disconnected handler, if the socket reports it during
    // abort(), sees the link as already closing.
    closing_ = true;
    socket_->abort();
    emit closed(this);
}

void FrameLink::finish()
{
    // Does not emit `closed` itself; that comes later from the disconnected handler once the
    // socket has drained.
    if (!closing_)
        socket_->disconnectFromHost();
}

void FrameLink::readInput()
{
    // Steps of at most 256 KB: the reader holds what the frame being received needs.
    while (!closing_ && socket_->bytesAvailable() > 0) {
        // With 600 KB waiting, this reads 256 KB, then 256 KB, then 88 KB over three passes of the
        // outer loop.
        const qint64 avail = qMin<qint64>(socket_->bytesAvailable(), 256 * 1024);
        unsigned char *dst = reader_.reserve(size_t(avail));
        const qint64 n = socket_->read(reinterpret_cast<char *>(dst), avail);
        // On a read error or an empty read, the reserved space is left uncommitted and the loop
        // ends.
        if (n <= 0)
            break;
        reader_.commit(size_t(n));
        if (onActivity)
            onActivity(this);
        // Drains every complete frame before reading more. closing_ is checked on each pass
        // because onFrame may close the link.
        while (!closing_) {
            sl_frame *f = reader_.next();
            if (!f)
                break;
            Frame fr;
            fr.type = f->type;
            fr.kind = f->kind;
            fr.msgId = f->msg_id;
            fr.funcId = f->func_id;
            fr.seq = f->seq;
            fr.sessionId = f->session_id;
            fr.result = f->result;
            // The body is copied before the frame is released, because it points into the released
            // frame.
            fr.body = QByteArray(reinterpret_cast<const char *>(f->body), int(f->body_len));
            sl_frame_release(f);
            if (onFrame)
                onFrame(this, fr);
        }
        // The reader refused a frame longer than it accepts. Logging the length and dropping the
        // connection is the only way out.
        if (reader_.oversized()) {
            simLog(QStringLiteral("connection %1 sent an oversized frame (%2 bytes)")
                       .arg(peer())
                       .arg(reader_.refusedLength()));
            close();
            return;
        }
    }
}

void FrameLink::write(const sl_frame &header, const QByteArray &body)
{
    // Writes after close(), or once the socket has left the connected state, are dropped without
    // notice.
    if (!isOpen())
        return;
    const size_t total = sl_frame_header_len(header.type) + size_t(body.size());
    QByteArray out(int(total), Qt::Uninitialized);
    sl_frame_build(&header, body.constData(), size_t(body.size()), reinterpret_cast<unsigned char *>(out.data()), total);
    socket_->write(out);
}

void FrameLink::sendResponse(const Frame &request, qint32 result, const QByteArray &body)
{
    sl_frame f;
    // Zeroing sends every field not set below as 0, for example msg_id and session_id in a
    // response.
    std::memset(&f, 0, sizeof f);
    f.type = SL_FRAME_RESPONSE;
    f.kind = request.kind;
    f.seq = request.seq;
    f.result = result;
    write(f, body);
}

void FrameLink::sendMessage(qint32 msgId, const QByteArray &body)
{
    sl_frame f;
    std::memset(&f, 0, sizeof f);
    f.type = SL_FRAME_MESSAGE;
    f.kind = 1;
    f.msg_id = msgId;
    // The session id is derived from the login token and the message id. Before login, the token
    // is still 0.
    f.session_id = sl_frame_session_id(token, msgId);
    f.service = sl_frame_service(msgId);
    write(f, body);
}

} // namespace sim
