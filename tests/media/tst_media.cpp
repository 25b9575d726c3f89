/*
 * Tests the media layer: the byte layouts and JSON bodies exchanged with devices, parsing of view
 * contexts, IMA ADPCM decoding checked against FFmpeg, the video worker's pacing, admission and
 * decode-level rules as pure functions, and the PlayVideo, PlayAudio and MediaStream classes run
 * on real encoded streams. initTestCase starts the network core, creates the application rooted in
 * a temporary directory and installs an audio factory whose sinks all report to m_audio, so audio
 * tests read what the worker wrote; cleanupTestCase undoes this in reverse. Tests needing a live
 * peer share one SimPeer started by startSimulator. Pictures are judged by checkPattern, sampling
 * flat regions of the simulator's pattern within 8 steps.
 */
#include "cdecodeh264.h"
#include "imaadpcm.h"
#include "mediaframes.h"
#include "mediastream.h"
#include "memoryaudiosink.h"
#include "netsdk.h"
#include "networkstart.h"
#include "media/patternencoder.h"
#include "playaudio.h"
#include "picturering.h"
#include "playvideo.h"
#include "simpeer.h"
#include "slapplication.h"
#include "videopresenter.h"
#include "viewcontext.h"

#include <QBuffer>
#include <atomic>
#include <climits>
#include <QImage>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QtTest>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/opt.h>
}

namespace {

using mediaframes::VideoHeader;

// Everything posted to the network core's callback thread before the call has run.
bool flushCallbackThread()
{
    // Static, so repeated calls each wait for one more completion than was seen before posting;
    // returns false if the posted callback has not run within 10 s.
    static std::atomic<int> done{0};
    const int target = done.load() + 1;
    netsdk_cb_post([](void *, int) { ++done; }, nullptr, 0);
    return QTest::qWaitFor([&] { return done.load() >= target; }, 10000);
}

// Each int is cut to one char, so 0xea becomes the single byte 0xea.
QByteArray bytes(std::initializer_list<int> values)
{
    QByteArray out;
    for (int v : values)
        out.append(char(v));
    return out;
}

// The pointer is valid only while `b` lives; a temporary passed in lasts to the end of the full
// expression that uses it.
const unsigned char *u(const QByteArray &b)
{
    return reinterpret_cast<const unsigned char *>(b.constData());
}

// The pattern's flat regions survive lossy coding within a few steps.
void checkPattern(const uchar *yuv, int w, int h)
{
    // Planar 4:2:0 layout: w * h luma bytes, then Cb and Cr at (w / 2) * (h / 2) each. For 352 x
    // 288 the luma samples are row 216 at x 88 and 264, and the chroma sample is row 108, column
    // 44, the same spot at half resolution.
    const uchar *y = yuv, *cb = yuv + w * h, *cr = cb + (w / 2) * (h / 2);
    const int row = h * 3 / 4;
    // The message shows the sample actually found.
    QVERIFY2(qAbs(y[row * w + w / 4] - sim::kPatternLeftLuma) <= 8, qPrintable(QString::number(y[row * w + w / 4])));
    QVERIFY2(qAbs(y[row * w + 3 * w / 4] - sim::kPatternRightLuma) <= 8, qPrintable(QString::number(y[row * w + 3 * w / 4])));
    const int crow = h * 3 / 8;
    QVERIFY(qAbs(cb[crow * (w / 2) + w / 8] - sim::kPatternU) <= 8);
    QVERIFY(qAbs(cr[crow * (w / 2) + w / 8] - sim::kPatternV) <= 8);
}

QByteArray videoBody(const VideoHeader &h, const QByteArray &payload = QByteArray())
{
    unsigned char head[mediaframes::kVideoHeaderSize];
    mediaframes::writeVideoHeader(h, head);
    // The encoded header comes first and the payload follows it unchanged.
    return QByteArray(reinterpret_cast<char *>(head), sizeof head) + payload;
}

// An 8-byte big-endian timestamp, an audio header and `payloadBytes` bytes of 0x11. The header
// uses codec 2, which audioWorker shows is written to the output as it comes.
QByteArray timedAudioBody(qint64 timestamp, int payloadBytes)
{
    QByteArray body(8, '\0');
    for (int i = 0; i < 8; ++i)
        body[i] = char((quint64(timestamp) >> (56 - 8 * i)) & 0xff);
    unsigned char head[mediaframes::kAudioHeaderSize];
    mediaframes::writeAudioHeader({2, 8000, 16, 1, payloadBytes}, head);
    return body + QByteArray(reinterpret_cast<char *>(head), sizeof head) + QByteArray(payloadBytes, '\x11');
}

struct EncodedFrame
{
    QByteArray data;
    bool key = false;
    bool nonReference = false;
    // Taken from the packet's pts, which the encoder loop sets to the source frame number.
    int index = 0; // in display order
};

// H.264 with two B-frames between reference frames (nothing refers to them), a key frame
// every `gop` frames; each picture carries its place in the GOP as the luma of its
// top-left block, 16 + 8 * (index % gop).
QVector<EncodedFrame> encodeWithBFrames(int w, int h, int count, int gop)
{
    QVector<EncodedFrame> out;
    const AVCodec *codec = avcodec_find_encoder_by_name("libx264");
    // Without libx264 (or if it fails to open) the result is empty, and callers fail on its size.
    if (!codec)
        return out;
    AVCodecContext *ctx = avcodec_alloc_context3(codec);
    ctx->width = w;
    ctx->height = h;
    ctx->pix_fmt = AV_PIX_FMT_YUV420P;
    ctx->time_base = AVRational{1, 25};
    ctx->gop_size = gop;
    ctx->max_b_frames = 2;
    av_opt_set(ctx->priv_data, "preset", "ultrafast", 0);
    // b-pyramid=none keeps B-frames from being references; b-adapt=0 and scenecut=0 fix the frame
    // pattern so counts of each kind are predictable.
    av_opt_set(ctx->priv_data, "x264-params", "b-pyramid=none:b-adapt=0:scenecut=0:bframes=2", 0);
    if (avcodec_open2(ctx, codec, nullptr) < 0) {
        avcodec_free_context(&ctx);
        return out;
    }
    AVFrame *frame = av_frame_alloc();
    frame->format = AV_PIX_FMT_YUV420P;
    frame->width = w;
    frame->height = h;
    av_frame_get_buffer(frame, 32);
    AVPacket *packet = av_packet_alloc();
    // With B-frames the encoder holds frames back, so packets come out in decode order while pts
    // keeps the display index.
    auto drain = [&] {
        while (avcodec_receive_packet(ctx, packet) == 0) {
            EncodedFrame f;
            f.data = QByteArray(reinterpret_cast<const char *>(packet->data), packet->size);
            f.key = (packet->flags & AV_PKT_FLAG_KEY) != 0;
            // Classified by the same parser the player uses; 0 selects H.264.
            f.nonReference = CDecodeH264::isNonReference(0, packet->data, packet->size);
            f.index = int(packet->pts);
            out.append(f);
            av_packet_unref(packet);
        }
    };
    for (int i = 0; i < count; ++i) {
        av_frame_make_writable(frame);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                frame->data[0][y * frame->linesize[0] + x] =
                    uint8_t(x < 32 && y < 32 ? 16 + 8 * (i % gop) : 64 + ((x + y + 3 * i) & 63));
        for (int plane = 1; plane <= 2; ++plane)
            for (int y = 0; y < h / 2; ++y)
                memset(frame->data[plane] + y * frame->linesize[plane], 128, size_t(w / 2));
        frame->pts = i;
        avcodec_send_frame(ctx, frame);
        drain();
    }
    // A null frame flushes the frames the encoder still holds.
    avcodec_send_frame(ctx, nullptr);
    drain();
    av_packet_free(&packet);
    av_frame_free(&frame);
    avcodec_free_context(&ctx);
    return out;
}

// Counts what a recording is given.
class CountingRecordSink : public VideoRecordSink
{
public:
    void write(int, int, int64_t, bool, const uint8_t *, int) override { ++writes; }
    // Atomic so a test can poll it while writes may still be under way.
    std::atomic<int> writes{0};
};

struct LoadStep
{
    // One call to nextDecodeLevel: time in ms, lag in ms, whether the frame is a key frame,
    // whether the view is hidden, and the level expected back.
    int64_t now;
    int64_t lag;
    bool key;
    bool hidden;
    int level; // expected
};

} // namespace

// Needed for QTest::addColumn to take QVector<LoadStep>.
Q_DECLARE_METATYPE(QVector<LoadStep>)

