/*
 * Tests the player side of the client in three layers. The pure decisions in playercontrol (hour
 * index parsing and merging, flow text, download refusals and progress) are called directly;
 * CMp4Recorder files, written here or by a child process that is killed, are read back with
 * libavformat through readBack. SLPlayer is driven against a SimPeer simulator started once in
 * initTestCase. Player signals reach the test through EventLog as short strings compared in order,
 * while the simulator's control commands report what each room received and can refuse requests or
 * close viewers. The network core, the SLApplication and the memory audio sink exist before any
 * player is made; cleanupTestCase tears them down in reverse.
 */
#include "cmp4recorder.h"
#include "media/mediahost.h"
#include "media/patternencoder.h"
#include "mediaframes.h"
#include "mediastream.h"
#include "playaudio.h"
#include "playvideo.h"
#include "memoryaudiosink.h"
#include "networkstart.h"
#include "playercontrol.h"
#include "recordings.h"
#include "simpeer.h"
#include "slapplication.h"
#include "slplayer.h"

#include <QImage>
#include <QImageReader>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>
#include <QThreadPool>
#include <QtTest>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

namespace {

using mediaframes::HourRecord;

// What a recording holds, read back with libavformat.
struct ReadBack
{
    // Set only when stream info was found and the file holds exactly one stream; codec holds an
    // AVCodecID.
    bool ok = false;
    int codec = AV_CODEC_ID_NONE;
    int width = 0;
    int height = 0;
    QVector<qint64> times; // microseconds
    // Number of packets flagged as key frames.
    int keys = 0;
};

// Opens the file, finds its streams, then reads every packet, keeping its time and key flag; on a
// file that cannot be opened ok stays false and the rest keep their defaults.
ReadBack readBack(const QString &path)
{
    ReadBack out;
    AVFormatContext *input = nullptr;
    if (avformat_open_input(&input, path.toUtf8().constData(), nullptr, nullptr) < 0)
        return out;
    if (avformat_find_stream_info(input, nullptr) >= 0 && input->nb_streams == 1) {
        const AVStream *stream = input->streams[0];
        out.codec = stream->codecpar->codec_id;
        out.width = stream->codecpar->width;
        out.height = stream->codecpar->height;
        AVPacket *packet = av_packet_alloc();
        while (av_read_frame(input, packet) >= 0) {
            // Each pts is rescaled from the stream's time base to microseconds: a pts of 3600 in a
            // 1/90000 base gives 40000.
            out.times.append(av_rescale_q(packet->pts, stream->time_base, AVRational{1, 1000000}));
            if (packet->flags & AV_PKT_FLAG_KEY)
                ++out.keys;
            // Unref after each read so the one packet can be reused for the next.
            av_packet_unref(packet);
        }
        av_packet_free(&packet);
        out.ok = true;
    }
    // Reached after every successful open, also when stream info failed or the stream count was
    // not one.
    avformat_close_input(&input);
    return out;
}

// A record in March 2019 with zero seconds; day is both the start and the end day, so one record
// never crosses midnight.
HourRecord record(int startHour, int startMinute, int endHour, int endMinute, int day = 5)
{
    return HourRecord{2019, 3, day, startHour, startMinute, 0, 2019, 3, day, endHour, endMinute, 0};
}

// Binary hour index answer with records of the given length.
QByteArray hourIndexBody(const QVector<HourRecord> &records, int recordLength)
{
    // Four-byte header whose bytes 2 and 3 hold the record length big-endian: length 20 gives 00
    // 00 00 14 in hex.
    QByteArray body(4, '\0');
    body[2] = char(recordLength >> 8);
    body[3] = char(recordLength & 0xff);
    for (const HourRecord &r : records) {
        // Each record is built with at least the 14 bytes of its fields: a big-endian year, then
        // month, day, hour, minute and second, for the start in bytes 0 to 6 and the end in 7 to
        // 13; 2019 becomes 0x07, 0xE3.
        QByteArray one(qMax(recordLength, 14), '\0');
        const int fields[] = {r.startMonth, r.startDay, r.startHour, r.startMinute, r.startSecond};
        one[0] = char(r.startYear >> 8);
        one[1] = char(r.startYear & 0xff);
        for (int i = 0; i < 5; ++i)
            one[2 + i] = char(fields[i]);
        const int ends[] = {r.endMonth, r.endDay, r.endHour, r.endMinute, r.endSecond};
        one[7] = char(r.endYear >> 8);
        one[8] = char(r.endYear & 0xff);
        for (int i = 0; i < 5; ++i)
            one[9 + i] = char(ends[i]);
        // Cut or padded to the given length: 20 adds six zero bytes, 13 drops the end second, 0
        // appends nothing while the header says 0.
        body += one.left(qMax(recordLength, 0));
    }
    return body;
}

// Writes each segment as "day hh:mm:ss-day hh:mm:ss", joined with ", ", so a merged result
// compares as one string.
QString segmentText(const QVector<HourRecord> &segments)
{
    QStringList out;
    for (const HourRecord &s : segments)
        out << QString::asprintf("%d %02d:%02d:%02d-%d %02d:%02d:%02d", s.startDay, s.startHour, s.startMinute,
                                 s.startSecond, s.endDay, s.endHour, s.endMinute, s.endSecond);
    return out.join(", ");
}

// The player's signals in the order the test thread receives them.
class EventLog : public QObject
{
    Q_OBJECT
public:
    // m_player is read inside the direct handler, on whichever thread emits.
    explicit EventLog(SLPlayer *player) : m_player(player)
    {
        // The status as it was when the signal was emitted (it changes on the callback
        // thread, and may change again before a queued delivery would read it), in the
        // order of the other signals.
        connect(
            player, &SLPlayer::statusChanged, this,
            [this] {
                // On the test thread the event is added at once; from another thread it is queued
                // to this object with the text captured here.
                const QString event = QStringLiteral("status:%1").arg(m_player->status());
                if (QThread::currentThread() == thread())
                    add(event);
                else
                    QMetaObject::invokeMethod(this, [this, event] { add(event); }, Qt::QueuedConnection);
            },
            Qt::DirectConnection);
        // The remaining connections are automatic: from a worker thread they arrive queued on the
        // test thread, in emission order with the queued status events.
        connect(player, &SLPlayer::playEnd, this, [this](int code) { add(QStringLiteral("end:%1").arg(code)); });
        connect(player, &SLPlayer::playStart, this, [this] { add("start"); });
        connect(player, &SLPlayer::recordDownloadStatus, this, [this](int type, float progress) {
            // Progress goes through QString::arg(double), so 0.5 reads "0.5" and 1.0 reads "1";
            // the tests look for exactly those strings.
            add(QStringLiteral("download:%1:%2").arg(type).arg(double(progress)));
        });
        connect(player, &SLPlayer::ctrlReplaySpeedStatus, this, [this](int ret) { add(QStringLiteral("speed:%1").arg(ret)); });
        connect(player, &SLPlayer::send24hours, this, [this](int ret, const QString &text) {
            // The hour index text is kept whole for comparison; only its result code goes into the
            // event list.
            hours = text;
            add(QStringLiteral("hours:%1").arg(ret));
        });
    }
    void add(const QString &event) { events << event; }
    // Counts whole strings only, not prefixes.
    int count(const QString &event) const { return events.count(event); }
    QStringList events;
    QString hours;

private:
    SLPlayer *m_player;
};

} // namespace

// Registers HourRecord so QTest can carry QVector<HourRecord> in a data column.
Q_DECLARE_METATYPE(mediaframes::HourRecord)

