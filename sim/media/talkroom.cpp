/*
 * Simulates the device side of talk rooms over FrameLink messages. join gives each client link one
 * Talker with a 40 ms timer, and speak sends 320 samples of a continuous 600 Hz tone on each tick.
 * receive checks incoming talk audio against the exact PCM header, counts good and bad blocks per
 * room, and keeps the newest 20 s of PCM. report reads that back. Per-room Records outlive the
 * talker, so a test can read them after the client leaves.
 */
#include "talkroom.h"

#include "framelink.h"
#include "imaadpcm.h"
#include "simlog.h"

#include <QDateTime>
#include <QJsonArray>
#include <QTimer>
#include <QtEndian>
#include <cmath>

namespace sim {

namespace {

constexpr int kTalkAudio = 1715001;
constexpr int kAudioFrame = 1517001;
constexpr int kTimedAudioFrame = 1517002;

// Seven-byte audio header: codec byte, sample rate 8000 (big-endian), 16 bits, 1 channel, payload
// length (big-endian).
QByteArray header(int codec, int length)
{
    QByteArray h(7, '\0');
    h[0] = char(codec);
    qToBigEndian<quint16>(8000, h.data() + 1);
    h[3] = 16;
    h[4] = 1;
    qToBigEndian<quint16>(quint16(length), h.data() + 5);
    return h;
}

} // namespace

struct TalkRooms::Talker
{
    FrameLink *link = nullptr;
    QString room;
    QTimer *timer = nullptr;
    qint64 phase = 0;
};

TalkRooms::TalkRooms(QObject *parent) : QObject(parent) {}

TalkRooms::~TalkRooms()
{
    qDeleteAll(talkers_);
}

bool TalkRooms::join(FrameLink *link, const QString &room)
{
    // A room stays taken only while its other talker's link is still open; a closed link does not
    // block a new client.
    for (const Talker *t : qAsConst(talkers_)) {
        if (t->room == room && t->link != link && t->link->isOpen())
            return false;
    }
    // A link that joins again keeps its talker and its record.
    if (talkers_.contains(link))
        return true;
    auto *talker = new Talker;
    talker->link = link;
    talker->room = room;
    talker->timer = new QTimer(this);
    talker->timer->setTimerType(Qt::PreciseTimer);
    // The talker is looked up by link on every tick, so a tick after leave() finds nothing and
    // sends nothing.
    connect(talker->timer, &QTimer::timeout, this, [this, link] {
        if (Talker *t = talkers_.value(link))
            speak(t);
    });
    talker->timer->start(40);
    talkers_.insert(link, talker);
    // Each join starts the room's record from zero.
    records_[room] = Record();
    simLog(QStringLiteral("talk: %1 talks in room %2").arg(link->id()).arg(room.left(64)));
    return true;
}

void TalkRooms::leave(FrameLink *link)
{
    if (Talker *talker = talkers_.take(link)) {
        const Record &r = records_.value(talker->room);
        simLog(QStringLiteral("talk: %1 left room %2 after %3 blocks (%4 bad)")
                   .arg(link->id())
                   .arg(talker->room.left(64))
                   .arg(r.blocks)
                   .arg(r.badBlocks));
        // The timer is parented to this object, but deleting it here stops its ticks at once.
        delete talker->timer;
        delete talker;
    }
}

void TalkRooms::speak(Talker *talker)
{
    if (!talker->link->isOpen())
        return;
    qint16 samples[320];
    // phase keeps running across ticks, so the tone stays continuous; 320 samples at 8 kHz equal
    // the 40 ms tick.
    for (int i = 0; i < 320; ++i, ++talker->phase)
        samples[i] = qint16(6000 * std::sin(2 * M_PI * kToneHz * double(talker->phase) / 8000.0));
    QByteArray body;
    if (talker->room.contains(QLatin1String("adpcm"))) {
        // IMA ADPCM packs 320 samples into 160 bytes at four bits each; codec 0 marks it.
        body = header(0, 160) + adpcmBlock(samples);
    } else {
        QByteArray pcm(640, '\0');
        for (int i = 0; i < 320; ++i)
            qToLittleEndian<qint16>(samples[i], pcm.data() + 2 * i);
        body = header(2, 640) + pcm;
    }
    if (talker->room.contains(QLatin1String("timed"))) {
        QByteArray stamp(8, '\0');
        // Timed messages put the send time, in milliseconds since the epoch as 8 big-endian bytes,
        // before the header.
        qToBigEndian<quint64>(quint64(QDateTime::currentMSecsSinceEpoch()), stamp.data());
        talker->link->sendMessage(kTimedAudioFrame, stamp + body);
    } else {
        talker->link->sendMessage(kAudioFrame, body);
    }
}

void TalkRooms::receive(FrameLink *link, const Frame &frame)
{
    Talker *talker = talkers_.value(link);
    if (!talker || frame.msgId != kTalkAudio)
        return;
    Record &r = records_[talker->room];
    const QByteArray &b = frame.body;
    // Only a 647-byte body whose header reads codec 2, 8000 Hz, 16 bits, 1 channel, 640 bytes
    // counts as a block.
    const bool exact = b.size() == 7 + kBlockBytes && b.startsWith(header(2, kBlockBytes));
    // The header is recorded even for bad blocks, so a test can see what the client actually sent.
    if (b.size() >= 7) {
        r.lastHeader = QJsonObject{{"codec", int(quint8(b[0]))},
                                   {"rate", int(qFromBigEndian<quint16>(b.constData() + 1))},
                                   {"bits", int(quint8(b[3]))},
                                   {"channels", int(quint8(b[4]))},
                                   {"length", int(qFromBigEndian<quint16>(b.constData() + 5))},
                                   {"body", b.size()}};
    }
    if (!exact) {
        ++r.badBlocks;
        return;
    }
    ++r.blocks;
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    r.lastArrivalMs = now;
    const QByteArray pcm = b.mid(7);
    if (r.firstLoudMs == 0) {
        for (int i = 0; i + 1 < pcm.size(); i += 2) {
            // A block counts as loud when any sample exceeds 1000 in magnitude; the first such
            // block sets the time once.
            if (std::abs(int(qFromLittleEndian<qint16>(pcm.constData() + i))) > 1000) {
                r.firstLoudMs = now;
                break;
            }
        }
    }
    r.pcm.append(pcm);
    // Drops the oldest bytes to keep at most 320000, 20 s of 8 kHz 16-bit audio.
    if (r.pcm.size() > kKeptBytes)
        r.pcm.remove(0, r.pcm.size() - kKeptBytes);
}

QJsonObject TalkRooms::report(const QString &room, int ms) const
{
    // An unknown room reads as an empty record with zero counts.
    const Record r = records_.value(room);
    bool talking = false;
    for (const Talker *t : talkers_)
        talking = talking || (t->room == room && t->link->isOpen());
    // 8000 samples per second at 2 bytes each is 16 bytes per millisecond; ms=500 gives the newest
    // 8000 bytes.
    const int bytes = qBound(0, ms, 20000) * 16;
    return {{"ret", 0},
            {"talking", talking},
            {"blocks", r.blocks},
            {"bad_blocks", r.badBlocks},
            {"header", r.lastHeader},
            {"first_loud_ms", r.firstLoudMs},
            {"last_arrival_ms", r.lastArrivalMs},
            {"pcm_b64", QString::fromLatin1(r.pcm.right(bytes).toBase64())}};
}

void TalkRooms::clear(const QString &room)
{
    // Only resets rooms already known; it does not create a record.
    if (records_.contains(room))
        records_[room] = Record();
}

QByteArray TalkRooms::adpcmBlock(const qint16 *samples)
{
    QByteArray out(160, '\0');
    // A fresh state per call, so each block decodes on its own.
    imaadpcm::State state;
    imaadpcm::encode(samples, 320, reinterpret_cast<uint8_t *>(out.data()), state);
    return out;
}

} // namespace sim
