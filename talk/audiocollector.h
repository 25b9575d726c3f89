#pragma once

#include "pcmconverter.h"

#include <QAudioFormat>
#include <QIODevice>
#include <QMutex>
#include <QThread>
#include <atomic>
#include <functional>

class SendAudio;

// The capture sink of SendAudio: takes what the audio input writes, converts it to
// 8000 Hz mono 16-bit and hands on every whole 640-byte block. Lives on the capture thread.
class AudioCollector : public QIODevice
{
    Q_OBJECT
public:
    using BlockSink = std::function<void(const char *block)>;
    explicit AudioCollector(BlockSink sink);

    // The format the device delivers; false when it cannot be converted.
    bool setInputFormat(const QAudioFormat &format);
    // Empties pending bytes and the converter's buffers.
    void clearPending();
    int pendingBytes() const { return m_pending.size(); }

protected:
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *data, qint64 length) override;

private:
    BlockSink m_sink;
    PcmConverter m_converter;
    QByteArray m_pending; // converted PCM, less than one block between writes
};

// Captures the default input device and sends each 40 ms block as a talk audio message on
// the talk connection. startSending/stopSending run on any thread and never wait.
class SendAudio : public QThread
{
    Q_OBJECT
public:
    static constexpr int kInputBufferUs = 40000; // what the input holds before handing it over
    SendAudio();
    ~SendAudio() override;

    void startSending(int connection);
    void stopSending();
    // Pool teardown: stops the thread and deletes the worker without the caller waiting.
    void release();

    int connection() const { return m_connection.load(); }
    qint64 blocksSent() const { return m_blocksSent.load(); }
    // The format asked of the input device; by default 8000 Hz, mono, 16 bits. Whatever
    // the device then delivers is converted before blocks are cut.
    void setRequestedFormat(const QAudioFormat &format);
    static QAudioFormat talkFormat();

signals:
    // Capture could not start or the input device went away (capture thread).
    void captureFailed(QString reason);
    // The input is recording with this format (capture thread).
    void captureStarted(QAudioFormat format);

protected:
    void run() override;

private:
    void sendBlock(const char *block);

    std::atomic<bool> m_stop{false};
    std::atomic<int> m_connection{-1};
    std::atomic<qint64> m_blocksSent{0};
    QMutex m_startLock; // guards the check-and-start of startSending and m_requested
    QAudioFormat m_requested;
    AudioCollector m_collector; // used on the capture thread only
};
