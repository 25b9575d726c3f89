#include "audiocollector.h"
#include "networkstart.h"
#include "playaudio.h"
#include "privatepulse.h"
#include "simpeer.h"
#include "slapplication.h"
#include "sltalk.h"
#include "talkaudio.h"
#include "tone.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QtTest>
#include <ctime>

namespace {

// Every signal of a talk in the order it arrived on the test thread.
class Recorder : public QObject
{
public:
    explicit Recorder(SLTalk *talk)
    {
        connect(talk, &SLTalk::statusChanged, this, [this, talk] { events << QString("status %1").arg(talk->status()); });
        connect(talk, &SLTalk::modeChanged, this, [this, talk] { events << QString("mode %1").arg(talk->mode()); });
        connect(talk, &SLTalk::sourceChanged, this, [this] { events << "source"; });
        connect(talk, &SLTalk::talkEnd, this, [this](int code) { events << QString("end %1").arg(code); });
    }
    bool ended() const { return !ends().isEmpty(); }
    QStringList ends() const { return events.filter(QRegularExpression("^end ")); }
    QStringList events;
};

// Formats of the capture runs of a sender, as they started.
class Formats : public QObject
{
public:
    explicit Formats(SendAudio *sender)
    {
        connect(sender, &SendAudio::captureStarted, this, [this](QAudioFormat f) { formats << f; });
    }
    int count() const { return formats.size(); }
    QList<QAudioFormat> formats;
};

double cpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// Which PulseAudio the run uses: the full one, or one of the "no microphone" set-ups.
PrivatePulse::Setup pulseSetup()
{
    const QByteArray wanted = qgetenv("RUVO_TALK_PULSE");
    if (wanted == "no-devices")
        return PrivatePulse::NoDevices;
    if (wanted == "no-server")
        return PrivatePulse::NoServer;
    return PrivatePulse::MicAndSpeaker;
}

} // namespace

