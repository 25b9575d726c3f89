/*
 * Runs the platform simulator as a child process for tests. start passes port 0 for every
 * listener, waits for the simulator to log its ports line, then reads the real ports from the
 * ports file it wrote. control sends one compact JSON command as a line to the control port and
 * parses the one line it gets back. stop asks the simulator to quit, kills it if it lingers, and
 * warns with the tail of its log when it ended badly.
 */
#include "simpeer.h"

#include <QDeadlineTimer>
#include <QDebug>
#include <QFile>
#include <QHostAddress>
#include <QJsonDocument>
#include <QTcpSocket>
#ifdef Q_OS_LINUX
#include <csignal>
#include <sys/prctl.h>
#endif

void SimProcess::setupChildProcess()
{
#ifdef Q_OS_LINUX
    // Runs in the child between fork and exec.
    prctl(PR_SET_PDEATHSIG, SIGTERM);
#endif
}

SimPeer::SimPeer(const QStringList &extraArgs) : args_(extraArgs)
{
    proc_.setProcessChannelMode(QProcess::MergedChannels); // sanitizer reports join the log
}

SimPeer::~SimPeer()
{
    stop();
}

QString SimPeer::program()
{
    const QByteArray env = qgetenv("RUVO_PLATFORM_SIM");
    // The environment variable, when set and non-empty, overrides the built-in path.
    return env.isEmpty() ? QStringLiteral(RUVO_PLATFORM_SIM) : QString::fromLocal8Bit(env);
}

bool SimPeer::start(int timeoutMs)
{
    const QString portsFile = dir_.filePath("ports.json");
    QStringList args{"--port", "0", "--gateway-port", "0", "--http-port", "0", "--web-port", "0",
                     "--control-port", "0", "--ports-file", portsFile, "--idle-limit", "300"};
    args += args_;
    proc_.start(program(), args);
    if (!proc_.waitForStarted(timeoutMs)) {
        error_ = "cannot start " + program() + ": " + proc_.errorString();
        return false;
    }
    // The simulator writes the ports file, then logs the ports line.
    QDeadlineTimer deadline(timeoutMs);
    // Waits for the log line rather than the file, since the line comes after the file is written.
    while (!output_.contains(" ports {")) {
        if (proc_.state() != QProcess::Running || deadline.hasExpired()) {
            error_ = "platform-sim did not report its ports: " + QString::fromUtf8(output_ + proc_.readAllStandardError());
            return false;
        }
        // At least 1 ms, so an expired deadline never turns into a wait without a limit.
        proc_.waitForReadyRead(int(std::max<qint64>(1, deadline.remainingTime())));
        collectOutput();
    }
    QFile f(portsFile);
    if (!f.open(QIODevice::ReadOnly)) {
        error_ = "no ports file";
        return false;
    }
    ports_ = QJsonDocument::fromJson(f.readAll()).object();
    // These three ports must be present; the others read as 0 when missing.
    if (entryPort() == 0 || gatewayPort() == 0 || controlPort() == 0) {
        error_ = "ports file incomplete";
        return false;
    }
    // Keep collecting the log without blocking the test's event loop.
    QObject::connect(&proc_, &QProcess::readyReadStandardOutput, [this] { collectOutput(); });
    return true;
}

void SimPeer::stop()
{
    if (proc_.state() != QProcess::NotRunning) {
        if (controlPort() != 0)
            control(QJsonObject{{"cmd", "quit"}}, 2000);
        // Waits five seconds for the quit command to take effect, and kills the process only after
        // that.
        if (!proc_.waitForFinished(5000)) {
            proc_.kill();
            proc_.waitForFinished(5000);
            // A killed simulator is marked as judged here, so it draws no warning about its exit.
            exitJudged_ = true;
            return;
        }
    }
    // Runs once; a peer whose start never read its ports has nothing to judge.
    if (exitJudged_ || ports_.isEmpty())
        return;
    exitJudged_ = true;
    if (proc_.exitStatus() == QProcess::NormalExit && proc_.exitCode() == 0)
        return;
    cleanExit_ = false;
    collectOutput();
    const QString how = proc_.exitStatus() == QProcess::CrashExit ? QStringLiteral("a crash")
                                                                    : QStringLiteral("exit code %1").arg(proc_.exitCode());
    qWarning().noquote() << QStringLiteral("platform-sim ended with %1; its log ends:\n%2")
                                .arg(how, QString::fromUtf8(output_.right(64 * 1024)));
}

QJsonObject SimPeer::control(const QJsonObject &cmd, int timeoutMs) const
{
    QTcpSocket s;
    s.connectToHost(QHostAddress::LocalHost, controlPort());
    // Returns an empty object on failure; the reply deadline starts after the connect, so a call
    // can take up to twice timeoutMs.
    if (!s.waitForConnected(timeoutMs))
        return {};
    s.write(QJsonDocument(cmd).toJson(QJsonDocument::Compact) + "\n");
    QDeadlineTimer deadline(timeoutMs);
    while (!s.canReadLine()) {
        if (deadline.hasExpired() || s.state() != QAbstractSocket::ConnectedState)
            return {};
        s.waitForReadyRead(int(std::max<qint64>(1, deadline.remainingTime())));
    }
    return QJsonDocument::fromJson(s.readLine()).object();
}

void SimPeer::collectOutput()
{
    // Reads even when not keeping, so the pipe keeps draining and the child does not block on a
    // full pipe.
    const QByteArray more = proc_.readAllStandardOutput();
    if (keepOutput_)
        output_ += more;
}

void SimPeer::setKeepOutput(bool keep)
{
    keepOutput_ = keep;
    if (!keep)
        output_ = QByteArray();
}

QByteArray SimPeer::output()
{
    // Gives the simulator up to 200 ms to flush lines that are still on the way.
    proc_.waitForReadyRead(200);
    collectOutput();
    return output_;
}

QString SimPeer::viewContext(const QString &kind, const QString &room) const
{
    // Asks the simulator for the room's media key; a failed control call leaves the key empty.
    const QString key = control({{"cmd", "media_key"}, {"room", room}}).value("key").toString();
    return QStringLiteral("view://127.0.0.1:%1/%2/%3/%4").arg(mediaPort()).arg(kind, room, key);
}
