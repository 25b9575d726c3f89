#include "platform/desktopshell.h"
#include "cliententry.h"
#include "networkstart.h"
#include "privatepulse.h"
#include "registertypes.h"
#include "slapplication.h"
#include "simpeer.h"
#include "workbookwriter.h"

#include <QApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QImage>
#include <QImageReader>
#include <QObject>
#include <QProcess>
#include <QQmlContext>
#include <QQmlEngine>
#include <QStringList>
#include <QTranslator>
#include <QtQuickTest>
#include <memory>

extern "C" {
#include <libavformat/avformat.h>
}

// What libavformat reads in a media file: the video codec's name, the number of video
// packets and the length in seconds (the container's own, or packets over the frame rate
// when the container has none, as with a raw H.264 stream).
static QJsonObject readMediaFile(const QString &path)
{
    AVFormatContext *ctx = nullptr;
    if (avformat_open_input(&ctx, path.toUtf8().constData(), nullptr, nullptr) < 0)
        return {{"ok", false}};
    QJsonObject out{{"ok", false}};
    const int video = avformat_find_stream_info(ctx, nullptr) >= 0
            ? av_find_best_stream(ctx, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0) : -1;
    if (video >= 0) {
        AVStream *stream = ctx->streams[video];
        qint64 frames = 0;
        AVPacket *packet = av_packet_alloc();
        while (av_read_frame(ctx, packet) >= 0) {
            if (packet->stream_index == video)
                ++frames;
            av_packet_unref(packet);
        }
        av_packet_free(&packet);
        const double rate = av_q2d(stream->r_frame_rate);
        double seconds = 0;
        if (ctx->duration != AV_NOPTS_VALUE && ctx->duration_estimation_method != AVFMT_DURATION_FROM_BITRATE)
            seconds = double(ctx->duration) / AV_TIME_BASE;
        else if (rate > 0)
            seconds = double(frames) / rate;
        out = {{"ok", frames > 0}, {"codec", avcodec_get_name(stream->codecpar->codec_id)},
               {"frames", double(frames)}, {"seconds", seconds},
               {"width", stream->codecpar->width}, {"height", stream->codecpar->height}};
    }
    avformat_close_input(&ctx);
    return out;
}

// The simulator for QML tests that talk to the platform, exposed as `testSim`
// (started once when RUVO_TEST_SIM is set, stopped at exit).
class TestSimulator : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int entryPort READ entryPort CONSTANT)
    Q_PROPERTY(int mediaPort READ mediaPort CONSTANT)
    Q_PROPERTY(bool running READ running CONSTANT)
public:
    bool start()
    {
        m_running = m_peer.start();
        if (!m_running)
            qWarning("platform-sim did not start: %s", qPrintable(m_peer.error()));
        return m_running;
    }
    int entryPort() const { return m_peer.entryPort(); }
    int mediaPort() const { return m_peer.mediaPort(); }
    bool running() const { return m_running; }
    // Stops the simulator: false when it crashed or exited with a code other than 0 (a
    // sanitizer's report in a sanitizer build).
    bool stopCleanly()
    {
        m_peer.stop();
        return m_peer.exitedCleanly();
    }
    Q_INVOKABLE QString mediaInfo(const QString &path) const
    {
        return QString::fromUtf8(QJsonDocument(readMediaFile(path)).toJson(QJsonDocument::Compact));
    }
    Q_INVOKABLE QString control(const QString &command)
    {
        const QJsonObject answer = m_peer.control(QJsonDocument::fromJson(command.toUtf8()).object());
        return QString::fromUtf8(QJsonDocument(answer).toJson(QJsonDocument::Compact));
    }

    // An image file as QImage reads it: {"ok", "format", "width", "height", "lowerLeft",
    // "lowerRight"}, the last two the mean grey (0-255) of the lower left and right quarters.
    Q_INVOKABLE QString probeImage(const QString &path)
    {
        QJsonObject out{{"ok", false}};
        QImageReader reader(path);
        const QByteArray format = reader.format();
        const QImage image = reader.read().convertToFormat(QImage::Format_Grayscale8);
        if (!image.isNull()) {
            auto mean = [&image](int x0, int x1) {
                qint64 sum = 0, n = 0;
                for (int y = image.height() / 2; y < image.height(); ++y)
                    for (int x = x0; x < x1; ++x, ++n)
                        sum += image.constScanLine(y)[x];
                return n ? int(sum / n) : 0;
            };
            out["ok"] = true;
            out["format"] = QString::fromLatin1(format);
            out["width"] = image.width();
            out["height"] = image.height();
            out["lowerLeft"] = mean(0, image.width() / 2);
            out["lowerRight"] = mean(image.width() / 2, image.width());
        }
        return QString::fromUtf8(QJsonDocument(out).toJson(QJsonDocument::Compact));
    }