class TestPlayer : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // Set up before any player: the network core, the application with its temporary folder,
        // and an audio factory whose every MemoryAudioSink shares one Shared state.
        startNetworkCore();
        QVERIFY(m_dir.isValid());
        m_app = std::make_unique<SLApplication>(m_dir.path(), nullptr);
        auto shared = std::make_shared<MemoryAudioSink::Shared>();
        AudioSink::setFactory([shared] { return std::make_unique<MemoryAudioSink>(shared); });
        m_sim = std::make_unique<SimPeer>();
        QVERIFY2(m_sim->start(), qPrintable(m_sim->error()));
        m_mediaPort = m_sim->mediaPort();
        QVERIFY(m_mediaPort > 0);
    }
    void cleanupTestCase()
    {
        m_sim.reset();
        // The simulator goes first, then the global thread pool gets up to 20 s to finish its
        // work, and only then are the audio factory and the application released.
        QVERIFY(QThreadPool::globalInstance()->waitForDone(20000));
        AudioSink::setFactory(nullptr);
        m_app.reset();
    }

    // ---------------------------------------------------------------- decisions
    void hourIndexMerging_data()
    {
        QTest::addColumn<QVector<HourRecord>>("records");
        QTest::addColumn<QString>("segments");
        // Records closer than five minutes merge: a gap of 3 or 4 minutes joins them, 5 keeps them
        // apart.
        QTest::newRow("three minutes apart merge")
            << QVector<HourRecord>{record(8, 0, 8, 10), record(8, 13, 8, 20)} << "5 08:00:00-5 08:20:00";
        QTest::newRow("four minutes apart merge")
            << QVector<HourRecord>{record(8, 0, 8, 10), record(8, 14, 8, 20)} << "5 08:00:00-5 08:20:00";
        QTest::newRow("five minutes apart stay apart")
            << QVector<HourRecord>{record(8, 0, 8, 10), record(8, 15, 8, 20)}
            << "5 08:00:00-5 08:10:00, 5 08:15:00-5 08:20:00";
        // Gaps of 2 and 3 minutes join the first three into one segment up to 09:00; the two hours
        // before 11:00 keep the last one apart.
        QTest::newRow("chain of three") << QVector<HourRecord>{record(8, 0, 8, 10), record(8, 12, 8, 30),
                                                               record(8, 33, 9, 0), record(11, 0, 12, 0)}
                                        << "5 08:00:00-5 09:00:00, 5 11:00:00-5 12:00:00";
        // Only one minute lies between 23:59 on day 5 and 00:00 on day 6, yet the segments stay
        // two, so merging does not cross days.
        QTest::newRow("next day stays apart")
            << QVector<HourRecord>{record(23, 0, 23, 59), record(0, 0, 1, 0, 6)}
            << "5 23:00:00-5 23:59:00, 6 00:00:00-6 01:00:00";
        QTest::newRow("none") << QVector<HourRecord>{} << "";
    }
    void hourIndexMerging()
    {
        QFETCH(QVector<HourRecord>, records);
        QFETCH(QString, segments);
        QCOMPARE(segmentText(playercontrol::mergeHourRecords(records)), segments);
    }

    void hourIndexAnswers_data()
    {
        QTest::addColumn<int>("recordLength");
        QTest::addColumn<int>("segments");
        // Length 14 reads both records and 20 skips six bytes after each; a length below 14 reads
        // none, and 0 gives an empty array.
        QTest::newRow("length 14") << 14 << 2;
        QTest::newRow("length 20, extra bytes not read") << 20 << 2;
        QTest::newRow("length 13 gives no records") << 13 << 0;
        QTest::newRow("length 0 gives no records") << 0 << 0;
    }
    void hourIndexAnswers()
    {
        QFETCH(int, recordLength);
        QFETCH(int, segments);
        // Two records an hour apart, which stay two segments.
        const QByteArray body = hourIndexBody({record(8, 0, 8, 10), record(9, 0, 9, 10)}, recordLength);
        const QByteArray text =
            playercontrol::hourIndexAnswer(reinterpret_cast<const unsigned char *>(body.constData()), size_t(body.size()));
        const QJsonDocument doc = QJsonDocument::fromJson(text);
        QVERIFY(doc.isArray());
        QCOMPARE(doc.array().size(), segments);
        if (segments == 0)
            return;
        const QJsonObject first = doc.array().first().toObject();
        // Twelve members per object; the three read here are the start year, the start hour and
        // the end minute of the first record.
        QCOMPARE(first.keys().size(), 12);
        QCOMPARE(first.value("starttime_year").toInt(), 2019);
        QCOMPARE(first.value("starttime_hours").toInt(), 8);
        QCOMPARE(first.value("endtime_min").toInt(), 10);
        // json-c keeps the protocol order of the members.
        QVERIFY(text.indexOf("starttime_year") < text.indexOf("starttime_month"));
        QVERIFY(text.indexOf("endtime_min") < text.indexOf("endtime_sec"));
    }

    void largeHourIndexIsWhole()
    {
        // 144 one-minute records, one every ten minutes of the day; each gap is nine minutes, so
        // none merges.
        QVector<HourRecord> records;
        for (int h = 0; h < 24; ++h)
            for (int m = 0; m < 60; m += 10)
                records.append(record(h, m, h, m + 1));
        const QByteArray body = hourIndexBody(records, 14);
        const QByteArray text =
            playercontrol::hourIndexAnswer(reinterpret_cast<const unsigned char *>(body.constData()), size_t(body.size()));
        // The answer passes 4096 bytes and must still parse to every record.
        QVERIFY(text.size() > 4096);
        QCOMPARE(QJsonDocument::fromJson(text).array().size(), records.size());
    }

    void flowTexts_data()
    {
        QTest::addColumn<qint64>("bytes");
        QTest::addColumn<QString>("text");
        // Under 1024 bytes the count is printed whole as B/s; from 1024 it is divided by 1024 with
        // two decimals as KB/s, and from 1048576 by 1048576 as MB/s. 1048575 bytes are 1023.999
        // KB, printed as 1024.00 and still in KB.
        QTest::newRow("nothing") << qint64(0) << "0B/s";
        QTest::newRow("1023") << qint64(1023) << "1023B/s";
        QTest::newRow("1024") << qint64(1024) << "1.00KB/s";
        QTest::newRow("1048575") << qint64(1048575) << "1024.00KB/s";
        QTest::newRow("1048576") << qint64(1048576) << "1.00MB/s";
    }
    void flowTexts()
    {
        QFETCH(qint64, bytes);
        QFETCH(QString, text);
        QCOMPARE(playercontrol::flowText(bytes), text);
    }

    void downloadRefusals_data()
    {
        QTest::addColumn<qint64>("start");
        QTest::addColumn<qint64>("end");
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("type");
        // Type 4 for an extension other than mp4 or h264, compared case-sensitively so MP4 is
        // refused. Type 5 for an end before the start or a span over 3600 s. Type 0 accepts, a
        // span of zero included.
        QTest::newRow("avi") << qint64(1000) << qint64(1100) << "d/a.avi" << 4;
        QTest::newRow("upper case MP4") << qint64(1000) << qint64(1100) << "d/a.MP4" << 4;
        QTest::newRow("end before start") << qint64(1100) << qint64(1000) << "d/a.mp4" << 5;
        QTest::newRow("one hour") << qint64(1000) << qint64(4600) << "d/a.mp4" << 0;
        QTest::newRow("one hour and a second") << qint64(1000) << qint64(4601) << "d/a.mp4" << 5;
        QTest::newRow("h264") << qint64(1000) << qint64(1000) << "d/a.h264" << 0;
    }
    void downloadRefusals()
    {
        QFETCH(qint64, start);
        QFETCH(qint64, end);
        QFETCH(QString, path);
        QFETCH(int, type);
        // downloadRefusal(start, end, path) gives the type the player reports.
        QCOMPARE(playercontrol::downloadRefusal(start, end, path), type);
        if (type == 0)
            return;
        // The player reports the refusal at once and sends nothing.
        SLPlayer player;
        // The player has no source, so nothing could be sent anyway; the refusal, with progress 0,
        // must be its only event, before any turn of the event loop.
        EventLog log(&player);
        player.startRecordDownload(start, end, m_dir.path() + "/" + path);
        QCOMPARE(log.events, QStringList{QStringLiteral("download:%1:0").arg(type)});
        QVERIFY(!player.isDownloading());
    }

    void downloadProgress()
    {
        // A .h264 download path is written as .mp4.
        QCOMPARE(playercontrol::downloadPath("d/a.h264"), QString("d/a.mp4"));
        // Progress is whole seconds past the start over the length, the first value counting a
        // thousand per second: 1050000 is 50 s past 1000 of 100, so 0.5; 1000999 is still 1000
        // whole seconds, so 0. A zero length counts as done.
        QCOMPARE(playercontrol::downloadProgress(1050000, 1000, 100), 0.5f);
        QCOMPARE(playercontrol::downloadProgress(1100000, 1000, 100), 1.0f);
        QCOMPARE(playercontrol::downloadProgress(1000999, 1000, 100), 0.0f);
        QCOMPARE(playercontrol::downloadProgress(1000000, 1000, 0), 1.0f);
    }

    // ---------------------------------------------------------------- recorder
    void recorder_data()
    {
        QTest::addColumn<QString>("room");
        QTest::addColumn<int>("frames");
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("codec");
        // Nine frames leave no file since the recorder opens it only after kOpenAfter frames; the
        // H.265 row checks the codec is kept as written.
        QTest::newRow("9 frames leave no file") << "pattern_h264_352x288_25" << 9 << "r9.mp4" << int(AV_CODEC_ID_H264);
        QTest::newRow("10 frames") << "pattern_h264_352x288_25" << 10 << "r10.mp4" << int(AV_CODEC_ID_H264);
        QTest::newRow("raw H.264") << "pattern_h264_352x288_25" << 12 << "r12.h264" << int(AV_CODEC_ID_H264);
        QTest::newRow("H.265 stays H.265") << "pattern_h265_320x240_25" << 10 << "r265.mp4" << int(AV_CODEC_ID_HEVC);
    }
    void recorder()
    {
        QFETCH(QString, room);
        QFETCH(int, frames);
        QFETCH(QString, name);
        QFETCH(int, codec);
        const sim::StreamSpec spec = sim::StreamSpec::fromRoom(room);
        const auto units = sim::encodedPattern(spec);
        QVERIFY(units && units->size() > frames);
        // Under the shared temporary folder, which lasts through the whole run.
        const QString path = m_dir.path() + "/rec/" + name;
        QDir().mkpath(m_dir.path() + "/rec");
        {
            // The block ends the recorder, so its destructor finishes the file before it is read
            // back.
            CMp4Recorder recorder(path);
            // A frame before the first key frame and a frame of another size are not recorded.
            recorder.write(spec.width, spec.height, 4960, false, reinterpret_cast<const uint8_t *>(units->at(1).data.constData()),
                           units->at(1).data.size());
            // 5000, 5040, 5040, 5080, ...: equal times are made strictly increasing.
            for (int i = 0; i < frames; ++i) {
                // Below i 2 the time is 5000 + 40i, after that one step behind, so frames 1 and 2
                // share 5040: 5000, 5040, 5040, 5080 and so on.
                const int64_t t = 5000 + (i < 2 ? i : i - 1) * 40;
                const QByteArray &data = units->at(i).data;
                recorder.write(spec.width, spec.height, t, units->at(i).key, reinterpret_cast<const uint8_t *>(data.constData()),
                               data.size());
                // After the fourth frame, a frame twice as wide, which must not be recorded.
                if (i == 3)
                    recorder.write(spec.width * 2, spec.height, t + 1, false,
                                   reinterpret_cast<const uint8_t *>(data.constData()), data.size());
            }
            // isHevc follows the stream written, not the file name.
            QCOMPARE(recorder.isHevc(), codec == AV_CODEC_ID_HEVC);
        }
        if (frames < CMp4Recorder::kOpenAfter) {
            QVERIFY(!QFileInfo::exists(path));
            return;
        }
        const ReadBack file = readBack(path);
        QVERIFY(file.ok);
        QCOMPARE(file.codec, codec);
        QCOMPARE(file.width, spec.width);
        QCOMPARE(file.height, spec.height);
        // Exactly the frames of the loop: the early non-key frame and the wide one are not in the
        // file.
        QCOMPARE(file.times.size(), frames);
        // A raw .h264 file is checked for codec, size and frame count only.
        if (!name.endsWith(".mp4"))
            return;
        // Times start at zero from the first recorded frame, as milliseconds times 1000: 5040
        // gives 40000, the repeated 5040 moves 1 ms on to 41000, and 5080 gives 80000.
        QCOMPARE(file.times.at(0), qint64(0));
        QCOMPARE(file.times.at(1), qint64(40000));
        QCOMPARE(file.times.at(2), qint64(41000));
        QCOMPARE(file.times.at(3), qint64(80000));
        QVERIFY(file.keys >= 1);
    }

    void recorderNeverRepeatsATime()
    {
        // A second frame with the key frame's own time still gets a later time.
        const auto units = sim::encodedPattern(sim::StreamSpec::fromRoom("pattern_h264_352x288_25"));
        // The same pattern units as the recorder cases, cycled by index.
        QVERIFY(units);
        const QString path = m_dir.path() + "/rec/same.mp4";
        {
            CMp4Recorder recorder(path);
            // The first two times are equal, so the second must come out 1 ms after the first.
            const int64_t times[] = {5000, 5000, 5040, 5080, 5120, 5160, 5200, 5240, 5280, 5320};
            for (int i = 0; i < 10; ++i) {
                const sim::AccessUnit &unit = units->at(i);
                recorder.write(352, 288, times[i], unit.key, reinterpret_cast<const uint8_t *>(unit.data.constData()),
                               unit.data.size());
            }
        }
        const ReadBack file = readBack(path);
        QVERIFY(file.ok);
        // 0, 1000 and 40000 µs: the repeat moved by 1 ms, the next frame unchanged.
        QCOMPARE(file.times.mid(0, 3), (QVector<qint64>{0, 1000, 40000}));
    }

    void recorderBoundsPendingPackets()
    {
        // A path that cannot be opened keeps packets waiting, at most the bound, and
        // gives up the oldest non-key packets first.
        const auto units = sim::encodedPattern(sim::StreamSpec::fromRoom("pattern_h264_352x288_25"));
        QVERIFY(units);
        // The folder does not exist, so the file can never open and every packet stays pending.
        CMp4Recorder recorder(m_dir.path() + "/no/such/folder/x.mp4");
        // kPendingBound plus 100 packets, cycling through the pattern's units.
        for (int i = 0; i < CMp4Recorder::kPendingBound + 100; ++i) {
            const sim::AccessUnit &unit = units->at(i % units->size());
            recorder.write(352, 288, 1000 + i * 40, unit.key, reinterpret_cast<const uint8_t *>(unit.data.constData()),
                           unit.data.size());
        }
        QVERIFY(!recorder.isOpen());
        // The queue holds exactly the bound, no more.
        QCOMPARE(recorder.pendingCount(), CMp4Recorder::kPendingBound);
    }

    // A recording process killed outright leaves a file that reads back with all but at
    // most its last second (25 frames) and one frame in flight.
    void recordingSurvivesAKill()
    {
        QDir().mkpath(m_dir.path() + "/rec");
        const QString path = m_dir.path() + "/rec/killed.mp4";
        // 200 frames at 40 ms are 8 s of video.
        const int frames = 200;
        QProcess child;
        // RECORD_CHILD names the child program, which records the frames, prints its line and then
        // pauses until killed.
        child.start(QStringLiteral(RECORD_CHILD), {path, QString::number(frames)});
        QVERIFY(child.waitForStarted());
        QByteArray said;
        // Reads until the child has printed a whole line, or 60 s pass without output.
        while (!said.contains('\n') && child.waitForReadyRead(60000))
            said += child.readAllStandardOutput();
        QCOMPARE(said.trimmed(), QByteArray("written ") + QByteArray::number(frames));
        // kill sends SIGKILL, so the recorder never finishes the file, and the exit counts as a
        // crash.
        child.kill();
        QVERIFY(child.waitForFinished(10000));
        QCOMPARE(child.exitStatus(), QProcess::CrashExit);

        const ReadBack file = readBack(path);
        QVERIFY(file.ok);
        QCOMPARE(file.codec, int(AV_CODEC_ID_H264));
        // At most 26 frames lost, the last second of 25 and one in flight: 174 of 200 remain, the
        // last at 174 × 40000 µs or later.
        QVERIFY2(file.times.size() >= frames - 26, qPrintable(QString::number(file.times.size())));
        QCOMPARE(file.times.first(), qint64(0));
        QVERIFY(file.times.last() >= qint64(frames - 26) * 40000);
        // The pattern's key frames must show up in the part that survives.
        QVERIFY(file.keys >= 3);
    }

    // A player or talk whose owner is the application object is deleted after the global
    // thread pool has gone: its workers must still stop, and the process end cleanly.
    void ownedByTheApplicationEndsCleanly_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("player") << "player";
        QTest::newRow("talk") << "talk";
        QTest::newRow("talkex") << "talkex";
    }
    void ownedByTheApplicationEndsCleanly()
    {
        QFETCH(QString, kind);
        QProcess child;
        // EXIT_CHILD makes the object owned by the application and returns from main at once; a
        // hang shows as a timeout, a crash as CrashExit.
        child.start(QStringLiteral(EXIT_CHILD), {kind});
        QVERIFY(child.waitForFinished(30000));
        // The printed line proves the object was made before the exit.
        QCOMPARE(child.readAllStandardOutput().trimmed(), kind.toLatin1() + " made");
        QCOMPARE(child.exitStatus(), QProcess::NormalExit);
        QCOMPARE(child.exitCode(), 0);
    }

    // ---------------------------------------------------------------- against the simulator
    void startFailures()
    {
        SLPlayer player;
        EventLog log(&player);
        // Without a source, start ends at once with -2 and changes no status.
        player.start();
        QCOMPARE(log.events, QStringList{"end:-2"});
        player.setSource("view://h/s/r/k");
        // This source is refused the same way, at once, and the status stays 0.
        player.start();
        QCOMPARE(log.events, (QStringList{"end:-2", "end:-2"}));
        QCOMPARE(player.status(), 0);
        // Nothing listens on port 0: the dial fails.
        player.setSource("view://127.0.0.1:0/s/r/k");
        player.start();
        // The dial runs in the background: status 1 while connecting, then 0, then end -3.
        QTRY_COMPARE_WITH_TIMEOUT(log.count("end:-3"), 1, 10000);
        QCOMPARE(log.events, (QStringList{"end:-2", "end:-2", "status:1", "status:0", "end:-3"}));
        QCOMPARE(player.status(), 0);
    }

    void playsLiveStream()
    {
        SLPlayer player;
        EventLog log(&player);
        // Both spies are made before start, so the first size and every flow change are caught.
        QSignalSpy sizes(&player, &SLPlayer::playSize);
        QSignalSpy flows(&player, &SLPlayer::flowChanged);
        QCOMPARE(player.flow(), QString("0B/s"));
        QVERIFY(!player.voice());
        QCOMPARE(player.getPicture(), QString());
        player.setSource(context("pattern_h264_352x288_25"));
        player.start();
        // The second start is ignored while the first is under way, so the events below hold one
        // status:1.
        player.start();
        QTRY_COMPARE_WITH_TIMEOUT(player.status(), 3, 15000);
        // The order expected: connecting, end -1, status 2 then 3, then start once pictures play.
        QCOMPARE(log.events.mid(0, 5), (QStringList{"status:1", "end:-1", "status:2", "status:3", "start"}));
        QTRY_VERIFY(!sizes.isEmpty());
        // playSize carries the width and height of the first picture.
        QCOMPARE(sizes.first(), (QList<QVariant>{352, 288}));
        QCOMPARE(player.getVideoWidth(), 352);
        QCOMPARE(player.getVideoHeight(), 288);
        // The flow text leaves 0B/s once data arrives.
        QTRY_VERIFY_WITH_TIMEOUT(player.flow().endsWith("KB/s") || player.flow().endsWith("MB/s"), 5000);

        // Snapshots: a PNG in the temporary folder, and a JPEG where asked.
        const QString png = player.getPicture();
        QVERIFY(png.endsWith(".png"));
        // Without a path, the snapshot goes to the application's temporary folder as PNG.
        QCOMPARE(QFileInfo(png).absolutePath(), QFileInfo(m_app->getTmpDir()).absoluteFilePath());
        checkSnapshot(png, "png");
        const QString jpg = m_dir.path() + "/c/p.jpg";
        QCOMPARE(player.getPicture(jpg), jpg);
        checkSnapshot(jpg, "jpeg");
        // An unknown extension writes nothing and returns an empty string.
        QCOMPARE(player.getPicture(m_dir.path() + "/c/p.unknownformat"), QString());
        // A path that climbs out of its folder (a channel id of "../..") is not written;
        // neither are a recording or a download to it.
        const QString climbing = m_dir.path() + "/c/../../escaped";
        // climbing names a place outside m_dir/c once ".." is resolved.
        QCOMPARE(player.getPicture(climbing + ".jpg"), QString());
        QSignalSpy downloads(&player, &SLPlayer::recordDownloadStatus);
        player.startRecordDownload(1000, 1060, climbing + ".mp4");
        QCOMPARE(downloads.count(), 1);
        // The climbing download is refused with type 4, the type a wrong extension gets.
        QCOMPARE(downloads.first().first().toInt(), 4);
        QVERIFY(!player.isDownloading());
        player.startRecord(climbing + ".mp4");
        // recordMode -1: no recording was started.
        QCOMPARE(player.stream()->video()->recordMode(), -1);
        QVERIFY(!QFileInfo::exists(QFileInfo(climbing + ".jpg").absoluteFilePath()));
        QVERIFY(!QFileInfo::exists(QFileInfo(climbing + ".mp4").absoluteFilePath()));

        // stop() ends the stream and says so; a later start works and is a new stream.
        const int before = log.events.size();
        player.stop();
        QCOMPARE(player.status(), 0);
        // stop emits one status:0 and a second stop emits nothing.
        QCOMPARE(log.events.mid(before), QStringList{"status:0"});
        player.stop();
        QCOMPARE(log.events.size(), before + 1);
        player.start();
        QTRY_COMPARE_WITH_TIMEOUT(player.status(), 3, 15000);
        // start is emitted once per stream, so the restart gives the second.
        QTRY_COMPARE_WITH_TIMEOUT(log.count("start"), 2, 10000); // once per stream
    }

    // The statistics of a live stream, hidden and shown again, and none when idle.
    void statsOfALiveStream()
    {
        SLPlayer player;
        QSignalSpy hiddenChanges(&player, &SLPlayer::hiddenChanged);
        QSignalSpy priorityChanges(&player, &SLPlayer::priorityChanged);
        QVERIFY(player.stats().isEmpty());
        QVERIFY(!player.hidden());
        QVERIFY(!player.priority());
        // setPriority emits only on a change, and reaches the stream's video before any source is
        // set.
        player.setPriority(true);
        player.setPriority(true);
        QCOMPARE(priorityChanges.count(), 1);
        QVERIFY(player.stream()->video()->priority());
        player.setSource(context("pattern_h264_352x288_25"));
        player.start();
        QTRY_COMPARE_WITH_TIMEOUT(player.status(), 3, 15000);
        // A whole second of pictures.
        QTRY_VERIFY_WITH_TIMEOUT(player.stats().value("presentedFps").toDouble() >= 10, 10000);
        // Taken after at least 10 pictures a second were presented.
        QVariantMap stats = player.stats();
        const QStringList keys{"width",         "height",        "codec",     "receivedFps", "presentedFps", "bitrateKbps",
                               "queueDepth",    "droppedFrames", "skippedFrames", "latencyMs", "decodeLevel"};
        for (const QString &key : keys)
            QVERIFY2(stats.contains(key), qPrintable(key));
        // Exactly these eleven keys, no more.
        QCOMPARE(stats.size(), keys.size());
        QCOMPARE(stats.value("width").toInt(), 352);
        QCOMPARE(stats.value("height").toInt(), 288);
        QCOMPARE(stats.value("codec").toString(), QString("H.264"));
        // The received rate must be within 8 of the pattern's 25 frames a second.
        QVERIFY2(qAbs(stats.value("receivedFps").toDouble() - 25) <= 8, qPrintable(stats.value("receivedFps").toString()));
        QVERIFY(stats.value("presentedFps").toDouble() <= stats.value("receivedFps").toDouble() + 8);
        QVERIFY(stats.value("bitrateKbps").toInt() > 10);
        QVERIFY(stats.value("queueDepth").toInt() >= 0 && stats.value("queueDepth").toInt() < 25);
        QCOMPARE(stats.value("droppedFrames").toInt(), 0);
        QCOMPARE(stats.value("skippedFrames").toInt(), 0);
        QVERIFY2(stats.value("latencyMs").toInt() >= 0 && stats.value("latencyMs").toInt() < 1000,
                 qPrintable(stats.value("latencyMs").toString()));
        // Level 0 while shown.
        QCOMPARE(stats.value("decodeLevel").toInt(), 0);

        // Hidden: frames still arrive, none is decoded.
        player.setHidden(true);
        // setHidden emits once and passes the flag to the stream's video.
        QCOMPARE(hiddenChanges.count(), 1);
        QVERIFY(player.stream()->video()->hidden());
        // Hidden, the level goes to 3 and nothing is presented.
        QTRY_VERIFY_WITH_TIMEOUT(player.stats().value("decodeLevel").toInt() == 3
                                     && player.stats().value("presentedFps").toDouble() == 0,
                                 10000);
        stats = player.stats();
        QVERIFY(stats.value("receivedFps").toDouble() > 10);
        QVERIFY(stats.value("skippedFrames").toInt() > 0);
        // Read once: while hidden, skippedFrames must grow by more than 10 while decodeCalls stays
        // the same, so the skipped frames are not decoded.
        const qint64 decodes = player.stream()->video()->counters().decodeCalls;
        QTRY_VERIFY_WITH_TIMEOUT(player.stats().value("skippedFrames").toInt() > stats.value("skippedFrames").toInt() + 10,
                                 5000);
        QCOMPARE(player.stream()->video()->counters().decodeCalls, decodes);

        // Shown again: pictures from the next key frame (every 2 s) on.
        player.setHidden(false);
        // Shown again, the level returns to 0 and pictures come back.
        QTRY_VERIFY_WITH_TIMEOUT(player.stats().value("decodeLevel").toInt() == 0
                                     && player.stats().value("presentedFps").toDouble() >= 10,
                                 10000);

        player.stop();
        // Stats are empty once the stream is stopped.
        QTRY_VERIFY_WITH_TIMEOUT(player.stats().isEmpty(), 5000);
    }

    // One player switched between sources of both codecs shows each stream's own pictures.
    void switchesBetweenCodecs()
    {
        SLPlayer player;
        EventLog log(&player);
        QSignalSpy sizes(&player, &SLPlayer::playSize);
        // H.264, H.265, then H.264 again, each with its own size.
        const QList<QPair<QString, QSize>> sources{{"pattern_h264_352x288_25", {352, 288}},
                                                   {"pattern_h265_320x240_25", {320, 240}},
                                                   {"pattern_h264_352x288_25", {352, 288}}};
        for (int round = 1; round <= sources.size(); ++round) {
            const QString room = sources.at(round - 1).first;
            const QSize size = sources.at(round - 1).second;
            player.setSource(context(room));
            // setSource leaves the player idle, even when a stream was playing.
            QCOMPARE(player.status(), 0);
            player.start();
            // Each round adds one start event.
            QTRY_COMPARE_WITH_TIMEOUT(log.count("start"), round, 15000);
            QCOMPARE(player.status(), 3);
            // The last playSize must carry the new stream's size.
            QCOMPARE(sizes.last(), (QList<QVariant>{size.width(), size.height()}));
            const QString png = player.getPicture(m_dir.path() + QStringLiteral("/switch/%1.png").arg(round));
            // The snapshot must have that size and the pattern's dark-left, light-right lower
            // half.
            checkSnapshot(png, "png", size);
        }
    }

    void voiceAndCache()
    {
        SLPlayer player;
        QSignalSpy voices(&player, &SLPlayer::voiceChanged);
        QVERIFY(!player.voice());
        QVERIFY(!player.stream()->audio()->isEnabled());
        // setVoice emits only on a change and turns the stream's audio on and off.
        player.setVoice(true);
        player.setVoice(true);
        QCOMPARE(voices.count(), 1);
        QVERIFY(player.stream()->audio()->isEnabled());
        player.setVoice(false);
        QCOMPARE(voices.count(), 2);
        QVERIFY(!player.stream()->audio()->isEnabled());
        // openCache switches the video's pacing on and off.
        player.openCache(true);
        QVERIFY(player.stream()->video()->pacing());
        player.openCache(false);
        QVERIFY(!player.stream()->video()->pacing());
    }

    void localRecording()
    {
        SLPlayer player;
        player.setSource(context("pattern_h264_352x288_25"));
        player.start();
        QTRY_COMPARE_WITH_TIMEOUT(player.status(), 3, 15000);
        // Counts playSize signals from the recording's start on.
        QSignalSpy seconds(&player, &SLPlayer::playSize);
        const QString path = m_dir.path() + "/local/x.mp4";
        player.startRecord(path);
        // The recording starts with the next key frame (every 2 s) and needs 10 packets.
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(path) && seconds.count() > 20, 10000);
        // endRecord finishes the file before it is read back.
        player.endRecord();
        const ReadBack file = readBack(path);
        QVERIFY(file.ok);
        QVERIFY2(file.times.size() >= 10, qPrintable(QString::number(file.times.size())));
        QCOMPARE(file.times.first(), qint64(0));
        // The simulator logged at least one request with id 1014002, in any room.
        QVERIFY(requestsOf(1014002).size() >= 1);
    }

    void refusedLogins_data()
    {
        QTest::addColumn<int>("result");
        QTest::addColumn<int>("code");
        // The simulator's -12 comes back as -12; any other refusal, here -3, comes back as -4.
        QTest::newRow("in use elsewhere") << -12 << -12;
        QTest::newRow("other refusal") << -3 << -4;
    }
    void refusedLogins()
    {
        QFETCH(int, result);
        QFETCH(int, code);
        // Each row gets its own room, so a refusal set for one row is never used by another.
        const QString room = QStringLiteral("pattern_h264_352x288_25_refused%1").arg(-result);
        // Set before the player connects, so its first request with id 1014000 is refused.
        refuseNext(room, 1014000, result);
        SLPlayer player;
        EventLog log(&player);
        player.setSource(context(room));
        player.start();
        QTRY_COMPARE_WITH_TIMEOUT(log.events.size(), 3, 10000);
        QCOMPARE(log.events, (QStringList{"status:1", "status:0", QStringLiteral("end:%1").arg(code)}));
    }

    void wrongKeyIsRefused()
    {
        SLPlayer player;
        EventLog log(&player);
        // The last part of the source is the wrong key, so the login is refused with -4.
        player.setSource(QStringLiteral("view://127.0.0.1:%1/live/pattern_h264_352x288_25/wrong").arg(m_mediaPort));
        player.start();
        QTRY_COMPARE_WITH_TIMEOUT(log.count("end:-4"), 1, 10000);
        QCOMPARE(player.status(), 0);
    }

    void disconnectionWhileJoined()
    {
        // Rooms named rec_ stop at status 2 until a position is given.
        const QString room = "rec_pattern_h264_352x288_25_closed";
        SLPlayer player;
        EventLog log(&player);
        player.setSource(context(room));
        player.start();
        QTRY_COMPARE_WITH_TIMEOUT(player.status(), 2, 10000);
        // One viewer, this player, is closed.
        QCOMPARE(closeRoom(room), 1);
        QTRY_COMPARE_WITH_TIMEOUT(log.count("end:-5"), 1, 10000);
        // The closed connection takes status 2 to 0 and ends with -5.
        QCOMPARE(log.events, (QStringList{"status:1", "status:2", "status:0", "end:-5"}));
    }

    void disconnectionWhileConnecting()
    {
        // A host that takes the connection and closes it without answering the login.
        QTcpServer host;
        // Any free local port; the player is pointed at it below.
        QVERIFY(host.listen(QHostAddress::LocalHost));
        bool closed = false;
        // host, closed and the socket are captured by reference and all outlive the wait below.
        connect(&host, &QTcpServer::newConnection, this, [&] {
            QTcpSocket *socket = host.nextPendingConnection();
            // The login is read and the connection closed without an answer.
            connect(socket, &QTcpSocket::readyRead, socket, [&, socket] {
                socket->readAll();
                socket->close();
                closed = true;
            });
        });
        SLPlayer player;
        EventLog log(&player);
        player.setSource(QStringLiteral("view://127.0.0.1:%1/s/r/k").arg(host.serverPort()));
        player.start();
        QTRY_VERIFY_WITH_TIMEOUT(closed, 10000);
        // 300 ms more give any late event time to arrive.
        QTest::qWait(300);
        // The player stays connecting with no other event.
        QCOMPARE(log.events, QStringList{"status:1"});
        QCOMPARE(player.status(), 1);
    }

    void controlRequests()
    {
        const QString room = "rec_pattern_h264_352x288_25_control";
        SLPlayer player;
        EventLog log(&player);
        player.setSource(context(room));
        // pause and resume do nothing before a position is given.
        player.pause();
        player.resume();
        player.start();
        QTRY_COMPARE_WITH_TIMEOUT(player.status(), 2, 10000);
        // A local calendar time; setPos takes its seconds since the epoch.
        const QDateTime local(QDate(2019, 3, 5), QTime(8, 9, 10), Qt::LocalTime);
        QSignalSpy times(&player, &SLPlayer::playTime);
        player.setPos(local.toSecsSinceEpoch());
        // The accepted play answer is reported as end:0, after which the status becomes 3 and the
        // first playTime is the position sought.
        QTRY_COMPARE_WITH_TIMEOUT(log.count("end:0"), 1, 10000);
        QTRY_COMPARE_WITH_TIMEOUT(player.status(), 3, 10000);
        QTRY_VERIFY_WITH_TIMEOUT(!times.isEmpty(), 5000);
        QCOMPARE(times.first().first().toLongLong(), local.toSecsSinceEpoch());

        // Speed 4 is accepted (speed:0) and applied at the room; 3 is refused (speed:-1) and the
        // replay goes on.
        player.setCtrlReplaySpeed(4);
        QTRY_COMPARE_WITH_TIMEOUT(log.count("speed:0"), 1, 10000);
        QCOMPARE(roomState(room).value("speed").toDouble(), 4.0);
        player.setCtrlReplaySpeed(3);
        QTRY_COMPARE_WITH_TIMEOUT(log.count("speed:-1"), 1, 10000);
        QVERIFY(roomState(room).value("playing").toBool());
        // pause sends play 0 and the room stops.
        player.pause();
        QTRY_VERIFY_WITH_TIMEOUT(!roomState(room).value("playing").toBool(), 10000);
        // Paused: the replay sends nothing more.
        const int sent = roomState(room).value("sent").toInt();
        // The room's sent counter must not move over 200 ms while paused.
        QTest::qWait(200);
        QCOMPARE(roomState(room).value("sent").toInt(), sent);
        // ctrlPTZ takes action, speed, prepoint, time, as the request body below shows.
        player.ctrlPTZ(17, 1, 2, 10);
        player.ctrlPTZ(6, 1, 1, 10);
        player.sendDrawRect(1, 2, 3, 4);
        player.sendWord(QStringLiteral("你好"));
        const QDate day(2019, 3, 5);
        // Hour index request for one channel and day, answered as hours:0.
        player.get24hourIndex("chan-7", day.year(), day.month(), day.day());
        QTRY_COMPARE_WITH_TIMEOUT(log.count("hours:0"), 1, 10000);

        // The first play request carries the calendar fields of the position; the last is pause's
        // play 0.
        const QJsonArray plays = requestsOf(1715005, room);
        QVERIFY(plays.size() >= 2);
        QCOMPARE(plays.at(0).toObject().value("body").toString(),
                 QString(R"({ "year": 2019, "month": 3, "day": 5, "hour": 8, "min": 9, "sec": 10, "play": 1 })"));
        QCOMPARE(plays.last().toObject().value("body").toString(), QString(R"({ "play": 0 })"));
        QCOMPARE(requestsOf(1715006, room).at(0).toObject().value("body").toString(), QString(R"({ "speed": 4 })"));
        QCOMPARE(requestsOf(1715002, room).at(0).toObject().value("body").toString(),
                 QString(R"({ "action": 17, "time": 10, "speed": 1, "prepoint": 2 })"));
        QCOMPARE(requestsOf(1715007, room).at(0).toObject().value("body").toString(),
                 QString(R"({ "region": { "lefttop": [ 1, 2 ], "rightbottom": [ 3, 4 ] } })"));
        QCOMPARE(QJsonDocument::fromJson(requestsOf(1715008, room).at(0).toObject().value("body").toString().toUtf8())
                     .object()
                     .value("words")
                     .toString(),
                 QStringLiteral("你好"));
        // The room's presets hold only "2", from the first ctrlPTZ call.
        const QJsonObject stats = m_sim->control({{"cmd", "media_stats"}});
        QCOMPARE(stats.value("presets").toObject().value(room).toArray(), QJsonArray{"2"});

        // The day's spans as the host has them, merged.
        const QByteArray expected = sim::MediaHost::hourIndexBody(
            sim::MediaHost::recordingSpans("chan-7", day, QDateTime::currentSecsSinceEpoch()));
        // Expected text: the simulator's own spans for that channel and day, made into a body and
        // run through hourIndexAnswer, the path the player's answer takes.
        QCOMPARE(log.hours.toUtf8(), playercontrol::hourIndexAnswer(
                                         reinterpret_cast<const unsigned char *>(expected.constData()), size_t(expected.size())));
    }

    void recordDownload()
    {
        const QString room = "rec_pattern_h264_352x288_25_download";
        SLPlayer player;
        EventLog log(&player);
        player.setSource(context(room));
        player.start();
        QTRY_COMPARE_WITH_TIMEOUT(player.status(), 2, 10000);
        // Accepted at once: isDownloading is true before any answer.
        player.startRecordDownload(1000, 1100, m_dir.path() + "/d/a.h264");
        QVERIFY(player.isDownloading());
        QTRY_VERIFY_WITH_TIMEOUT(log.events.contains("download:2:1"), 60000);
        QVERIFY(!player.isDownloading());
        // download:1:0, the start of the writing, comes after end:0, the accepted play.
        const int first = log.events.indexOf("download:1:0");
        QVERIFY(first >= 0);
        QVERIFY(log.events.indexOf("end:0") < first);
        // Progress passes 0.5 and ends at 1 as the last type 2 event.
        QVERIFY(log.events.contains("download:2:0.5"));
        QCOMPARE(log.events.filter("download:2:").last(), QString("download:2:1"));
        // The .h264 path is written as .mp4, with nothing at the .h264 name.
        QVERIFY(!QFileInfo::exists(m_dir.path() + "/d/a.h264"));
        const ReadBack file = readBack(m_dir.path() + "/d/a.mp4");
        QVERIFY(file.ok);
        QCOMPARE(file.codec, int(AV_CODEC_ID_H264));
        QCOMPARE(file.times.first(), qint64(0));
        // A frame at 100 s, the span's length, is in the file.
        QVERIFY2(file.times.contains(qint64(100000000)),
                 qPrintable(QStringLiteral("%1 frames, last %2").arg(file.times.size()).arg(file.times.last())));
        // Download speed at the start, normal speed and the earlier position afterwards.
        const QJsonArray speeds = requestsOf(1715006, room);
        // The download runs at speed 1 and the replay goes back to speed 0 after it; the two play
        // requests are the download's and the return to the earlier position.
        QCOMPARE(speeds.first().toObject().value("body").toString(), QString(R"({ "speed": 1 })"));
        QTRY_COMPARE_WITH_TIMEOUT(requestsOf(1715006, room).last().toObject().value("body").toString(),
                                  QString(R"({ "speed": 0 })"), 10000);
        QCOMPARE(requestsOf(1715005, room).size(), 2);
    }

    // The download's end is decided on the GUI thread, which may be late (a busy machine):
    // the frames that keep coming meanwhile are not written, the file ends at the chosen end.
    void downloadEndsAtItsEndOnABusyGuiThread()
    {
        const QString room = "rec_pattern_h264_352x288_25_busygui";
        SLPlayer player;
        EventLog log(&player);
        player.setSource(context(room));
        player.start();
        QTRY_COMPARE_WITH_TIMEOUT(player.status(), 2, 10000);
        // A span of one second.
        player.startRecordDownload(1000, 1001, m_dir.path() + "/d/busy.mp4");
        QTRY_VERIFY_WITH_TIMEOUT(log.events.contains("download:1:0"), 10000);
        // The GUI thread stalls while the replay runs on at download speed well past the end.
        QThread::msleep(1500);
        // The sleep above blocked the test thread, which is the GUI thread, while frames kept
        // coming.
        QTRY_VERIFY_WITH_TIMEOUT(!player.isDownloading(), 10000);
        const ReadBack file = readBack(m_dir.path() + "/d/busy.mp4");
        QVERIFY(file.ok);
        QCOMPARE(file.times.first(), qint64(0));
        // No frame later than 1 s after the first is written.
        QVERIFY2(file.times.last() <= qint64(1000000),
                 qPrintable(QStringLiteral("%1 frames, last %2").arg(file.times.size()).arg(file.times.last())));
    }

    void refusedSpeedDuringDownload()
    {
        const QString room = "rec_pattern_h264_352x288_25_speed";
        SLPlayer player;
        EventLog log(&player);
        player.setSource(context(room));
        player.start();
        QTRY_COMPARE_WITH_TIMEOUT(player.status(), 2, 10000);
        // 3600 s, the longest span accepted, so the download is still running when the speed is
        // asked for.
        player.startRecordDownload(1000, 4600, m_dir.path() + "/d/long.mp4");
        QTRY_COMPARE_WITH_TIMEOUT(log.count("speed:0"), 1, 10000); // the download speed was accepted
        // A speed change during a download is refused: download:3:0 comes just before speed:-1 and
        // the download goes on.
        player.setCtrlReplaySpeed(99);
        QTRY_COMPARE_WITH_TIMEOUT(log.count("speed:-1"), 1, 10000);
        const int refused = log.events.indexOf("speed:-1");
        QCOMPARE(log.events.at(refused - 1), QString("download:3:0"));
        QVERIFY(player.isDownloading());
        // Some seconds written, then the download is ended by hand.
        QTRY_VERIFY_WITH_TIMEOUT(log.events.filter("download:2:").size() >= 2, 10000);
        // endRecordDownload stops at once and leaves a readable file.
        player.endRecordDownload();
        QVERIFY(!player.isDownloading());
        QVERIFY(readBack(m_dir.path() + "/d/long.mp4").ok);
    }

    void refusedPlayEndsDownload()
    {
        const QString room = "rec_pattern_h264_352x288_25_refusedplay";
        SLPlayer player;
        EventLog log(&player);
        player.setSource(context(room));
        player.start();
        QTRY_COMPARE_WITH_TIMEOUT(player.status(), 2, 10000);
        // The next play request of the room is refused with -7.
        refuseNext(room, 1715005, -7);
        player.startRecordDownload(1000, 1010, m_dir.path() + "/d/refused.mp4");
        QTRY_COMPARE_WITH_TIMEOUT(log.count("download:0:0"), 1, 10000);
        // The refused play ends as -4, then the download as type 0.
        QCOMPARE(log.events.mid(log.events.size() - 2), (QStringList{"end:-4", "download:0:0"}));
        QVERIFY(!player.isDownloading());
    }

    // Requests made while no stream is open fail at once with the local "no connection"
    // code, before the first start and after a stop alike; a download asked then ends with
    // its refusal instead of waiting for an answer that cannot come.
    void requestsWithoutStream_data()
    {
        QTest::addColumn<bool>("stopped");
        QTest::addColumn<QString>("action");
        QTest::addColumn<QStringList>("events");
        // Each action twice, before any start and after a start and stop.
        for (const bool stopped : {false, true}) {
            const char *when = stopped ? "after stop" : "before start";
            QTest::addRow("%s: seek", when) << stopped << "seek" << QStringList{"end:-4"};
            QTest::addRow("%s: resume", when) << stopped << "resume" << QStringList{"end:-4"};
            // Speed and hour index report -10; seek and resume end with -4, and a download adds
            // its type 0 after that.
            QTest::addRow("%s: speed", when) << stopped << "speed" << QStringList{"speed:-10"};
            QTest::addRow("%s: hour index", when) << stopped << "hours" << QStringList{"hours:-10"};
            QTest::addRow("%s: download", when) << stopped << "download" << QStringList{"end:-4", "download:0:0"};
        }
    }
    void requestsWithoutStream()
    {
        QFETCH(bool, stopped);
        QFETCH(QString, action);
        QFETCH(QStringList, events);
        SLPlayer player;
        if (stopped) {
            player.setSource(context("rec_pattern_h264_352x288_25_nostream"));
            player.start();
            QTRY_COMPARE_WITH_TIMEOUT(player.status(), 2, 10000);
            player.stop();
        }
        // Made after the stop, so only the action's events are logged.
        EventLog log(&player);
        if (action == "seek") {
            player.setPos(1000);
        } else if (action == "resume") {
            player.setPos(1000);
            // Drops the events of setPos, leaving only resume's.
            log.events.clear();
            player.resume();
        } else if (action == "speed") {
            player.setCtrlReplaySpeed(2);
        } else if (action == "hours") {
            player.get24hourIndex("chan-1", 2019, 3, 5);
        } else {
            player.startRecordDownload(1000, 1010, m_dir.path() + "/nostream/a.mp4");
        }
        // At once, without a turn of the event loop.
        QCOMPARE(log.events, events);
        QVERIFY(!player.isDownloading());
        // 50 ms more bring no further event.
        QTest::qWait(50);
        QCOMPARE(log.events, events);
        QCOMPARE(player.status(), 0);
    }

    // A download whose span starts in a gap of the recording (ten minutes before the next
    // recorded span): the file holds the recorded part up to the chosen end and no further,
    // and the replay returns where the operator was. The device keeps UTC and reads the
    // machine's local calendar fields, so its stamps run the machine's offset ahead of the
    // positions (the suite runs this in UTC and in UTC+8).
    void downloadStartingInAGap()
    {
        const qint64 now = QDateTime::currentSecsSinceEpoch();
        const QDate day = QDateTime::fromSecsSinceEpoch(now).date().addDays(-1);
        QString chan;
        QDateTime watchedSpan, nextSpan;
        // Searches up to 1000 channel names for a span of at least 300 s, then a gap of at least
        // 700 s, then a span of at least 120 s, on the day before today.
        for (int i = 0; i < 1000 && chan.isEmpty(); ++i) {
            const QString candidate = QStringLiteral("gapchan-%1").arg(i);
            const auto spans = sim::recordedSpans(candidate, day, now);
            for (int k = 0; k + 1 < spans.size(); ++k) {
                if (spans[k].first.secsTo(spans[k].second) >= 300 && spans[k].second.secsTo(spans[k + 1].first) >= 700
                    && spans[k + 1].first.secsTo(spans[k + 1].second) >= 120) {
                    chan = candidate;
                    watchedSpan = spans[k].first;
                    nextSpan = spans[k + 1].first;
                    break;
                }
            }
        }
        QVERIFY(!chan.isEmpty());
        SLPlayer player;
        EventLog log(&player);
        // The machine's offset at that span; positions given to the player are device stamps minus
        // it, while playTime reports device stamps.
        const qint64 offset = watchedSpan.offsetFromUtc();
        player.setClockOffset(offset);
        player.setSource(context("rec_" + chan));
        player.start();
        QTRY_COMPARE_WITH_TIMEOUT(player.status(), 2, 10000);
        QVector<qint64> times;
        connect(&player, &SLPlayer::playTime, &log, [&times](qint64 t) { times << t; });
        // 120 s into the first span, in device stamps.
        const qint64 watched = watchedSpan.toSecsSinceEpoch() + 120;
        player.setPos(watched - offset);
        // Waits for a picture at least a second past the place; the last one, at most 10 s on, is
        // where the operator was.
        QTRY_VERIFY_WITH_TIMEOUT(!times.isEmpty() && times.last() >= watched + 1, 10000);
        const qint64 was = times.last();
        QVERIFY2(was <= watched + 10, qPrintable(QString::number(was - watched)));

        // 600 s before the next span, inside the gap since it is at least 700 s, to 20 s into the
        // span, so only 20 s are recorded.
        const qint64 start = nextSpan.toSecsSinceEpoch() - 600;
        const qint64 end = nextSpan.toSecsSinceEpoch() + 20;
        const QString path = m_dir.path() + "/gap/g.mp4";
        // The pictures reported after the download ended (earlier ones may still be those of
        // the replay before it).
        int afterEnd = -1;
        // Index into times when the download ends, so only later pictures are searched.
        connect(&player, &SLPlayer::recordDownloadStatus, &log, [&](int type, float progress) {
            if (type == 2 && progress >= 1)
                afterEnd = times.size();
        });
        player.startRecordDownload(start - offset, end - offset, path);
        QTRY_VERIFY_WITH_TIMEOUT(log.events.contains("download:2:1"), 30000);
        QVERIFY(!player.isDownloading());
        const ReadBack file = readBack(path);
        QVERIFY(file.ok);
        // Length from first to last frame in milliseconds, within 1 s of 20000.
        const qint64 length = (file.times.last() - file.times.first()) / 1000;
        QVERIFY2(qAbs(length - 20000) <= 1000, qPrintable(QStringLiteral("%1 ms").arg(length)));

        // Back where it was, not a rounded guess earlier.
        QVERIFY(afterEnd >= 0);
        const auto near = [&](qint64 from, qint64 to) {
            for (int i = afterEnd; i < times.size(); ++i)
                if (times[i] >= from && times[i] <= to)
                    return true;
            return false;
        };
        // A picture within a second before and five after where the operator was; none from an
        // hour to 30 s earlier.
        QTRY_VERIFY_WITH_TIMEOUT(near(was - 1, was + 5), 10000);
        QVERIFY(!near(was - 3600, was - 30));
    }

    // After a download the replay returns where the operator was: the place sought when no
    // picture of it is shown yet (not the start of the epoch, nor where the pictures still
    // shown came from), else the picture shown. A channel's replay, whose device keeps UTC and
    // reads the machine's local calendar fields: positions in the player's terms, the device
    // stamping them the machine's offset later (the suite runs this in UTC and in UTC+8).
    // A test pattern's replay keeps local time instead and would stamp the positions as they are.
    void downloadReturnsWhereTheOperatorWas_data()
    {
        QTest::addColumn<QString>("room");
        QTest::addColumn<qint64>("jump");     // of the second seek, seconds; 0: none
        QTest::addColumn<bool>("waitPictures"); // of the new place before the download
        // back and ahead seek 5000 s and download at once, so was is the place sought; shown waits
        // for its pictures, so was is the last one shown; noseek keeps the first place.
        QTest::addRow("download at once after a seek back") << "back" << qint64(-5000) << false;
        QTest::addRow("download at once after a seek ahead") << "ahead" << qint64(5000) << false;
        QTest::addRow("download after pictures of the new place") << "shown" << qint64(-5000) << true;
        QTest::addRow("download with no seek since playing") << "noseek" << qint64(0) << true;
    }
    void downloadReturnsWhereTheOperatorWas()
    {
        QFETCH(QString, room);
        QFETCH(qint64, jump);
        QFETCH(bool, waitPictures);
        // A channel that recorded that day, and one of its spans holding both seeks and the
        // download: the first place 6000 s after the span's start, the download 6000 s after
        // that, later than every place played, so the pictures still queued from before cannot
        // reach its end.
        const QDate day = QDateTime::fromSecsSinceEpoch(1500000000).date();
        const qint64 now = QDateTime::currentSecsSinceEpoch();
        QString chan;
        qint64 first = 0;
        // A fixed day, so the same candidates give the same spans each run.
        for (int i = 0; i < 100 && chan.isEmpty(); ++i) {
            const QString candidate = QStringLiteral("return%1-%2").arg(room).arg(i);
            for (const auto &span : sim::recordedSpans(candidate, day, now)) {
                // At least 12100 s: first lies 6000 s in, the seeks reach 1000 s and 11000 s in,
                // and the one-second download ends 12001 s in, all inside the span.
                if (span.first.secsTo(span.second) >= 12100) {
                    chan = candidate;
                    first = span.first.toSecsSinceEpoch() + 6000;
                    break;
                }
            }
        }
        QVERIFY(!chan.isEmpty());
        const qint64 download = first + 6000;
        // stamp minus offset is the player's position for each place, and the loop below requires
        // one offset for all of them.
        const qint64 offset = QDateTime::fromSecsSinceEpoch(first).offsetFromUtc();
        // One offset for every place (no change of daylight saving time between them).
        for (const qint64 stamp : {first - 5000, first, first + 5000, download})
            QCOMPARE(QDateTime::fromSecsSinceEpoch(stamp - offset).offsetFromUtc(), offset);
        SLPlayer player;
        EventLog log(&player);
        player.setClockOffset(offset);
        player.setSource(context("rec_" + chan));
        player.start();
        QTRY_COMPARE_WITH_TIMEOUT(player.status(), 2, 10000);
        QVector<qint64> times; // device stamps, seconds
        connect(&player, &SLPlayer::playTime, &log, [&times](qint64 t) { times << t; });
        player.setPos(first - offset);
        // Pictures of the first place at least 2 s on.
        QTRY_VERIFY2_WITH_TIMEOUT(!times.isEmpty() && times.last() >= first + 2,
                                  qPrintable(QStringLiteral("first %1, shown %2").arg(first).arg(
                                      times.isEmpty() ? QStringLiteral("nothing") : QString::number(times.last()))),
                                  10000);

        const qint64 place = first + jump;
        // Without waiting, was stays the place sought; with waiting, it is the last picture, 1 to
        // 10 s past it.
        qint64 was = place;
        if (jump != 0) {
            player.setPos(place - offset);
            if (waitPictures) {
                QTRY_VERIFY_WITH_TIMEOUT(times.last() >= place + 1 && times.last() <= place + 10, 10000);
                was = times.last();
            }
        } else {
            // No seek: was is the last picture, at least 3 s past the first place.
            QTRY_VERIFY_WITH_TIMEOUT(times.last() >= first + 3, 10000);
            was = times.last();
        }
        int afterEnd = -1;
        connect(&player, &SLPlayer::recordDownloadStatus, &log, [&](int type, float progress) {
            if (type == 2 && progress >= 1)
                afterEnd = times.size();
        });
        // A one-second download at the download place.
        player.startRecordDownload(download - offset, download - offset + 1, m_dir.path() + "/return/" + room + ".mp4");
        QTRY_VERIFY2_WITH_TIMEOUT(log.events.contains("download:2:1"), qPrintable(log.events.join(' ')), 30000);
        QVERIFY(!player.isDownloading());
        QVERIFY(afterEnd >= 0);
        const auto shownAfterEnd = [&](qint64 from, qint64 to) {
            for (int i = afterEnd; i < times.size(); ++i)
                if (times[i] >= from && times[i] <= to)
                    return true;
            return false;
        };
        const auto shownText = [&] {
            QStringList out;
            for (int i = afterEnd; i < times.size(); ++i)
                out << QString::number(times[i]);
            return QStringLiteral("expected %1, shown after the download: %2").arg(was).arg(out.join(' '));
        };
        // After the end, a picture from a second before to five after was must appear.
        QTRY_VERIFY2_WITH_TIMEOUT(shownAfterEnd(was - 1, was + 5), qPrintable(shownText()), 10000);
    }

