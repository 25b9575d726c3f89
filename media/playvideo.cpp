#include "playvideo.h"

#include <QDateTime>
#include <algorithm>
#include <climits>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <mutex>

extern "C" {
#include <libavutil/frame.h>
}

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
    int64_t arrival; // steadyMs() when it was pushed
    int length;  // -1: no frame but the stream's end (see pushEnd) or a mark (see pushMark)
    int endCode; // of the end
    bool mark;
    const uint8_t *payload;
    PlayVideo::PayloadOwner owner;
    uint8_t copy[1];
};

int64_t steadyMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// The cores shared by the workers of every player: at most one decode per core at a
// time, so many streams do not thrash each other's caches. Waiters are served by rank
// (0 first), each rank in the order they asked, so none starves.
class DecodeSlots
{
public:
    static constexpr int kRanks = 3;

    static DecodeSlots &instance()
    {
        static DecodeSlots shared;
        return shared;
    }

    void acquire(int rank)
    {
        std::unique_lock<std::mutex> locker(m_lock);
        bool waitersBefore = false;
        for (int r = 0; r <= rank; ++r)
            waitersBefore = waitersBefore || !m_waiters[r].empty();
        if (m_free > 0 && !waitersBefore) {
            --m_free;
            return;
        }
        Waiter waiter;
        m_waiters[rank].push_back(&waiter);
        waiter.wake.wait(locker, [&] { return waiter.granted; });
    }

    void release()
    {
        std::lock_guard<std::mutex> locker(m_lock);
        for (std::deque<Waiter *> &queue : m_waiters) {
            if (queue.empty())
                continue;
            // The slot passes straight to the next waiter; it leaves only after this unlocks.
            Waiter *next = queue.front();
            queue.pop_front();
            next->granted = true;
            next->wake.notify_one();
            return;
        }
        ++m_free;
    }

private:
    struct Waiter
    {
        std::condition_variable wake;
        bool granted = false;
    };
    DecodeSlots() : m_free(std::max(1, QThread::idealThreadCount())) {}
    std::mutex m_lock; // guards m_free and m_waiters
    int m_free;
    std::deque<Waiter *> m_waiters[kRanks];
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
    av_frame_free(&m_snapshotPicture);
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
    m_received.fetch_add(1, std::memory_order_relaxed);
    m_receivedBytes.fetch_add(length, std::memory_order_relaxed);
    m_headerWidth.store(header.width, std::memory_order_relaxed);
    m_headerHeight.store(header.height, std::memory_order_relaxed);
    m_headerCodec.store(header.codec != 0 ? 1 : 0, std::memory_order_relaxed);
    if (!admitFrame(m_dropping, pendingCount(), header.keyFrame)) {
        m_dropped.fetch_add(1, std::memory_order_relaxed);
        return refuse();
    }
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
    item->arrival = steadyMs();
    item->length = length;
    item->mark = false;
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

void PlayVideo::pushEnd(int code)
{
    auto *item = static_cast<VideoItem *>(std::calloc(1, sizeof(VideoItem)));
    if (!item)
        return;
    item->stream = m_stream.load();
    item->endCode = code;
    item->length = -1;
    push(item);
}

void PlayVideo::pushMark()
{
    auto *item = static_cast<VideoItem *>(std::calloc(1, sizeof(VideoItem)));
    if (!item)
        return;
    item->stream = m_stream.load();
    item->length = -1;
    item->mark = true;
    push(item);
}

void PlayVideo::freeItem(void *raw)
{
    auto *item = static_cast<VideoItem *>(raw);
    if (item->owner.release)
        item->owner.release(item->owner.owner);
    std::free(item);
}

void PlayVideo::beginRecording(int mode, const QString &path, std::shared_ptr<VideoRecordSink> sink,
                               qint64 lastTimestamp)
{
    QMutexLocker locker(&m_recordLock);
    m_recordSink = std::move(sink);
    m_recordPath = path;
    m_recordLast = lastTimestamp;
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
        m_recordLast = -1;
    }
    // The sink closes its file when the last reference goes, outside the lock.
}

