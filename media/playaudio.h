#pragma once

#include "audiosink.h"
#include "queuethread.h"

#include <atomic>
#include <memory>

// Plays a device's audio (PCM, or IMA ADPCM blocks) on the default output. The output
// is made on the worker thread with the format of the first item after enabling.
class PlayAudio : public QueueThread
{
    Q_OBJECT
public:
    static constexpr int kQueueBound = 4096;
    static constexpr int kAdpcmBlock = 160;

    PlayAudio();
    ~PlayAudio() override;

    void enable();
    void disable();
    bool isEnabled() const { return m_enabled.load(); }
    // False when dropped (disabled, or more than 4096 items waiting).
    bool pushAudio(int codec, int sampleRate, int bits, int channels, const uint8_t *payload, int length);

protected:
    void process(void *item) override;

private:
    bool openOutput(int sampleRate, int bits, int channels);
    void closeOutput();
    void writeWhenRoom(const char *data, int length);

    std::atomic<bool> m_enabled{false}; // starts off, like a player's sound
    std::unique_ptr<AudioSink> m_sink;   // worker thread only
    QIODevice *m_device = nullptr;       // worker thread only
};
