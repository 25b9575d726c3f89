#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

struct AVCodecContext;
struct AVFrame;
struct AVPacket;
struct SwrContext;

// AAC of the meeting link: 1024 stereo samples per frame, one frame per datagram, each
// frame in an ADTS header (what the fdk-aac encoder writes without a global header).
namespace adts {
constexpr int kHeaderBytes = 7;
// Writes the 7-byte header of an AAC-LC frame with `payloadBytes` raw bytes after it;
// false when the rate has no ADTS index or the frame is too long.
bool writeHeader(uint8_t out[kHeaderBytes], int sampleRate, int channels, int payloadBytes);
// Total length (header included) of the ADTS frame at `data`, or -1 when none starts there.
int frameLength(const uint8_t *data, size_t length);
} // namespace adts

class AacEncoder
{
public:
    // None when no AAC encoder can be opened with these settings.
    static std::unique_ptr<AacEncoder> create(int sampleRate, int bits);
    ~AacEncoder();

    // Bytes of interleaved 16-bit stereo PCM per frame (4096 for 1024 samples).
    int frameBytes() const { return m_frameBytes; }
    // Encodes frameBytes() bytes of pcm; the ADTS frame's length in out, or 0 (no frame
    // yet, too little input, no room, encoder error).
    int encode(const uint8_t *pcm, int length, uint8_t *out, int capacity);
    // The name of the FFmpeg encoder in use ("libfdk_aac" or "aac").
    const char *codecName() const;

private:
    AacEncoder() = default;
    AVCodecContext *m_context = nullptr;
    AVFrame *m_frame = nullptr;
    AVPacket *m_packet = nullptr;
    SwrContext *m_swr = nullptr; // interleaved 16-bit to the encoder's format, when they differ
    int m_frameBytes = -1;
    int m_sampleRate = 0;
    bool m_addAdts = false; // the native encoder writes raw frames
    int64_t m_pts = 0;
};

// frameBytes of an encoder that may be missing: -1 without one.
int aacFrameBytes(const AacEncoder *encoder);
// encode of an encoder that may be missing: 0 without one or without input/output.
int aacEncode(AacEncoder *encoder, const uint8_t *pcm, int length, uint8_t *out, int capacity);

class AacDecoder
{
public:
    static constexpr int kSampleRate = 32000;
    static constexpr int kChannels = 2;
    static std::unique_ptr<AacDecoder> create();
    ~AacDecoder();

    // Decodes the ADTS frames in `in` to interleaved 16-bit stereo at 32000 Hz. Bytes
    // written; what was made before a broken frame; 0 when the output does not fit;
    // -1 without input or output.
    int decode(const uint8_t *in, int length, uint8_t *out, int capacity);

private:
    AacDecoder() = default;
    int appendFrame(uint8_t *out, int capacity, int written);

    AVCodecContext *m_context = nullptr;
    AVFrame *m_frame = nullptr;
    AVPacket *m_packet = nullptr;
    SwrContext *m_swr = nullptr;
    int m_swrFormat = -1;
    int m_swrRate = 0;
    int m_swrChannels = 0;
};
