/*
 * Runs a many-party voice meeting over one UDP link at a time. initUdp retires any earlier link,
 * registers this object under a fresh callback key and aims a new link at the server; start then
 * begins playback and hands the link to the sender. Handshake, login and heartbeat go out as typed
 * datagrams, while the link's receive thread calls onReceive, which turns answers into signals and
 * decodes audio per source under m_decoderLock before handing PCM to the player. Link ends counted
 * by onClose stretch the wait before the next handshake, and a heartbeat answer resets that count.
 */
#include "sltalkex.h"

#include "aaccodec.h"
#include "audiocollectorex.h"
#include "callbackregistry.h"
#include "playaudioex.h"
#include "slapplication.h"

#include <QDebug>
#include <QTimer>
#include <chrono>

namespace {

void onLinkClose(int user)
{
    // The key is passed on as well as used for the lookup, so onClose can tell the end of the
    // current link from that of a replaced one.
    callbackregistry::withObject<SLTalkEx>(user, [user](SLTalkEx *talk) { talk->onClose(user); });
}

qint64 steadyMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// The subtype and flag of the datagram are not passed on; the same key lookup as onLinkClose
// routes it to the object.
void onLinkReceive(int type, int, int source, int, const uint8_t *payload, int length, int user)
{
    callbackregistry::withObject<SLTalkEx>(user,
                                           [&](SLTalkEx *talk) { talk->onReceive(type, source, payload, length); });
}

// Text of a datagram: up to the first zero byte or the end, as 8-bit characters.
QString payloadText(const uint8_t *payload, int length)
{
    // Example: bytes 'a','b',0,'c' with length 4 give "ab"; with no zero byte all length bytes are
    // taken, so the payload need not be terminated.
    int end = 0;
    while (end < length && payload[end] != 0)
        ++end;
    return QString::fromLatin1(reinterpret_cast<const char *>(payload), end);
}

} // namespace

SLTalkEx::SLTalkEx(QObject *parent) : QObject(parent), m_player(new PlayAudioEx), m_sender(new SendAudioEx) {}

SLTalkEx::~SLTalkEx()
{
    // The link goes first, so no callback of it reaches this object while the player, sender and
    // decoders are torn down.
    retireLink();
    m_player->stop();
    m_sender->stopSending();
    delete m_player;
    m_sender->release();
    // Cleared under the same lock that onReceive holds while it decodes.
    std::lock_guard<std::mutex> locker(m_decoderLock);
    m_decoders.clear();
}

// Doubles the first delay once per further end, capped: 1 end gives 1000, 2 give 2000, 3 give
// 4000, 6 give 32000, which is capped to 30000. The loop also stops once the cap is reached, so
// large counts cost no more work.
int SLTalkEx::reconnectDelayMs(int ends)
{
    if (ends <= 0)
        return 0;
    qint64 delay = kReconnectFirstMs;
    for (int i = 1; i < ends && delay < kReconnectMaxMs; ++i)
        delay *= 2;
    return int(qMin<qint64>(delay, kReconnectMaxMs));
}

void SLTalkEx::retireLink()
{
    udp_link_ptr old;
    {
        std::lock_guard<std::mutex> locker(m_linkLock);
        // Taken out under the lock, so link() returns nothing from here on; destroying happens
        // outside the lock.
        old.swap(m_link);
    }
    // Zeroed first, so a close of this link arriving later fails the key check in onClose.
    const int key = m_linkKey.exchange(0);
    // Waits for a callback of the link that is running; none reaches this object afterwards.
    if (key != 0)
        callbackregistry::remove(key);
    udp_link_destroy(old);
}

udp_link_ptr SLTalkEx::link() const
{
    std::lock_guard<std::mutex> locker(m_linkLock);
    return m_link;
}

int SLTalkEx::decoders() const
{
    std::lock_guard<std::mutex> locker(m_decoderLock);
    return int(m_decoders.size());
}

void SLTalkEx::initUdp()
{
    // Only one link is registered at a time.
    retireLink();
    // A fresh key per link lets a late close or receive of a replaced link be told apart from the
    // current one.
    const int key = callbackregistry::add(this);
    udp_link_ptr link = udp_link_new(onLinkClose, onLinkReceive, key);
    if (!link) {
        callbackregistry::remove(key);
        qWarning() << "SLTalkEx: no datagram socket";
        return;
    }
    // The meeting server runs on the platform's host: the stored server address unless the
    // owner named another.
    QString ip = m_serverIp;
    if (ip.isEmpty() && SLApplication::current())
        ip = SLApplication::current()->load(QStringLiteral("server_ip"));
    const QByteArray server = ip.trimmed().toUtf8();
    if (!udp_link_set_dest(link, server.constData(), m_port)) {
        // Nowhere to send (an unset address would reach this machine): no link, as when the
        // socket cannot be made.
        qWarning() << "SLTalkEx: server address is not IPv4:" << server.left(64);
        callbackregistry::remove(key);
        udp_link_destroy(link);
        return;
    }
    // Published only after its destination is set, so start, send and handshake never see a link
    // without a server.
    std::lock_guard<std::mutex> locker(m_linkLock);
    m_link = link;
    m_linkKey = key;
}