class TestMedia : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        startNetworkCore();
        QVERIFY(m_dir.isValid());
        // Face pictures written later land under this directory's faceimg folder, as dispatch
        // checks.
        m_app = std::make_unique<SLApplication>(m_dir.path(), nullptr);
        m_audio = std::make_shared<MemoryAudioSink::Shared>();
        auto shared = m_audio;
        // The lambda holds its own copy of the shared pointer, so every sink it makes reports to
        // the same block as m_audio.
        AudioSink::setFactory([shared] { return std::make_unique<MemoryAudioSink>(shared); });
    }
    void cleanupTestCase()
    {
        // The simulator goes first, then pool work is given up to 20 s to finish before the
        // factory and the application go.
        m_sim.reset();
        QVERIFY(QThreadPool::globalInstance()->waitForDone(20000));
        AudioSink::setFactory(nullptr);
        m_app.reset();
    }

    void viewContexts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("host");
        QTest::addColumn<int>("port");
        QTest::addColumn<QString>("room");
        QTest::addColumn<QString>("key");
        // A context has four parts after the scheme: host:port, segment, room and key. Parts past
        // the fourth and a second port are ignored, a port that is not a number reads as 0, and
        // the scheme's case matters.
        QTest::newRow("plain") << "view://mh:6000/s/room1/abc" << true << "mh" << 6000 << "room1" << "abc";
        QTest::newRow("empty segment") << "view://h:7//r/k" << true << "h" << 7 << "r" << "k";
        QTest::newRow("extra parts ignored") << "view://h:7:9/s/r/k/x" << true << "h" << 7 << "r" << "k";
        QTest::newRow("port not a number") << "view://h:x/s/r/k" << true << "h" << 0 << "r" << "k";
        QTest::newRow("three parts") << "view://h:7/s/r" << false << "" << 0 << "" << "";
        QTest::newRow("prefix case") << "View://h:7/s/r/k" << false << "" << 0 << "" << "";
        QTest::newRow("no colon") << "view://h/s/r/k" << false << "" << 0 << "" << "";
        QTest::newRow("empty") << "" << false << "" << 0 << "" << "";
    }
    void viewContexts()
    {
        QFETCH(QString, text);
        QFETCH(bool, ok);
        ViewContext context;
        // Set to a wrong value first, so a passing row proves parse wrote the host.
        context.host = "stale";
        QCOMPARE(context.parse(text), ok);
        if (!ok)
            return;
        QFETCH(QString, host);
        QFETCH(int, port);
        QFETCH(QString, room);
        QFETCH(QString, key);
        QCOMPARE(QString(context.host), host);
        QCOMPARE(context.port, port);
        QCOMPARE(QString(context.room), room);
        QCOMPARE(QString(context.key), key);
    }

    void fieldsAreCutToTheirWidths()
    {
        ViewContext context;
        QVERIFY(context.parse("view://" + QString(200, 'h') + ":1/" + QString(40, 's') + "/" + QString(2000, 'r') + "/"
                              + QString(1500, 'k')));
        // Overlong fields are cut, not refused: 200 host characters keep 127, 40 keep 31, 2000 and
        // 1500 keep 1023.
        QCOMPARE(context.host.size(), 127);
        QCOMPARE(context.segment.size(), 31);
        QCOMPARE(context.room.size(), 1023);
        QCOMPARE(context.key.size(), 1023);
    }

    void messageLayouts()
    {
        const VideoHeader sent{1700000000123LL, 7, true, 1920, 1080};
        const QByteArray body = videoBody(sent, "AU");
        VideoHeader read;
        QVERIFY(mediaframes::readVideoHeader(u(body), size_t(body.size()), read));
        QCOMPARE(read.timestamp, sent.timestamp);
        QCOMPARE(read.codec, 7);
        QVERIFY(read.keyFrame);
        QCOMPARE(read.width, 1920);
        QCOMPARE(read.height, 1080);
        // 14 bytes are too few for a video header, and the audio readers refuse short inputs the
        // same way.
        QVERIFY(!mediaframes::readVideoHeader(u(body), 14, read));
        mediaframes::AudioHeader audio;
        QVERIFY(!mediaframes::readAudioHeader(u(body), 6, audio));
        int64_t ts = 0;
        QVERIFY(!mediaframes::readTimedAudioHeader(u(body), 14, ts, audio));
        // Notice text stops at the first NUL, or runs to the length given when there is none.
        QCOMPARE(mediaframes::noticeText(u(QByteArray("abc\0def", 7)), 7), QString("abc"));
        QCOMPARE(mediaframes::noticeText(u(QByteArray("abc")), 3), QString("abc"));
    }

    void hourIndex_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("records");
        // A record is a two-byte big-endian year (0x07ea is 2026), month, day, hour, minute and
        // second for the start, then hour, minute and second for the end: 14 bytes.
        const QByteArray one = bytes({0x07, 0xea, 12, 14, 8, 30, 0, 0x07, 0xea, 12, 14, 9, 15, 59});
        // The body opens with a four-byte big-endian record length; with 16, each record's last
        // two bytes and a trailing part too short for a record are skipped.
        QTest::newRow("two records of 14") << bytes({0, 0, 0, 14}) + one + one << 2;
        QTest::newRow("records of 16 with trailing part") << bytes({0, 0, 0, 16}) + one + "xx" + one + "xx" + "tail" << 2;
        // A record length below 14 yields nothing, as does a body with no records.
        QTest::newRow("length below 14") << bytes({0, 0, 0, 13}) + one << 0;
        QTest::newRow("head only") << bytes({0, 0, 0, 14}) << 0;
        QTest::newRow("short head") << bytes({0, 0, 0}) << 0;
    }
    void hourIndex()
    {
        QFETCH(QByteArray, body);
        QFETCH(int, records);
        const auto read = mediaframes::readHourIndex(u(body), size_t(body.size()));
        QCOMPARE(read.size(), records);
        if (records) {
            QCOMPARE(read[0].startYear, 2026);
            QCOMPARE(read[0].startHour, 8);
            QCOMPARE(read[0].startMinute, 30);
            QCOMPARE(read[0].endMinute, 15);
            QCOMPARE(read[0].endSecond, 59);
        }
    }

    void requestBodies()
    {
        // The key's quote comes out escaped in the JSON.
        QCOMPARE(mediaframes::mediaLoginBody("r1", "k\"1"), QByteArray("{ \"room_id\": \"r1\", \"key\": \"k\\\"1\", \"type\": 2 }"));
        QCOMPARE(mediaframes::ptzBody(3, 1, 5, 0), QByteArray("{ \"action\": 3, \"time\": 1, \"speed\": 5, \"prepoint\": 0 }"));
        QCOMPARE(mediaframes::pauseBody(), QByteArray("{ \"play\": 0 }"));
        QCOMPARE(mediaframes::playFromBody(QDateTime(QDate(2019, 3, 4), QTime(5, 6, 7))),
                 QByteArray("{ \"year\": 2019, \"month\": 3, \"day\": 4, \"hour\": 5, \"min\": 6, \"sec\": 7, \"play\": 1 }"));
        QCOMPARE(mediaframes::regionBody(1, 2, 3, 4),
                 QByteArray("{ \"region\": { \"lefttop\": [ 1, 2 ], \"rightbottom\": [ 3, 4 ] } }"));
        QCOMPARE(mediaframes::hourIndexBody("c1", 2026, 12, 14),
                 QByteArray("{ \"subDevId\": \"c1\", \"year\": 2026, \"month\": 12, \"day\": 14 }"));
        // Only the field name is checked for the non-ASCII text.
        QVERIFY(mediaframes::wordsBody("你好").contains("words"));
    }

    void mediaLoginResults_data()
    {
        QTest::addColumn<int>("ret");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("result");
        QTest::newRow("admitted") << 0 << QByteArray("{\"ret\":0}") << 0;
        // When errorNo is present it decides the result over ret.
        QTest::newRow("errorNo wins") << 0 << QByteArray("{\"errorNo\":0,\"ret\":5}") << 0;
        QTest::newRow("in use") << 0 << QByteArray("{\"ret\":-12}") << -12;
        QTest::newRow("no body") << 0 << QByteArray() << -1;
        // A nonzero ret from the request is returned as it is, an empty body gives -1 and a body
        // that is not JSON gives -5.
        QTest::newRow("not json") << 0 << QByteArray("nope") << -5;
        QTest::newRow("request failed") << -8 << QByteArray() << -8;
    }
    void mediaLoginResults()
    {
        QFETCH(int, ret);
        QFETCH(QByteArray, body);
        QFETCH(int, result);
        QCOMPARE(mediaframes::mediaLoginResult(ret, body.isEmpty() ? nullptr : u(body), size_t(body.size())), result);
    }

    void imaAdpcm()
    {
        imaadpcm::State state;
        uint8_t out[4];
        const uint8_t first = 0x70;
        // One byte gives two 16-bit samples, high nibble first: 11 then 13 from a fresh state.
        QCOMPARE(imaadpcm::decode(&first, 1, out, state), size_t(4));
        QCOMPARE(qint16(out[0] | out[1] << 8), qint16(11));
        QCOMPARE(qint16(out[2] | out[3] << 8), qint16(13));

        // A whole block against FFmpeg's decoder of headerless IMA ADPCM, high nibble first.
        QByteArray block(160, '\0');
        for (int i = 0; i < block.size(); ++i)
            block[i] = char((i * 37 + 11) ^ (i >> 2));
        uint8_t ours[640];
        imaadpcm::State fresh;
        // 160 bytes give 320 samples, 640 output bytes.
        QCOMPARE(imaadpcm::decode(reinterpret_cast<const uint8_t *>(block.constData()), 160, ours, fresh), size_t(640));

        // FFmpeg's headerless IMA decoder, set up for 8000 Hz mono, is the reference; the frame
        // must hold the same 320 samples byte for byte.
        const AVCodec *codec = avcodec_find_decoder(AV_CODEC_ID_ADPCM_IMA_SSI);
        QVERIFY(codec);
        AVCodecContext *ctx = avcodec_alloc_context3(codec);
        ctx->sample_rate = 8000;
        av_channel_layout_default(&ctx->ch_layout, 1);
        QVERIFY(avcodec_open2(ctx, codec, nullptr) == 0);
        AVPacket *packet = av_packet_alloc();
        av_new_packet(packet, 160);
        memcpy(packet->data, block.constData(), 160);
        AVFrame *frame = av_frame_alloc();
        QCOMPARE(avcodec_send_packet(ctx, packet), 0);
        QCOMPARE(avcodec_receive_frame(ctx, frame), 0);
        QCOMPARE(frame->nb_samples, 320);
        QCOMPARE(QByteArray(reinterpret_cast<const char *>(frame->data[0]), 640),
                 QByteArray(reinterpret_cast<const char *>(ours), 640));
        av_frame_free(&frame);
        av_packet_free(&packet);
        avcodec_free_context(&ctx);
    }

    void pacing_data()
    {
        QTest::addColumn<qint64>("lastTs");
        QTest::addColumn<qint64>("lastWall");
        QTest::addColumn<qint64>("ts");
        QTest::addColumn<qint64>("now");
        QTest::addColumn<bool>("pacing");
        QTest::addColumn<qint64>("interval");
        QTest::addColumn<qint64>("delay");
        // Derived from the rows: the wait is the timestamp gap less the wall time already passed
        // (40 - 5 = 35), never below 0. A gap over a second or one that overflows counts as a jump
        // and waits two intervals, and the interval is taken as at least 1 ms and at most 1000 ms,
        // so 50000 gives 2000 and 0 gives 2.
        QTest::newRow("40 ms apart arriving 5 ms apart") << 1000LL << 5000LL << 1040LL << 5005LL << true << 40LL << 35LL;
        QTest::newRow("pacing off") << 1000LL << 5000LL << 1040LL << 5005LL << false << 40LL << 0LL;
        QTest::newRow("timestamps going back") << 1040LL << 5000LL << 1000LL << 5005LL << true << 40LL << 0LL;
        QTest::newRow("arriving late") << 1000LL << 5000LL << 1040LL << 5100LL << true << 40LL << 0LL;
        QTest::newRow("jump of 1.5 s waits two intervals") << 1000LL << 5000LL << 2500LL << 5005LL << true << 40LL << 80LL;
        QTest::newRow("jump of an hour") << 1000LL << 5000LL << 3601000LL << 5000LL << true << 40LL << 80LL;
        QTest::newRow("slow stream, 500 ms apart") << 1000LL << 5000LL << 1500LL << 5000LL << true << 500LL << 500LL;
        QTest::newRow("interval beyond a second counts as one second")
            << 0LL << 5000LL << 100000LL << 5000LL << true << 50000LL << 2000LL;
        QTest::newRow("interval 0 counts as 1 ms") << 0LL << 5000LL << 100LL << 5000LL << true << 0LL << 2LL;
        QTest::newRow("timestamps at both ends of the range")
            << -4000000000000000000LL << 5000LL << 7000000000000000000LL << 5000LL << true << 40LL << 80LL;
        QTest::newRow("from the top of the range to the bottom")
            << 7000000000000000000LL << 5000LL << -4000000000000000000LL << 5005LL << true << 40LL << 0LL;
    }
    void pacing()
    {
        QFETCH(qint64, lastTs);
        QFETCH(qint64, lastWall);
        QFETCH(qint64, ts);
        QFETCH(qint64, now);
        QFETCH(bool, pacing);
        QFETCH(qint64, interval);
        QFETCH(qint64, delay);
        QCOMPARE(qint64(PlayVideo::pacingDelay(lastTs, lastWall, ts, now, pacing, interval)), delay);
    }

    void frameInterval_data()
    {
        QTest::addColumn<qint64>("interval");
        QTest::addColumn<qint64>("distance");
        QTest::addColumn<qint64>("next");
        // Derived from the rows: a gap from 1 to 1000 ms becomes the next interval, while 0, a
        // negative gap or anything over a second keeps the previous 40.
        QTest::newRow("25 frames a second") << 40LL << 40LL << 40LL;
        QTest::newRow("slower stream") << 40LL << 200LL << 200LL;
        QTest::newRow("one second") << 40LL << 1000LL << 1000LL;
        QTest::newRow("jump is not an interval") << 40LL << 1001LL << 40LL;
        QTest::newRow("same time") << 40LL << 0LL << 40LL;
        QTest::newRow("going back") << 40LL << -40LL << 40LL;
    }
    void timestampDistances_data()
    {
        QTest::addColumn<qint64>("a");
        QTest::addColumn<qint64>("b");
        QTest::addColumn<qint64>("distance");
        // a - b saturated to LLONG_MAX either way: LLONG_MIN - 0 gives -LLONG_MAX rather than
        // LLONG_MIN, so every result has the same range on both sides.
        QTest::newRow("forward") << 1040LL << 1000LL << 40LL;
        QTest::newRow("back") << 1000LL << 1040LL << -40LL;
        QTest::newRow("overflows up") << LLONG_MAX << -1LL << LLONG_MAX;
        QTest::newRow("overflows down") << -4000000000000000000LL << 7000000000000000000LL << -LLONG_MAX;
        QTest::newRow("lowest minus zero") << LLONG_MIN << 0LL << -LLONG_MAX;
        QTest::newRow("lowest minus lowest") << LLONG_MIN << LLONG_MIN << 0LL;
    }
    void timestampDistances()
    {
        QFETCH(qint64, a);
        QFETCH(qint64, b);
        QFETCH(qint64, distance);
        QCOMPARE(qint64(mediaframes::timestampDistance(a, b)), distance);
    }
    void frameInterval()
    {
        QFETCH(qint64, interval);
        QFETCH(qint64, distance);
        QFETCH(qint64, next);
        QCOMPARE(qint64(PlayVideo::nextFrameInterval(interval, distance)), next);
    }

    // Frames offered one after another to a queue holding `pending` items: "K" key, "P"
    // other; `admitted` marks each frame taken (1) or dropped (0).
    void queueAdmission_data()
    {
        QTest::addColumn<QList<int>>("pending");
        QTest::addColumn<QString>("frames");
        QTest::addColumn<QString>("admitted");
        // Derived from the rows: frames enter while pending is at most kQueueBound; over it a
        // non-key frame is dropped and starts dropping, which refuses every later non-key frame,
        // even into an empty queue, until a key frame enters and ends it.
        const int over = PlayVideo::kQueueBound + 1, at = PlayVideo::kQueueBound;
        QTest::newRow("room for everything") << QList<int>{0, 1, 2, 3} << "KPPP" << "1111";
        QTest::newRow("at the bound still enters") << QList<int>{at, at} << "PP" << "11";
        QTest::newRow("over the bound only key frames")
            << QList<int>{over, over, over, over} << "PKPK" << "0101";
        QTest::newRow("after a drop up to the next key frame, though the queue drained")
            << QList<int>{over, 0, 0, 0, 0, 0} << "PPPKPP" << "000111";
        QTest::newRow("key frame over the bound ends the dropping")
            << QList<int>{over, over, 0} << "PKP" << "011";
    }
    void queueAdmission()
    {
        QFETCH(QList<int>, pending);
        QFETCH(QString, frames);
        QFETCH(QString, admitted);
        // The state persists across calls, as it would in the worker.
        bool dropping = false;
        QString out;
        for (int i = 0; i < frames.size(); ++i)
            out += PlayVideo::admitFrame(dropping, pending.at(i), frames.at(i) == 'K') ? '1' : '0';
        QCOMPARE(out, admitted);
    }

    // The simulator's live pictures name their channel and show the time, in a box in the
    // upper half; test patterns stay plain and the lower half stays flat for the checks.
    void livePicturesNameTheirChannel()
    {
        QCOMPARE(sim::StreamSpec::fromRoom("pattern_h264_352x288_25").caption, QString());
        // Pattern rooms get no caption; a rec_ room is captioned with its channel but no clock,
        // and for "../x" the caption becomes "CH X".
        QCOMPARE(sim::StreamSpec::fromRoom("rec_30000011").caption, QString("CH 30000011"));
        QVERIFY(!sim::StreamSpec::fromRoom("rec_30000011").clock);
        QCOMPARE(sim::StreamSpec::fromRoom("live_../x_2").caption, QString("CH X"));

        QByteArray pictures[2];
        // Two live rooms differing only in channel number.
        const char *rooms[2] = {"live_30000011_2", "live_30000021_2"};
        sim::StreamSpec spec;
        for (int n = 0; n < 2; ++n) {
            spec = sim::StreamSpec::fromRoom(rooms[n]);
            QVERIFY(spec.clock);
            const auto units = sim::encodedPattern(spec);
            QVERIFY(units && !units->isEmpty() && units->at(0).key);
            // Every worker in this class is finished with release(), not delete.
            auto *worker = new PlayVideo;
            // `n` is captured by value because the loop moves on; pictures is captured by
            // reference.
            connect(worker, &PlayVideo::drawYUV, this, [&, n](qint64, int, int, QByteArray yuv) { pictures[n] = yuv; });
            const auto &unit = units->at(0);
            // Only the first access unit, a key frame, is pushed; drawYUV arrives asynchronously,
            // hence the wait of up to 10 s.
            worker->pushFrame(VideoHeader{1000, 0, true, spec.width, spec.height},
                              reinterpret_cast<const uint8_t *>(unit.data.constData()), unit.data.size());
            QTRY_VERIFY_WITH_TIMEOUT(!pictures[n].isEmpty(), 10000);
            worker->release();
            // The caption sits in the upper half, so the checks of the lower half still pass.
            checkPattern(reinterpret_cast<const uchar *>(pictures[n].constData()), spec.width, spec.height);
        }
        // The caption's box: dark with light glyph cells; the two channels' boxes differ.
        const int w = spec.width, scale = sim::captionScale(spec.height), top = sim::captionTop(spec.height);
        auto box = [&](const QByteArray &yuv) {
            QByteArray cut;
            for (int y = top; y < top + 18 * scale; ++y)
                cut += yuv.mid(y * w + 2 * scale, 11 * 6 * scale);
            return cut;
        };
        for (const QByteArray &picture : pictures) {
            const QByteArray cut = box(picture);
            int dark = 0, light = 0;
            for (char c : cut) {
                dark += uchar(c) < 48;
                light += uchar(c) > 200;
            }
            // Over half the box must be dark (below 48) and over a tenth light (above 200); the
            // message gives both counts.
            QVERIFY2(dark > cut.size() / 2 && light > cut.size() / 10, qPrintable(QString("%1 %2").arg(dark).arg(light)));
        }
        // Different channel numbers draw different glyphs, so the boxes must differ.
        QVERIFY(box(pictures[0]) != box(pictures[1]));
    }

    void captionGlyphs()
    {
        const int w = 40, h = 20;
        QByteArray plane(w * h, char(100));
        uint8_t *luma = reinterpret_cast<uint8_t *>(plane.data());
        // The width returned is (6 * characters + 2) * scale: two characters at scale 1 give 14.
        QCOMPARE(sim::drawCaption(luma, w, w, h, 0, 0, 1, "1:"), 2 * 6 + 2);
        // "1" starts with its top cell in the middle column; ":" has its dots in rows 1-2.
        QCOMPARE(uchar(plane[1 * w + 1 + 2]), uchar(235));
        QCOMPARE(uchar(plane[1 * w + 1]), uchar(16));
        QCOMPARE(uchar(plane[(1 + 1) * w + 7 + 1]), uchar(235));
        QCOMPARE(uchar(plane[12 * w + 5]), uchar(100)); // below the box: untouched
        // Clipped at the plane's edges, unknown characters leave a gap.
        QCOMPARE(sim::drawCaption(luma, w, w, h, 30, 15, 3, "\u4e2d8"), 2 * 18 + 6);
    }

    void videoWorkerStartsAtAKeyFrame_data()
    {
        QTest::addColumn<QString>("room");
        QTest::addColumn<int>("codec");
        QTest::newRow("H.264") << "pattern_h264_352x288_25" << 0;
        QTest::newRow("H.265 by any non-zero codec") << "pattern_h265_320x240_25" << 7;
    }
    void videoWorkerStartsAtAKeyFrame()
    {
        QFETCH(QString, room);
        QFETCH(int, codec);
        const sim::StreamSpec spec = sim::StreamSpec::fromRoom(room);
        QString error;
        const auto units = sim::encodedPattern(spec, &error);
        QVERIFY2(units && units->size() > 10, qPrintable(error));
        QVERIFY(units->at(0).key);

        auto *worker = new PlayVideo;
        QList<qint64> shown;
        QByteArray lastPicture;
        connect(worker, &PlayVideo::drawYUV, this, [&](qint64 t, int w, int h, QByteArray yuv) {
            shown << t;
            QCOMPARE(w, spec.width);
            QCOMPARE(h, spec.height);
            lastPicture = yuv;
        });
        qint64 ts = 100000;
        auto feed = [&](int index) {
            const auto &unit = units->at(index);
            VideoHeader header{ts, codec, unit.key, spec.width, spec.height};
            worker->pushFrame(header, reinterpret_cast<const uint8_t *>(unit.data.constData()), unit.data.size());
            ts += 40;
        };
        // Frames 5 to 9 come before any key frame and are never shown.
        for (int i = 5; i < 10; ++i) // a stream joined between key frames
            feed(i);
        // After five frames the timestamp is 100000 + 5 * 40 = 100200, the first picture expected.
        const qint64 keyTimestamp = ts;
        for (int i = 0; i < 10; ++i)
            feed(i);
        // Exactly the ten frames from the key frame on are shown.
        QTRY_COMPARE_WITH_TIMEOUT(shown.size(), 10, 10000);
        QCOMPARE(shown.first(), keyTimestamp);
        checkPattern(reinterpret_cast<const uchar *>(lastPicture.constData()), spec.width, spec.height);
        worker->release();
    }

    // The end of a stream comes after the pictures of every frame queued before it, while
    // the worker still paces them (a device closes a replay right after its last frames).
    void videoWorkerEndsAfterQueuedPictures()
    {
        const sim::StreamSpec spec = sim::StreamSpec::fromRoom("pattern_h264_352x288_25");
        const auto units = sim::encodedPattern(spec);
        QVERIFY(units && units->size() >= 10 && units->at(0).key);
        auto *worker = new PlayVideo;
        // With pacing on, the ten pictures come 40 ms apart, while the end marker was queued long
        // before the last of them.
        worker->setPacing(true);
        QStringList events;
        connect(worker, &PlayVideo::drawYUV, this, [&](qint64 t) { events << QStringLiteral("picture:%1").arg(t); });
        connect(worker, &PlayVideo::streamEnded, this, [&](int code, int stream) {
            events << QStringLiteral("end:%1:%2").arg(code).arg(stream == worker->streamNumber());
        });
        QStringList expected;
        for (int i = 0; i < 10; ++i) {
            const qint64 ts = 1000 + 40 * i;
            const auto &unit = units->at(i);
            worker->pushFrame(VideoHeader{ts, 0, unit.key, spec.width, spec.height},
                              reinterpret_cast<const uint8_t *>(unit.data.constData()), unit.data.size());
            expected << QStringLiteral("picture:%1").arg(ts);
        }
        worker->pushEnd(-5);
        // The trailing 1 says the end carried the worker's current stream number.
        expected << "end:-5:1";
        QTRY_COMPARE_WITH_TIMEOUT(events.size(), expected.size(), 10000);
        QCOMPARE(events, expected);
        worker->release();
    }

    // The codec changes inside a stream and back: each part is shown from its key frame
    // with a decoder of its own codec.
    void videoWorkerFollowsACodecChange()
    {
        const sim::StreamSpec h264 = sim::StreamSpec::fromRoom("pattern_h264_352x288_25");
        const sim::StreamSpec h265 = sim::StreamSpec::fromRoom("pattern_h265_320x240_25");
        const auto units264 = sim::encodedPattern(h264);
        const auto units265 = sim::encodedPattern(h265);
        QVERIFY(units264 && units264->size() > 5 && units265 && units265->size() > 5);

        auto *worker = new PlayVideo;
        QList<QSize> shown;
        QByteArray lastPicture;
        connect(worker, &PlayVideo::drawYUV, this, [&](qint64, int w, int h, QByteArray yuv) {
            shown << QSize(w, h);
            lastPicture = yuv;
        });
        qint64 ts = 1000;
        auto feed = [&](const std::shared_ptr<const QVector<sim::AccessUnit>> &units, int codec,
                        const sim::StreamSpec &spec) {
            for (int i = 0; i < 5; ++i) {
                const auto &unit = units->at(i);
                worker->pushFrame(VideoHeader{ts, codec, unit.key, spec.width, spec.height},
                                  reinterpret_cast<const uint8_t *>(unit.data.constData()), unit.data.size());
                ts += 40;
            }
        };
        const QSize cif(h264.width, h264.height), small(h265.width, h265.height);
        feed(units264, 0, h264);
        QTRY_COMPARE_WITH_TIMEOUT(shown.size(), 5, 10000);
        // Codec 1 switches to H.265; the first H.265 unit is a key frame, so all five are shown at
        // the new size.
        feed(units265, 1, h265);
        QTRY_COMPARE_WITH_TIMEOUT(shown.size(), 10, 10000);
        // Each part's last picture must show the pattern, so each decoder produced correct output
        // and not just the right size.
        checkPattern(reinterpret_cast<const uchar *>(lastPicture.constData()), small.width(), small.height());
        feed(units264, 0, h264);
        QTRY_COMPARE_WITH_TIMEOUT(shown.size(), 15, 10000);
        checkPattern(reinterpret_cast<const uchar *>(lastPicture.constData()), cif.width(), cif.height());
        QCOMPARE(shown, (QList<QSize>() << cif << cif << cif << cif << cif << small << small << small << small << small
                                        << cif << cif << cif << cif << cif));
        worker->release();
    }

    void decodeLevels_data()
    {
        QTest::addColumn<bool>("priority");
        QTest::addColumn<bool>("nonReference");
        QTest::addColumn<QVector<LoadStep>>("steps");
        // now, lag, key frame, hidden -> level
        QTest::newRow("every frame a reference: key frames only, back at a key frame after a calm second")
            << false << false
            << QVector<LoadStep>{{0, 50, true, false, 0},     {40, 399, false, false, 0},  {80, 450, false, false, 2},
                                 {120, 30, false, false, 2},  {160, 150, true, false, 2},  {200, 20, false, false, 2},
                                 {240, 20, true, false, 2},   {1180, 20, true, false, 2},  {1200, 20, false, false, 2},
                                 {1220, 20, true, false, 0}};
        // With frames that can be left out, 450 goes to level 1, 800 stays there and 850 moves on
        // to 2. The way back is one level per calm second, 2 to 1 at the key frame at 1160, and 1
        // to 0 at 2160, not yet at 1660.
        QTest::newRow("frames nothing refers to are left out first")
            << false << true
            << QVector<LoadStep>{{0, 50, true, false, 0},     {40, 450, false, false, 1},  {80, 800, false, false, 1},
                                 {120, 850, false, false, 2}, {160, 20, false, false, 2},  {1160, 20, true, false, 1},
                                 {1660, 20, false, false, 1}, {2160, 20, false, false, 0}};
        QTest::newRow("no flapping: full rate only after a calm second")
            << false << true
            << QVector<LoadStep>{{0, 450, false, false, 1},   {40, 300, false, false, 1},  {1100, 300, false, false, 1},
                                 {1200, 50, false, false, 1}, {2100, 50, false, false, 1}, {2150, 120, false, false, 1},
                                 {2200, 50, false, false, 1}, {3200, 50, false, false, 0}};
        // The priority worker keeps full rate at 799, and only 850 takes it to 2, where other
        // workers changed at 450.
        QTest::newRow("the priority worker waits twice as long")
            << true << false
            << QVector<LoadStep>{{0, 450, false, false, 0}, {40, 799, false, false, 0}, {80, 850, false, false, 2}};
        // Hidden always gives 3. Shown again, a non-key frame gives 2 until the next key frame
        // returns to 0, even with a lag of 900.
        QTest::newRow("hidden decodes nothing; shown, full rate from the next key frame")
            << false << false
            << QVector<LoadStep>{{0, 0, true, false, 0},    {40, 0, false, true, 3},    {80, 0, true, true, 3},
                                 {120, 0, false, false, 2}, {160, 900, false, false, 2}, {200, 900, true, false, 0}};
    }
    void decodeLevels()
    {
        QFETCH(bool, priority);
        QFETCH(bool, nonReference);
        QFETCH(QVector<LoadStep>, steps);
        PlayVideo::LoadState state;
        for (const LoadStep &step : steps) {
            const int level = PlayVideo::nextDecodeLevel(state, step.now, step.lag, step.key, priority, step.hidden,
                                                         nonReference);
            // The message gives the step's time and the level actually returned.
            QVERIFY2(level == step.level, qPrintable(QStringLiteral("at %1: %2").arg(step.now).arg(level)));
        }
    }

    // Which frames nothing refers to, found in the stream itself.
    void nonReferenceFrames()
    {
        const QVector<EncodedFrame> frames = encodeWithBFrames(160, 128, 25, 25);
        QCOMPARE(frames.size(), 25);
        int nonReference = 0;
        for (const EncodedFrame &f : frames) {
            QVERIFY(!(f.key && f.nonReference));
            nonReference += f.nonReference ? 1 : 0;
        }
        // With two B-frames per reference, frames 3, 6, ..., 24 are P-frames, eight of them, and
        // the 16 frames between them are B-frames.
        QCOMPARE(nonReference, 16); // B B P ... with I at 0 and a P at 24
        // The simulator's streams: every frame is a reference, in both codecs.
        for (const char *room : {"pattern_h264_352x288_25", "pattern_h265_320x240_25"}) {
            const sim::StreamSpec spec = sim::StreamSpec::fromRoom(room);
            const auto units = sim::encodedPattern(spec);
            QVERIFY(units && !units->isEmpty());
            for (const auto &unit : *units)
                QVERIFY(!CDecodeH264::isNonReference(spec.hevc ? 1 : 0, reinterpret_cast<const uint8_t *>(unit.data.constData()),
                                                     unit.data.size()));
        }
        const QByteArray junk = bytes({0, 0, 1, 0x01, 0, 0, 1});
        // Seven bytes holding one unit after a start code count as non-reference; cut to the first
        // three, only the start code is left and the answer is false, as it is for a null pointer.
        QVERIFY(CDecodeH264::isNonReference(0, u(junk), junk.size()));
        QVERIFY(!CDecodeH264::isNonReference(0, u(junk), 3));
        QVERIFY(!CDecodeH264::isNonReference(0, nullptr, 10));
    }

    // A live stream the worker cannot keep up with: frames nothing refers to are left out
    // first, then only key frames are decoded, and every frame again once the load goes.
    void overloadLevels()
    {
        const int gop = 25;
        const QVector<EncodedFrame> frames = encodeWithBFrames(320, 240, gop * 4, gop);
        QCOMPARE(frames.size(), gop * 4);
        QSet<int> nonReference, reference;
        for (const EncodedFrame &f : frames)
            (f.nonReference ? nonReference : reference) << f.index % gop;
        QVERIFY(nonReference.size() > gop / 2);
        QVERIFY(!nonReference.intersects(reference));

        auto *worker = new PlayVideo;
        int level = 0;
        int sinceChange = 0;
        QList<int> levels;
        QList<QPair<int, int>> pictures; // level (-1 just after a change), place in the GOP
        // Receives the worker's signals; it goes first, with what is still queued for it.
        QObject receiver;
        connect(worker, &PlayVideo::decodeLevelChanged, &receiver, [&](int changed) {
            level = changed;
            levels << changed;
            sinceChange = 0;
        });
        connect(worker, &PlayVideo::drawYUV, &receiver, [&](qint64, int w, int, QByteArray yuv) {
            // Pictures the decoder held back for reordering may come out just after a change.
            const int value = uchar(yuv.at(8 * w + 8));
            // The first two pictures after a change are tagged -1 and left out of the per-level
            // checks.
            pictures << qMakePair(sinceChange++ < 2 ? -1 : level, qBound(0, qRound((value - 16) / 8.0), gop - 1));
        });
        const auto picturesAt = [&](int at) {
            return std::count_if(pictures.begin(), pictures.end(), [at](const QPair<int, int> &p) { return p.first == at; });
        };
        // A live source: a frame every 40 ms.
        int next = 0;
        qint64 ts = 1000;
        QTimer source;
        source.setInterval(40);
        connect(&source, &QTimer::timeout, &receiver, [&] {
            // The 100 frames repeat, while timestamps keep rising by 40 ms.
            const EncodedFrame &f = frames.at(next++ % frames.size());
            worker->pushFrame(VideoHeader{ts, 0, f.key, 320, 240}, reinterpret_cast<const uint8_t *>(f.data.constData()),
                              f.data.size());
            ts += 40;
        });
        source.start();
        // Stops the timer and releases the worker on every exit, including a failed check that
        // returns early.
        const auto cleanup = qScopeGuard([&] {
            source.stop();
            worker->release();
        });
        // Warm-up: 25 frames handed over at full rate with no level change and nothing skipped.
        QTRY_VERIFY_WITH_TIMEOUT(worker->counters().handedOver >= 25, 10000);
        QVERIFY(levels.isEmpty());
        QCOMPARE(worker->counters().skipped, qint64(0));

        // Slower than the stream but fast enough for the reference frames alone.
        worker->setExtraDecodeMs(60);
        QTRY_VERIFY_WITH_TIMEOUT(!levels.isEmpty(), 15000);
        QCOMPARE(levels.first(), int(PlayVideo::SkipNonReference));
        QTRY_VERIFY_WITH_TIMEOUT(picturesAt(PlayVideo::SkipNonReference) >= 5, 15000);
        // Far too slow even for those: key frames only.
        worker->setExtraDecodeMs(300);
        QTRY_VERIFY_WITH_TIMEOUT(picturesAt(PlayVideo::KeyFramesOnly) >= 2, 30000);
        // Fast again: every frame, and it stays so.
        worker->setExtraDecodeMs(0);
        QTRY_COMPARE_WITH_TIMEOUT(level, int(PlayVideo::FullRate), 20000);
        const PlayVideo::Counters back = worker->counters();
        // 50 more frames at full rate with no new skips show the worker settled back.
        QTRY_VERIFY_WITH_TIMEOUT(worker->counters().handedOver >= back.handedOver + 50, 10000);
        source.stop();
        QCOMPARE(level, int(PlayVideo::FullRate));
        QCOMPARE(worker->counters().skipped, back.skipped);
        QVERIFY(back.skipped > 0);
        QCOMPARE(worker->decodeLevel(), int(PlayVideo::FullRate));

        for (const auto &picture : pictures) {
            // Key-frame-only pictures must show GOP place 0, and pictures at the skipping level
            // never a place held by a non-reference frame.
            if (picture.first == PlayVideo::KeyFramesOnly)
                QCOMPARE(picture.second, 0);
            else if (picture.first == PlayVideo::SkipNonReference)
                QVERIFY2(!nonReference.contains(picture.second), qPrintable(QString::number(picture.second)));
        }
    }

    // Hidden, nothing is decoded while a recording still gets every frame; shown again,
    // pictures restart at the next key frame.
    void hiddenWorkerDecodesNothing()
    {
        const sim::StreamSpec spec = sim::StreamSpec::fromRoom("pattern_h264_352x288_25");
        const auto units = sim::encodedPattern(spec);
        QVERIFY(units && units->size() == 50 && units->at(0).key);
        auto *worker = new PlayVideo;
        QList<qint64> shown;
        QByteArray lastPicture;
        QObject receiver; // goes first, with what is still queued for it
        connect(worker, &PlayVideo::drawYUV, &receiver, [&](qint64 t, int, int, QByteArray yuv) {
            shown << t;
            lastPicture = yuv;
        });
        const auto cleanup = qScopeGuard([&] {
            worker->endRecording();
            worker->release();
        });
        auto sink = std::make_shared<CountingRecordSink>();
        // Recording starts before any frame, so the sink must see all 65 pushed.
        worker->beginRecording(0, m_dir.path() + "/hidden.mp4", sink);
        qint64 ts = 5000;
        auto feed = [&](int from, int to) {
            for (int i = from; i < to; ++i) {
                const auto &unit = units->at(i);
                worker->pushFrame(VideoHeader{ts, 0, unit.key, spec.width, spec.height},
                                  reinterpret_cast<const uint8_t *>(unit.data.constData()), unit.data.size());
                ts += 40;
            }
        };
        feed(0, 10);
        QTRY_COMPARE_WITH_TIMEOUT(shown.size(), 10, 10000);
        worker->setHidden(true);
        QVERIFY(worker->hidden());
        // Hidden for 40 frames: all 50 are recorded so far, yet only the first 10 were decoded and
        // 40 skipped.
        feed(10, 50);
        QTRY_COMPARE_WITH_TIMEOUT(sink->writes.load(), 50, 10000);
        PlayVideo::Counters c = worker->counters();
        QCOMPARE(c.decodeCalls, qint64(10));
        QCOMPARE(c.skipped, qint64(40));
        QCOMPARE(shown.size(), 10);
        QCOMPARE(worker->decodeLevel(), int(PlayVideo::NotDecoding));

        worker->setHidden(false);
        // Frames 10 to 19 are mid-GOP and skipped, bringing skipped to 50.
        feed(10, 20); // the middle of a GOP: nothing to show yet
        // 5000 + (10 + 40 + 10) * 40 = 7400, the key frame's timestamp.
        const qint64 keyTimestamp = ts;
        feed(0, 5);
        QTRY_COMPARE_WITH_TIMEOUT(shown.size(), 15, 10000);
        QCOMPARE(shown.at(10), keyTimestamp);
        c = worker->counters();
        QCOMPARE(c.decodeCalls, qint64(15));
        QCOMPARE(c.skipped, qint64(50));
        // 10 + 40 + 10 + 5 = 65 received, of which 15 were decoded.
        QCOMPARE(c.received, qint64(65));
        QCOMPARE(sink->writes.load(), 65);
        QCOMPARE(worker->decodeLevel(), int(PlayVideo::FullRate));
        checkPattern(reinterpret_cast<const uchar *>(lastPicture.constData()), spec.width, spec.height);
    }

    void videoQueueKeepsKeyFrames()
    {
        auto *worker = new PlayVideo;
        worker->setPacing(true);
        const QByteArray junk(16, '\0');
        auto push = [&](qint64 ts, bool key) {
            return worker->pushFrame(VideoHeader{ts, 0, key, 16, 16}, reinterpret_cast<const uint8_t *>(junk.constData()),
                                     junk.size());
        };
        // A stream of one picture a second: the paced worker sleeps on the third item
        // while the queue fills.
        QVERIFY(push(1000, true));
        // Frames a second apart, so the paced worker sleeps about a second before each one after
        // the first.
        QVERIFY(push(2000, false));
        QVERIFY(push(3000, false));
        // With the third frame taken the queue is empty while the worker sleeps.
        QTRY_VERIFY_WITH_TIMEOUT(worker->pendingCount() == 0, 5000);
        int accepted = 0;
        for (int i = 0; i < PlayVideo::kQueueBound + 1; ++i)
            accepted += push(4000 + i, false) ? 1 : 0;
        // Pending counts 0 to kQueueBound all enter, kQueueBound + 1 frames.
        QCOMPARE(accepted, PlayVideo::kQueueBound + 1);
        QVERIFY(!push(9000, false));
        // Over the bound a non-key frame is refused but a key frame enters.
        QVERIFY(push(9001, true));
        // A new stream starts with an empty queue and takes any frame again.
        worker->beginStream();
        QCOMPARE(worker->pendingCount(), 0);
        QVERIFY(push(9002, false));
        worker->clear();
        worker->release();
    }

    // The GUI thread holds shared copies of pictures until it has shown them. The ring
    // never hands out a buffer still held (the picture shown would change under it),
    // grows while the GUI thread is behind, and gives the extra buffers back once it has
    // caught up, keeping those still held.
    void pictureRingGrowsWhileBehindAndShrinksAfter()
    {
        const int cif = int(CDecodeH264::pictureBytes(352, 288));
        PictureRing ring;
        QList<QByteArray> shown; // copies the GUI thread still holds
        char next = 0;
        const auto handOver = [&] {
            QByteArray *buffer = ring.take(cif);
            if (!buffer)
                return false;
            buffer->resize(cif);
            buffer->fill(++next);
            // The copy shares the ring buffer's data by Qt's implicit sharing, so the buffer
            // counts as held while the copy lives.
            shown.append(*buffer);
            return true;
        };
        // A burst: the GUI thread holds ten pictures, each keeps what was written into it.
        for (int i = 0; i < 10; ++i)
            QVERIFY(handOver());
        // Ten held at once made the ring grow to ten buffers.
        QCOMPARE(ring.size(), 10);
        for (int i = 0; i < shown.size(); ++i)
            QVERIFY2(shown[i].count(char(i + 1)) == cif, qPrintable(QString::number(i)));
        // Caught up, but six pictures are still held when the window ends: they stay.
        while (shown.size() > 6)
            shown.removeFirst();
        for (int i = 0; i < PictureRing::kTrimWindow; ++i) {
            QVERIFY(handOver());
            shown.removeFirst();
        }
        // The six still held plus the buffer in use keep at least seven.
        QVERIFY2(ring.size() >= 7 && ring.size() <= 10, qPrintable(QString::number(ring.size())));
        // One held at a time for a whole window: back to the smallest ring.
        shown.clear();
        for (int i = 0; i < 2 * PictureRing::kTrimWindow; ++i) {
            QVERIFY(handOver());
            shown.clear();
        }
        QCOMPARE(ring.size(), PictureRing::kKeptBuffers);
        // trimmed counts buffers given back: ten down to kKeptBuffers.
        QCOMPARE(ring.trimmed(), qint64(10 - PictureRing::kKeptBuffers));
        QVERIFY(ring.bytes() >= qint64(PictureRing::kKeptBuffers) * cif && ring.bytes() < qint64(PictureRing::kKeptBuffers + 1) * cif);

        // The limits: large pictures are bounded by bytes, small ones by count; when every
        // buffer allowed is held, the picture is not handed over.
        struct Case { int width, height, buffers; };
        // 4K gets kMinBuffers, 1080p as many as fit in kMaxBytes, and QCIF kMaxBuffers.
        const int maxBytesBuffers = int(PictureRing::kMaxBytes / CDecodeH264::pictureBytes(1920, 1080));
        for (const Case &c : {Case{3840, 2160, PictureRing::kMinBuffers}, Case{1920, 1080, maxBytesBuffers},
                              Case{176, 144, PictureRing::kMaxBuffers}}) {
            PictureRing bounded;
            const int bytes = int(CDecodeH264::pictureBytes(c.width, c.height));
            QList<QByteArray> held;
            for (int i = 0; i < c.buffers; ++i) {
                QByteArray *buffer = bounded.take(bytes);
                QVERIFY2(buffer, qPrintable(QStringLiteral("%1x%2 #%3").arg(c.width).arg(c.height).arg(i)));
                buffer->resize(bytes);
                held.append(*buffer);
            }
            QVERIFY(!bounded.take(bytes));
            held.removeFirst();
            // Dropping one held copy frees its buffer, and take succeeds again.
            QVERIFY(bounded.take(bytes));
        }
    }

    // Frames pushed with an owner are decoded from the owner's bytes, and every owner is
    // released once: after decoding, when refused, when a new stream drops the queue, and
    // when the worker goes with frames still queued.
    void videoWorkerReleasesPayloadOwners()
    {
        const sim::StreamSpec spec = sim::StreamSpec::fromRoom("pattern_h264_352x288_25");
        const auto units = sim::encodedPattern(spec);
        QVERIFY(units && units->size() > 10);
        // Static because the release callback captures nothing; it is reset below so each run
        // starts at 0.
        static std::atomic<int> released{0};
        const auto owned = [](const QByteArray &bytes) {
            auto *copy = new QByteArray(bytes);
            return std::make_pair(PlayVideo::PayloadOwner{[](void *o) {
                                                              delete static_cast<QByteArray *>(o);
                                                              ++released;
                                                          },
                                                          copy},
                                  reinterpret_cast<const uint8_t *>(copy->constData()));
        };
        released = 0;
        auto *worker = new PlayVideo;
        QByteArray lastPicture;
        int shown = 0;
        connect(worker, &PlayVideo::drawYUV, this, [&](qint64, int, int, QByteArray yuv) {
            ++shown;
            lastPicture = yuv;
        });
        qint64 ts = 1000;
        for (int i = 0; i < 10; ++i, ts += 40) {
            const auto o = owned(units->at(i).data);
            // The payload points into the owner's copy, which the callback deletes.
            QVERIFY(worker->pushFrame(VideoHeader{ts, 0, units->at(i).key, spec.width, spec.height}, o.second,
                                      units->at(i).data.size(), o.first));
        }
        QTRY_COMPARE_WITH_TIMEOUT(shown, 10, 10000);
        QTRY_COMPARE_WITH_TIMEOUT(released.load(), 10, 10000);
        checkPattern(reinterpret_cast<const uchar *>(lastPicture.constData()), spec.width, spec.height);

        // Refused at once: no payload behind a length.
        const auto bad = owned(QByteArray(8, '\0'));
        // A null payload with length 8 is refused, and its owner is released at once, making 11.
        QVERIFY(!worker->pushFrame(VideoHeader{ts, 0, true, 16, 16}, nullptr, 8, bad.first));
        QCOMPARE(released.load(), 11);

        // A paced worker asleep on a one-second gap holds what follows in its queue.
        worker->setPacing(true);
        const QByteArray junk(16, '\0');
        // One second apart, so the paced worker sleeps and what follows stays queued.
        for (qint64 t : {5000, 6000, 7000}) {
            const auto o = owned(junk);
            worker->pushFrame(VideoHeader{t, 0, true, 16, 16}, o.second, junk.size(), o.first);
        }
        QTRY_VERIFY_WITH_TIMEOUT(worker->pendingCount() == 0, 5000);
        const int before = released.load();
        for (int i = 0; i < 4; ++i) {
            const auto o = owned(junk);
            worker->pushFrame(VideoHeader{8000 + i, 0, false, 16, 16}, o.second, junk.size(), o.first);
        }
        // Dropping the queue releases its owners; one of the four may already have gone to the
        // worker, hence at least three.
        worker->beginStream(); // the queue goes, and with it its owners
        QVERIFY(released.load() >= before + 4 - 1);
        for (int i = 0; i < 3; ++i) {
            const auto o = owned(junk);
            worker->pushFrame(VideoHeader{9000 + i, 0, false, 16, 16}, o.second, junk.size(), o.first);
        }
        worker->release();
        // 11 so far, the three one-second frames, four and three more: every owner is released
        // exactly once, the last ones when the worker goes.
        QTRY_COMPARE_WITH_TIMEOUT(released.load(), 11 + 3 + 4 + 3, 10000);
    }

    void audioWorker()
    {
        resetAudio();
        auto *worker = new PlayAudio;
        const QByteArray pcm(100, '\x22');
        // Until enable, audio is refused.
        QVERIFY(!worker->pushAudio(2, 8000, 16, 1, reinterpret_cast<const uint8_t *>(pcm.constData()), pcm.size()));
        worker->enable();
        // An unknown codec first opens the output with its format and is dropped.
        QVERIFY(worker->pushAudio(3, 16000, 16, 2, reinterpret_cast<const uint8_t *>(pcm.constData()), pcm.size()));
        QVERIFY(worker->pushAudio(2, 8000, 16, 1, reinterpret_cast<const uint8_t *>(pcm.constData()), pcm.size()));
        QByteArray adpcm(160, '\0');
        adpcm[0] = char(0x70);
        QVERIFY(worker->pushAudio(0, 8000, 16, 1, reinterpret_cast<const uint8_t *>(adpcm.constData()), adpcm.size()));
        QVERIFY(worker->pushAudio(0, 8000, 16, 1, reinterpret_cast<const uint8_t *>(adpcm.constData()), 3));
        // 100 PCM bytes as they come, 160 ADPCM bytes as 640, and the three-byte block as 12; the
        // output, opened once, keeps its first format.
        QTRY_COMPARE_WITH_TIMEOUT(writtenSize(), 100 + 640 + 12, 5000);
        {
            QMutexLocker locker(&m_audio->lock);
            QCOMPARE(m_audio->formats.size(), 1);
            QCOMPARE(m_audio->formats[0].sampleRate(), 16000);
            QCOMPARE(m_audio->formats[0].channelCount(), 2);
            // 11, the first ADPCM sample, as in imaAdpcm.
            QCOMPARE(m_audio->written.mid(100, 2), QByteArray("\x0b\x00", 2));
        }
        worker->disable();
        // disable closes the sink, bringing open back to 0.
        QTRY_COMPARE_WITH_TIMEOUT(m_audio->open.load(), 0, 5000);
        QVERIFY(!worker->pushAudio(2, 8000, 16, 1, reinterpret_cast<const uint8_t *>(pcm.constData()), pcm.size()));
        // Off and on again before the worker ran: the marker opens nothing, the next item
        // opens the output with its own format.
        worker->enable();
        worker->disable();
        worker->enable();
        QVERIFY(worker->pushAudio(2, 44100, 16, 1, reinterpret_cast<const uint8_t *>(pcm.constData()), pcm.size()));
        // opened is 2: the quick off and on opened nothing, and the 44100 Hz item opened the
        // second output.
        QTRY_COMPARE_WITH_TIMEOUT(m_audio->opened.load(), 2, 5000);
        QMutexLocker locker(&m_audio->lock);
        QCOMPARE(m_audio->formats.last().sampleRate(), 44100);
        locker.unlock();
        worker->release();
    }

    void audioQueueBound()
    {
        resetAudio();
        // bytesFree reports 0, so the worker holds its first item waiting for room.
        m_audio->full = true;
        auto *worker = new PlayAudio;
        worker->enable();
        const QByteArray pcm(8, '\0');
        const auto push = [&] { return worker->pushAudio(2, 8000, 16, 1, reinterpret_cast<const uint8_t *>(pcm.constData()), pcm.size()); };
        QVERIFY(push());
        // The worker now waits for room with the first item.
        QTRY_VERIFY_WITH_TIMEOUT(worker->pendingCount() == 0 && m_audio->opened.load() == 1, 5000);
        int accepted = 0;
        // With the held item out of the queue, kQueueBound + 1 items enter and the next is
        // refused.
        for (int i = 0; i < PlayAudio::kQueueBound + 1; ++i)
            accepted += push() ? 1 : 0;
        QCOMPARE(accepted, PlayAudio::kQueueBound + 1);
        QVERIFY(!push());
        worker->clear();
        m_audio->full = false;
        // The item the worker held on to is written once there is room.
        QTRY_COMPARE_WITH_TIMEOUT(writtenSize(), pcm.size(), 5000);
        worker->release();
    }

    void dispatch()
    {
        resetAudio();
        MediaStream stream;
        stream.audio()->enable();
        const qint64 last = 1700000000000LL;
        // The video frame gives the stream its last timestamp and picture size.
        const QByteArray video = videoBody({last, 0, false, 640, 360}, QByteArray(20, '\0'));
        stream.dispatch(mediaframes::VideoFrame, u(video), size_t(video.size()));
        QCOMPARE(stream.lastVideoTimestamp(), last);
        QCOMPARE(stream.pictureSize(), QSize(640, 360));
        qint64 counted = video.size();

        // Audio up to 3000 ms before the last video is played, 3001 before is dropped, and later
        // audio plays: 30 + 70 bytes.
        const QByteArray inside = timedAudioBody(last - 3000, 30);
        const QByteArray outside = timedAudioBody(last - 3001, 50);
        const QByteArray after = timedAudioBody(last + 3000, 70);
        for (const QByteArray &body : {inside, outside, after}) {
            stream.dispatch(mediaframes::TimedAudioFrame, u(body), size_t(body.size()));
            counted += body.size();
        }
        QTRY_COMPARE_WITH_TIMEOUT(writtenSize(), 30 + 70, 5000);

        const QByteArray unknown(100, 'x');
        stream.dispatch(1517999, u(unknown), size_t(unknown.size()));
        counted += unknown.size();
        const QByteArray shortVideo(14, '\0');
        stream.dispatch(mediaframes::VideoFrame, u(shortVideo), size_t(shortVideo.size()));
        counted += shortVideo.size();
        // receivedBytes counts every body, including the unknown type and the video too short for
        // its header.
        QCOMPARE(stream.receivedBytes(), counted);

        QSignalSpy words(&stream, &MediaStream::notifyWord);
        QSignalSpy faces(&stream, &MediaStream::faceArea);
        // A face picture is decoded and written on the face worker, only while wanted and for
        // the stream's current attempt: the stream is opened (on a port nobody listens on).
        QStringList pictures;
        connect(&stream, &MediaStream::faceImgPath, this, [&](const QString &path) { pictures << path; });
        // open returns 0 at once; the dial to port 1 fails later, but the stream has a current
        // attempt.
        QCOMPARE(stream.open("view://127.0.0.1:1/live/room/key"), 0);
        QVERIFY(!stream.facePictures()); // nobody asked for them yet
        stream.setFacePictures(true);
        const QByteArray notice("abc\0zzz", 7);
        // The notice runs past a NUL, and only "abc" is reported.
        stream.dispatch(mediaframes::WordNotice, u(notice), size_t(notice.size()));
        stream.dispatch(mediaframes::FaceArea, u(QByteArray("{\"area\":[]}")), 11);
        QImage face(8, 8, QImage::Format_RGB32);
        face.fill(Qt::red);
        QByteArray jpeg;
        QBuffer buffer(&jpeg);
        buffer.open(QIODevice::WriteOnly);
        face.save(&buffer, "JPG");
        // The 8 x 8 JPEG is written under faceimg, while the bytes that are no JPEG produce no
        // path.
        stream.dispatch(mediaframes::FacePicture, u(jpeg), size_t(jpeg.size()));
        stream.dispatch(mediaframes::FacePicture, u(QByteArray("not a jpeg")), 10);
        QCOMPARE(words.value(0).value(0).toString(), QString("abc"));
        QCOMPARE(faces.value(0).value(0).toString(), QString("{\"area\":[]}"));
        QTRY_COMPARE_WITH_TIMEOUT(pictures.size(), 1, 10000);
        const QString path = pictures[0];
        QVERIFY(path.startsWith(m_dir.path() + "/faceimg/"));
        QVERIFY(QImage(path).size() == QSize(8, 8));
        // A picture whose header claims 8192 x 8192 is not decoded; none is kept while no
        // face view wants them. A later good one still comes, so the two were skipped.
        QByteArray huge = jpeg;
        const int sof = huge.indexOf(QByteArray("\xff\xc0", 2));
        QVERIFY(sof > 0);
        // The JPEG SOF0 segment has two length bytes and a precision byte, then height and width;
        // both become 0x2000, which is 8192.
        huge[sof + 5] = char(0x20);
        huge[sof + 6] = char(0x00);
        huge[sof + 7] = char(0x20);
        huge[sof + 8] = char(0x00);
        stream.dispatch(mediaframes::FacePicture, u(huge), size_t(huge.size()));
        // With face pictures off the good JPEG is dropped; on again, the next one is the second
        // path.
        stream.setFacePictures(false);
        stream.dispatch(mediaframes::FacePicture, u(jpeg), size_t(jpeg.size()));
        stream.setFacePictures(true);
        stream.dispatch(mediaframes::FacePicture, u(jpeg), size_t(jpeg.size()));
        QTRY_COMPARE_WITH_TIMEOUT(pictures.size(), 2, 10000);
        QCOMPARE(QImage(pictures[1]).size(), QSize(8, 8));
        // Not one for a closed stream.
        stream.close();
        stream.dispatch(mediaframes::FacePicture, u(jpeg), size_t(jpeg.size()));
        // Work already queued on the callback thread has run and its queued signals are delivered,
        // so a late face path would have arrived by now.
        QVERIFY(flushCallbackThread());
        QCoreApplication::processEvents();
        QCOMPARE(pictures.size(), 2);
    }

    void badContexts()
    {
        MediaStream stream;
        // A three-part context is refused at once with -2.
        QCOMPARE(stream.open("view://h:7/s/r"), -2);
        // Results come from the network threads: recorded queued on this thread.
        QList<int> dialled;
        connect(&stream, &MediaStream::dialResult, this, [&](int code) { dialled << code; });
        // Port "x" parses as 0, so open succeeds and the failure comes from the dial as -13.
        QCOMPARE(stream.open("view://127.0.0.1:x/s/r/k"), 0);
        QTRY_COMPARE_WITH_TIMEOUT(dialled.size(), 1, 5000);
        QCOMPARE(dialled[0], -13);
    }

    void streamsFromTheSimulator_data()
    {
        QTest::addColumn<QString>("room");
        QTest::newRow("H.264 CIF") << "pattern_h264_352x288_25";
        QTest::newRow("H.265") << "pattern_h265_320x240_25";
        // 24 + 1976 = 2000 characters, cut to kRoomMax.
        QTest::newRow("room cut to 1023 characters") << "pattern_h264_352x288_25_" + QString(1976, 'r');
    }
    void streamsFromTheSimulator()
    {
        QFETCH(QString, room);
        startSimulator();
        const int mediaPort = m_sim->mediaPort();
        QVERIFY(mediaPort > 0);
        const QString admitted = room.left(ViewContext::kRoomMax);
        // The key is requested for the room as the stream will send it, after the cut.
        const QString key = m_sim->control({{"cmd", "media_key"}, {"room", admitted}}).value("key").toString();
        QVERIFY(!key.isEmpty());

        MediaStream stream;
        VideoPresenter presenter;
        connect(stream.video(), &PlayVideo::drawYUV, &presenter, &VideoPresenter::present);
        QList<int> logins;
        connect(&stream, &MediaStream::loginResult, this, [&](int code) { logins << code; });
        QSignalSpy sizes(&presenter, &VideoPresenter::playSize);
        QCOMPARE(stream.open(QStringLiteral("view://127.0.0.1:%1/live/%2/%3").arg(mediaPort).arg(room, key)), 0);
        QTRY_COMPARE_WITH_TIMEOUT(logins.size(), 1, 10000);
        QCOMPARE(logins[0], 0);
        QTRY_VERIFY_WITH_TIMEOUT(presenter.presentedCount() >= 5, 20000);
        // section('_', 0, 3) keeps the first four underscore-separated parts, dropping the
        // appended r's.
        const sim::StreamSpec spec = sim::StreamSpec::fromRoom(admitted.section('_', 0, 3));
        QCOMPARE(sizes.last(), (QVariantList{spec.width, spec.height}));
        QVideoFrame frame = presenter.currentFrame();
        QVERIFY(frame.map(QAbstractVideoBuffer::ReadOnly));
        // One 4:2:0 picture: w * h * 3 / 2 bytes.
        QCOMPARE(frame.mappedBytes(), spec.width * spec.height * 3 / 2);
        checkPattern(frame.bits(), spec.width, spec.height);
        frame.unmap();
        QVERIFY(stream.receivedBytes() > 0);
        stream.close();
    }

    // A stream closed and reopened at once, many times, between rooms of both codecs:
    // nothing of an attempt is reported once it is closed, and the last one plays its room.
    void reopenedAtOnceManyTimes()
    {
        startSimulator();
        const int mediaPort = m_sim->mediaPort();
        const QStringList rooms{"pattern_h264_352x288_25", "pattern_h265_320x240_25"};
        QStringList contexts;
        for (const QString &room : rooms) {
            const QString key = m_sim->control({{"cmd", "media_key"}, {"room", room}}).value("key").toString();
            QVERIFY(!key.isEmpty());
            contexts << QStringLiteral("view://127.0.0.1:%1/live/%2/%3").arg(mediaPort).arg(room, key);
        }
        MediaStream stream;
        VideoPresenter presenter;
        connect(stream.video(), &PlayVideo::drawYUV, &presenter, &VideoPresenter::present);
        std::atomic<bool> closed{false};
        std::atomic<int> afterClose{0};
        std::atomic<int> logins{0};
        // Direct: counted where they happen, on the callback thread.
        auto reported = [&] {
            if (closed.load())
                ++afterClose;
        };
        // Direct, so a report is counted when it is emitted on the callback thread, not later when
        // a queued call would run.
        connect(&stream, &MediaStream::dialResult, this, reported, Qt::DirectConnection);
        connect(&stream, &MediaStream::loginResult, this, [&](int code) {
            reported();
            if (code == 0)
                ++logins;
        }, Qt::DirectConnection);
        for (int i = 0; i < 100; ++i) {
            closed = false;
            QCOMPARE(stream.open(contexts.at(i % 2)), 0);
            // Every third open, starting with the first, is closed at once, and the next open
            // follows straight after.
            if (i % 3 == 0) {
                stream.close();
                closed = true;
            }
        }
        closed = false;
        const int before = logins.load();
        QCOMPARE(stream.open(contexts.at(1)), 0);
        QSignalSpy sizes(&presenter, &VideoPresenter::playSize);
        QTRY_VERIFY_WITH_TIMEOUT(logins.load() > before && presenter.presentedCount() >= 3, 20000);
        QCOMPARE(afterClose.load(), 0);
        // The last open is the H.265 room, so 320 x 240.
        QCOMPARE(sizes.last(), (QVariantList{320, 240}));
        stream.close();
    }

private:
    void startSimulator()
    {
        // One simulator serves every test that needs it until cleanupTestCase.
        if (m_sim)
            return;
        m_sim = std::make_unique<SimPeer>();
        QVERIFY2(m_sim->start(), qPrintable(m_sim->error()));
    }
    void resetAudio()
    {
        QMutexLocker locker(&m_audio->lock);
        m_audio->written.clear();
        m_audio->formats.clear();
        // open is not reset; it follows the sinks still alive.
        m_audio->opened = 0;
        m_audio->full = false;
    }
    int writtenSize()
    {
        QMutexLocker locker(&m_audio->lock);
        return m_audio->written.size();
    }

    QTemporaryDir m_dir;
    std::unique_ptr<SLApplication> m_app;
    std::shared_ptr<MemoryAudioSink::Shared> m_audio;
    std::unique_ptr<SimPeer> m_sim;
};

// Supplies main, which creates the Qt application object the event loops and timers here need,
// then runs every slot.
QTEST_MAIN(TestMedia)
#include "tst_media.moc"
