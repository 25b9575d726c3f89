/*
 * Runs a private PulseAudio server in a temporary folder for tests and works it through pactl and
 * parec child processes. start writes a client config and sets environment variables so that this
 * process and its children reach only the private socket. For a server setup, start launches the
 * daemon, polls until pactl answers and, for MicAndSpeaker, adds two null sinks and picks the
 * default devices. playTone loads a sine source into ruvo_mic and returns the module index that
 * stopTone unloads. record and Watch capture raw 8 kHz mono 16-bit samples.
 */
#include "privatepulse.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDateTime>
#include <QFile>
#include <QThread>

PrivatePulse::~PrivatePulse()
{
    stop();
}

QString PrivatePulse::serverAddress() const
{
    return "unix:" + m_dir.path() + "/native";
}

bool PrivatePulse::start(Setup setup, int timeoutMs)
{
    if (!m_dir.isValid()) {
        m_error = "no temporary folder";
        return false;
    }
    // Clients of this process talk only to this server and never spawn one of their own.
    QFile config(m_dir.path() + "/client.conf");
    if (!config.open(QIODevice::WriteOnly) || config.write("autospawn = no\n") <= 0) {
        m_error = "cannot write client.conf";
        return false;
    }
    config.close();
    // Child processes started later, such as pactl and parec, inherit these variables.
    qputenv("PULSE_CLIENTCONFIG", config.fileName().toLocal8Bit());
    qputenv("PULSE_SERVER", serverAddress().toLocal8Bit());
    qputenv("PULSE_RUNTIME_PATH", m_dir.path().toLocal8Bit());
    // With NoServer, clients still point at the private socket, where nothing listens.
    if (setup == NoServer)
        return true;

    QStringList args{"-n", "--daemonize=no", "--exit-idle-time=-1", "--disallow-exit", "--use-pid-file=no",
                     "--log-target=stderr", "-L",
                     "module-native-protocol-unix auth-anonymous=1 socket=" + m_dir.path() + "/native"};
    if (setup == MicAndSpeaker)
        args << "-L" << "module-null-sink sink_name=ruvo_speaker" << "-L" << "module-null-sink sink_name=ruvo_mic";
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The daemon's per-user paths resolve inside the temporary folder.
    env.insert("HOME", m_dir.path());
    env.insert("XDG_RUNTIME_DIR", m_dir.path());
    env.insert("XDG_CONFIG_HOME", m_dir.path());
    m_server.setProcessEnvironment(env);
    m_server.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_server.start("pulseaudio", args);
    if (!m_server.waitForStarted(5000)) {
        m_error = "pulseaudio does not start: " + m_server.errorString();
        return false;
    }
    // m_running is set before the readiness poll, so the stop() calls in the failure branches
    // below terminate the daemon.
    m_running = true;
    const QDeadlineTimer deadline(timeoutMs);
    // pactl info succeeds only once the server accepts clients.
    while (!pactl({"info"}, nullptr, 2000)) {
        if (deadline.hasExpired() || m_server.state() != QProcess::Running) {
            m_error = "pulseaudio does not answer";
            stop();
            return false;
        }
        QThread::msleep(50); // polling the server's readiness, bounded by the deadline
    }
    if (setup == MicAndSpeaker
        && !(pactl({"set-default-sink", "ruvo_speaker"}) && pactl({"set-default-source", "ruvo_mic.monitor"}))) {
        m_error = "cannot choose the default devices";
        stop();
        return false;
    }
    return true;
}

void PrivatePulse::stop()
{
    if (!m_running)
        return;
    m_running = false;
    m_server.terminate();
    if (!m_server.waitForFinished(5000)) {
        m_server.kill();
        m_server.waitForFinished(5000);
    }
}

bool PrivatePulse::pactl(const QStringList &args, QByteArray *out, int timeoutMs)
{
    QProcess p;
    p.start("pactl", args);
    // On a time-out the child is killed and reaped, and its output is dropped.
    if (!p.waitForFinished(timeoutMs)) {
        p.kill();
        p.waitForFinished(1000);
        return false;
    }
    if (out)
        *out = p.readAllStandardOutput();
    return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

int PrivatePulse::playTone(int hz)
{
    QByteArray out;
    if (!pactl({"load-module", "module-sine", "sink=ruvo_mic", "frequency=" + QString::number(hz)}, &out))
        return -1;
    bool ok = false;
    // load-module prints the new module index; output that is not a number gives -1.
    const int module = out.trimmed().toInt(&ok);
    return ok ? module : -1;
}

bool PrivatePulse::stopTone(int module)
{
    // A negative index, such as the -1 from a failed playTone, returns false without starting
    // pactl.
    return module >= 0 && pactl({"unload-module", QString::number(module)});
}

QByteArray PrivatePulse::record(const QString &source, int bytes, int timeoutMs)
{
    QProcess p;
    // Eight thousand mono 16-bit samples make 16000 bytes per second, so one second of sound needs
    // bytes = 16000.
    p.start("parec", {"-d", source, "--raw", "--format=s16le", "--rate=8000", "--channels=1", "--latency-msec=20"});
    QByteArray got;
    const QDeadlineTimer deadline(timeoutMs);
    if (p.waitForStarted(5000)) {
        // The loop stops when enough bytes have arrived, when the deadline passes, or when parec
        // exits. The result can therefore be shorter than bytes.
        while (got.size() < bytes && !deadline.hasExpired() && p.state() == QProcess::Running) {
            p.waitForReadyRead(int(qMax<qint64>(1, deadline.remainingTime())));
            got += p.readAllStandardOutput();
        }
    }
    p.kill();
    p.waitForFinished(2000);
    return got.left(bytes);
}

bool PrivatePulse::Watch::start(const QString &source, int timeoutMs)
{
    m_reader.start("parec", {"-d", source, "--raw", "--format=s16le", "--rate=8000", "--channels=1",
                             "--latency-msec=10"});
    // The first chunk is read and discarded, so later reads cover only sound that arrives after
    // start.
    if (!m_reader.waitForStarted(5000) || !m_reader.waitForReadyRead(timeoutMs))
        return false;
    m_reader.readAllStandardOutput();
    return true;
}

qint64 PrivatePulse::Watch::firstLoudMs()
{
    const QByteArray got = m_reader.readAllStandardOutput();
    // Samples are signed 16-bit little-endian values. The bytes E8 03 give 1000, which is not
    // loud, while E9 03 give 1001, which is. Once m_loud is set it never changes, and later calls
    // only drain the pipe.
    for (int i = 0; m_loud == 0 && i + 1 < got.size(); i += 2) {
        if (qAbs(int(qint16(quint8(got[i]) | (quint8(got[i + 1]) << 8)))) > 1000)
            m_loud = QDateTime::currentMSecsSinceEpoch();
    }
    return m_loud;
}

PrivatePulse::Watch::~Watch()
{
    // Killing parec ends the capture before the process object goes away.
    m_reader.kill();
    m_reader.waitForFinished(2000);
}
