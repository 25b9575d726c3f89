#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QTcpServer>
#include <functional>

// A small HTTP/1.1 server on 127.0.0.1 for transfer tests: every request is answered by a
// handler chosen by method and path, then the connection is closed.
class TestHttpServer : public QObject
{
    Q_OBJECT
public:
    struct Request
    {
        QByteArray method, path;
        QHash<QByteArray, QByteArray> headers; // lower-case names
        QByteArray body;
    };
    struct Response
    {
        int status = 200;
        QByteArray body;
        QByteArray contentType = "application/octet-stream";
    };
    using Handler = std::function<Response(const Request &)>;

    explicit TestHttpServer(QObject *parent = nullptr);
    bool listen();
    QString url(const QString &path) const;
    void on(const QByteArray &method, const QByteArray &path, Handler handler);

    QList<Request> requests;

private:
    void serve(class QTcpSocket *socket);
    QTcpServer m_server;
    QHash<QByteArray, Handler> m_handlers;
};