private:
    // The simulator's playback view source for a room, passed to setSource.
    QString context(const QString &room) const { return m_sim->viewContext("playback", room); }
    // Refuses the room's next request with this id.
    void refuseNext(const QString &room, int msgId, int result) const
    {
        m_sim->control({{"cmd", "media_refuse_next"}, {"room", room}, {"msg_id", msgId}, {"result", result}});
    }
    // Closes the room's viewers; how many were closed.
    int closeRoom(const QString &room) const
    {
        return m_sim->control({{"cmd", "media_close"}, {"room", room}}).value("closed").toInt();
    }
    // The room's entry from media_stats, or an empty object when there is none.
    QJsonObject roomState(const QString &room) const
    {
        for (const QJsonValue &r : m_sim->control({{"cmd", "media_stats"}}).value("rooms").toArray())
            if (r.toObject().value("room").toString() == room)
                return r.toObject();
        return QJsonObject();
    }
    // Every request the simulator logged with that message id, in the given room, or in any room
    // when room is empty.
    QJsonArray requestsOf(int msgId, const QString &room = QString()) const
    {
        QJsonArray out;
        for (const QJsonValue &r : m_sim->control({{"cmd", "media_stats"}}).value("requests").toArray()) {
            const QJsonObject o = r.toObject();
            if (o.value("msg_id").toInt() == msgId && (room.isEmpty() || o.value("room").toString() == room))
                out.append(o);
        }
        return out;
    }
    // Checks format and size, then the gray of two pixels at three quarters height: for 352x288, x
    // 88 and 264 on row 216, the right one more than 60 lighter.
    static void checkSnapshot(const QString &path, const QByteArray &format, const QSize &size = QSize(352, 288))
    {
        QImageReader reader(path);
        QCOMPARE(reader.format(), format);
        const QImage image = reader.read();
        QCOMPARE(image.size(), size);
        // Lower half: dark left, light right.
        const int y = size.height() * 3 / 4;
        QVERIFY(qGray(image.pixel(size.width() / 4, y)) + 60 < qGray(image.pixel(3 * size.width() / 4, y)));
    }

    // The application's temporary folder and the home of every file the tests write.
    QTemporaryDir m_dir;
    std::unique_ptr<SLApplication> m_app;
    std::unique_ptr<SimPeer> m_sim;
    // The simulator's media port, checked nonzero in initTestCase.
    int m_mediaPort = 0;
};

QTEST_MAIN(TestPlayer)
#include "tst_player.moc"
