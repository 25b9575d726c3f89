#pragma once

#include <QObject>
#include <atomic>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

// Meeting audio output: one queue of decoded frames per remote source; the audio
// callback plays the oldest frame of every source at once, mixed with clipping.
// Output: 32000 Hz, stereo, 16-bit, 1024 sample frames per callback.
class PlayAudioEx : public QObject
{
    Q_OBJECT
public:
    static constexpr int kSampleRate = 32000;
    static constexpr int kChannels = 2;
    static constexpr int kCallbackFrames = 1024;
    static constexpr int kQueueBound = 4096; // buffers per source
    static constexpr int kSourceBound = 64;  // remote sources

    explicit PlayAudioEx(QObject *parent = nullptr);
    ~PlayAudioEx() override;

    // Opens the output; false when it cannot (audio is still queued up to the bounds).
    bool start();
    void stop();
    bool isRunning() const { return m_running.load(); }
    // Queues a copy of `length` bytes for `source`; false when dropped.
    bool put(int source, const uint8_t *data, int length);

    // Mixes one buffer of every source into `stream` (what the audio callback does).
    void mix(uint8_t *stream, int length);
    int queued(int source) const;
    int sources() const;
    qint64 droppedBuffers() const { return m_dropped.load(); }
    // Buffers accepted for a source since the player was made.
    qint64 accepted(int source) const;

private:
    using Buffer = std::vector<uint8_t>;
    std::atomic<bool> m_running{false};
    std::atomic<qint64> m_dropped{0};
    uint32_t m_device = 0; // SDL audio device, 0 when closed (owner's thread)
    mutable std::mutex m_lock; // guards m_queues between the receive and the audio thread
    std::map<int, std::deque<Buffer>> m_queues;
    std::map<int, qint64> m_accepted;
};
