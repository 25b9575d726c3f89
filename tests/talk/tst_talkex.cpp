#include "aaccodec.h"
#include "audiocollectorex.h"
#include "networkstart.h"
#include "playaudioex.h"
#include "privatepulse.h"
#include "simpeer.h"
#include "slapplication.h"
#include "sltalkex.h"
#include "tone.h"
#include "udplink.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QUdpSocket>
#include <QtTest>

namespace {

// Every signal of a meeting link in the order it arrived on the test thread.
class Recorder : public QObject
{
public:
    // Each connection uses this object as context, so every event is appended in arrival order:
    // "disconnect", "handshake <ip> <port>" or "login <data>".
    explicit Recorder(SLTalkEx *talk)
    {
        connect(talk, &SLTalkEx::disconnect, this, [this] { events << "disconnect"; });
        connect(talk, &SLTalkEx::handshakeStatus, this,
                [this](QString ip, int port) { events << QString("handshake %1 %2").arg(ip).arg(port); });
        connect(talk, &SLTalkEx::loginStatus, this, [this](QString data) { events << "login " + data; });
    }
    // The prefix goes into the regular expression unescaped, so callers pass plain words;
    // with("login") returns every "login ..." entry in order.
    QStringList with(const QString &prefix) const { return events.filter(QRegularExpression("^" + prefix)); }
    QStringList events;
};

// Header layout: byte 0 is 1, byte 1 the type, bytes 2 and 3 zero, byte 4 the source cut to one
// byte (300 becomes 44), byte 5 is 1; the payload follows.
QByteArray datagram(int type, int source, const QByteArray &payload = QByteArray())
{
    QByteArray d(6, '\0');
    d[0] = 1;
    d[1] = char(type);
    d[4] = char(source);
    d[5] = 1;
    return d + payload;
}

// ADTS frames of a stereo 32000 Hz tone, made with our encoder.
QList<QByteArray> encodeTone(double hz, int frames)
{
    QList<QByteArray> out;
    // A 32000 Hz 16-bit encoder; if it cannot be made the list stays empty, and callers then fail
    // their size checks.
    auto encoder = AacEncoder::create(32000, 16);
    if (!encoder)
        return out;
    // One encoder input is 1024 stereo 16-bit frames, 1024 × 2 × 2 = 4096 bytes, so block i starts
    // at byte i × 4096.
    const QByteArray pcm = tone::sine(hz, 32000, 2, 1024 * frames, 9000);
    uint8_t buffer[4096];
    for (int i = 0; i < frames; ++i) {
        const int n = encoder->encode(reinterpret_cast<const uint8_t *>(pcm.constData()) + i * 4096, 4096, buffer,
                                      sizeof buffer);
        // Calls that produce nothing are skipped, so the list can be shorter than `frames`;
        // aacRoundTrip accepts 60 of 64.
        if (n > 0)
            out << QByteArray(reinterpret_cast<char *>(buffer), n);
    }
    return out;
}

// Decodes frame by frame and concatenates the PCM; frames that decode to 0 or a negative count add
// nothing.
QByteArray decodeAll(const QList<QByteArray> &frames)
{
    auto decoder = AacDecoder::create();
    QByteArray pcm;
    uint8_t buffer[8192];
    for (const QByteArray &f : frames) {
        const int n = decoder->decode(reinterpret_cast<const uint8_t *>(f.constData()), f.size(), buffer, sizeof buffer);
        if (n > 0)
            pcm.append(reinterpret_cast<char *>(buffer), n);
    }
    return pcm;
}

} // namespace

