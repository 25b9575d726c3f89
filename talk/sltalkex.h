#pragma once

#include "udplink.h"

#include <QObject>
#include <QString>
#include <map>
#include <memory>
#include <mutex>

class AacDecoder;
class PlayAudioEx;
class SendAudioEx;

// Many-party voice over UDP with the meeting audio server: handshake, login and
// heartbeat datagrams, the server's answers as signals, every remote source decoded and
// mixed on the output, the microphone sent as AAC.
class SLTalkEx : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString serverIp READ serverIp WRITE setServerIp)
public:
    static constexpr int kSourceBound = 64; // remote sources decoded at once
    static constexpr int kDecodeBytes = 8192;

    explicit SLTalkEx(QObject *parent = nullptr);
    ~SLTalkEx() override;

    // The meeting server's address, given by the owner (the platform's "server_ip") before
    // initUdp; and its port, for tests and a server elsewhere than the usual port.
    void setServerIp(const QString &ip) { m_serverIp = ip; }
    QString serverIp() const { return m_serverIp; }
    void setServerPort(int port) { m_port = port; }
    udp_link_ptr link() const;
    PlayAudioEx *player() const { return m_player; }
    SendAudioEx *sender() const { return m_sender; }
    int decoders() const;

    // The link's callbacks (receive thread).
    void onReceive(int type, int source, const uint8_t *payload, int length);
    void onClose();

signals:
    void disconnect();
    void handshakeStatus(QString ip, int port);
    void loginStatus(QString data);

public slots:
    void initUdp();
    void start(int nsource);
    void stop();
    void handshake(int source, QString addr);
    void heartbeat(int source);
    void login(int source, QString data);

private:
    void send(int type, int subtype, int source, const QByteArray &payload);

    const int m_key;
    int m_port = kMeetingPort;
    QString m_serverIp;
    mutable std::mutex m_linkLock; // guards m_link (slots on the GUI thread, readers elsewhere)
    udp_link_ptr m_link;
    PlayAudioEx *m_player;
    SendAudioEx *m_sender;
    mutable std::mutex m_decoderLock; // guards m_decoders: receive threads of old and new links
    std::map<int, std::unique_ptr<AacDecoder>> m_decoders;
    std::atomic<bool> m_warnedSources{false};
    std::atomic<bool> m_warnedDecode{false};
};
