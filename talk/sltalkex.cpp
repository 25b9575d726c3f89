#include "sltalkex.h"

#include "aaccodec.h"
#include "audiocollectorex.h"
#include "callbackregistry.h"
#include "playaudioex.h"

#include <QDebug>

namespace {

void onLinkClose(int user)
{
    callbackregistry::withObject<SLTalkEx>(user, [](SLTalkEx *talk) { talk->onClose(); });
}

void onLinkReceive(int type, int, int source, int, const uint8_t *payload, int length, int user)
{
    callbackregistry::withObject<SLTalkEx>(user,
                                           [&](SLTalkEx *talk) { talk->onReceive(type, source, payload, length); });
}

// Text of a datagram: up to the first zero byte or the end, as 8-bit characters.
QString payloadText(const uint8_t *payload, int length)
{
    int end = 0;
    while (end < length && payload[end] != 0)
        ++end;
    return QString::fromLatin1(reinterpret_cast<const char *>(payload), end);
}

} // namespace

SLTalkEx::SLTalkEx(QObject *parent)
    : QObject(parent), m_key(callbackregistry::add(this)), m_player(new PlayAudioEx), m_sender(new SendAudioEx)
{
}

SLTalkEx::~SLTalkEx()
{
    callbackregistry::remove(m_key);
    m_player->stop();
    m_sender->stopSending();
    delete m_player;
    m_sender->release();
    udp_link_ptr link;
    {
        std::lock_guard<std::mutex> locker(m_linkLock);
        link.swap(m_link);
    }
    udp_link_destroy(link);
    std::lock_guard<std::mutex> locker(m_decoderLock);
    m_decoders.clear();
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
    udp_link_ptr old;
    {
        std::lock_guard<std::mutex> locker(m_linkLock);
        old.swap(m_link);
    }
    udp_link_destroy(old);
    udp_link_ptr link = udp_link_new(onLinkClose, onLinkReceive, m_key);
    if (!link) {
        qWarning() << "SLTalkEx: no datagram socket";
        return;
    }
    const QByteArray server = m_serverIp.toUtf8();
    if (!udp_link_set_dest(link, server.constData(), m_port))
        qWarning() << "SLTalkEx: server address is not IPv4:" << server;
    std::lock_guard<std::mutex> locker(m_linkLock);
    m_link = link;
}

void SLTalkEx::start(int nsource)
{
    const udp_link_ptr current = link();
    if (!current)
        return;
    m_player->start();
    m_sender->startSending(nsource, current);
}

void SLTalkEx::stop()
{
    udp_link_ptr old;
    {
        std::lock_guard<std::mutex> locker(m_linkLock);
        old.swap(m_link);
    }
    udp_link_destroy(old);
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
    send(102, 2, source, addr.toUtf8());
}

void SLTalkEx::heartbeat(int source)
{
    send(101, 0, source, QByteArray());
}

void SLTalkEx::login(int source, QString data)
{
    send(100, 1, source, data.toUtf8());
}

void SLTalkEx::onClose()
{
    emit disconnect();
}

void SLTalkEx::onReceive(int type, int source, const uint8_t *payload, int length)
{
    switch (type) {
    case 100: {
        const QStringList parts = payloadText(payload, length).split(':');
        bool ok = false;
        const int port = parts.size() == 2 ? parts[1].toInt(&ok) : 0;
        if (ok)
            emit handshakeStatus(parts[0], port);
        return;
    }
    case 101:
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
            auto found = m_decoders.find(source);
            if (found == m_decoders.end()) {
                if (int(m_decoders.size()) >= kSourceBound) {
                    if (!m_warnedSources.exchange(true))
                        qWarning() << "SLTalkEx: too many remote sources, source" << source << "not heard";
                    return;
                }
                found = m_decoders.emplace(source, AacDecoder::create()).first;
            }
            if (!found->second)
                return;
            made = found->second->decode(payload, length, pcm, sizeof pcm);
        }
        if (made <= 0) {
            if (!m_warnedDecode.exchange(true))
                qWarning() << "SLTalkEx: audio of source" << source << "does not decode";
            return;
        }
        m_player->put(source, pcm, made);
        return;
    }
    default:
        return;
    }
}
