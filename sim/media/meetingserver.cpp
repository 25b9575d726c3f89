/*
 * A UDP meeting relay on the local host. Each sender address and port becomes a party; handle
 * reads the type byte of every datagram and answers handshakes, logins (which give the party a
 * source number and a room) and heartbeats, and forwards audio frames to the other logged-in
 * parties of the same room. expire, started by listen, drops parties silent for over a minute.
 * inject plays an AAC tone from encodeTone into a room on a timer, and the destructor frees
 * injections still running.
 */
#include "meetingserver.h"

#include "simlog.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <cmath>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/channel_layout.h>
}

namespace sim {

namespace {

// The AAC sample rate, also used to pace injections: 1024 samples per frame at 32000 Hz is one
// frame every 32 ms.
constexpr int kRate = 32000;
constexpr qint64 kPartyIdleMs = 60000;

QString keyOf(const QHostAddress &a, quint16 port)
{
    return a.toString() + ":" + QString::number(port);
}

// Builds a 7-byte ADTS header without CRC; the 13-bit frame length counts the header, so a
// 200-byte payload gives 207, written as 25 in byte 4 and 0xff in byte 5.
QByteArray adtsHeader(int payload)
{
    const int length = payload + 7;
    QByteArray h(7, '\0');
    h[0] = char(0xff);
    h[1] = char(0xf1);
    h[2] = char((1 << 6) | (5 << 2)); // AAC LC, 32000 Hz
    h[3] = char((2 << 6) | ((length >> 11) & 3)); // stereo
    h[4] = char((length >> 3) & 0xff);
    h[5] = char(((length & 7) << 5) | 0x1f);
    h[6] = char(0xfc);
    return h;
}

} // namespace

MeetingServer::MeetingServer(QObject *parent) : QObject(parent)
{
    connect(&socket_, &QUdpSocket::readyRead, this, &MeetingServer::read);
    connect(&expiry_, &QTimer::timeout, this, &MeetingServer::expire);
}

MeetingServer::~MeetingServer()
{
    stopInjections();
}

// The expiry check runs once a second, and only after the bind succeeded.
bool MeetingServer::listen(quint16 port)
{
    if (!socket_.bind(QHostAddress::LocalHost, port))
        return false;
    expiry_.start(1000);
    return true;
}

void MeetingServer::read()
{
    while (socket_.hasPendingDatagrams()) {
        QHostAddress from;
        quint16 port = 0;
        // The buffer is clamped to 0..65536 bytes, so a negative pending size gives an empty read
        // rather than a bad allocation.
        QByteArray datagram(int(qMax<qint64>(0, qMin<qint64>(socket_.pendingDatagramSize(), 65536))), '\0');
        const qint64 got = socket_.readDatagram(datagram.data(), datagram.size(), &from, &port);
        if (got < 0)
            continue;
        // Trims the buffer to the bytes actually read.
        datagram.resize(int(got));
        if (onActivity)
            onActivity();
        handle(from, port, datagram);
    }
}

// Header: version 1, type, subtype, a zero byte, the low byte of the source (sources above 255
// wrap), and a 1.
void MeetingServer::send(const QHostAddress &to, quint16 port, int type, int subtype, int src, const QByteArray &payload)
{
    QByteArray d(6, '\0');
    d[0] = 1;
    d[1] = char(type);
    d[2] = char(subtype);
    d[4] = char(src & 0xff);
    d[5] = 1;
    socket_.writeDatagram(d + payload, to, port);
}

void MeetingServer::handle(const QHostAddress &from, quint16 port, const QByteArray &d)
{
    // A datagram shorter than the 6-byte header is only counted as dropped.
    if (d.size() < 6) {
        ++dropped_;
        return;
    }
    const int type = quint8(d[1]);
    const QByteArray payload = d.mid(6);
    const QString key = keyOf(from, port);
    if (!parties_.contains(key)) {
        // Once kPartyBound parties exist, datagrams from new addresses are dropped; known parties
        // still get through.
        if (parties_.size() >= kPartyBound) {
            ++dropped_;
            return;
        }
        Party p;
        p.address = from;
        p.port = port;
        parties_.insert(key, p);
    }
    Party &party = parties_[key];
    // Every datagram, of any type and before login, refreshes the party, so expire keeps it.
    party.lastSeenMs = QDateTime::currentMSecsSinceEpoch();
    switch (type) {
    case 102: // handshake: the platform address the client knows; answered with the client's own
        send(from, port, 100, 0, 0, (from.toString() + ":" + QString::number(port)).toUtf8());
        return;
    case 100: { // login
        const QJsonObject login = QJsonDocument::fromJson(payload).object();
        const QString room = login.value("room_id").toString();
        if (room.isEmpty()) {
            send(from, port, 103, 0, 0, QJsonDocument(QJsonObject{{"code", -1}, {"msg", "no room"}}).toJson(QJsonDocument::Compact));
            return;
        }
        // The source number is given only on the first login; a later login keeps it and may move
        // the party to another room.
        if (!party.loggedIn)
            party.src = nextSrc_++;
        party.loggedIn = true;
        party.room = room;
        simLog(QStringLiteral("meeting: %1 joined room %2 as source %3").arg(key, room.left(64)).arg(party.src));
        send(from, port, 103, 0, 0,
             QJsonDocument(QJsonObject{{"code", 0}, {"src", party.src}, {"msg", "ok"}}).toJson(QJsonDocument::Compact));
        return;
    }
    case 101:
        ++party.heartbeats;
        send(from, port, 101, 0, 0, QByteArray());
        return;
    case 200:
        // Audio before login is ignored and not counted.
        if (!party.loggedIn)
            return;
        ++party.audioFrames;
        party.audioBytes += payload.size();
        // Keeps the first kKeptFrames frames a party sent, not the latest ones.
        if (party.recent.size() < kKeptFrames)
            party.recent.append(payload);
        // An empty frame is counted but not forwarded.
        if (!payload.isEmpty())
            forward(party.room, party.src, payload, key);
        return;
    default:
        return;
    }
}

// Sends as subtype 10 with the speaker's source; an injection passes an empty key, so every
// logged-in party of the room hears it.
void MeetingServer::forward(const QString &room, int src, const QByteArray &frame, const QString &exceptKey)
{
    for (auto it = parties_.cbegin(); it != parties_.cend(); ++it) {
        if (it.key() != exceptKey && it->loggedIn && it->room == room)
            send(it->address, it->port, 200, 10, src, frame);
    }
}

void MeetingServer::expire()
{
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    // erase returns the next iterator, so the loop advances only when nothing was erased.
    for (auto it = parties_.begin(); it != parties_.end();) {
        if (now - it->lastSeenMs > kPartyIdleMs) {
            simLog("meeting: " + it.key() + " silent, dropped");
            it = parties_.erase(it);
        } else {
            ++it;
        }
    }
}

QJsonObject MeetingServer::parties() const
{
    QJsonArray list;
    for (auto it = parties_.cbegin(); it != parties_.cend(); ++it)
        list.append(QJsonObject{{"address", it.key()},
                                {"src", it->src},
                                {"room", it->room},
                                {"logged_in", it->loggedIn},
                                {"heartbeats", it->heartbeats},
                                {"audio_frames", it->audioFrames},
                                {"audio_bytes", it->audioBytes}});
    return {{"ret", 0}, {"parties", list}, {"dropped", dropped_}};
}

QJsonObject MeetingServer::received(int src, int frames) const
{
    for (const Party &p : parties_) {
        if (p.loggedIn && p.src == src) {
            QJsonArray list;
            // A negative count gives an empty list; a count above the kept frames gives all of
            // them.
            for (const QByteArray &f : p.recent.mid(0, qMax(0, frames)))
                list.append(QString::fromLatin1(f.toBase64()));
            return {{"ret", 0}, {"audio_frames", p.audioFrames}, {"frames", list}};
        }
    }
    return {{"ret", -1}, {"msg", "no such party"}};
}

QJsonObject MeetingServer::inject(const QString &room, int hz, int seconds, int src)
{
    QString error;
    const QList<QByteArray> frames = encodeTone(hz, 2, &error);
    if (frames.isEmpty())
        return {{"ret", -1}, {"msg", "cannot encode: " + error}};
    auto *in = new Injection;
    in->room = room;
    in->src = src;
    in->frames = frames;
    // Seconds are clamped to 1..600 and turned into whole frames: 10 s gives 320000 / 1024 = 312.
    // The 2-second tone repeats through next modulo its frame count.
    in->remaining = qBound(1, seconds, 600) * kRate / 1024;
    in->timer = new QTimer(this);
    in->timer->setTimerType(Qt::PreciseTimer);
    // The Injection frees itself after its last frame; its timer is deleted later because this
    // runs inside that timer's own signal.
    connect(in->timer, &QTimer::timeout, this, [this, in] {
        forward(in->room, in->src, in->frames.at(in->next % in->frames.size()), QString());
        ++in->next;
        if (--in->remaining <= 0) {
            in->timer->stop();
            injections_.removeOne(in);
            in->timer->deleteLater();
            delete in;
        }
    });
    in->timer->start(1024 * 1000 / kRate); // one frame every 32 ms
    injections_.append(in);
    simLog(QStringLiteral("meeting: source %1 speaks %2 Hz in room %3").arg(src).arg(hz).arg(room.left(64)));
    return {{"ret", 0}, {"frames", frames.size()}};
}

void MeetingServer::stopInjections()
{
    // Frees injections still playing; those that finished already removed themselves from the
    // list.
    for (Injection *in : qAsConst(injections_)) {
        delete in->timer;
        delete in;
    }
    injections_.clear();
}

// Tells the first matching party to close with type 199; the party stays in the list until it goes
// silent.
bool MeetingServer::closeParty(int src)
{
    for (const Party &p : qAsConst(parties_)) {
        if (p.loggedIn && p.src == src) {
            send(p.address, p.port, 199, 0, 0, QByteArray());
            return true;
        }
    }
    return false;
}

QList<QByteArray> MeetingServer::encodeTone(int hz, int seconds, QString *error)
{
    QList<QByteArray> out;
    const AVCodec *codec = avcodec_find_encoder_by_name("aac");
    if (!codec) {
        *error = "no aac encoder";
        return out;
    }
    AVCodecContext *c = avcodec_alloc_context3(codec);
    // Stereo planar float: both channel planes get the same sample below.
    av_channel_layout_default(&c->ch_layout, 2);
    c->sample_rate = kRate;
    c->sample_fmt = AV_SAMPLE_FMT_FLTP;
    c->bit_rate = 96000;
    AVFrame *frame = av_frame_alloc();
    AVPacket *packet = av_packet_alloc();
    if (avcodec_open2(c, codec, nullptr) < 0) {
        *error = "cannot open the aac encoder";
    } else {
        frame->nb_samples = c->frame_size;
        frame->format = c->sample_fmt;
        av_channel_layout_copy(&frame->ch_layout, &c->ch_layout);
        frame->sample_rate = kRate;
        av_frame_get_buffer(frame, 0);
        // Whole encoder frames in the span: 2 s at a frame size of 1024 gives 62; the extra pass
        // at i == total sends a null frame to drain the encoder.
        const int total = seconds * kRate / c->frame_size;
        int64_t t = 0;
        for (int i = 0; i <= total; ++i) {
            const bool flush = i == total;
            if (!flush) {
                av_frame_make_writable(frame);
                for (int s = 0; s < frame->nb_samples; ++s, ++t) {
                    const float v = float(0.3 * std::sin(2 * M_PI * hz * double(t) / kRate));
                    reinterpret_cast<float *>(frame->data[0])[s] = v;
                    reinterpret_cast<float *>(frame->data[1])[s] = v;
                }
                frame->pts = t;
            }
            // A refused frame ends encoding; the packets gathered so far are still returned.
            if (avcodec_send_frame(c, flush ? nullptr : frame) < 0)
                break;
            while (avcodec_receive_packet(c, packet) == 0) {
                out.append(adtsHeader(packet->size) + QByteArray(reinterpret_cast<const char *>(packet->data), packet->size));
                av_packet_unref(packet);
            }
        }
    }
    // Freed on every path, including when the encoder did not open.
    av_packet_free(&packet);
    av_frame_free(&frame);
    avcodec_free_context(&c);
    return out;
}

} // namespace sim
