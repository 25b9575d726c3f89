/*
 * Plays audio items queued from any thread on the QueueThread worker. pushAudio copies each
 * payload into a block behind its header. process opens the output lazily, using the format of the
 * first item it sees, and then writes PCM (codec 2) directly or decodes one IMA ADPCM block (codec
 * 0) before writing. Items with other codecs open the output but write nothing. disable queues a
 * marker so the worker runs process and closes the output even when no more audio arrives.
 */
#include "playaudio.h"

#include "imaadpcm.h"

#include <cstdlib>
#include <cstring>

namespace {

// Header followed by the payload in the same malloc'd block; payload[1] only marks where the bytes
// start.
struct AudioItem
{
    int codec;
    int sampleRate;
    int bits;
    int channels;
    int length;
    uint8_t payload[1];
};

// Used as the codec of the disable marker, so it can never be mistaken for audio.
constexpr int kMarker = -1;
// With kMaxWaitSteps, one write waits at most 500 × 10 ms, about five seconds, for room.
constexpr int kWaitStepMs = 10;
// A sink that never frees room must not hold the worker forever.
constexpr int kMaxWaitSteps = 500;

} // namespace

PlayAudio::PlayAudio()
{
    startWorker();
}

PlayAudio::~PlayAudio()
{
    closeOutput();
}

void PlayAudio::enable()
{
    m_enabled = true;
}

void PlayAudio::disable()
{
    m_enabled = false;
    // calloc leaves every other field zero; only the codec matters for a marker.
    auto *marker = static_cast<AudioItem *>(std::calloc(1, sizeof(AudioItem)));
    if (!marker)
        return;
    marker->codec = kMarker;
    push(marker);
}

bool PlayAudio::pushAudio(int codec, int sampleRate, int bits, int channels, const uint8_t *payload, int length)
{
    // Items are accepted while at most 4096 are pending, so the queue can reach 4097.
    if (!m_enabled || length < 0 || pendingCount() > kQueueBound)
        return false;
    // The extra byte keeps the block non-empty behind the header even for a zero-length payload.
    auto *item = static_cast<AudioItem *>(std::malloc(offsetof(AudioItem, payload) + size_t(length) + 1));
    if (!item)
        return false;
    *item = AudioItem{codec, sampleRate, bits, channels, length, {0}};
    if (length > 0)
        std::memcpy(item->payload, payload, size_t(length));
    push(item);
    return true;
}

void PlayAudio::closeOutput()
{
    if (!m_sink)
        return;
    m_sink.reset();
    m_device = nullptr;
}

bool PlayAudio::openOutput(int sampleRate, int bits, int channels)
{
    QAudioFormat format;
    format.setSampleRate(sampleRate);
    format.setChannelCount(channels);
    format.setSampleSize(bits);
    format.setCodec("audio/pcm");
    format.setByteOrder(QAudioFormat::LittleEndian);
    format.setSampleType(QAudioFormat::SignedInt);
    m_sink = AudioSink::create();
    m_device = m_sink->start(format);
    if (!m_device) {
        m_sink.reset();
        return false;
    }
    return true;
}

void PlayAudio::writeWhenRoom(const char *data, int length)
{
    // Waits until at least one whole period is free, then writes. After the wait limit, or once
    // stopping, it writes anyway.
    for (int waited = 0; waited < kMaxWaitSteps && !stopping(); ++waited) {
        const int period = m_sink->periodSize();
        if (period > 0 && m_sink->bytesFree() / period != 0)
            break;
        QThread::msleep(kWaitStepMs);
    }
    m_device->write(data, length);
}

void PlayAudio::process(void *raw)
{
    auto *item = static_cast<AudioItem *>(raw);
    // Once disabled, any item, the marker included, closes the output. After enable, the next item
    // reopens it with its own format.
    if (!m_enabled) {
        closeOutput();
        return;
    }
    if (item->codec == kMarker)
        return;
    // If opening fails, this item is dropped and the next item tries again.
    if (!m_sink && !openOutput(item->sampleRate, item->bits, item->channels))
        return;
    if (item->codec == 2) {
        writeWhenRoom(reinterpret_cast<const char *>(item->payload), item->length);
    } else if (item->codec == 0) {
        // One block: at most 160 bytes, never read past a shorter payload.
        uint8_t pcm[kAdpcmBlock * 4];
        // A fresh decoder state for every block: blocks are decoded independently.
        imaadpcm::State state;
        // pcm holds four output bytes for each of the at most 160 input bytes.
        const size_t used = size_t(qMin(item->length, kAdpcmBlock));
        const size_t bytes = imaadpcm::decode(item->payload, used, pcm, state);
        writeWhenRoom(reinterpret_cast<const char *>(pcm), int(bytes));
    }
}