class TestTalkEx : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // The sound server must come first, before anything in this process opens audio.
        QVERIFY2(m_pulse.start(), qPrintable(m_pulse.error()));
        // Makes any SDL audio opened later in this process use PulseAudio, which start() pointed
        // at the private server.
        qputenv("SDL_AUDIODRIVER", "pulseaudio");
        qRegisterMetaType<QAudioFormat>();
        startNetworkCore();
        QVERIFY(m_dir.isValid());
        m_app = std::make_unique<SLApplication>(m_dir.path(), nullptr);
        // The default stored server address; serverAddressFromStore puts it back after each of its
        // rows.
        m_app->store("server_ip", "127.0.0.1");
        m_sim = std::make_unique<SimPeer>();
        QVERIFY2(m_sim->start(), qPrintable(m_sim->error()));
        // The simulator's meeting port; 0 means its port map had no "meeting" entry.
        m_meetingPort = m_sim->ports().value("meeting").toInt();
        QVERIFY(m_meetingPort > 0);
    }
    void cleanupTestCase()
    {
        m_sim.reset();
        QVERIFY(QThreadPool::globalInstance()->waitForDone(20000));
        m_app.reset();
        m_pulse.stop();
    }

    void encoderTable_data()
    {
        QTest::addColumn<int>("rate");
        QTest::addColumn<int>("bits");
        QTest::addColumn<bool>("made");
        QTest::newRow("meeting") << 32000 << 16 << true;
        QTest::newRow("48 kHz") << 48000 << 16 << true;
        // 12345 Hz is expected to have no AAC sampling-frequency index, so create() returns null.
        QTest::newRow("rate without AAC index") << 12345 << 16 << false;
    }
    void encoderTable()
    {
        QFETCH(int, rate);
        QFETCH(int, bits);
        QFETCH(bool, made);
        auto encoder = AacEncoder::create(rate, bits);
        QCOMPARE(bool(encoder), made);
        // 4096 bytes is one 1024-frame stereo 16-bit block; a null encoder reports -1.
        QCOMPARE(aacFrameBytes(encoder.get()), made ? 4096 : -1);
        uint8_t out[4096];
        const QByteArray pcm = tone::sine(440, rate, 2, 1024, 8000);
        const auto *in = reinterpret_cast<const uint8_t *>(pcm.constData());
        // A partial block, a null input and a null output each give 0, for a null encoder as well.
        QCOMPARE(aacEncode(encoder.get(), in, 4095, out, sizeof out), 0); // less than a frame
        QCOMPARE(aacEncode(encoder.get(), nullptr, 4096, out, sizeof out), 0);
        QCOMPARE(aacEncode(encoder.get(), in, 4096, nullptr, 4096), 0);
        if (!made)
            return;
        int produced = 0;
        // The encoder may hold back its first blocks, so up to eight calls are made until one
        // yields output.
        for (int i = 0; i < 8 && produced == 0; ++i)
            produced = aacEncode(encoder.get(), in, 4096, out, sizeof out);
        QVERIFY(produced > adts::kHeaderBytes);
        // The length in the output's own ADTS header equals the byte count returned, so each call
        // yields exactly one whole frame.
        QCOMPARE(adts::frameLength(out, size_t(produced)), produced); // one ADTS frame
        // An 8-byte output cannot hold a frame, so nothing is written and 0 comes back.
        QCOMPARE(aacEncode(encoder.get(), in, 4096, out, 8), 0); // no room
    }

    void adtsHeaders_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("length");
        QTest::newRow("frame of 300") << QByteArray::fromHex("fff1 5480 259f fc") << 300;
        // Dropping the first byte leaves no sync word at the start.
        QTest::newRow("no sync") << QByteArray::fromHex("fff0 0000 0000 00").mid(1) << -1;
        QTest::newRow("short") << QByteArray::fromHex("fff1 54") << -1;
        QTest::newRow("length below header") << QByteArray::fromHex("fff1 5480 00bf fc") << -1;
    }
    void adtsHeaders()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, length);
        QCOMPARE(adts::frameLength(reinterpret_cast<const uint8_t *>(bytes.constData()), size_t(bytes.size())), length);
        uint8_t head[adts::kHeaderBytes];
        // Header for 293 payload bytes: 293 + 7 header bytes = 300, so it must equal the bytes of
        // the "frame of 300" row.
        QVERIFY(adts::writeHeader(head, 32000, 2, 293));
        QCOMPARE(QByteArray(reinterpret_cast<char *>(head), 7), QByteArray::fromHex("fff15480259ffc"));
        // The rate the encoder table rejects is rejected for headers too.
        QVERIFY(!adts::writeHeader(head, 12345, 2, 10));
    }

    // A tone through the encoder and the decoder keeps its pitch; broken input is refused.
    void aacRoundTrip()
    {
        // 64 blocks of 1000 Hz; the decoded PCM must hold at least 60 × 4096 bytes.
        const QList<QByteArray> frames = encodeTone(1000, 64);
        QVERIFY(frames.size() >= 60);
        const QByteArray pcm = decodeAll(frames);
        QVERIFY2(pcm.size() >= 60 * 4096, qPrintable(QString::number(pcm.size())));
        for (int channel = 0; channel < 2; ++channel) {
            // Dropping the first 4096 samples of each channel keeps the start of the stream out of
            // the pitch and level measures.
            const QVector<double> s = tone::samples(pcm, 2, channel).mid(4096);
            const double hz = tone::frequency(s, 32000);
            QVERIFY2(qAbs(hz - 1000) < 10, qPrintable(QString::number(hz)));
            // The source amplitude 9000 has an RMS of about 6364; after the round trip it must
            // stay above 4000.
            QVERIFY(tone::rms(s) > 4000);
        }

        auto decoder = AacDecoder::create();
        QVERIFY(decoder);
        uint8_t out[8192];
        const auto *f = reinterpret_cast<const uint8_t *>(frames[5].constData());
        // A null input or null output is refused with -1; a frame cut by one byte, or an output of
        // 100 bytes, gives 0.
        QCOMPARE(decoder->decode(nullptr, 10, out, sizeof out), -1);
        QCOMPARE(decoder->decode(f, frames[5].size(), nullptr, 8192), -1);
        QCOMPARE(decoder->decode(f, frames[5].size() - 1, out, sizeof out), 0); // cut short
        QCOMPARE(decoder->decode(f, frames[5].size(), out, 100), 0);             // does not fit
        // Random bytes behind a valid-looking header: the decoder must neither fail with a
        // negative count nor be left unusable.
        QByteArray garbage(300, '\0');
        for (int i = 0; i < garbage.size(); ++i)
            garbage[i] = char(QRandomGenerator::global()->bounded(256));
        garbage[0] = char(0xff);
        garbage[1] = char(0xf1);
        garbage[3] = char(0x80);
        garbage[4] = char(0x25); // claims 300 bytes
        garbage[5] = char(0x9f);
        QVERIFY(decoder->decode(reinterpret_cast<const uint8_t *>(garbage.constData()), garbage.size(), out, sizeof out) >= 0);
        // The same good frame decodes to a full 4096 bytes after the garbage.
        QCOMPARE(decoder->decode(f, frames[5].size(), out, sizeof out), 4096); // and it still decodes
    }

    // Noise suppression over steady white noise with a tone that comes and goes (as speech
    // does): the noise between the bursts loses much of its level, the bursts keep theirs.
    void noiseSuppression()
    {
        // No block callback is needed here; only denoise() is called, in place, on each block.
        AudioCollectorEx collector(nullptr);
        // A fixed seed, so every run sees the same noise.
        QRandomGenerator rng(7);
        // Each block is 1024 stereo frames (4096 bytes). The tone is off for blocks 0–7, on for
        // 8–15, and so on.
        constexpr int kBlocks = 192, kFrames = 1024, kBurst = 8; // 8 blocks on, 8 off
        double noiseIn = 0, noiseOut = 0, toneOut = 0;
        int noiseBlocks = 0, toneBlocks = 0;
        QByteArray burst;
        for (int block = 0; block < kBlocks; ++block) {
            const bool on = (block / kBurst) % 2 == 1;
            // startFrame continues the sine's phase from block to block, so the bursts are
            // seamless tones.
            QByteArray b = on ? tone::sine(1000, 32000, 2, kFrames, 8000, qint64(block) * kFrames) : QByteArray(4096, '\0');
            auto *v = reinterpret_cast<int16_t *>(b.data());
            // 2048 values are 1024 frames × 2 channels. Noise uniform in [-1500, 1500) is added
            // and clamped to the int16 range.
            for (int i = 0; i < 2048; ++i)
                v[i] = int16_t(qBound(-32768, v[i] + int(rng.bounded(-1500, 1500)), 32767));
            // samples() with its default of one channel reads both interleaved channels as one
            // series, so the RMS covers both.
            const double before = tone::rms(tone::samples(b));
            collector.denoise(v);
            const double after = tone::rms(tone::samples(b));
            // Blocks 0–95 are skipped while the estimator adapts, and so is each 8-block period's
            // first block, where tone and silence meet.
            if (block < kBlocks / 2 || block % kBurst == 0)
                continue; // the estimator adapts first; a burst's edge block is mixed
            if (on) {
                toneOut += after;
                ++toneBlocks;
                burst += b;
            } else {
                noiseIn += before;
                noiseOut += after;
                ++noiseBlocks;
            }
        }
        QVERIFY2(noiseOut < noiseIn * 0.5, qPrintable(QString("%1 -> %2").arg(noiseIn).arg(noiseOut)));
        // 8000 / √2 ≈ 5657 is the clean tone's RMS, so the bursts must keep more than about 2828.
        QVERIFY2(toneOut / toneBlocks > 0.5 * 8000 / std::sqrt(2.0), qPrintable(QString::number(toneOut / toneBlocks)));
        // 7 × 4096 bytes are the seven kept blocks of one burst; the left channel is used for
        // pitch.
        const double hz = tone::frequency(tone::samples(burst.left(7 * 4096), 2, 0), 32000);
        QVERIFY2(qAbs(hz - 1000) < 15, qPrintable(QString::number(hz)));
    }

    // A client in the simulator's meeting: handshake, login, it hears the injected party
    // on its output, and the server hears its microphone.
    void meeting()
    {
        const QString room = "meet_one";
        // The tone goes into ruvo_mic, whose monitor is the default input, so the client's
        // microphone hears 1000 Hz.
        const int mic = m_pulse.playTone(1000);
        QVERIFY(mic >= 0);
        SLTalkEx talk;
        Recorder rec(&talk);
        const int src = join(talk, rec, room);
        QVERIFY(src > 0);
        talk.start(src);
        // The simulator plays an 800 Hz party under source 200 for 20 s.
        QCOMPARE(m_sim->control({{"cmd", "meeting_inject"}, {"room", room}, {"hz", 800}, {"seconds", 20}, {"src", 200}})
                     .value("ret").toInt(), 0);
        QTRY_VERIFY_WITH_TIMEOUT(talk.player()->accepted(200) > 10, 10000);
        // 24000 bytes at 8000 Hz mono is 12000 samples (1.5 s). Pitch is measured on samples
        // 1000–3999 after the first loud one.
        const QVector<double> speaker =
            tone::fromFirstLoud(tone::samples(m_pulse.record("ruvo_speaker.monitor", 24000)));
        QVERIFY2(speaker.size() > 4000, qPrintable(QString::number(speaker.size())));
        const double heard = tone::frequency(speaker.mid(1000, 3000), 8000);
        QVERIFY2(qAbs(heard - 800) < 16, qPrintable(QString::number(heard)));

        QJsonObject got;
        // Waits until the simulator holds the 64 frames that received() asks for.
        QTRY_VERIFY_WITH_TIMEOUT((got = received(src)).value("frames").toArray().size() >= 64, 15000);
        QList<QByteArray> frames;
        for (const QJsonValue &f : got.value("frames").toArray())
            frames << QByteArray::fromBase64(f.toString().toLatin1());
        const QVector<double> sent = tone::fromFirstLoud(tone::samples(decodeAll(frames), 2, 0));
        QVERIFY2(sent.size() > 16000, qPrintable(QString::number(sent.size())));
        // Left channel at 32000 Hz: samples 4000 to 15999 after the first loud one, so the onset
        // is left out.
        const double hz = tone::frequency(sent.mid(4000, 12000), 32000);
        QVERIFY2(qAbs(hz - 1000) < 20, qPrintable(QString::number(hz)));
        QVERIFY(m_pulse.stopTone(mic));

        // The simulator counts this heartbeat for the party; party() reads it back.
        talk.heartbeat(0);
        QTRY_VERIFY(party(src).value("heartbeats").toInt() >= 1);
        talk.stop();
        m_sim->control({{"cmd", "meeting_stop_inject"}});
        QVERIFY(!talk.player()->isRunning());
        // A link its owner stopped ends without a report: the owner knows.
        QTest::qWait(300);
        QCOMPARE(rec.with("disconnect").size(), 0);
    }

    // Two clients in one room hear each other, each under the other's source number.
    void twoParties()
    {
        const QString room = "meet_two";
        const int mic = m_pulse.playTone(700);
        QVERIFY(mic >= 0);
        SLTalkEx a, b;
        Recorder recA(&a), recB(&b);
        const int srcA = join(a, recA, room);
        const int srcB = join(b, recB, room);
        // Both join one room and must get distinct positive source numbers.
        QVERIFY(srcA > 0 && srcB > 0 && srcA != srcB);
        a.start(srcA);
        b.start(srcB);
        QTRY_VERIFY_WITH_TIMEOUT(a.player()->accepted(srcB) > 10, 15000);
        QTRY_VERIFY_WITH_TIMEOUT(b.player()->accepted(srcA) > 10, 15000);
        // A client never plays its own source.
        QCOMPARE(a.player()->accepted(srcA), 0);
        QVERIFY(m_pulse.stopTone(mic));
        a.stop();
        b.stop();
    }

    // What a hostile or broken network sends: nothing crashes, nothing grows without bound.
    void badDatagrams()
    {
        // A fake server and a second sender that the link does not know, both on ephemeral
        // loopback ports.
        QUdpSocket server, stranger;
        QVERIFY(server.bind(QHostAddress(QHostAddress::LocalHost), 0));
        QVERIFY(stranger.bind(QHostAddress(QHostAddress::LocalHost), 0));
        SLTalkEx talk;
        Recorder rec(&talk);
        talk.setServerPort(server.localPort());
        talk.setServerIp("127.0.0.1");
        talk.initUdp();
        talk.handshake(0, "127.0.0.1:39100");
        QByteArray first = waitDatagram(server);
        // The client's handshake is type 102 carrying the address. It differs from datagram()'s
        // layout only in byte 2, which is 2.
        QCOMPARE(first, datagram(102, 0, "127.0.0.1:39100").replace(2, 1, "\x02"));
        const int client = udp_link_local_port(talk.link());
        QVERIFY(client > 0);
        auto reply = [&](QUdpSocket &from, const QByteArray &d) {
            from.writeDatagram(d, QHostAddress::LocalHost, quint16(client));
        };
        // Of the replies that follow, only the last produces a handshake event: text after the NUL
        // byte is ignored, and everything before it is dropped.
        reply(server, QByteArray("\x01\x64", 2));              // shorter than the header
        reply(server, datagram(100, 0, QByteArray(5000, 'x'))); // larger than the buffer
        reply(stranger, datagram(100, 0, "10.0.0.1:1"));        // not from the server
        reply(server, datagram(100, 0, "127.0.0.1"));           // no port
        reply(server, datagram(100, 0, "1:2:3"));                // two colons
        reply(server, datagram(100, 0, QByteArray("127.0.0.1:40000\0junk", 20)));
        QTRY_COMPARE(rec.with("handshake"), QStringList{"handshake 127.0.0.1 40000"});
        // Type 199 closes the link and is reported once as disconnect.
        reply(server, datagram(199, 0));
        QTRY_COMPARE(rec.with("disconnect").size(), 1);
        reply(server, datagram(103, 0, "{\"code\":0,\"src\":300}"));
        QTRY_COMPARE(rec.with("login").size(), 1); // receiving goes on after 199
        // One end per link: a second close is not a second report.
        reply(server, datagram(199, 0));
        reply(server, datagram(103, 0, "{\"code\":0,\"src\":301}"));
        QTRY_COMPARE(rec.with("login").size(), 2);
        QCOMPARE(rec.with("disconnect").size(), 1);

        // Audio: undecodable frames and a flood of sources are bounded.
        talk.start(300);
        QByteArray junk(200, '\x55');
        // 256 sources of undecodable frames, then one valid AAC frame from each source.
        for (int source = 0; source < 256; ++source)
            reply(server, datagram(200, source, junk));
        const QList<QByteArray> tone = encodeTone(500, 8);
        for (int source = 0; source < 256; ++source)
            reply(server, datagram(200, source, tone.last()));
        // Type 101 is the heartbeat answer; after it the client's own type-200 audio reaches the
        // server.
        reply(server, datagram(101, 0));
        QTRY_VERIFY(waitDatagramOfType(server, 200).size() >= 6);
        // The source number set by start(300) goes out as one byte: 300 − 256 = 44.
        QCOMPARE(quint8(m_lastDatagram[4]), quint8(44)); // 300 modulo 256
        // With 256 sources sending, the decoder count stops exactly at its bound.
        QTRY_COMPARE(talk.decoders(), SLTalkEx::kSourceBound);
        QVERIFY(talk.player()->sources() <= PlayAudioEx::kSourceBound);

        // A source's queue stops at its bound.
        PlayAudioEx &player = *talk.player();
        const uint8_t buffer[64] = {};
        // Source 7 is fed 600 buffers past its queue bound; the queue stays within one of the
        // bound, and the surplus is counted as dropped.
        for (int i = 0; i < PlayAudioEx::kQueueBound + 600; ++i)
            player.put(7, buffer, sizeof buffer);
        QVERIFY(player.queued(7) <= PlayAudioEx::kQueueBound + 1);
        QVERIFY(player.droppedBuffers() > 0);
        talk.stop();
        QTest::qWait(300);
        QCOMPARE(rec.with("disconnect").size(), 1);
    }

    // Without a datagram for 15 s the link ends once with disconnect().
    void silenceEndsLink()
    {
        QUdpSocket server;
        QVERIFY(server.bind(QHostAddress(QHostAddress::LocalHost), 0));
        SLTalkEx talk;
        Recorder rec(&talk);
        talk.setServerPort(server.localPort());
        talk.setServerIp("127.0.0.1");
        talk.initUdp();
        QElapsedTimer clock;
        clock.start();
        // The server never answers, so the link stays silent from here on.
        talk.heartbeat(0);
        QTRY_COMPARE_WITH_TIMEOUT(rec.with("disconnect").size(), 1, 25000);
        // The end comes after about 15 s of silence; 500 ms of slack allows for timer granularity.
        QVERIFY2(clock.elapsed() >= 14500, qPrintable(QString::number(clock.elapsed())));
        talk.heartbeat(0); // no second receive thread, no second end
        talk.stop();
        QTest::qWait(200);
        QCOMPARE(rec.with("disconnect").size(), 1);
    }

    // Where the owner names no server, datagrams go to the stored "server_ip". The server
    // listens on a loopback address of its own (127.0.0.2): a datagram to an unset address
    // would reach this machine's first address, not it.
    void serverAddressFromStore_data()
    {
        QTest::addColumn<QString>("property");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("reached");
        // Rows: an empty property uses the trimmed stored address; a set property wins over the
        // store; an empty or non-numeric store means nothing is sent.
        QTest::newRow("stored address") << "" << "127.0.0.2" << true;
        QTest::newRow("stored address with spaces") << "" << " 127.0.0.2 " << true;
        QTest::newRow("the owner's address first") << "127.0.0.2" << "192.0.2.1" << true;
        QTest::newRow("nowhere to send") << "" << "" << false;
        QTest::newRow("stored name is not an address") << "" << "meeting.example" << false;
    }
    void serverAddressFromStore()
    {
        QFETCH(QString, property);
        QFETCH(QString, stored);
        QFETCH(bool, reached);
        QUdpSocket server;
        QVERIFY(server.bind(QHostAddress("127.0.0.2"), 0));
        m_app->store("server_ip", stored);
        SLTalkEx talk;
        Recorder rec(&talk);
        talk.setServerPort(server.localPort());
        talk.setServerIp(property);
        talk.initUdp();
        talk.handshake(0, "127.0.0.1:39100");
        // The default is restored right after handshake(), so the address is already taken by then
        // and later rows start from 127.0.0.1.
        m_app->store("server_ip", "127.0.0.1");
        // Rows that expect silence wait only 300 ms.
        const QByteArray got = waitDatagram(server, reached ? 5000 : 300);
        QCOMPARE(!got.isEmpty(), reached);
        if (reached) {
            QCOMPARE(quint8(got[1]), quint8(102));
            // The server's answer comes back over the same link.
            server.writeDatagram(datagram(100, 0, "127.0.0.1:40001"), QHostAddress::LocalHost,
                                 quint16(udp_link_local_port(talk.link())));
            QTRY_COMPARE(rec.with("handshake"), QStringList{"handshake 127.0.0.1 40001"});
        } else {
            // Without a usable address no link is created.
            QVERIFY(!talk.link());
        }
        talk.stop();
    }

    void reconnectDelays_data()
    {
        QTest::addColumn<int>("ends");
        QTest::addColumn<int>("delay");
        // The delay is 1000 ms doubled for each end after the first and capped at 30000: 3 ends
        // give 4000, 5 give 16000, 6 would give 32000 and are held at 30000.
        QTest::newRow("none") << 0 << 0;
        QTest::newRow("first") << 1 << 1000;
        QTest::newRow("second") << 2 << 2000;
        QTest::newRow("third") << 3 << 4000;
        QTest::newRow("fifth") << 5 << 16000;
        QTest::newRow("bound") << 6 << 30000;
        QTest::newRow("stays at the bound") << 1000000 << 30000;
    }
    void reconnectDelays()
    {
        QFETCH(int, ends);
        QFETCH(int, delay);
        QCOMPARE(SLTalkEx::reconnectDelayMs(ends), delay);
    }

    // A server that closes every link at once, and an owner that reconnects on every end
    // (stop, initUdp, handshake, as the meeting screen does): handshakes come one a second,
    // then two seconds apart, never a storm; each link's end is reported once.
    void serverCloseDoesNotStorm()
    {
        // The fake server answers every handshake (type 102) with an immediate close (type 199),
        // and records when each handshake arrived.
        QUdpSocket server;
        QVERIFY(server.bind(QHostAddress(QHostAddress::LocalHost), 0));
        QElapsedTimer clock;
        clock.start();
        QVector<qint64> handshakes;
        connect(&server, &QUdpSocket::readyRead, &server, [&] {
            while (server.hasPendingDatagrams()) {
                QByteArray d(int(server.pendingDatagramSize()), '\0');
                QHostAddress from;
                quint16 port = 0;
                server.readDatagram(d.data(), d.size(), &from, &port);
                if (d.size() >= 6 && quint8(d[1]) == 102) {
                    handshakes << clock.elapsed();
                    server.writeDatagram(datagram(199, 0), from, port);
                }
            }
        });
        SLTalkEx talk;
        Recorder rec(&talk);
        talk.setServerPort(server.localPort());
        talk.setServerIp("127.0.0.1");
        const QString addr = "127.0.0.1:39100";
        QObject owner;
        // The owner reconnects on every disconnect, as the meeting screen does.
        connect(&talk, &SLTalkEx::disconnect, &owner, [&] {
            talk.stop();
            talk.initUdp();
            talk.handshake(0, addr);
        });
        talk.initUdp();
        talk.handshake(0, addr);
        QTRY_VERIFY_WITH_TIMEOUT(handshakes.size() >= 3, 10000);
        // QTRY returns as soon as there are three handshakes; exactly three means no extra
        // handshakes came early.
        QCOMPARE(handshakes.size(), 3);
        const qint64 first = handshakes[1] - handshakes[0];
        const qint64 second = handshakes[2] - handshakes[1];
        // Gaps of about 1 s, then about 2 s; the fourth handshake would wait 4 s, so none arrives
        // within the next 500 ms.
        QVERIFY2(first >= 900 && first < 1900, qPrintable(QString::number(first)));
        QVERIFY2(second >= 1900 && second < 3500, qPrintable(QString::number(second)));
        // The next waits four seconds: nothing more for now.
        QTest::qWait(500);
        QCOMPARE(handshakes.size(), 3);
        QCOMPARE(rec.with("disconnect").size(), 3);
        QCOMPARE(talk.linkEnds(), 3);
        // Detaches the owner, so stop() runs without the reconnect handler.
        QObject::disconnect(&talk, nullptr, &owner, nullptr);
        talk.stop();
    }

    // A working meeting (its heartbeat answered) reconnects at once after the server closes it.
    void heartbeatAnswerResetsReconnection()
    {
        QUdpSocket server;
        QVERIFY(server.bind(QHostAddress(QHostAddress::LocalHost), 0));
        SLTalkEx talk;
        Recorder rec(&talk);
        talk.setServerPort(server.localPort());
        talk.setServerIp("127.0.0.1");
        talk.initUdp();
        talk.handshake(0, "127.0.0.1:39100");
        QVERIFY(!waitDatagram(server).isEmpty());
        const quint16 client = quint16(udp_link_local_port(talk.link()));
        server.writeDatagram(datagram(199, 0), QHostAddress::LocalHost, client);
        QTRY_COMPARE(rec.with("disconnect").size(), 1);
        QCOMPARE(talk.linkEnds(), 1);
        // A heartbeat answer (type 101) marks the meeting as working and resets the count of ends
        // to 0.
        server.writeDatagram(datagram(101, 0), QHostAddress::LocalHost, client);
        QTRY_COMPARE(talk.linkEnds(), 0);
        talk.initUdp();
        QElapsedTimer clock;
        clock.start();
        talk.handshake(0, "127.0.0.1:39100");
        QVERIFY(!waitDatagram(server).isEmpty());
        // With the count reset, the next handshake leaves without a reconnect delay.
        QVERIFY2(clock.elapsed() < 500, qPrintable(QString::number(clock.elapsed())));
        talk.stop();
    }

    // Before initUdp() there is no link; heartbeat, login and start must do nothing and start
    // neither player nor sender.
    void withoutLink()
    {
        SLTalkEx talk;
        talk.heartbeat(0);
        talk.login(0, "{}");
        talk.start(1);
        QVERIFY(!talk.link());
        QVERIFY(!talk.player()->isRunning());
        QVERIFY(!talk.sender()->isRunning());
    }

