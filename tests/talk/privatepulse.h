#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// A PulseAudio server of the test's own, in a private runtime folder, which this process
// (and every program it starts) uses from start() on. By default it has two null sinks:
// "ruvo_speaker" (the default output) and "ruvo_mic", whose monitor is the default input,
// so a tone played into ruvo_mic is what a microphone hears.
class PrivatePulse
{
public:
    enum Setup {
        MicAndSpeaker,
        NoDevices, // a server without sinks or sources
        NoServer,  // no server at all; clients must not start one
    };

    PrivatePulse() = default;
    ~PrivatePulse();
    PrivatePulse(const PrivatePulse &) = delete;
    PrivatePulse &operator=(const PrivatePulse &) = delete;

    // Starts the server and waits until `pactl info` answers. Must run before the process
    // first touches audio. False with error() on failure.
    bool start(Setup setup = MicAndSpeaker, int timeoutMs = 20000);
    void stop();
    QString error() const { return m_error; }
    QString serverAddress() const;

    // Runs pactl against the server; its standard output, or false.
    bool pactl(const QStringList &args, QByteArray *out = nullptr, int timeoutMs = 10000);
    // Plays a sine tone into ruvo_mic; the module index, or -1.
    int playTone(int hz);
    bool stopTone(int module);

    // Records a source (e.g. "ruvo_speaker.monitor") as 8000 Hz mono 16-bit until `bytes`
    // arrived or the time is up; what arrived.
    QByteArray record(const QString &source, int bytes, int timeoutMs = 10000);

    // A low-latency reader of a source that notes when it first hears something loud. While
    // it runs, the null sink renders in small steps as a real microphone would deliver.
    class Watch
    {
    public:
        bool start(const QString &source, int timeoutMs = 10000);
        // Reads what arrived; the time (ms since 1970) of the first loud sample, or 0.
        qint64 firstLoudMs();
        ~Watch();

    private:
        QProcess m_reader;
        qint64 m_loud = 0;
    };

private:
    QTemporaryDir m_dir;
    QProcess m_server;
    QString m_error;
    bool m_running = false;
};