class TestTalk : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // The sound server first: Qt's audio back end connects once per process.
        QVERIFY2(m_pulse.start(pulseSetup()), qPrintable(m_pulse.error()));
        qRegisterMetaType<QAudioFormat>();
        startNetworkCore();
        QVERIFY(m_dir.isValid());
        m_app = std::make_unique<SLApplication>(m_dir.path(), nullptr);
        m_sim = std::make_unique<SimPeer>();
        QVERIFY2(m_sim->start(), qPrintable(m_sim->error()));
    }
    void cleanupTestCase()
    {
        m_sim.reset();
        QVERIFY(QThreadPool::globalInstance()->waitForDone(20000));
        m_app.reset();
        m_pulse.stop();
    }

    // Block cutting: whole 640-byte blocks leave, the rest waits for the next write.
    void collectorBlocks()
    {
        QList<QByteArray> blocks;
        AudioCollector collector([&](const char *block) { blocks << QByteArray(block, talkaudio::kBlockBytes); });
        const QByteArray pcm = tone::sine(1000, 8000, 1, 1000, 8000);
        QCOMPARE(collector.write(pcm.constData(), 1000), qint64(1000));
        QCOMPARE(blocks.size(), 1);
        QCOMPARE(collector.pendingBytes(), 360);
        collector.write(pcm.constData() + 1000, 280);
        QCOMPARE(blocks.size(), 2);
        QCOMPARE(collector.pendingBytes(), 0);
        QCOMPARE(blocks[0] + blocks[1], pcm.left(1280));
    }

    // What a 48000 Hz stereo device delivers is resampled and mixed down before cutting.
    void collectorConverts()
    {
        QByteArray out;
        AudioCollector collector([&](const char *block) { out.append(block, talkaudio::kBlockBytes); });
        QAudioFormat f = SendAudio::talkFormat();
        f.setSampleRate(48000);
        f.setChannelCount(2);
        QVERIFY(collector.setInputFormat(f));
        const QByteArray in = tone::sine(700, 48000, 2, 48000, 9000); // 1 s
        for (int at = 0; at < in.size(); at += 1003) // odd write sizes split sample frames
            collector.write(in.constData() + at, qMin(1003, in.size() - at));
        QVERIFY2(qAbs(out.size() - 16000) <= 2 * talkaudio::kBlockBytes, qPrintable(QString::number(out.size())));
        const double hz = tone::frequency(tone::samples(out), 8000);
        QVERIFY2(qAbs(hz - 700) < 700 * 0.02, qPrintable(QString::number(hz)));
        QAudioFormat unsupported = f;
        unsupported.setSampleSize(24);
        QVERIFY(!collector.setInputFormat(unsupported));
        out.clear();
        collector.write(in.constData(), 4096);
        QVERIFY(out.isEmpty());
    }

    void badSources_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<int>("code");
        QTest::newRow("empty") << "" << -2;
        QTest::newRow("no prefix") << "http://127.0.0.1:1/t/r/k" << -2;
        QTest::newRow("three parts") << "view://127.0.0.1:1/t/r" << -2;
        QTest::newRow("no colon") << "view://127.0.0.1/t/r/k" << -2;
        QTest::newRow("no host") << "view://:7000/t/r/k" << -3;
        QTest::newRow("port 0") << "view://127.0.0.1:x/t/r/k" << -3;
    }
    void badSources()
    {
        if (pulseSetup() != PrivatePulse::MicAndSpeaker)
            QSKIP("needs the full sound server");
        QFETCH(QString, source);
        QFETCH(int, code);
        SLTalk talk;
        Recorder rec(&talk);
        talk.setSource(source);
        talk.start();
        QTRY_VERIFY(rec.ended());
        QCOMPARE(rec.ends(), QStringList{QString("end %1").arg(code)});
        QCOMPARE(talk.status(), 0);
    }

    // A whole talk as the preview screen drives it: the simulator hears the microphone's
    // tone in exact 640-byte blocks, the device's voice reaches the speaker, modes switch.
    void talkSession()
    {
        if (pulseSetup() != PrivatePulse::MicAndSpeaker)
            QSKIP("needs the full sound server");
        const QString room = "talk_session";
        // A plain reader of the microphone beside the talk shows the sound server's own share
        // of the latency. Started first: a child process must not inherit the talk's socket.
        PrivatePulse::Watch watch;
        QVERIFY(watch.start("ruvo_mic.monitor"));
        SLTalk talk;
        Recorder rec(&talk);
        const Formats started(talk.sender());
        talk.setSource(m_sim->viewContext("talk", room));
        talk.start();
        talk.setMode(0);
        QTRY_COMPARE_WITH_TIMEOUT(talk.status(), 2, 10000);
        QTRY_VERIFY_WITH_TIMEOUT(started.count() == 1, 10000);
        QVERIFY(talk.player()->isEnabled());

        // Latency: tone onset in the "room" to the first loud block at the simulator.
        const qint64 onset = QDateTime::currentMSecsSinceEpoch();
        const double cpu0 = cpuSeconds();
        QElapsedTimer wall;
        wall.start();
        const int module = m_pulse.playTone(1000);
        QVERIFY(module >= 0);
        QJsonObject got;
        QTRY_VERIFY_WITH_TIMEOUT((got = received(room, 1000)).value("first_loud_ms").toDouble() > 0, 10000);
        const qint64 latency = qint64(got.value("first_loud_ms").toDouble()) - onset;
        QTRY_VERIFY(watch.firstLoudMs() > 0);
        const qint64 serverShare = watch.firstLoudMs() - onset;
        QTRY_VERIFY_WITH_TIMEOUT((got = received(room, 1000)).value("blocks").toInt() >= 75, 15000);
        const double cpuShare = (cpuSeconds() - cpu0) / (wall.elapsed() / 1000.0);
        qInfo("talk: tone onset to simulator %lld ms, a plain reader of the sound server hears it after %lld ms; "
              "CPU of the test process while talking %.1f %% of one core",
              latency, serverShare, cpuShare * 100);
        QVERIFY(m_pulse.stopTone(module));

        QCOMPARE(got.value("bad_blocks").toInt(), 0);
        const QJsonObject header = got.value("header").toObject();
        QCOMPARE(header.value("codec").toInt(), 2);
        QCOMPARE(header.value("rate").toInt(), 8000);
        QCOMPARE(header.value("bits").toInt(), 16);
        QCOMPARE(header.value("channels").toInt(), 1);
        QCOMPARE(header.value("length").toInt(), 640);
        QCOMPARE(header.value("body").toInt(), 647);
        const QVector<double> heard = tone::fromFirstLoud(tone::samples(pcmOf(got)));
        QVERIFY(heard.size() > 4000);
        const double hz = tone::frequency(heard.mid(0, 4000), 8000);
        QVERIFY2(qAbs(hz - 1000) < 30, qPrintable(QString::number(hz)));

        // The device's voice (600 Hz) on the default output.
        const QVector<double> speaker = tone::fromFirstLoud(tone::samples(m_pulse.record("ruvo_speaker.monitor", 16000)));
        QVERIFY2(speaker.size() > 2000, qPrintable(QString::number(speaker.size())));
        const double device = tone::frequency(speaker.mid(0, 2000), 8000);
        QVERIFY2(qAbs(device - 600) < 20, qPrintable(QString::number(device)));

        // Modes: 1 listens only, 2 talks only, -1 neither; every write acts, only changes signal.
        talk.setMode(1);
        QTRY_VERIFY(!talk.sender()->isRunning());
        QCOMPARE(talk.sender()->connection(), -1);
        QVERIFY(talk.player()->isEnabled());
        QCOMPARE(talk.discardCounter() <= SLTalk::kDiscardAfterMode, true);
        QTRY_COMPARE(talk.discardCounter(), 0); // the device keeps talking
        talk.setMode(1);
        QCOMPARE(talk.discardCounter() > 0, true);
        talk.setMode(2);
        QVERIFY(!talk.player()->isEnabled());
        QTRY_VERIFY(talk.sender()->isRunning());
        talk.setMode(-1);
        QVERIFY(!talk.player()->isEnabled());
        QTRY_VERIFY(!talk.sender()->isRunning());
        QTRY_COMPARE(rec.events.filter("mode").join(","), QString("mode 0,mode 1,mode 2,mode -1"));

        // Source "" stops without talkEnd.
        talk.setSource("");
        QCOMPARE(talk.status(), 0);
        QTRY_VERIFY2(!received(room, 0).value("talking").toBool(),
                     QJsonDocument(m_sim->control({{"cmd", "media_stats"}})).toJson().left(600).constData());
        QVERIFY(!rec.ended());
        QVERIFY(!talk.sender()->isRunning());
    }

    // The device's voice arrives as PCM, IMA ADPCM or timed audio; all reach the speaker.
    void deviceVoice_data()
    {
        QTest::addColumn<QString>("room");
        QTest::newRow("pcm") << "talk_voice_pcm";
        QTest::newRow("adpcm") << "talk_voice_adpcm";
        QTest::newRow("timed adpcm") << "talk_voice_timed_adpcm";
    }
    void deviceVoice()
    {
        if (pulseSetup() != PrivatePulse::MicAndSpeaker)
            QSKIP("needs the full sound server");
        QFETCH(QString, room);
        SLTalk talk;
        talk.setSource(m_sim->viewContext("talk", room));
        talk.start();
        QTRY_COMPARE_WITH_TIMEOUT(talk.status(), 2, 10000);
        const QVector<double> speaker = tone::fromFirstLoud(tone::samples(m_pulse.record("ruvo_speaker.monitor", 16000)));
        QVERIFY2(speaker.size() > 2000, qPrintable(QString::number(speaker.size())));
        const double device = tone::frequency(speaker.mid(0, 2000), 8000);
        QVERIFY2(qAbs(device - 600) < 20, qPrintable(QString::number(device)));
        talk.stop();
    }

    // A device that only delivers 48000 Hz stereo still sends 8000 Hz mono speech.
    void resampledCapture()
    {
        if (pulseSetup() != PrivatePulse::MicAndSpeaker)
            QSKIP("needs the full sound server");
        const QString room = "talk_resampled";
        const int module = m_pulse.playTone(500);
        QVERIFY(module >= 0);
        SLTalk talk;
        QAudioFormat wide = SendAudio::talkFormat();
        wide.setSampleRate(48000);
        wide.setChannelCount(2);
        talk.sender()->setRequestedFormat(wide);
        const Formats started(talk.sender());
        talk.setSource(m_sim->viewContext("talk", room));
        talk.start();
        talk.setMode(2);
        QTRY_COMPARE_WITH_TIMEOUT(talk.status(), 2, 10000);
        QTRY_VERIFY_WITH_TIMEOUT(started.count() == 1, 10000);
        const QAudioFormat format = started.formats.at(0);
        QCOMPARE(format.sampleRate(), 48000);
        QCOMPARE(format.channelCount(), 2);
        QJsonObject got;
        QTRY_VERIFY_WITH_TIMEOUT((got = received(room, 1000)).value("blocks").toInt() >= 50, 15000);
        QVERIFY(m_pulse.stopTone(module));
        QCOMPARE(got.value("bad_blocks").toInt(), 0);
        const QVector<double> heard = tone::fromFirstLoud(tone::samples(pcmOf(got)));
        QVERIFY(heard.size() > 4000);
        const double hz = tone::frequency(heard.mid(0, 4000), 8000);
        QVERIFY2(qAbs(hz - 500) < 15, qPrintable(QString::number(hz)));
        talk.stop();
    }

    // A second operator in a talking room is refused with -12; a closed room ends with 0.
    void busyAndClosedRoom()
    {
        if (pulseSetup() != PrivatePulse::MicAndSpeaker)
            QSKIP("needs the full sound server");
        const QString room = "talk_busy";
        SLTalk first, second;
        Recorder rec1(&first), rec2(&second);
        first.setSource(m_sim->viewContext("talk", room));
        second.setSource(first.source());
        first.start();
        QTRY_COMPARE_WITH_TIMEOUT(first.status(), 2, 10000);
        first.start(); // already talking
        second.start();
        QTRY_VERIFY_WITH_TIMEOUT(rec2.ended(), 10000);
        QCOMPARE(rec2.ends(), QStringList{"end -12"});
        QCOMPARE(second.status(), 0);
        QTRY_COMPARE(rec1.ends(), QStringList{"end -1"});
        QCOMPARE(first.status(), 2);

        QCOMPARE(m_sim->control({{"cmd", "media_close"}, {"room", room}}).value("closed").toInt(), 1);
        QTRY_COMPARE_WITH_TIMEOUT(rec1.ends(), (QStringList{"end -1", "end 0"}), 10000);
        QCOMPARE(first.status(), 0);

        // Any other refusal of the login is -4.
        m_sim->control({{"cmd", "media_refuse_next"}, {"room", room}, {"msg_id", 1014000}, {"result", -5}});
        second.start();
        QTRY_COMPARE_WITH_TIMEOUT(rec2.ends(), (QStringList{"end -12", "end -4"}), 10000);
    }

    // stop() while the microphone runs: no talkEnd, the capture ends, the room is left.
    void stopWhileCapturing()
    {
        if (pulseSetup() != PrivatePulse::MicAndSpeaker)
            QSKIP("needs the full sound server");
        const QString room = "talk_stop";
        SLTalk talk;
        Recorder rec(&talk);
        talk.setSource(m_sim->viewContext("talk", room));
        talk.start();
        talk.setMode(0);
        QTRY_VERIFY_WITH_TIMEOUT(received(room, 0).value("blocks").toInt() > 3, 10000);
        talk.stop();
        QCOMPARE(talk.status(), 0);
        QCOMPARE(talk.connection(), -1);
        QTRY_VERIFY(!talk.sender()->isRunning());
        QTRY_VERIFY(!received(room, 0).value("talking").toBool());
        QVERIFY(!rec.ended());
        // And it starts again.
        talk.start();
        QTRY_COMPARE_WITH_TIMEOUT(talk.status(), 2, 10000);
        talk.stop();
    }

    // Without a microphone the talk still opens and the device is heard; the missing
    // input is reported once as -5 and nothing is sent.
    void noInputDevice()
    {
        if (pulseSetup() == PrivatePulse::MicAndSpeaker)
            QSKIP("runs with a sound server without devices, or without a server");
        const QString room = "talk_nomic";
        SLTalk talk;
        Recorder rec(&talk);
        talk.setSource(m_sim->viewContext("talk", room));
        talk.start();
        talk.setMode(0);
        QTRY_COMPARE_WITH_TIMEOUT(talk.status(), 2, 10000);
        QTRY_COMPARE_WITH_TIMEOUT(rec.ends(), QStringList{"end -5"}, 10000);
        QTRY_VERIFY(!talk.sender()->isRunning());
        QCOMPARE(talk.status(), 2);
        QCOMPARE(received(room, 0).value("blocks").toInt(), 0);
        QTRY_COMPARE(talk.discardCounter(), 0); // the device's audio still arrives
        talk.setMode(0); // asking again reports again, and still does not hang
        QTRY_COMPARE_WITH_TIMEOUT(rec.ends(), (QStringList{"end -5", "end -5"}), 10000);
        talk.stop();
        QCOMPARE(talk.status(), 0);
    }

private:
    QJsonObject received(const QString &room, int ms)
    {
        return m_sim->control({{"cmd", "talk_received"}, {"room", room}, {"ms", ms}});
    }
    static QByteArray pcmOf(const QJsonObject &report)
    {
        return QByteArray::fromBase64(report.value("pcm_b64").toString().toLatin1());
    }

    PrivatePulse m_pulse;
    QTemporaryDir m_dir;
    std::unique_ptr<SLApplication> m_app;
    std::unique_ptr<SimPeer> m_sim;
};

QTEST_MAIN(TestTalk)
#include "tst_talk.moc"
