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
    // Reconnection after links the server ended: the handshake of the next link waits
    // 1 s after the first end, twice as long after each further one, at most 30 s.
    static constexpr int kReconnectFirstMs = 1000;
    static constexpr int kReconnectMaxMs = 30000;

    // How long after the last end the next handshake waits, for `ends` links in a row that
    // ended without a working meeting (0: at once).
    static int reconnectDelayMs(int ends);

    explicit SLTalkEx(QObject *parent = nullptr);
    ~SLTalkEx() override;

    // The meeting server's address, given by the owner before initUdp; when it is empty
    // initUdp takes the stored "server_ip". The port is for tests and a server elsewhere
    // than the usual port.
    void setServerIp(const QString &ip) { m_serverIp = ip; }
    QString serverIp() const { return m_serverIp; }
    void setServerPort(int port) { m_port = port; }
    udp_link_ptr link() const;
    PlayAudioEx *player() const { return m_player; }
    SendAudioEx *sender() const { return m_sender; }
    int decoders() const;

    // The link's callbacks (receive thread).
    void onReceive(int type, int source, const uint8_t *payload, int length);
    // The end of the link registered under `linkKey`: reported once, and only while it is
    // the current link (the end of a link this object stopped or replaced is not news).
    void onClose(int linkKey);
    // Links in a row that ended without a working meeting (reset by a heartbeat answer).
    int linkEnds() const { return m_linkEnds.load(); }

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
    // Forgets the current link: its callbacks no longer reach this object, then it ends.
    void retireLink();

    int m_port = kMeetingPort;
    QString m_serverIp;
    mutable std::mutex m_linkLock; // guards m_link (slots on the GUI thread, readers elsewhere)
    udp_link_ptr m_link;
    // Registry key of the current link (each link registers anew), 0 without a link; written
    // on the GUI thread, read by the link's receive thread.
    std::atomic<int> m_linkKey{0};
    std::atomic<int> m_reportedKey{0}; // link whose end was reported
    std::atomic<int> m_linkEnds{0};
    std::atomic<qint64> m_lastEndMs{0}; // steady clock, ms
    PlayAudioEx *m_player;
    SendAudioEx *m_sender;
    mutable std::mutex m_decoderLock; // guards m_decoders: receive threads of old and new links
    std::map<int, std::unique_ptr<AacDecoder>> m_decoders;
    std::atomic<bool> m_warnedSources{false};
    std::atomic<bool> m_warnedDecode{false};
};
