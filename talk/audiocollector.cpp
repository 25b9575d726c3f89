/*
 * Cuts captured audio into fixed-size blocks and sends each as a talk message. AudioCollector is
 * the QIODevice the input writes into; it converts to the talk format and hands whole blocks to
 * SendAudio::sendBlock, which sends them on the current connection. SendAudio's run builds a
 * CaptureRun from the collector and its own signals, while start, stop and release only set the
 * connection and start or quit the thread.
 */
#include "audiocollector.h"

#include "audiocapture.h"

#include "netsdk.h"
#include "talkaudio.h"
#include "workerend.h"

#include <QAudioDeviceInfo>
#include <QDebug>
#include <QEventLoop>

AudioCollector::AudioCollector(BlockSink sink)
    : m_sink(std::move(sink)), m_converter(talkaudio::kSampleRate, talkaudio::kChannels)
{
    // Opened write-only so the audio input can write into it; the converter assumes talkFormat
    // until the capture reports the real format.
    open(QIODevice::WriteOnly | QIODevice::Truncate);
    m_converter.setInput(SendAudio::talkFormat());
}

bool AudioCollector::setInputFormat(const QAudioFormat &format)
{
    m_pending.clear();
    return m_converter.setInput(format);
}

void AudioCollector::clearPending()
{
    m_pending.clear();
    m_converter.reset();
}

// Converted bytes join m_pending and every whole block is passed on in order. With blocks of 640
// bytes, 1500 pending bytes give two blocks and leave 220. The full length is always returned, so
// the input never sees a short write.
qint64 AudioCollector::writeData(const char *data, qint64 length)
{
    m_converter.convert(data, int(length), m_pending);
    int offset = 0;
    while (m_pending.size() - offset >= talkaudio::kBlockBytes) {
        if (m_sink)
            m_sink(m_pending.constData() + offset);
        offset += talkaudio::kBlockBytes;
    }
    // A single removal after the loop shifts the remainder once instead of once per block.
    if (offset > 0)
        m_pending.remove(0, offset);
    return length;
}

SendAudio::SendAudio() : m_requested(talkFormat()), m_collector([this](const char *block) { sendBlock(block); }) {}

SendAudio::~SendAudio()
{
    qDebug() << "SendAudio::~SendAudio()";
}

QAudioFormat SendAudio::talkFormat()
{
    QAudioFormat format;
    format.setSampleRate(talkaudio::kSampleRate);
    format.setChannelCount(talkaudio::kChannels);
    format.setSampleSize(talkaudio::kBits);
    format.setCodec("audio/pcm");
    format.setByteOrder(QAudioFormat::LittleEndian);
    format.setSampleType(QAudioFormat::SignedInt);
    return format;
}

void SendAudio::setRequestedFormat(const QAudioFormat &format)
{
    QMutexLocker locker(&m_startLock);
    m_requested = format;
}

// The connection is stored even when the thread already runs, so a running sender moves to the new
// connection; the lock makes the isRunning check and start one step against a concurrent caller.
void SendAudio::startSending(int connection)
{
    QMutexLocker locker(&m_startLock);
    // A sender started before its connection logged in (mode chosen before start) sends
    // on the connection it is given now.
    m_connection = connection;
    if (isRunning()) {
        qDebug() << "speek thread is running.";
        return;
    }
    start(QThread::InheritPriority);
}

void SendAudio::stopSending()
{
    // Clearing the connection first makes sendBlock drop any block still cut before the loop ends.
    m_connection = -1;
    quit();
    qDebug() << "SendAudio::Stop()";
}

void SendAudio::release()
{
    m_connection = -1;
    // Stopping, waiting and deleting are handed to endWorkerOffThread; m_stop makes a run that has
    // not begun yet return at once, and this object must not be used after release.
    endWorkerOffThread([this] {
        m_stop = true;
        quit();
        wait();
        delete this;
    });
}

void SendAudio::sendBlock(const char *block)
{
    // Read once so the check and the send use the same connection; a failed send loses the block
    // and is not counted.
    const int connection = m_connection.load();
    if (connection == -1)
        return;
    unsigned char message[talkaudio::kMessageBytes];
    talkaudio::writeMessage(block, message);
    // -4 (not connected yet) and -10 (gone) lose the block, as a live call does.
    if (netsdk_sock_send(connection, 0, talkaudio::kTalkAudioMessage, 0, message, sizeof message) == 0)
        ++m_blocksSent;
}

void SendAudio::run()
{
    if (m_stop)
        return;
    QAudioFormat format;
    {
        // Copied under the lock because setRequestedFormat may run on another thread.
        QMutexLocker locker(&m_startLock);
        format = m_requested;
    }
    CaptureRun run;
    run.who = "SendAudio";
    run.acceptFormat = [this](const QAudioFormat &f) { return m_collector.setInputFormat(f); };
    run.clearSink = [this] { m_collector.clearPending(); };
    run.failed = [this](const QString &reason) { emit captureFailed(reason); };
    run.started = [this](const QAudioFormat &f) { emit captureStarted(f); };
    run.exec = [this] { return exec(); };
    run.quit = [this] { quit(); };
    runCapture(QAudioDeviceInfo::defaultInputDevice(), format, &m_collector, kInputBufferUs, run);
}
