// Starts platform-sim for a test on ephemeral loopback ports, reads the ports
// it bound and drives its control interface. Stops it when destroyed.
#pragma once

#include <QJsonObject>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

// The simulator's process: on Linux it is stopped when the process that started it dies,
// so a killed test or benchmark does not leave it serving until its idle limit.
class SimProcess : public QProcess
{
protected:
    void setupChildProcess() override;
};

class SimPeer
{
public:
    // extraArgs are added to the command line (e.g. "--devices", "3000").
    explicit SimPeer(const QStringList &extraArgs = {});
    ~SimPeer();
    SimPeer(const SimPeer &) = delete;
    SimPeer &operator=(const SimPeer &) = delete;

    // Starts the simulator and waits until it listens. False on failure
    // (the reason is in error()).
    bool start(int timeoutMs = 30000);
    void stop();

    // One control command, answered synchronously ({"ret":...}); an empty
    // object when the simulator does not answer in time.
    QJsonObject control(const QJsonObject &cmd, int timeoutMs = 10000) const;

    quint16 entryPort() const { return port("entry"); }
    quint16 gatewayPort() const { return port("gateway"); }
    quint16 httpPort() const { return port("http"); }
    quint16 webPort() const { return port("web"); }
    quint16 controlPort() const { return port("control"); }
    quint16 mediaPort() const { return port("media"); }
    // "view://127.0.0.1:<media port>/<kind>/<room>/<key>" with the test key of the room.
    QString viewContext(const QString &kind, const QString &room) const;
    QJsonObject ports() const { return ports_; }

    QString error() const { return error_; }
    // After stop(): false when the simulator had ended before (a crash) or exited with a code
    // other than 0 (a sanitizer's report makes it 1 or 23); its log went to the warnings.
    // A simulator stopped by force after it did not quit says nothing either way.
    bool exitedCleanly() const { return cleanExit_; }
    // The simulator's log so far (reads what is waiting in the pipe first).
    QByteArray output();
    // Off: the log is read and thrown away from now on (long benchmarks, whose memory
    // figures should not include it). On by default.
    void setKeepOutput(bool keep);
    QProcess &process() { return proc_; }

    static QString program();

private:
    // Reads what the simulator wrote so far, keeping it unless setKeepOutput(false).
    void collectOutput();
    quint16 port(const char *name) const { return quint16(ports_.value(QLatin1String(name)).toInt()); }

    QStringList args_;
    SimProcess proc_;
    QTemporaryDir dir_;
    QJsonObject ports_;
    QString error_;
    QByteArray output_;
    bool keepOutput_ = true;
    bool cleanExit_ = true;
    bool exitJudged_ = false;
};
