// The meeting audio server: UDP on 127.0.0.1. Datagrams carry a 6-byte header
// (marker, type, subtype, 0, source, flag). It answers the handshake (102) with the
// client's address as it sees it (100), the login (100) with a source number (103),
// each heartbeat (101) with one (101), and forwards every party's audio (200) to the
// other parties of its room under the sender's source number. A control command can add
// a synthetic party that speaks a tone, and close a party's link (199).
#pragma once

#include <QByteArray>
#include <QHash>
#include <QHostAddress>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QTimer>
#include <QUdpSocket>
#include <functional>

namespace sim {

class MeetingServer : public QObject
{
    Q_OBJECT
public:
    static constexpr int kPartyBound = 256;
    static constexpr int kKeptFrames = 64; // first audio frames kept per party

    explicit MeetingServer(QObject *parent = nullptr);
    ~MeetingServer() override;

    bool listen(quint16 port);
    quint16 port() const { return socket_.localPort(); }
    QString errorString() const { return socket_.errorString(); }
    std::function<void()> onActivity;

    QJsonObject parties() const;
    // The first `frames` (at most 64) audio frames a party sent since it logged in, base64
    // each (ADTS AAC).
    QJsonObject received(int src, int frames) const;
    // A synthetic party `src` in `room` speaking a tone of `hz` for `seconds`.
    QJsonObject inject(const QString &room, int hz, int seconds, int src);
    void stopInjections();
    // Sends the server's close (199) to a party; false when there is none.
    bool closeParty(int src);
    // AAC-LC frames with ADTS headers of a stereo 32000 Hz tone (FFmpeg's encoder).
    static QList<QByteArray> encodeTone(int hz, int seconds, QString *error);

private:
    struct Party
    {
        QHostAddress address;
        quint16 port = 0;
        int src = 0;
        QString room;
        bool loggedIn = false;
        qint64 lastSeenMs = 0;
        int heartbeats = 0;
        int audioFrames = 0;
        qint64 audioBytes = 0;
        QList<QByteArray> recent;
    };
    struct Injection
    {
        QString room;
        int src = 0;
        QList<QByteArray> frames;
        int next = 0;
        int remaining = 0;
        QTimer *timer = nullptr;
    };
    void read();
    void handle(const QHostAddress &from, quint16 port, const QByteArray &datagram);
    void send(const QHostAddress &to, quint16 port, int type, int subtype, int src, const QByteArray &payload);
    void forward(const QString &room, int src, const QByteArray &frame, const QString &exceptKey);
    void expire();

    QUdpSocket socket_;
    QHash<QString, Party> parties_; // "address:port" -> party
    QList<Injection *> injections_;
    QTimer expiry_;
    int nextSrc_ = 1;
    qint64 dropped_ = 0;
};

} // namespace sim
