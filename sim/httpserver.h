// Minimal HTTP/1.1 service on loopback with keep-alive connections.
// The file service hands out recordings, alarm pictures and videos, takes
// PUT uploads and serves files from a root folder; the web service answers
// every page with a small HTML document.
#pragma once

#include <QByteArray>
#include <QHash>
#include <QMap>
#include <QObject>
#include <QString>
#include <QTcpServer>
#include <functional>

namespace sim {

struct HttpRequest {
    QByteArray method;
    QString path;  // decoded, without the query
    QMap<QString, QString> query;
    QByteArray body;
    bool keepAlive = true; // HTTP/1.1 unless "Connection: close"
};

struct HttpResponse {
    int status = 200;
    QByteArray contentType = "application/octet-stream";
    QByteArray body;
    // Bytes of the body sent before the transfer stalls (the rest never comes and the
    // connection takes no more requests); -1 sends it all.
    qint64 sendOnly = -1;
};

// Parses the head of a request (request line and headers, without the
// blank line). Returns false on a malformed head.
bool parseHttpHead(const QByteArray &head, HttpRequest &req, qint64 &contentLength);

class HttpServer : public QObject
{
    Q_OBJECT
public:
    using Handler = std::function<HttpResponse(const HttpRequest &)>;
    HttpServer(const QString &name, Handler handler, QObject *parent);
    bool listen(quint16 port);
    quint16 port() const { return server_.serverPort(); }
    QString errorString() const { return server_.errorString(); }

    std::function<void()> onActivity;

private:
    void accept();

    QString name_;
    Handler handler_;
    QTcpServer server_;
};

} // namespace sim