private:
    int join(SLTalkEx &talk, Recorder &rec, const QString &room)
    {
        talk.setServerPort(m_meetingPort);
        talk.setServerIp("127.0.0.1");
        talk.initUdp();
        talk.handshake(0, "127.0.0.1:39100");
        if (!QTest::qWaitFor([&] { return !rec.with("handshake").isEmpty(); }, 10000))
            return -1;
        const QStringList parts = rec.with("handshake").first().split(' ');
        if (parts.size() != 3 || parts[1] != "127.0.0.1" || parts[2].toInt() != udp_link_local_port(talk.link()))
            return -2;
        talk.login(0, QString::fromUtf8(QJsonDocument(QJsonObject{{"room_id", room}, {"view_key", "k"}, {"uuid", "会议"},
                                                                   {"token", "t"}, {"ts", 1}})
                                              .toJson(QJsonDocument::Compact)));
        if (!QTest::qWaitFor([&] { return !rec.with("login").isEmpty(); }, 10000))
            return -3;
        // mid(6) strips the "login " prefix that Recorder adds, leaving the JSON answer.
        const QJsonObject answer = QJsonDocument::fromJson(rec.with("login").first().mid(6).toUtf8()).object();
        return answer.value("code").toInt(-1) == 0 ? answer.value("src").toInt() : -4;
    }
    QJsonObject received(int src)
    {
        // Asks the simulator for 64 frames of what this source sent.
        return m_sim->control({{"cmd", "meeting_received"}, {"src", src}, {"frames", 64}});
    }
    // Returns an empty object when the source is not listed, so its "heartbeats" then reads as 0.
    QJsonObject party(int src)
    {
        for (const QJsonValue &p : m_sim->control({{"cmd", "meeting_parties"}}).value("parties").toArray())
            if (p.toObject().value("src").toInt() == src)
                return p.toObject();
        return {};
    }
    // Reads one datagram, or returns an empty array if none arrives in time.
    QByteArray waitDatagram(QUdpSocket &socket, int timeoutMs = 5000)
    {
        if (!socket.hasPendingDatagrams() && !socket.waitForReadyRead(timeoutMs))
            return QByteArray();
        QByteArray d(int(socket.pendingDatagramSize()), '\0');
        socket.readDatagram(d.data(), d.size());
        return d;
    }
    // Skips up to 200 datagrams of other types and keeps the match in m_lastDatagram so its header
    // can be checked; returns empty on a timeout.
    QByteArray waitDatagramOfType(QUdpSocket &socket, int type)
    {
        for (int i = 0; i < 200; ++i) {
            const QByteArray d = waitDatagram(socket);
            if (d.isEmpty())
                return d;
            if (d.size() >= 6 && quint8(d[1]) == type) {
                m_lastDatagram = d;
                return d;
            }
        }
        return QByteArray();
    }

    // Members are destroyed in reverse order, so the sound server outlives the simulator and the
    // application.
    PrivatePulse m_pulse;
    QTemporaryDir m_dir;
    std::unique_ptr<SLApplication> m_app;
    std::unique_ptr<SimPeer> m_sim;
    // Set from the simulator's port map in initTestCase and used by join().
    int m_meetingPort = 0;
    QByteArray m_lastDatagram;
};

QTEST_MAIN(TestTalkEx)
#include "tst_talkex.moc"
