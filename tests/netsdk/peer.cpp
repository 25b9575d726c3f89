/*
 * Implements the test peer. A loopback TCP server accepts any number of clients. It feeds each
 * client's bytes through that client's own frame reader, records every decoded frame and passes it
 * to onFrame. A test can write raw bytes to a client, or close one, by its index. buildFrame
 * encodes one frame into a buffer sized for its header plus its body.
 */
#include "peer.h"

#include <QHostAddress>

QByteArray buildFrame(int type, int kind, int msgId, int funcId, qint64 seq, qint64 sessionId,
                      qint64 service, int result, const QByteArray &body, int encrypted)
{
    sl_frame f{};
    f.type = type;
    f.kind = kind;
    f.msg_id = msgId;
    f.func_id = funcId;
    f.seq = seq;
    f.session_id = sessionId;
    f.service = service;
    f.result = result;
    f.encrypted = encrypted;
    // Sized to the header length for this frame type plus the body; this is the space
    // sl_frame_build is given to write the encoded frame into.
    QByteArray out(int(sl_frame_header_len(type)) + body.size(), 0);
    sl_frame_build(&f, body.constData(), size_t(body.size()),
                   reinterpret_cast<unsigned char *>(out.data()), size_t(out.size()));
    return out;
}

Peer::Peer()
{
    // Port 0 lets the system pick a free port, which tests read back through port().
    server_.listen(QHostAddress::LocalHost, 0);
    connect(&server_, &QTcpServer::newConnection, this, [this] {
        // Drains every pending connection. A client's index is its position in clients, fixed when
        // it is accepted and captured by its handlers.
        while (QTcpSocket *s = server_.nextPendingConnection()) {
            auto c = std::make_shared<Client>();
            c->socket = s;
            const int index = clients.size();
            clients.append(c);
            connect(s, &QTcpSocket::readyRead, this, [this, c, index] {
                const QByteArray bytes = c->socket->readAll();
                c->reader.append(bytes.constData(), size_t(bytes.size()));
                // One read may hold part of a frame or several frames. The reader keeps any
                // partial bytes, and next() yields whole frames until none is complete. Each frame
                // is copied out before it is released.
                while (sl_frame *f = c->reader.next()) {
                    PeerFrame p;
                    p.type = f->type;
                    p.kind = f->kind;
                    p.msgId = f->msg_id;
                    p.funcId = f->func_id;
                    p.seq = f->seq;
                    p.sessionId = f->session_id;
                    p.service = f->service;
                    p.result = f->result;
                    p.body = QByteArray(reinterpret_cast<const char *>(f->body), int(f->body_len));
                    sl_frame_release(f);
                    c->frames.append(p);
                    if (onFrame)
                        onFrame(index, p);
                }
            });
            connect(s, &QTcpSocket::disconnected, this, [c] { c->closed = true; });
        }
    });
}

void Peer::send(int i, const QByteArray &bytes)
{
    clients[i]->socket->write(bytes);
    clients[i]->socket->flush();
}

void Peer::closeClient(int i)
{
    clients[i]->socket->disconnectFromHost();
}
