/*
 * Provides the default AudioSink, built on Qt's QAudioOutput and the default output device, and a
 * global factory that create() consults. When a factory is set it builds every new sink; otherwise
 * create() makes a SystemAudioSink. The mutex lets setFactory and create be called from different
 * threads.
 */
#include "audiosink.h"

#include <QAudioDeviceInfo>
#include <QAudioOutput>
#include <QDebug>
#include <QMutex>

namespace {

class SystemAudioSink final : public AudioSink
{
public:
    ~SystemAudioSink() override
    {
        if (m_output)
            m_output->stop();
    }
    QIODevice *start(const QAudioFormat &wanted) override
    {
        QAudioFormat format = wanted;
        const QAudioDeviceInfo device = QAudioDeviceInfo::defaultOutputDevice();
        if (!device.isFormatSupported(format)) {
            qDebug() << "default format not supported try to use nearest";
            format = device.nearestFormat(format);
        }
        qDebug() << "sample size:" << format.sampleSize() << "sample rate:" << format.sampleRate()
                 << "codec :" << format.codec() << "channel:" << format.channelCount();
        // Replacing m_output destroys any output left from an earlier start.
        m_output = std::make_unique<QAudioOutput>(device, format);
        QIODevice *io = m_output->start();
        // Dropping a failed output makes bytesFree and periodSize report 0 and format an empty
        // QAudioFormat.
        if (!io)
            m_output.reset();
        return io;
    }
    int bytesFree() const override { return m_output ? m_output->bytesFree() : 0; }
    int periodSize() const override { return m_output ? m_output->periodSize() : 0; }
    QAudioFormat format() const override { return m_output ? m_output->format() : QAudioFormat(); }

private:
    std::unique_ptr<QAudioOutput> m_output;
};

QMutex g_factoryLock; // guards g_factory
AudioSink::Factory g_factory;

} // namespace

void AudioSink::setFactory(Factory factory)
{
    QMutexLocker locker(&g_factoryLock);
    g_factory = std::move(factory);
}

std::unique_ptr<AudioSink> AudioSink::create()
{
    QMutexLocker locker(&g_factoryLock);
    // The factory runs with the lock held, so it must not call setFactory or create itself.
    if (g_factory)
        return g_factory();
    return std::make_unique<SystemAudioSink>();
}
