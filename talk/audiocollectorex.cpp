/*
 * Meeting capture. AudioCollectorEx converts input to 32000 Hz stereo 16-bit, cuts 4096-byte
 * blocks, runs speexdsp noise suppression over each and AAC-encodes it. The result goes to
 * SendAudioEx::sendFrame, which sends it over the UDP link. SendAudioEx picks the input device and
 * builds a collector on the capture thread inside run, then hands both to runCapture.
 * startSending, stopSending and release only set or drop the link and start or quit the thread.
 */
#include "audiocollectorex.h"

#include "audiocapture.h"
#include "workerend.h"

#include <QDebug>
#include <cstring>
#include <speex/speex_preprocess.h>

// The speexdsp state takes frames of kPreprocessFrame values, which is exactly one block: 4096
// bytes / 2 bytes per value = 2048.
AudioCollectorEx::AudioCollectorEx(FrameSink sink)
    : m_sink(std::move(sink)), m_converter(kSampleRate, kChannels),
      m_preprocess(speex_preprocess_state_init(kPreprocessFrame, kSampleRate)),
      m_encoder(AacEncoder::create(kSampleRate, 16))
{
    open(QIODevice::WriteOnly | QIODevice::Truncate);
    m_converter.setInput(SendAudioEx::meetingFormat());
    if (!m_encoder)
        qWarning() << "AudioCollectorEx: no AAC encoder, blocks go out empty";
    // Denoising is on with up to -50 dB of suppression; gain control and dereverb are off, so the
    // AGC level and dereverb values take effect only if those are switched on.
    spx_int32_t denoise = 1, suppress = -50, agc = 0, dereverb = 0;
    float agcLevel = 8000, decay = 0, level = 0;
    speex_preprocess_ctl(m_preprocess, SPEEX_PREPROCESS_SET_DENOISE, &denoise);
    speex_preprocess_ctl(m_preprocess, SPEEX_PREPROCESS_SET_NOISE_SUPPRESS, &suppress);
    speex_preprocess_ctl(m_preprocess, SPEEX_PREPROCESS_SET_AGC, &agc);
    speex_preprocess_ctl(m_preprocess, SPEEX_PREPROCESS_SET_AGC_LEVEL, &agcLevel);
    speex_preprocess_ctl(m_preprocess, SPEEX_PREPROCESS_SET_DEREVERB, &dereverb);
    speex_preprocess_ctl(m_preprocess, SPEEX_PREPROCESS_SET_DEREVERB_DECAY, &decay);
    speex_preprocess_ctl(m_preprocess, SPEEX_PREPROCESS_SET_DEREVERB_LEVEL, &level);
}

AudioCollectorEx::~AudioCollectorEx()
{
    speex_preprocess_state_destroy(m_preprocess);
}

bool AudioCollectorEx::setInputFormat(const QAudioFormat &format)
{
    m_pending.clear();
    return m_converter.setInput(format);
}

void AudioCollectorEx::clearPending()
{
    m_pending.clear();
    m_converter.reset();
}

void AudioCollectorEx::denoise(int16_t *block)
{
    speex_preprocess_run(m_preprocess, block);
}

qint64 AudioCollectorEx::writeData(const char *data, qint64 length)
{
    m_converter.convert(data, int(length), m_pending);
    int offset = 0;
    while (m_pending.size() - offset >= kBlockBytes) {
        // speexdsp changes samples in place, so each block is copied out of the const pending
        // bytes first.
        int16_t work[kPreprocessFrame];
        std::memcpy(work, m_pending.constData() + offset, kBlockBytes);
        denoise(work);
        // out is zeroed and sized like the input block; the sink is called for every block with
        // whatever length aacEncode returns.
        uint8_t out[kBlockBytes] = {};
        const int encoded =
            aacEncode(m_encoder.get(), reinterpret_cast<const uint8_t *>(work), kBlockBytes, out, kBlockBytes);
        if (m_sink)
            m_sink(out, encoded);
        offset += kBlockBytes;
    }
    if (offset > 0)
        m_pending.remove(0, offset);
    return length;
}

SendAudioEx::SendAudioEx() = default;

SendAudioEx::~SendAudioEx()
{
    qDebug() << "SendAudioEx::~SendAudioEx()";
}

QAudioFormat SendAudioEx::meetingFormat()
{
    QAudioFormat format;
    format.setSampleRate(AudioCollectorEx::kSampleRate);
    format.setChannelCount(AudioCollectorEx::kChannels);
    format.setSampleSize(16);
    format.setCodec("audio/pcm");
    format.setByteOrder(QAudioFormat::LittleEndian);
    format.setSampleType(QAudioFormat::SignedInt);
    return format;
}

// Matches by substring of the device name and the first hit in list order wins; a null fallback
// reaches runCapture, which reports it as no device.
QAudioDeviceInfo SendAudioEx::chooseDevice(const QList<QAudioDeviceInfo> &devices, const QAudioDeviceInfo &fallback)
{
    for (const QAudioDeviceInfo &device : devices) {
        qDebug() << device.deviceName();
        if (device.deviceName().contains(QLatin1String("eMeet")))
            return device;
    }
    return fallback;
}

// Source and link are taken only when the thread is not running, so a call on a running sender
// changes neither.
void SendAudioEx::startSending(int source, const udp_link_ptr &link)
{
    QMutexLocker locker(&m_linkLock);
    if (isRunning()) {
        qDebug() << "speek thread is running.";
        return;
    }
    m_source = source;
    m_link = link;
    start(QThread::InheritPriority);
}

void SendAudioEx::stopSending()
{
    {
        QMutexLocker locker(&m_linkLock);
        // With the link dropped under the lock, later sendFrame calls return without sending; quit
        // then ends the loop.
        m_link.reset();
    }
    quit();
    qDebug() << "SendAudioEx::Stop()";
}

void SendAudioEx::release()
{
    {
        QMutexLocker locker(&m_linkLock);
        m_link.reset();
    }
    endWorkerOffThread([this] {
        m_stop = true;
        quit();
        wait();
        delete this;
    });
}

void SendAudioEx::sendFrame(const uint8_t *aac, int length)
{
    // The link is copied under the lock and used outside it, so the lock is not held during the
    // send.
    udp_link_ptr link;
    {
        QMutexLocker locker(&m_linkLock);
        link = m_link;
    }
    if (!link)
        return;
    udp_link_send(link, 200, 10, m_source.load(), aac, length);
    ++m_framesSent;
}

void SendAudioEx::run()
{
    if (m_stop)
        return;
    // The collector is built here on the capture thread and lives until runCapture returns, which
    // lets the run's lambdas hold a reference to it.
    AudioCollectorEx collector([this](const uint8_t *aac, int length) { sendFrame(aac, length); });
    CaptureRun run;
    run.who = "SendAudioEx";
    run.acceptFormat = [&collector](const QAudioFormat &f) { return collector.setInputFormat(f); };
    run.clearSink = [&collector] { collector.clearPending(); };
    run.failed = [this](const QString &reason) { emit captureFailed(reason); };
    run.started = [this](const QAudioFormat &f) { emit captureStarted(f); };
    run.exec = [this] { return exec(); };
    run.quit = [this] { quit(); };
    runCapture(chooseDevice(QAudioDeviceInfo::availableDevices(QAudio::AudioInput), QAudioDeviceInfo::defaultInputDevice()),
               meetingFormat(), &collector, kInputBufferUs, run);
}