private:
    SimPeer m_peer;
    bool m_running = false;
};

// Keeps the desktop out of the tests: folders, files and pages the screens ask to open
// are only recorded, exposed as `testShell.opened` (newest last).
class TestShell : public QObject, public DesktopShell
{
    Q_OBJECT
    Q_PROPERTY(QStringList opened READ opened NOTIFY openedChanged)
public:
    QStringList opened() const { return m_opened; }
    bool openFolder(const QString &absolutePath) override { return record(absolutePath); }
    bool revealFile(const QString &absolutePath) override { return record(absolutePath); }
    bool openWebPage(const QString &url) override { return record(url); }
    bool startDetached(const QString &program, const QStringList &arguments) override
    {
        return record(program + " " + arguments.join(' '));
    }
    void warning(const QString &, const QString &text) override { record(text); }
    // The picture chooser answers what a test set with setPictures (local paths).
    QStringList choosePictures(bool multiple) override
    {
        record(multiple ? QStringLiteral("choose pictures") : QStringLiteral("choose picture"));
        return m_pictures;
    }
    Q_INVOKABLE void setPictures(const QStringList &paths) { m_pictures = paths; }
    Q_INVOKABLE void clear()
    {
        m_opened.clear();
        emit openedChanged();
    }

signals:
    void openedChanged();

private:
    QStringList m_pictures;
    bool record(const QString &what)
    {
        m_opened << what;
        emit openedChanged();
        return true;
    }
    QStringList m_opened;
};

// Files that QML tests make, exposed as `testFiles`.
class TestFiles : public QObject
{
    Q_OBJECT
public:
    // A one-sheet workbook; rows is a list of rows from row 1, each a list of cells from
    // column 1 (text as shared strings, numbers as numbers, null leaves the cell out).
    Q_INVOKABLE bool writeWorkbook(const QString &path, const QVariantList &rows)
    {
        WorkbookWriter book;
        for (int r = 0; r < rows.size(); ++r) {
            const QVariantList cells = rows[r].toList();
            for (int c = 0; c < cells.size(); ++c) {
                const QVariant &v = cells[c];
                if (v.isNull() || !v.isValid())
                    continue;
                const bool number = v.type() == QVariant::Int || v.type() == QVariant::Double
                                    || v.type() == QVariant::LongLong;
                book.set(r + 1, c + 1, number ? QString::number(v.toLongLong()) : v.toString(),
                         number ? WorkbookWriter::Number : WorkbookWriter::Shared);
            }
        }
        return book.save(path);
    }
};

// A PulseAudio server of the run's own, exposed as `testPulse`: RUVO_TEST_PULSE=speaker
// starts one whose default output is the null sink "ruvo_speaker", RUVO_TEST_PULSE=none
// points the run at no server at all. Started before anything touches audio.
class TestPulse : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool running READ running CONSTANT)
public:
    bool start(const QByteArray &mode)
    {
        if (mode != "speaker" && mode != "none") {
            m_error = "RUVO_TEST_PULSE must be speaker or none";
            return false;
        }
        m_running = m_pulse.start(mode == "none" ? PrivatePulse::NoServer : PrivatePulse::MicAndSpeaker)
                    && mode == "speaker";
        m_error = m_pulse.error();
        return m_error.isEmpty();
    }
    QString error() const { return m_error; }
    bool running() const { return m_running; }

    // A sine tone into the null sink "ruvo_mic", whose monitor is the default microphone:
    // the module's number, or -1. stopTone ends it.
    Q_INVOKABLE int playTone(int hz) { return m_running ? m_pulse.playTone(hz) : -1; }
    Q_INVOKABLE bool stopTone(int module) { return m_pulse.stopTone(module); }

    // Streams playing into the server now (sink inputs not corked).
    Q_INVOKABLE int playingStreams()
    {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("LC_ALL", "C");
        p.setProcessEnvironment(env);
        p.start("pactl", {"list", "sink-inputs"});
        if (!p.waitForFinished(10000) || p.exitCode() != 0)
            return -1;
        return p.readAllStandardOutput().count("Corked: no");
    }

    // Listens to what the speaker plays from now on; heardMs() and peak() report on it. The
    // reader is started once and kept: start it before the client opens connections, so
    // that it holds none of them.
    Q_INVOKABLE bool listen()
    {
        if (m_reader.state() == QProcess::NotRunning) {
            m_reader.start("parec", {"-d", "ruvo_speaker.monitor", "--raw", "--format=s16le", "--rate=8000",
                                     "--channels=1", "--latency-msec=10"});
            if (!m_reader.waitForStarted(5000) || !m_reader.waitForReadyRead(5000))
                return false;
        }
        m_reader.readAllStandardOutput();
        m_pending.clear();
        m_heardBytes = 0;
        m_peak = 0;
        return true;
    }
    // Milliseconds of the speaker's output heard since listen().
    Q_INVOKABLE int heardMs()
    {
        read();
        return int(m_heardBytes / 16);
    }
    // The loudest sample heard since listen(), 0 to 32768.
    Q_INVOKABLE int peak()
    {
        read();
        return m_peak;
    }

    ~TestPulse() override { stopListening(); }

