/*
 * Collects audio in memory in place of a sound device: start records the requested format in a
 * Shared block and returns a writer that appends every write there, so the test holding that block
 * sees what any sink made by a factory received. open counts sinks started and not yet destroyed,
 * opened counts every start, and full makes bytesFree report no room.
 */
#pragma once

#include "audiosink.h"

#include <QBuffer>
#include <QMutex>
#include <QWaitCondition>
#include <atomic>

// An audio output without a sound card: collects what the worker writes. A test can
// hold it "full" to keep the worker waiting for room.
class MemoryAudioSink : public AudioSink
{
public:
    struct Shared
    {
        // Only written and formats need the lock; the counters and full are atomics read without
        // it.
        QMutex lock; // guards written and formats
        QByteArray written;
        QList<QAudioFormat> formats;
        std::atomic<int> open{0};
        std::atomic<int> opened{0};
        std::atomic<bool> full{false};
    };

    explicit MemoryAudioSink(std::shared_ptr<Shared> shared) : m_shared(std::move(shared))
    {
        m_device.setBuffer(&m_sink);
    }
    ~MemoryAudioSink() override
    {
        // Only a started sink was counted in open, so only one lowers it.
        if (m_started)
            --m_shared->open;
    }
    QIODevice *start(const QAudioFormat &format) override
    {
        {
            QMutexLocker locker(&m_shared->lock);
            m_shared->formats << format;
        }
        m_format = format;
        m_device.open(QIODevice::WriteOnly);
        m_started = true;
        ++m_shared->open;
        ++m_shared->opened;
        return &m_writer;
    }
    // Setting full makes the writer side report no room, holding a writer that waits for bytesFree
    // to grow.
    int bytesFree() const override { return m_shared->full ? 0 : 4096; }
    int periodSize() const override { return 1024; }
    QAudioFormat format() const override { return m_format; }

private:
    // Appends every write to the shared buffer.
    class Writer : public QIODevice
    {
    public:
        explicit Writer(MemoryAudioSink *owner) : m_owner(owner) { open(QIODevice::WriteOnly); }
        qint64 readData(char *, qint64) override { return -1; }
        qint64 writeData(const char *data, qint64 len) override
        {
            QMutexLocker locker(&m_owner->m_shared->lock);
            // Called through QIODevice::write on m_writer, which start returned to the audio
            // worker.
            m_owner->m_shared->written.append(data, int(len));
            return len;
        }

    private:
        MemoryAudioSink *m_owner;
    };

    std::shared_ptr<Shared> m_shared;
    QByteArray m_sink;
    QBuffer m_device;
    Writer m_writer{this};
    QAudioFormat m_format;
    bool m_started = false;
};
