/*
 * Serves HTTP/1.1 on loopback, handing each parsed request to a handler function and writing back
 * its HttpResponse. accept gives every socket an idle timer, a shared input buffer and a closing
 * flag, all captured by its readyRead lambda. That lambda appends input and loops over the
 * buffered requests: find the blank line, parse the head, enforce the size limits, wait for the
 * whole body, call the handler, reply. Once closing is set, no further request on that socket is
 * handled and later input is discarded.
 */
#include "httpserver.h"

#include "simlog.h"

#include <QTcpSocket>
#include <QTimer>
#include <QUrl>
#include <QUrlQuery>

namespace sim {

namespace {
// The head is limited to 16 KB, the body to 64 MB, and the silence allowed before a connection is
// aborted to 30 s.
constexpr int kMaxHead = 16 * 1024;
constexpr qint64 kMaxBody = 64ll * 1024 * 1024;
constexpr int kIdleMs = 30000;

// Any other status still goes out with its own number, but with the phrase "Error".
QByteArray reason(int status)
{
    switch (status) {
    case 200: return "OK";
    case 400: return "Bad Request";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 413: return "Payload Too Large";
    default: return "Error";
    }
}
} // namespace

bool parseHttpHead(const QByteArray &head, HttpRequest &req, qint64 &contentLength)
{
    contentLength = 0;
    // Splitting on '\n' and trimming each line accepts both "\r\n" and bare "\n" line ends.
    const QList<QByteArray> lines = head.split('\n');
    if (lines.isEmpty())
        return false;
    // Needs exactly three parts, as in "GET /a?b=1 HTTP/1.1". A doubled space yields an empty part
    // and fails.
    const QList<QByteArray> first = lines[0].trimmed().split(' ');
    if (first.size() != 3 || !first[2].startsWith("HTTP/1."))
        return false;
    req.method = first[0];
    const QByteArray target = first[1];
    if (!target.startsWith('/'))
        return false;
    // Prefixing a scheme and host lets QUrl split the origin-form target into path and query.
    const QUrl url = QUrl::fromEncoded("http://h" + target, QUrl::StrictMode);
    if (!url.isValid())
        return false;
    req.path = url.path(QUrl::FullyDecoded);
    for (const auto &item : QUrlQuery(url).queryItems(QUrl::FullyDecoded))
        req.query.insert(item.first, item.second);
    // Only HTTP/1.1 defaults to keep-alive. HTTP/1.0 stays closing unless a Connection header says
    // keep-alive.
    req.keepAlive = first[2] == "HTTP/1.1";
    for (int i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines[i].trimmed();
        if (line.isEmpty())
            continue;
        const int colon = line.indexOf(':');
        // Rejects header lines with no colon or with an empty name.
        if (colon <= 0)
            return false;
        const QByteArray name = line.left(colon).trimmed().toLower();
        const QByteArray value = line.mid(colon + 1).trimmed();
        if (name == "content-length") {
            bool ok = false;
            contentLength = value.toLongLong(&ok);
            if (!ok || contentLength < 0)
                return false;
        } else if (name == "connection") {
            const QByteArray v = value.toLower();
            // "close" is tested first, so a value naming both close and keep-alive closes.
            if (v.contains("close"))
                req.keepAlive = false;
            else if (v.contains("keep-alive"))
                req.keepAlive = true;
        } else if (name == "transfer-encoding" && value.toLower() != "identity") {
            return false; // chunked uploads are not taken
        }
    }
    return true;
}

HttpServer::HttpServer(const QString &name, Handler handler, QObject *parent)
    : QObject(parent), name_(name), handler_(std::move(handler))
{
    connect(&server_, &QTcpServer::newConnection, this, &HttpServer::accept);
}

bool HttpServer::listen(quint16 port)
{
    // Binds only to loopback.
    return server_.listen(QHostAddress::LocalHost, port);
}

void HttpServer::accept()
{
    while (QTcpSocket *s = server_.nextPendingConnection()) {
        // Per-connection state lives in the lambdas; the socket owns the timer.
        auto *idle = new QTimer(s);
        idle->setSingleShot(true);
        idle->start(kIdleMs);
        connect(idle, &QTimer::timeout, s, &QTcpSocket::abort);
        // deleteLater on disconnection frees the socket, its timer and the lambda connected
        // through it.
        connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
        auto buffer = std::make_shared<QByteArray>();
        auto closing = std::make_shared<bool>(false);
        connect(s, &QTcpSocket::readyRead, this, [this, s, buffer, closing, idle] {
            if (*closing) {
                // After the last reply the input is still read, so it does not pile up in the
                // socket, but it is thrown away.
                s->readAll();
                return;
            }
            buffer->append(s->readAll());
            if (onActivity)
                onActivity();
            idle->start(kIdleMs);
            // Requests are answered in order; the connection stays open for
            // the next one unless the client asked to close it.
            auto reply = [s, closing](const HttpRequest &req, const HttpResponse &r, bool keep) {
                QByteArray out = "HTTP/1.1 " + QByteArray::number(r.status) + " " + reason(r.status) + "\r\n";
                out += "Content-Type: " + r.contentType + "\r\n";
                out += "Content-Length: " + QByteArray::number(r.body.size()) + "\r\n";
                out += keep ? "Connection: keep-alive\r\n\r\n" : "Connection: close\r\n\r\n";
                // HEAD gets the full Content-Length header but no body.
                if (req.method != "HEAD")
                    out += r.sendOnly >= 0 ? r.body.left(int(r.sendOnly)) : r.body;
                s->write(out);
                // The header announced the full length but only sendOnly bytes went out. The
                // connection is left open and idle until the client gives up or the idle timer
                // aborts it, since the timer is no longer restarted.
                if (r.sendOnly >= 0 && req.method != "HEAD") {
                    *closing = true; // stalls until the client gives up or the idle limit
                    return;
                }
                if (!keep) {
                    *closing = true;
                    s->disconnectFromHost();
                }
            };
            while (!*closing) {
                // The head ends at the first blank line. The body, if any, starts 4 bytes later.
                const int end = buffer->indexOf("\r\n\r\n");
                if (end < 0) {
                    // No blank line yet. Past 16 KB it is refused with a 400 and the connection is
                    // closed; otherwise it waits for more input.
                    if (buffer->size() > kMaxHead)
                        reply(HttpRequest{}, HttpResponse{400, "text/plain", "head too large\n"}, false);
                    return;
                }
                HttpRequest req;
                qint64 length = 0;
                // end > kMaxHead catches a head over the limit that arrived complete in a single
                // read.
                if (end > kMaxHead || !parseHttpHead(buffer->left(end), req, length)) {
                    reply(req, HttpResponse{400, "text/plain", "bad request\n"}, false);
                    return;
                }
                if (length > kMaxBody) {
                    reply(req, HttpResponse{413, "text/plain", "too large\n"}, false);
                    return;
                }
                // For example, with end 100, Content-Length 50 and 130 bytes buffered, 130 − 104 =
                // 26 < 50, so it waits.
                if (buffer->size() - (end + 4) < length)
                    return; // wait for the rest of the body
                req.body = buffer->mid(end + 4, int(length));
                // Removing the request leaves the next pipelined one at the start of the buffer.
                buffer->remove(0, end + 4 + int(length));
                const HttpResponse r = handler_(req);
                simLog(QStringLiteral("%1: %2 %3 -> %4 (%5 bytes, client port %6)").arg(name_, QString::fromLatin1(req.method), req.path)
                           .arg(r.status).arg(r.body.size()).arg(s->peerPort()));
                // The loop goes on to any further buffered request unless this reply set closing.
                reply(req, r, req.keepAlive);
            }
        });
    }
}

} // namespace sim
