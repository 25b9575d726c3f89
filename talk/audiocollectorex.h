#pragma once

#include "aaccodec.h"
#include "pcmconverter.h"
#include "udplink.h"

#include <QAudioDeviceInfo>
#include <QAudioFormat>
#include <QIODevice>
#include <QMutex>
#include <QThread>
#include <atomic>
#include <functional>
#include <memory>

struct SpeexPreprocessState_;

// The capture sink of SendAudioEx: converts what the input writes to 32000 Hz stereo
// 16-bit, cuts 4096-byte blocks, denoises each with speexdsp and encodes it to AAC.
// Lives on the capture thread.
class AudioCollectorEx : public QIODevice
{
    Q_OBJECT
public:
    static constexpr int kSampleRate = 32000;
    static constexpr int kChannels = 2;
    static constexpr int kBlockBytes = 4096;     // 1024 stereo sample frames
    static constexpr int kPreprocessFrame = 2048; // the block's values, one speexdsp frame
    // Gets each encoded block; empty when the encoder gave nothing for it.
    using FrameSink = std::function<void(const uint8_t *aac, int length)>;

    explicit AudioCollectorEx(FrameSink sink);
    ~AudioCollectorEx() override;

    bool setInputFormat(const QAudioFormat &format);
    void clearPending();
    int pendingBytes() const { return m_pending.size(); }
    AacEncoder *encoder() const { return m_encoder.get(); }
    // Runs the noise suppression over one block in place (also used by tests and benchmarks).
    void denoise(int16_t *block);

protected:
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *data, qint64 length) override;

private:
    FrameSink m_sink;
    PcmConverter m_converter;
    QByteArray m_pending;
    SpeexPreprocessState_ *m_preprocess = nullptr;
    std::unique_ptr<AacEncoder> m_encoder;
};

// Captures the meeting microphone (the first input whose name holds "eMeet", else the
// default input) and sends each encoded block as a type-200 datagram on the link.
class SendAudioEx : public QThread
{
    Q_OBJECT
public:
    static constexpr int kInputBufferUs = 64000; // two encoder frames
    SendAudioEx();
    ~SendAudioEx() override;

    void startSending(int source, const udp_link_ptr &link);
    void stopSending();
    void release();

    static QAudioFormat meetingFormat();
    // The input the capture uses: the first device whose name contains "eMeet", else the
    // default input (a null device when there is none).
    static QAudioDeviceInfo chooseDevice(const QList<QAudioDeviceInfo> &devices, const QAudioDeviceInfo &fallback);
    qint64 framesSent() const { return m_framesSent.load(); }

signals:
    void captureFailed(QString reason);
    void captureStarted(QAudioFormat format);

protected:
    void run() override;

private:
    void sendFrame(const uint8_t *aac, int length);

    std::atomic<bool> m_stop{false};
    std::atomic<int> m_source{0};
    std::atomic<qint64> m_framesSent{0};
    QMutex m_linkLock; // guards m_link and the check-and-start of startSending
    udp_link_ptr m_link;
};
