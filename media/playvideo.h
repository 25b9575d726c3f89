#pragma once

#include "cdecodeh264.h"
#include "mediaframes.h"
#include "picturering.h"
#include "picturescaler.h"
#include "queuethread.h"

#include <QByteArray>
#include <QImage>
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

    // How far the worker goes to keep up with its stream (see nextDecodeLevel).
    enum DecodeLevel { FullRate = 0, SkipNonReference = 1, KeyFramesOnly = 2, NotDecoding = 3 };
    // A frame waiting longer than this shows the worker is behind its stream (twice that
    // for the priority worker and for leaving SkipNonReference for KeyFramesOnly).
    static constexpr int64_t kBehindMs = 400;
    // A worker whose frames wait less than this has caught up...
    static constexpr int64_t kCaughtUpMs = 100;
    // ...and goes one level back towards full rate after this long caught up (key frames
    // only ends at a key frame).
    static constexpr int64_t kCalmMs = 1000;
    // A worker that handed over fewer than two pictures in this long is short of
    // pictures: its frames are decoded before key frames of other workers and only left
    // out when they waited this long.
    static constexpr int64_t kShortWindowMs = 2000;

    // What the worker knows of its load from one frame to the next.
    struct LoadState
    {
        int level = FullRate;
        int64_t calmSince = -1; // when frames started waiting less than kCaughtUpMs; -1 not caught up
        bool resume = false;    // hidden until now: full rate again at the next key frame
    };
    // The level a frame that waited `lag` ms is handled at. Hidden: NotDecoding. Frames
    // waiting over kBehindMs (the priority worker: twice that) lower the level: to
    // SkipNonReference when the stream has frames nothing refers to, else to
    // KeyFramesOnly; over twice kBehindMs SkipNonReference becomes KeyFramesOnly. After
    // kCalmMs caught up, SkipNonReference goes back to full rate, and KeyFramesOnly, at
    // a key frame, one level up. Shown again after hiding, the next key frame is decoded
    // at full rate.
    static int nextDecodeLevel(LoadState &state, int64_t now, int64_t lag, bool keyFrame, bool priority, bool hidden,
                               bool nonReferenceFrames);

    // Nothing is decoded while hidden (recordings still get every frame); shown again,
    // decoding restarts at the next key frame.
    void setHidden(bool hidden) { m_hidden = hidden; }
    bool hidden() const { return m_hidden.load(); }
    // The worker of the selected or maximised window: it decodes first whenever workers
    // wait for the cores, and lowers its level last.
    void setPriority(bool priority) { m_priority = priority; }
    bool priority() const { return m_priority.load(); }
    int decodeLevel() const { return m_level.load(); }
    // Test hook: every decode takes this much longer, as on a slower machine.
    void setExtraDecodeMs(int ms) { m_extraDecodeMs = ms; }

    // Counters of the current stream (they restart with beginStream); any thread.
    struct Counters
    {
        qint64 received = 0;      // frames pushed, dropped ones included
        qint64 receivedBytes = 0; // their payload
        qint64 dropped = 0;       // dropped at the queue (admitFrame)
        qint64 skipped = 0;       // taken from the queue but not decoded (levels, hidden)
        qint64 decodeCalls = 0;   // access units given to the decoder
        qint64 handedOver = 0;    // pictures handed to the GUI thread
        int latencyMs = -1;       // median of the recent arrival-to-hand-over times; -1 none yet
        int width = 0;            // of the last picture, else of the frame headers
        int height = 0;
        int codec = -1;           // 0 H.264, 1 H.265, -1 nothing seen
        int pictureBuffers = 0;   // buffers the picture ring holds (see PictureRing)
        qint64 converted = 0;     // pictures converted and scaled for a view (drawRgb)
    };
    Counters counters() const;

    using PayloadOwner = VideoPayloadOwner;
    // False when the frame was dropped (see admitFrame). The owner is released either way.
    bool pushFrame(const mediaframes::VideoHeader &header, const uint8_t *payload, int length,
                   PayloadOwner owner = {});
    // The end of the stream (its code) behind what is queued: streamEnded comes from the
    // worker after the pictures of every frame pushed before it.
    void pushEnd(int code);
    // A mark behind what is queued: markReached comes from the worker after the pictures of
    // every frame pushed before it.
    void pushMark();
    void setPacing(bool pacing) { m_pacing = pacing; }

    // Pictures are handed over as drawRgb, converted and scaled on the worker to this size
    // (a view that draws without OpenGL: the GUI thread then only copies); 0 × 0 hands
    // them over as full-size I420 with drawYUV (a video surface or an OpenGL view converts
    // them). Any thread; the next picture follows it.
    void setOutputSize(int width, int height);
    QSize outputSize() const;
    // The last picture handed over, whole and at its own size, for snapshots; a null image
    // before the first one. Any thread.
    QImage snapshot() const;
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
    // `lastTimestamp` (>= 0) is the last frame time a download writes: the worker itself stops
    // at the chosen end, however late the GUI thread gets to end the recording.
    void beginRecording(int mode, const QString &path, std::shared_ptr<VideoRecordSink> sink,
                        qint64 lastTimestamp = -1);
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
    // A picture of sourceWidth × sourceHeight converted to width × height RGB32
    // (QImage::Format_RGB32, PictureScaler::rgbStride(width) bytes a line); see setOutputSize.
    void drawRgb(qint64 ntime, int sourceWidth, int sourceHeight, int width, int height, QByteArray rgb, int stream);
    // Emitted on the worker for pushEnd, with the number of the stream it ended.
    void streamEnded(int code, int stream);
    // Emitted on the worker for pushMark, with the number of the stream it was pushed in.
    void markReached(int stream);
    void recordDownloadProcess(qint64 ntime);
    // The worker's decode level changed (emitted on the worker thread).
    void decodeLevelChanged(int level);

