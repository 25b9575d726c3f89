#pragma once

#include "cdecodeh264.h"
#include "mediaframes.h"
#include "queuethread.h"

#include <QByteArray>
#include <QMutex>
#include <QVector>
#include <atomic>
#include <memory>

// Where a running recording takes the access units (local recording, record download).
class VideoRecordSink
{
public:
    virtual ~VideoRecordSink() = default;
    virtual void write(int width, int height, int64_t timestamp, bool keyFrame, const uint8_t *payload, int length) = 0;
};

// Who keeps a pushed access unit alive: with an owner the payload is not copied, and
// release(owner) runs once, on any thread, when the worker is done with it or the frame is
// dropped. Without one (release null) the payload is copied.
struct VideoPayloadOwner
{
    void (*release)(void *owner) = nullptr;
    void *owner = nullptr;
};

// The video worker of a player: takes access units from the network callback, paces
// them when asked to, hands them to a recording, decodes them and hands each picture
// to the GUI thread. A handed-over picture is never written again: pictures go into a
// small ring of implicitly shared buffers, and the worker only reuses a buffer nobody
// else holds any more (the GUI thread shows them without copying).
class PlayVideo : public QueueThread
{
    Q_OBJECT
public:
    static constexpr int kQueueBound = 1024;

    PlayVideo();
    ~PlayVideo() override;

    // Pacing never waits longer than this many frame intervals, whatever the timestamps say.
    static constexpr int kMaxPacingIntervals = 2;
    // Frame interval assumed until two frames show one, and the longest one believed.
    static constexpr int64_t kDefaultFrameIntervalMs = 40;
    static constexpr int64_t kMaxFrameIntervalMs = 1000;

    using PayloadOwner = VideoPayloadOwner;
    // False when the frame was dropped (see admitFrame). The owner is released either way.
    bool pushFrame(const mediaframes::VideoHeader &header, const uint8_t *payload, int length,
                   PayloadOwner owner = {});
    void setPacing(bool pacing) { m_pacing = pacing; }
    bool pacing() const { return m_pacing.load(); }

    // Starts a new stream (a new source): what is queued is dropped, and the worker
    // re-initialises the decoder, waits for a key frame and restarts pacing. Pictures carry
    // the number of the stream they belong to. Returns the new number.
    int beginStream();
    int streamNumber() const { return m_stream.load(); }

    // Whether a frame enters a queue holding `pending` items. Over the bound, non-key
    // frames are dropped, and so is every later one up to the next key frame (they refer
    // to what was dropped): `dropping` carries that from frame to frame.
    static bool admitFrame(bool &dropping, int pending, bool keyFrame);

    // -1 none, 0 local recording, 1 record download. The sink is used on the worker.
    void beginRecording(int mode, const QString &path, std::shared_ptr<VideoRecordSink> sink);
    void endRecording();
    int recordMode() const { return m_recordMode.load(); }

    // How long to sleep before showing an item: its timestamp distance to the previous
    // item minus the wall-clock time that passed, when pacing and positive, and at most
    // kMaxPacingIntervals frame intervals (a jump in the timestamps is not waited out).
    static int64_t pacingDelay(int64_t lastTimestamp, int64_t lastWall, int64_t timestamp, int64_t now, bool pacing,
                               int64_t frameInterval);
    // The frame interval after a frame `distance` ms after the previous one: that distance
    // when it is a plausible interval, else the interval as it was.
    static int64_t nextFrameInterval(int64_t interval, int64_t distance);

signals:
    // `stream` is the number of the stream the picture belongs to (see beginStream).
    void drawYUV(qint64 ntime, int width, int height, QByteArray yuv, int stream);
    void recordDownloadProcess(qint64 ntime);

protected:
    void process(void *item) override;
    void freeItem(void *item) override;

private:
    // Worker: forgets the decoder, the key-frame gate and the pacing baseline.
    void resetStreamState();

    std::atomic<int> m_stream{0};
    // The pushing side (the thread that delivers the stream's frames): frames are being
    // dropped up to a key frame.
    bool m_dropping = false;
    std::atomic<bool> m_resetDropping{false}; // set by beginStream, taken by the pushing side

    // Worker only.
    CDecodeH264 m_decoder;
    bool m_decoderReady = false;
    int m_workerStream = 0;
    bool m_gateOpen = false; // a key frame of the stream was seen
    int64_t m_frameInterval = kDefaultFrameIntervalMs;
    // Pictures waiting for the GUI thread: at most about 24 MB, between 4 and 32 of them.
    static constexpr qint64 kRingBytes = 24 * 1024 * 1024;
    static constexpr int kMinRing = 4;
    static constexpr int kMaxRing = 32;
    QByteArray *freePictureBuffer(int bytes);
    QVector<QByteArray> m_ring;
    int64_t m_lastTimestamp = 0;
    int64_t m_lastWall = 0;
    int64_t m_lastReportedSecond = -1;
    std::atomic<bool> m_pacing{false};
    std::atomic<int> m_recordMode{-1};
    QMutex m_recordLock; // guards m_recordSink and m_recordPath against the worker's writes
    std::shared_ptr<VideoRecordSink> m_recordSink;
    QString m_recordPath;
};