int PlayVideo::beginStream()
{
    const int number = m_stream.fetch_add(1) + 1;
    m_resetDropping = true;
    clear();
    for (auto *counter :
         {&m_received, &m_receivedBytes, &m_dropped, &m_skipped, &m_decodeCalls, &m_handedOver, &m_converted})
        counter->store(0);
    m_latencyMs = -1;
    m_headerWidth = 0;
    m_headerHeight = 0;
    m_headerCodec = -1;
    m_pictureWidth = 0;
    m_pictureHeight = 0;
    return number;
}

PlayVideo::Counters PlayVideo::counters() const
{
    Counters c;
    c.received = m_received.load(std::memory_order_relaxed);
    c.receivedBytes = m_receivedBytes.load(std::memory_order_relaxed);
    c.dropped = m_dropped.load(std::memory_order_relaxed);
    c.skipped = m_skipped.load(std::memory_order_relaxed);
    c.decodeCalls = m_decodeCalls.load(std::memory_order_relaxed);
    c.handedOver = m_handedOver.load(std::memory_order_relaxed);
    c.latencyMs = m_latencyMs.load(std::memory_order_relaxed);
    c.width = m_pictureWidth.load(std::memory_order_relaxed);
    c.height = m_pictureHeight.load(std::memory_order_relaxed);
    if (c.width <= 0 || c.height <= 0) {
        c.width = m_headerWidth.load(std::memory_order_relaxed);
        c.height = m_headerHeight.load(std::memory_order_relaxed);
    }
    c.codec = m_headerCodec.load(std::memory_order_relaxed);
    c.pictureBuffers = m_pictureBuffers.load(std::memory_order_relaxed);
    c.converted = m_converted.load(std::memory_order_relaxed);
    return c;
}

int PlayVideo::nextDecodeLevel(LoadState &state, int64_t now, int64_t lag, bool keyFrame, bool priority, bool hidden,
                               bool nonReferenceFrames)
{
    if (hidden) {
        state = LoadState{NotDecoding, -1, true};
        return state.level;
    }
    if (state.level == NotDecoding)
        state.level = KeyFramesOnly;
    if (lag >= kCaughtUpMs)
        state.calmSince = -1;
    else if (state.calmSince < 0)
        state.calmSince = now;
    const int64_t behind = priority ? 2 * kBehindMs : kBehindMs;
    const bool calm = state.calmSince >= 0 && now - state.calmSince >= kCalmMs;
    switch (state.level) {
    case FullRate:
        if (lag > behind)
            state.level = nonReferenceFrames ? SkipNonReference : KeyFramesOnly;
        break;
    case SkipNonReference:
        if (lag > 2 * behind)
            state.level = KeyFramesOnly;
        else if (calm)
            state.level = FullRate;
        break;
    default:
        if (!keyFrame)
            break;
        if (state.resume)
            state.level = FullRate;
        else if (calm)
            state.level = nonReferenceFrames ? SkipNonReference : FullRate;
        else
            break;
        state.resume = false;
        state.calmSince = now; // the new level gets its own calm time before the next step
        break;
    }
    return state.level;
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
    m_nonReferenceSeen = -1;
    m_latencyCount = 0;
    m_handOvers[0] = m_handOvers[1] = INT64_MIN / 2;
}