protected:
    void process(void *item) override;
    void freeItem(void *item) override;

private:
    // Worker: forgets the decoder, the key-frame gate and the pacing baseline.
    void resetStreamState();
    // Worker: decodes one access unit with a share of the cores: 0 when a picture came
    // out, -1 when none did, 1 when it was not decoded because it had waited too long.
    int decodeShared(const uint8_t *payload, int length, bool keyFrame, int64_t arrival);
    void noteLatency(int64_t ms);
    // Worker: hands the decoder's picture over in the form the output size asks for;
    // false when it was not (the GUI thread is behind, or it could not be converted).
    bool handOver(int64_t timestamp, int stream);
    // Worker: keeps a reference to the decoder's picture for snapshot().
    void keepForSnapshot();

    std::atomic<int> m_stream{0};
    // The pushing side (the thread that delivers the stream's frames): frames are being
    // dropped up to a key frame.
    bool m_dropping = false;
    std::atomic<bool> m_resetDropping{false}; // set by beginStream, taken by the pushing side
    std::atomic<bool> m_hidden{false};
    std::atomic<bool> m_priority{false};
    std::atomic<int> m_level{FullRate};
    std::atomic<int> m_extraDecodeMs{0};
    // Counters (see Counters): the pushing side, the worker and readers on any thread.
    std::atomic<qint64> m_received{0};
    std::atomic<qint64> m_receivedBytes{0};
    std::atomic<qint64> m_dropped{0};
    std::atomic<qint64> m_skipped{0};
    std::atomic<qint64> m_decodeCalls{0};
    std::atomic<qint64> m_handedOver{0};
    std::atomic<int> m_latencyMs{-1};
    std::atomic<int> m_headerWidth{0};
    std::atomic<int> m_headerHeight{0};
    std::atomic<int> m_headerCodec{-1};
    std::atomic<int> m_pictureWidth{0};
    std::atomic<int> m_pictureHeight{0};
    std::atomic<int> m_pictureBuffers{0};
    std::atomic<qint64> m_converted{0};
    // Width in the high half, height in the low half; 0 hands over I420 (see setOutputSize).
    std::atomic<quint64> m_outputSize{0};
    mutable QMutex m_snapshotLock; // guards m_snapshotPicture between the worker and snapshot()
    AVFrame *m_snapshotPicture = nullptr;

    // Worker only.
    CDecodeH264 m_decoder;
    bool m_decoderReady = false;
    int m_workerStream = 0;
    bool m_gateOpen = false; // a key frame of the stream was seen
    int64_t m_frameInterval = kDefaultFrameIntervalMs;
    LoadState m_load;
    int64_t m_nonReferenceSeen = -1; // when the stream last had a frame nothing refers to
    bool m_flushDecoder = false;     // hidden until now: the decoder forgets what it held
    int64_t m_handOvers[2] = {INT64_MIN / 2, INT64_MIN / 2}; // when the last two pictures came out
    int64_t m_latencies[15] = {};
    int m_latencyCount = 0;
    PictureRing m_pictures; // pictures on their way to the GUI thread
    PictureScaler m_scaler; // I420 to the view's size in RGB32
    int64_t m_lastTimestamp = 0;
    int64_t m_lastWall = 0;
    int64_t m_lastReportedSecond = -1;
    std::atomic<bool> m_pacing{false};
    std::atomic<int> m_recordMode{-1};
    QMutex m_recordLock; // guards m_recordSink and m_recordPath against the worker's writes
    std::shared_ptr<VideoRecordSink> m_recordSink;
    QString m_recordPath;
    qint64 m_recordLast = -1; // under m_recordLock: frames after it are not written
};
