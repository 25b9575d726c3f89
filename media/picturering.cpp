#include "picturering.h"

#include <QtGlobal>
#include <atomic>
#ifdef __GLIBC__
#include <malloc.h>
#endif

QByteArray *PictureRing::take(int bytes)
{
    // A window ends at the take after its last one: trimming never drops a held buffer.
    if (m_taken >= kTrimWindow)
        trim();
    ++m_taken;
    QByteArray *free = nullptr;
    int held = 0;
    for (QByteArray &buffer : m_buffers) {
        if (!buffer.isDetached())
            ++held;
        else if (!free)
            free = &buffer;
    }
    m_peakNeeded = qMax(m_peakNeeded, held + 1);
    if (free) {
        // Pairs with the release of the last other reference: whatever the GUI thread
        // read from this buffer happened before the worker writes it again.
        std::atomic_thread_fence(std::memory_order_acquire);
        return free;
    }
    const int limit = qBound(kMinBuffers, int(kMaxBytes / qMax(1, bytes)), kMaxBuffers);
    if (m_buffers.size() < limit) {
        m_buffers.append(QByteArray());
        return &m_buffers.last();
    }
    return nullptr;
}

qint64 PictureRing::bytes() const
{
    qint64 total = 0;
    for (const QByteArray &buffer : m_buffers)
        total += buffer.capacity();
    return total;
}

void PictureRing::trim()
{
    const int keep = qMax(kKeptBuffers, m_peakNeeded);
    int excess = m_buffers.size() - keep;
    qint64 released = 0;
    for (int i = m_buffers.size() - 1; i >= 0 && excess > 0; --i) {
        if (m_buffers[i].isDetached()) {
            released += m_buffers[i].capacity();
            m_buffers.remove(i);
            --excess;
            ++m_trimmed;
        }
    }
    m_taken = 0;
    m_peakNeeded = 0;
#ifdef __GLIBC__
    // Picture-sized blocks freed by a thread's arena stay in the process until the arena
    // is trimmed; give them back so that a burst does not raise the footprint for good.
    if (released > 0)
        malloc_trim(0);
#else
    Q_UNUSED(released)
#endif
}