int PlayVideo::decodeShared(const uint8_t *payload, int length, bool keyFrame, int64_t arrival)
{
    // The priority worker first. Then frames that continue a picture sequence (cheap,
    // and each one a picture) and those of a worker short of pictures (fewer than two in
    // the last kShortWindowMs: so every window keeps at least about one picture a
    // second). Key frames starting a sequence again come last: one costs about four
    // other frames, and is worth decoding only when the frames after it can be too.
    const bool priority = m_priority.load();
    const bool shortOfPictures = !priority && m_handOvers[1] < arrival - kShortWindowMs;
    DecodeSlots &cores = DecodeSlots::instance();
    cores.acquire(priority ? 0 : (!keyFrame || shortOfPictures) ? 1 : 2);
    const int64_t late = steadyMs() - arrival;
    if (!priority && late > (shortOfPictures ? kShortWindowMs : 2 * kBehindMs)) {
        // Stale by the time the cores were free: decoding it would only delay the rest.
        cores.release();
        return 1;
    }
    m_decodeCalls.fetch_add(1, std::memory_order_relaxed);
    const int extra = m_extraDecodeMs.load();
    if (extra > 0)
        QThread::msleep(static_cast<unsigned long>(extra));
    const int result = m_decoder.decode(payload, length);
    cores.release();
    return result == 0 ? 0 : -1;
}

void PlayVideo::noteLatency(int64_t ms)
{
    constexpr int kCount = int(sizeof(m_latencies) / sizeof(m_latencies[0]));
    m_latencies[m_latencyCount % kCount] = ms;
    ++m_latencyCount;
    const int n = std::min(m_latencyCount, kCount);
    int64_t recent[kCount];
    std::copy(m_latencies, m_latencies + n, recent);
    std::nth_element(recent, recent + n / 2, recent + n);
    m_latencyMs.store(int(std::min<int64_t>(recent[n / 2], INT32_MAX)), std::memory_order_relaxed);
}

