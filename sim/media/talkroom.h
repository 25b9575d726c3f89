// Talk rooms of the media host: one client at a time talks with the simulated device of
// a "talk_..." room. The device answers with a tone every 40 ms (PCM; IMA ADPCM when the
// room name holds "adpcm"; timed audio messages when it holds "timed") and the host keeps
// what the client sends, so a test can read the PCM back.
#pragma once

#include <QByteArray>
#include <QHash>
#include <QJsonObject>
#include <QObject>
#include <QString>

class QTimer;

namespace sim {

class FrameLink;
struct Frame;

class TalkRooms : public QObject
{
    Q_OBJECT
public:
    static constexpr int kToneHz = 600;           // the device's voice
    static constexpr int kBlockBytes = 640;        // 40 ms of 8 kHz mono 16-bit
    static constexpr int kKeptBytes = 8000 * 2 * 20; // the last 20 s a client sent

    explicit TalkRooms(QObject *parent = nullptr);
    ~TalkRooms() override;

    static bool isTalkRoom(const QString &room) { return room.startsWith(QLatin1String("talk_")); }
    // False when another client already talks in the room (its login is refused with -12).
    bool join(FrameLink *link, const QString &room);
    void leave(FrameLink *link);
    // A one-way message from a client; talk audio (1715001) is checked and kept.
    void receive(FrameLink *link, const Frame &frame);
    // What the room received: block counts, the last header, the newest `ms` of PCM.
    QJsonObject report(const QString &room, int ms) const;
    void clear(const QString &room);

    // 160 bytes of IMA ADPCM for 320 samples, coded from predictor 0 and step index 0.
    static QByteArray adpcmBlock(const qint16 *samples);

private:
    struct Talker;
    struct Record
    {
        int blocks = 0;
        int badBlocks = 0;
        QJsonObject lastHeader;
        QByteArray pcm;
        qint64 firstLoudMs = 0; // arrival of the first block that is not silence
        qint64 lastArrivalMs = 0;
    };
    void speak(Talker *talker);

    QHash<FrameLink *, Talker *> talkers_;
    QHash<QString, Record> records_;
};

} // namespace sim
