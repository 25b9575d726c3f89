/*
 * Serves canned HTTP/1.1 answers on the loopback address so tests can run network code without a
 * real server. Each accepted socket is owned by the server object, and every readyRead runs serve,
 * which gathers bytes until a whole request (headers plus Content-Length body) has arrived. The
 * request is parsed and appended to the public requests list. The handler registered under "METHOD
 * path" then builds the reply, which is written before the connection is closed, so each
 * connection carries exactly one request.
 */
#include "testhttpserver.h"

#include <QTcpSocket>

TestHttpServer::TestHttpServer(QObject *parent) : QObject(parent)
{
    connect(&m_server, &QTcpServer::newConnection, this, [this] {
        // Drains every pending connection, since one newConnection signal can stand for several
        // sockets.
        while (QTcpSocket *socket = m_server.nextPendingConnection()) {
            socket->setParent(this);
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] { serve(socket); });
        }
    });
}

bool TestHttpServer::listen()
{
    // Port 0 lets the system pick a free port; url() reads it back through serverPort().
    return m_server.listen(QHostAddress::LocalHost, 0);
}

QString TestHttpServer::url(const QString &path) const
{
    return QStringLiteral("http://127.0.0.1:%1%2").arg(m_server.serverPort()).arg(path);
}

void TestHttpServer::on(const QByteArray &method, const QByteArray &path, Handler handler)
{
    // The key joins method and path with one space, the same form serve looks up; registering the
    // same pair again replaces the earlier handler.
    m_handlers.insert(method + ' ' + path, std::move(handler));
}

void TestHttpServer::serve(QTcpSocket *socket)
{
    // A request may arrive over several readyRead calls, so the bytes so far are kept in a dynamic
    // property on the socket.
    QByteArray buffer = socket->property("buffer").toByteArray() + socket->readAll();
    socket->setProperty("buffer", buffer);
    const int headerEnd = buffer.indexOf("\r\n\r\n");
    if (headerEnd < 0)
        return;
    Request request;
    // Splitting on '\n' leaves a trailing '\r' on each line, which trimmed() removes; lines with
    // no colon, or a colon first, are skipped.
    const QList<QByteArray> lines = buffer.left(headerEnd).split('\n');
    const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
    request.method = first.value(0);
    request.path = first.value(1);
    for (int i = 1; i < lines.size(); ++i) {
        const int colon = lines[i].indexOf(':');
        if (colon > 0)
            request.headers.insert(lines[i].left(colon).trimmed().toLower(), lines[i].mid(colon + 1).trimmed());
    }
    // A missing Content-Length gives 0, so the body is empty. For example, headerEnd 100 and
    // length 5000 wait for 5104 bytes.
    const int length = request.headers.value("content-length").toInt();
    if (buffer.size() < headerEnd + 4 + length)
        return;
    request.body = buffer.mid(headerEnd + 4, length);
    // Any bytes past the body are dropped along with the buffer.
    socket->setProperty("buffer", QByteArray());
    requests << request;

    Response response{404, "not found", "text/plain"};
    if (auto it = m_handlers.constFind(request.method + ' ' + request.path); it != m_handlers.constEnd())
        response = it.value()(request);
    // Content-Length is the body size even for HEAD, whose body is then not written.
    QByteArray head = "HTTP/1.1 " + QByteArray::number(response.status) + (response.status < 400 ? " OK" : " Error")
        + "\r\nContent-Type: " + response.contentType + "\r\nContent-Length: "
        + QByteArray::number(response.body.size()) + "\r\nConnection: close\r\n\r\n";
    socket->write(head);
    if (request.method != "HEAD")
        socket->write(response.body);
    socket->disconnectFromHost();
}