void PlayVideo::process(void *raw)
{
    auto *item = static_cast<VideoItem *>(raw);
    if (item->length < 0) {
        if (item->mark)
            emit markReached(item->stream);
        else
            emit streamEnded(item->endCode, item->stream);
        return;
    }
    const int64_t now = QDateTime::currentMSecsSinceEpoch();
    const int64_t steadyNow = steadyMs();
    // A new stream, or another codec inside one, starts over from its next key frame.
    if (item->stream != m_workerStream || (m_decoderReady && item->codec != m_decoder.codec())) {
        resetStreamState();
        m_workerStream = item->stream;
    }
    // How far behind the stream the worker is decides what it decodes.
    const bool nonReference = CDecodeH264::isNonReference(item->codec, item->payload, item->length);
    if (nonReference)
        m_nonReferenceSeen = steadyNow;
    // Frames nothing refers to were seen within the last two key-frame intervals or so.
    const bool hasNonReference = m_nonReferenceSeen >= 0 && steadyNow - m_nonReferenceSeen < 5000;
    const int before = m_load.level;
    const int level = m_pacing.load() && !m_hidden.load()
        ? FullRate // paced playback waits on purpose: its queue says nothing about the load
        : nextDecodeLevel(m_load, steadyNow, steadyNow - item->arrival, item->keyFrame != 0, m_priority.load(),
                          m_hidden.load(), hasNonReference);
    m_load.level = level;
    if (level != before) {
        if (before == NotDecoding)
            m_flushDecoder = true;
        m_decoder.setSkipLevel(level == NotDecoding ? KeyFramesOnly : level);
        m_level = level;
        emit decodeLevelChanged(level);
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
    if (delay > 0)
        QThread::msleep(static_cast<unsigned long>(delay));

    if (m_recordMode.load() != -1 && item->length > 0) {
        QMutexLocker locker(&m_recordLock);
        if (m_recordSink && (m_recordLast < 0 || item->timestamp <= m_recordLast))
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

    if (level == NotDecoding || (level == KeyFramesOnly && !item->keyFrame)
        || (level == SkipNonReference && nonReference)) {
        m_skipped.fetch_add(1, std::memory_order_relaxed);
        return;
    }
    if (m_flushDecoder) {
        m_decoder.flush();
        m_flushDecoder = false;
    }
    const int decoded = decodeShared(item->payload, item->length, item->keyFrame != 0, item->arrival);
    if (decoded == 1) {
        m_skipped.fetch_add(1, std::memory_order_relaxed);
        // The rest refers to what was left out (unless nothing refers to it).
        if (!nonReference && level != KeyFramesOnly) {
            m_load.level = KeyFramesOnly;
            m_load.calmSince = -1;
            m_decoder.setSkipLevel(KeyFramesOnly);
            m_level = KeyFramesOnly;
            emit decodeLevelChanged(KeyFramesOnly);
        }
        return;
    }
    if (decoded != 0)
        return;
    m_handOvers[1] = m_handOvers[0];
    m_handOvers[0] = steadyMs();
    if (!handOver(item->timestamp, item->stream))
        return;
    noteLatency(steadyMs() - item->arrival);
    m_handedOver.fetch_add(1, std::memory_order_relaxed);
}

bool PlayVideo::handOver(int64_t timestamp, int stream)
{
    const int w = m_decoder.width(), h = m_decoder.height();
    if (CDecodeH264::pictureBytes(w, h) == 0)
        return false;
    m_pictureWidth.store(w, std::memory_order_relaxed);
    m_pictureHeight.store(h, std::memory_order_relaxed);
    keepForSnapshot();
    const quint64 output = m_outputSize.load(std::memory_order_relaxed);
    const int outWidth = int(output >> 32), outHeight = int(output & 0xffffffffu);
    const bool rgb = outWidth > 0 && outHeight > 0;
    const qint64 bytes = rgb ? PictureScaler::rgbBytes(outWidth, outHeight) : qint64(CDecodeH264::pictureBytes(w, h));
    if (bytes <= 0 || bytes > INT_MAX)
        return false;
    // Every buffer of the ring still waiting for the GUI thread means it is behind: this
    // picture is decoded (later ones refer to it) but not handed over, so a slow GUI
    // thread shows the newest pictures instead of piling up old ones.
    QByteArray *picture = m_pictures.take(int(bytes));
    m_pictureBuffers.store(m_pictures.size(), std::memory_order_relaxed);
    if (!picture)
        return false;
    picture->resize(int(bytes));
    auto *data = reinterpret_cast<uint8_t *>(picture->data());
    if (rgb) {
        if (!m_scaler.scale(m_decoder.picture(), data, PictureScaler::rgbStride(outWidth), outWidth, outHeight))
            return false;
        m_converted.fetch_add(1, std::memory_order_relaxed);
        emit drawRgb(timestamp, w, h, outWidth, outHeight, *picture, stream);
        return true;
    }
    if (m_decoder.copyPicture(data) != 0)
        return false;
    emit drawYUV(timestamp, w, h, *picture, stream);
    return true;
}

void PlayVideo::keepForSnapshot()
{
    const AVFrame *decoded = m_decoder.picture();
    if (!decoded)
        return;
    QMutexLocker locker(&m_snapshotLock);
    if (!m_snapshotPicture)
        m_snapshotPicture = av_frame_alloc();
    if (!m_snapshotPicture)
        return;
    // A reference, not a copy: the decoder takes a fresh buffer for its next picture.
    av_frame_unref(m_snapshotPicture);
    if (av_frame_ref(m_snapshotPicture, decoded) < 0)
        av_frame_unref(m_snapshotPicture);
}

QImage PlayVideo::snapshot() const
{
    AVFrame *picture = nullptr;
    {
        QMutexLocker locker(&m_snapshotLock);
        if (m_snapshotPicture && m_snapshotPicture->data[0])
            picture = av_frame_clone(m_snapshotPicture);
    }
    // Converted outside the lock: the worker never waits for a snapshot.
    const QImage image = PictureScaler::fullImage(picture);
    av_frame_free(&picture);
    return image;
}

void PlayVideo::setOutputSize(int width, int height)
{
    const bool valid = width > 0 && height > 0;
    m_outputSize.store(valid ? (quint64(quint32(width)) << 32) | quint32(height) : 0, std::memory_order_relaxed);
}

QSize PlayVideo::outputSize() const
{
    const quint64 output = m_outputSize.load(std::memory_order_relaxed);
    return QSize(int(output >> 32), int(output & 0xffffffffu));
}