void SLTalkEx::start(int nsource)
{
    // Without a link (initUdp not called or failed) neither playback nor sending starts.
    const udp_link_ptr current = link();
    if (!current)
        return;
    m_player->start();
    m_sender->startSending(nsource, current);
}

void SLTalkEx::stop()
{
    retireLink();
    m_player->stop();
    m_sender->stopSending();
}

void SLTalkEx::send(int type, int subtype, int source, const QByteArray &payload)
{
    const udp_link_ptr current = link();
    if (current)
        udp_link_send(current, type, subtype, source, payload.constData(), payload.size());
}

void SLTalkEx::handshake(int source, QString addr)
{
    qDebug() << addr;
    // After links the server ended, the next one waits (growing, bounded) before it
    // introduces itself, so an owner that reconnects on every end cannot flood the server.
    const qint64 wait = reconnectDelayMs(m_linkEnds.load()) - (steadyMs() - m_lastEndMs.load());
    const QByteArray payload = addr.toUtf8();
    if (wait <= 0) {
        send(102, 2, source, payload);
        return;
    }
    // A weak reference, so a pending timer does not keep a retired link alive.
    const std::weak_ptr<udp_link> waiting = link();
    // With this as context Qt drops the timer if the object is destroyed first.
    QTimer::singleShot(int(wait), this, [this, waiting, source, payload] {
        const udp_link_ptr current = link();
        // Only the link it was asked for; one stopped or replaced meanwhile sends nothing.
        if (current && current == waiting.lock())
            udp_link_send(current, 102, 2, source, payload.constData(), payload.size());
    });
}

void SLTalkEx::heartbeat(int source)
{
    // Its answer, type 101, resets the count of link ends in onReceive.
    send(101, 0, source, QByteArray());
}

void SLTalkEx::login(int source, QString data)
{
    send(100, 1, source, data.toUtf8());
}

void SLTalkEx::onClose(int linkKey)
{
    // A close from a link that is no longer current is ignored, and the exchange keeps a second
    // close of the same link (udp_link reports one for a type 199 datagram and again when its
    // thread ends) from being reported.
    if (linkKey != m_linkKey.load() || m_reportedKey.exchange(linkKey) == linkKey)
        return;
    // The time and count feed handshake's wait for the next link.
    m_lastEndMs = steadyMs();
    m_linkEnds.fetch_add(1);
    emit disconnect();
}

void SLTalkEx::onReceive(int type, int source, const uint8_t *payload, int length)
{
    switch (type) {
    case 100: {
        // Handshake answer "host:port": "a:5000" emits ("a", 5000); text without exactly one colon
        // or with a port that is not a number emits nothing.
        const QStringList parts = payloadText(payload, length).split(':');
        bool ok = false;
        const int port = parts.size() == 2 ? parts[1].toInt(&ok) : 0;
        if (ok)
            emit handshakeStatus(parts[0], port);
        return;
    }
    case 101:
        // The meeting works: a later end reconnects without waiting.
        m_linkEnds = 0;
        qDebug() << "heart notify";
        return;
    case 103: {
        const QString text = payloadText(payload, length);
        qDebug() << text;
        emit loginStatus(text);
        return;
    }
    case 200: {
        qDebug() << "recvie:" << length;
        if (length <= 0)
            return;
        uint8_t pcm[kDecodeBytes] = {};
        int made = 0;
        {
            std::lock_guard<std::mutex> locker(m_decoderLock);
            // Decoders are made on the first audio from a source and kept; past kSourceBound
            // sources new ones are dropped, with one warning for the object's life.
            auto found = m_decoders.find(source);
            if (found == m_decoders.end()) {
                if (int(m_decoders.size()) >= kSourceBound) {
                    if (!m_warnedSources.exchange(true))
                        qWarning() << "SLTalkEx: too many remote sources, source" << source << "not heard";
                    return;
                }
                found = m_decoders.emplace(source, AacDecoder::create()).first;
            }
            // A decoder that could not be made stays in the map empty, so that source is skipped
            // from then on without retrying.
            if (!found->second)
                return;
            made = found->second->decode(payload, length, pcm, sizeof pcm);
        }
        if (made <= 0) {
            if (!m_warnedDecode.exchange(true))
                qWarning() << "SLTalkEx: audio of source" << source << "does not decode";
            return;
        }
        // Playback is handed the PCM outside the lock; only decoding needs it.
        m_player->put(source, pcm, made);
        return;
    }
    default:
        return;
    }
}
