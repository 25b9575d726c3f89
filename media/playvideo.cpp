#include "playvideo.h"

#include <QDateTime>
#include <QDebug>
#include <cstdlib>
#include <cstring>

namespace {

// One queued access unit. Its payload is the owner's bytes, or a copy right behind the
// item in the same block.
struct VideoItem
{
    int stream;
    int codec;
    int width;
    int height;
    int keyFrame;
    int64_t timestamp;
    int length;
    const uint8_t *payload;
    PlayVideo::PayloadOwner owner;
    uint8_t copy[1];
};

} // namespace

PlayVideo::PlayVideo()
{
    startWorker();
}

PlayVideo::~PlayVideo()
{
    // Queued items go here, while freeItem is still this class's.
    clear();
    endRecording();
    qDebug() << "PlayVideo::~PlayVideo()";
}

bool PlayVideo::pushFrame(const mediaframes::VideoHeader &header, const uint8_t *payload, int length,
                          PayloadOwner owner)
{
    const auto refuse = [&owner] {
        if (owner.release)
            owner.release(owner.owner);
        return false;
    };
    if (length < 0 || (length > 0 && !payload))
        return refuse();
    if (m_resetDropping.exchange(false))
        m_dropping = false;
    if (!admitFrame(m_dropping, pendingCount(), header.keyFrame))
        return refuse();
    const bool copied = !owner.release;
    auto *item = static_cast<VideoItem *>(
        std::malloc(offsetof(VideoItem, copy) + (copied ? size_t(length) + 1 : size_t(1))));
    if (!item)
        return refuse();
    item->stream = m_stream.load();
    item->codec = header.codec != 0 ? 1 : 0;
    item->width = header.width;
    item->height = header.height;
    item->keyFrame = header.keyFrame ? 1 : 0;
    item->timestamp = header.timestamp;
    item->length = length;
    item->owner = owner;
    if (copied) {
        if (length > 0)
            std::memcpy(item->copy, payload, size_t(length));
        item->payload = item->copy;
    } else {
        item->payload = payload;
    }
    push(item);
    return true;
}

void PlayVideo::freeItem(void *raw)
{
    auto *item = static_cast<VideoItem *>(raw);
    if (item->owner.release)
        item->owner.release(item->owner.owner);
    std::free(item);
}

void PlayVideo::beginRecording(int mode, const QString &path, std::shared_ptr<VideoRecordSink> sink)
{
    QMutexLocker locker(&m_recordLock);
    m_recordSink = std::move(sink);
    m_recordPath = path;
    m_recordMode = mode;
}

void PlayVideo::endRecording()
{
    std::shared_ptr<VideoRecordSink> finished;
    {
        QMutexLocker locker(&m_recordLock);
        m_recordMode = -1;
        finished = std::move(m_recordSink);
        m_recordPath.clear();
    }
    // The sink closes its file when the last reference goes, outside the lock.
}

int PlayVideo::beginStream()
{
    const int number = m_stream.fetch_add(1) + 1;
    m_resetDropping = true;
    clear();
    return number;
}

bool PlayVideo::admitFrame(bool &dropping, int pending, bool keyFrame)
{
    if (keyFrame) {
        dropping = false;
        return true;
    }
    if (dropping || pending > kQueueBound) {
        dropping = true;
        return false;
    }
    return true;
}

int64_t PlayVideo::pacingDelay(int64_t lastTimestamp, int64_t lastWall, int64_t timestamp, int64_t now, bool pacing,
                               int64_t frameInterval)
{
    const int64_t dw = now - lastWall;
    const int64_t dt = mediaframes::timestampDistance(timestamp, lastTimestamp);
    if (!pacing || dt <= dw)
        return 0;
    return qMin(dt - dw, kMaxPacingIntervals * qBound(int64_t(1), frameInterval, kMaxFrameIntervalMs));
}

int64_t PlayVideo::nextFrameInterval(int64_t interval, int64_t distance)
{
    return (distance > 0 && distance <= kMaxFrameIntervalMs) ? distance : interval;
}

void PlayVideo::resetStreamState()
{
    m_decoder.close();
    m_decoderReady = false;
    m_gateOpen = false;
    m_frameInterval = kDefaultFrameIntervalMs;
    m_lastReportedSecond = -1;
}

QByteArray *PlayVideo::freePictureBuffer(int bytes)
{
    for (QByteArray &buffer : m_ring) {
        if (buffer.isDetached()) {
            // Pairs with the release of the last other reference: whatever the GUI thread
            // read from this buffer happened before the worker writes it again.
            std::atomic_thread_fence(std::memory_order_acquire);
            return &buffer;
        }
    }
    const int limit = qBound(kMinRing, int(kRingBytes / qMax(1, bytes)), kMaxRing);
    if (m_ring.size() < limit) {
        m_ring.append(QByteArray());
        return &m_ring.last();
    }
    return nullptr;
}

void PlayVideo::process(void *raw)
{
    auto *item = static_cast<VideoItem *>(raw);
    const int64_t now = QDateTime::currentMSecsSinceEpoch();
    // A new stream, or another codec inside one, starts over from its next key frame.
    if (item->stream != m_workerStream || (m_decoderReady && item->codec != m_decoder.codec())) {
        resetStreamState();
        m_workerStream = item->stream;
    }
    if (!m_gateOpen) {
        // A stream is shown from its first key frame on.
        if (!item->keyFrame)
            return;
        m_gateOpen = true;
        m_lastWall = now;
        m_lastTimestamp = item->timestamp;
    }
    if (!m_decoderReady) {
        if (m_decoder.init(item->codec) != 0)
            return;
        m_decoderReady = true;
    }
    const int64_t delay = pacingDelay(m_lastTimestamp, m_lastWall, item->timestamp, now, m_pacing, m_frameInterval);
    m_frameInterval = nextFrameInterval(m_frameInterval, mediaframes::timestampDistance(item->timestamp, m_lastTimestamp));
    m_lastWall = now;
    m_lastTimestamp = item->timestamp;
    if (delay > 0) {
        qDebug() << "******************msleep:" << delay;
        QThread::msleep(static_cast<unsigned long>(delay));
    }

    if (m_recordMode.load() != -1 && item->length > 0) {
        QMutexLocker locker(&m_recordLock);
        if (m_recordSink)
            m_recordSink->write(item->width, item->height, item->timestamp, item->keyFrame != 0, item->payload,
                                item->length);
        if (m_recordMode.load() == 1) {
            const int64_t second = item->timestamp / 1000;
            if (second != m_lastReportedSecond) {
                m_lastReportedSecond = second;
                emit recordDownloadProcess(item->timestamp);
            }
            return;
        }
    }

    if (m_decoder.decode(item->payload, item->length) != 0)
        return;
    const int w = m_decoder.width(), h = m_decoder.height();
    const int bytes = int(CDecodeH264::pictureBytes(w, h));
    if (bytes <= 0)
        return;
    // Every buffer of the ring still waiting for the GUI thread means it is behind: this
    // picture is decoded (later ones refer to it) but not handed over, so a slow GUI
    // thread shows the newest pictures instead of piling up old ones.
    QByteArray *picture = freePictureBuffer(bytes);
    if (!picture)
        return;
    picture->resize(bytes);
    if (m_decoder.copyPicture(reinterpret_cast<uint8_t *>(picture->data())) != 0)
        return;
    emit drawYUV(item->timestamp, w, h, *picture, item->stream);
}