private:
    void read()
    {
        const QByteArray got = m_pending + m_reader.readAllStandardOutput();
        const int whole = got.size() & ~1;
        for (int i = 0; i < whole; i += 2)
            m_peak = qMax(m_peak, qAbs(int(qint16(quint8(got[i]) | (quint8(got[i + 1]) << 8)))));
        m_heardBytes += whole;
        m_pending = got.mid(whole);
    }
    void stopListening()
    {
        if (m_reader.state() == QProcess::NotRunning)
            return;
        m_reader.kill();
        m_reader.waitForFinished(2000);
        m_pending.clear();
    }

    PrivatePulse m_pulse;
    QProcess m_reader;
    QByteArray m_pending;
    qint64 m_heardBytes = 0;
    int m_peak = 0;
    bool m_running = false;
    QString m_error;
};

// Starts the network core and registers the client's types before any test file is
// loaded, as the client's entry does; -input works as in every Qt Quick Test runner.
class Setup : public QObject
{
    Q_OBJECT
public:
    TestPulse *pulse = nullptr;
    bool simClean = true;
public slots:
    void applicationAvailable()
    {
        DesktopShell::install(&m_shell);
        startNetworkCore();
        registerQmlTypes();
        // The screens' language is chosen as the client's language switch does: "isEn" in
        // the common table, which the application object reads into the screens' language
        // flag and from which the English catalogue is loaded. RUVO_TEST_LANGUAGE=en
        // English, otherwise Chinese (a run never inherits the last run's choice).
        {
            SLApplication settings;
            settings.setTableUserName(QString());
            settings.store(QStringLiteral("isEn"), qgetenv("RUVO_TEST_LANGUAGE") == "en" ? QStringLiteral("1")
                                                                                         : QStringLiteral("0"));
            const QString isEn = settings.load(QStringLiteral("isEn"));
            if (isEn == QLatin1String("1") && m_translator.load(entry::catalogueFor(isEn)))
                QCoreApplication::installTranslator(&m_translator);
        }
        if (qEnvironmentVariableIsSet("RUVO_TEST_SIM")) {
            m_sim = std::make_unique<TestSimulator>();
            m_sim->start();
        }
    }
    void qmlEngineAvailable(QQmlEngine *engine)
    {
        engine->rootContext()->setContextProperty("testSim", m_sim.get());
        engine->rootContext()->setContextProperty("testFiles", &m_files);
        engine->rootContext()->setContextProperty("testShell", &m_shell);
        engine->rootContext()->setContextProperty("testPulse", pulse);
    }
    void cleanupTestCase()
    {
        if (m_sim)
            simClean = m_sim->stopCleanly();
        m_sim.reset();
        DesktopShell::install(nullptr);
    }

private:
    TestShell m_shell;
    QTranslator m_translator;
    std::unique_ptr<TestSimulator> m_sim;
    TestFiles m_files;
};

// The client runs on a widget application; screens with charts need one, so a test asks
// for it with RUVO_TEST_WIDGETS (the others keep Qt Quick Test's own application).
int main(int argc, char **argv)
{
    std::unique_ptr<TestPulse> pulse;
    if (qEnvironmentVariableIsSet("RUVO_TEST_PULSE")) {
        pulse = std::make_unique<TestPulse>();
        if (!pulse->start(qgetenv("RUVO_TEST_PULSE"))) {
            qWarning("no sound server for the test: %s", qPrintable(pulse->error()));
            return 1;
        }
    }
    std::unique_ptr<QApplication> widgets;
    if (qEnvironmentVariableIsSet("RUVO_TEST_WIDGETS"))
        widgets = std::make_unique<QApplication>(argc, argv);
    QTEST_SET_MAIN_SOURCE_PATH
    Setup setup;
    setup.pulse = pulse.get();
    const int failed = quick_test_main_with_setup(argc, argv, "ruvo", nullptr, &setup);
    if (!setup.simClean) {
        qWarning("the simulator did not end cleanly (its log is above)");
        return failed ? failed : 1;
    }
    return failed;
}

#include "main.moc"
