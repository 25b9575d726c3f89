/*
 * Wraps FFmpeg's AAC encoder and decoder around interleaved 16-bit stereo PCM and ADTS-framed AAC.
 * AacEncoder::create prefers libfdk_aac and falls back to the native aac encoder. The native
 * encoder takes planar float and writes raw frames, so a resampler converts the input and
 * writeHeader adds each frame's ADTS header. Each encode call feeds one frame of PCM and collects
 * at most one packet. AacDecoder::decode splits its input with frameLength and feeds each frame to
 * the decoder. It converts every decoded frame through a resampler that appendFrame rebuilds
 * whenever the frame's format, rate or channel count changes.
 */
#include "aaccodec.h"

#include <QDebug>
#include <cstring>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
}

namespace adts {

namespace {
// The ADTS sampling-frequency index is the position in this table, e.g. 32000 gives index 5.
const int kRates[] = {96000, 88200, 64000, 48000, 44100, 32000, 24000, 22050, 16000, 12000, 11025, 8000, 7350};
}

bool writeHeader(uint8_t out[kHeaderBytes], int sampleRate, int channels, int payloadBytes)
{
    int index = -1;
    for (int i = 0; i < int(sizeof kRates / sizeof kRates[0]); ++i)
        if (kRates[i] == sampleRate)
            index = i;
    // The 13-bit length field counts the header too, so the payload is at most 0x1fff - 7 = 8184
    // bytes.
    const int length = payloadBytes + kHeaderBytes;
    if (index < 0 || channels < 1 || channels > 7 || payloadBytes < 0 || length > 0x1fff)
        return false;
    const int profile = 1; // AAC LC (object type 2, minus one)
    out[0] = 0xff;
    out[1] = 0xf1; // MPEG-4, layer 0, no CRC
    // Profile goes in the top two bits, the rate index in bits 5 to 2, and the channel count's
    // third bit in bit 0; 32000 Hz stereo gives (1<<6)|(5<<2) = 0x54.
    out[2] = uint8_t((profile << 6) | (index << 2) | ((channels >> 2) & 1));
    // Example: a 300-byte payload gives length 307, so bytes 3 to 5 are 0x80 (stereo, length bits
    // 12 to 11 zero), 0x26 (307>>3 = 38) and 0x7f ((307&7)<<5 = 0x60, plus 0x1f).
    out[3] = uint8_t(((channels & 3) << 6) | ((length >> 11) & 3));
    out[4] = uint8_t((length >> 3) & 0xff);
    out[5] = uint8_t(((length & 7) << 5) | 0x1f);
    out[6] = 0xfc; // buffer fullness 0x7ff (variable), one raw block
    return true;
}

int frameLength(const uint8_t *data, size_t length)
{
    // Mask 0xf6 ignores only the protection-absent bit, so both 0xf0 and 0xf1 pass. An MPEG-2 ID
    // (0xf8, 0xf9) or a nonzero layer fails.
    if (length < size_t(kHeaderBytes) || data[0] != 0xff || (data[1] & 0xf6) != 0xf0)
        return -1;
    const int frame = ((data[3] & 3) << 11) | (data[4] << 3) | (data[5] >> 5);
    // With protection absent the header is 7 bytes, otherwise 9 with the CRC. A length shorter
    // than its own header is rejected.
    const int header = (data[1] & 1) ? 7 : 9;
    if (frame < header)
        return -1;
    return frame;
}

} // namespace adts

std::unique_ptr<AacEncoder> AacEncoder::create(int sampleRate, int bits)
{
    // Whether fdk was found decides both the encoder's sample format and whether ADTS headers are
    // added here.
    const AVCodec *codec = avcodec_find_encoder_by_name("libfdk_aac");
    const bool fdk = codec != nullptr;
    if (!codec)
        codec = avcodec_find_encoder_by_name("aac");
    if (!codec)
        return nullptr;
    std::unique_ptr<AacEncoder> enc(new AacEncoder);
    enc->m_context = avcodec_alloc_context3(codec);
    // Each early return drops the partly built encoder, whose destructor frees whatever was
    // allocated so far.
    if (!enc->m_context)
        return nullptr;
    AVCodecContext *c = enc->m_context;
    c->codec_type = AVMEDIA_TYPE_AUDIO;
    av_channel_layout_default(&c->ch_layout, 2);
    c->sample_rate = sampleRate;
    // Only 16 selects S16; any other value selects S32.
    const AVSampleFormat input = bits == 16 ? AV_SAMPLE_FMT_S16 : AV_SAMPLE_FMT_S32;
    c->sample_fmt = fdk ? input : AV_SAMPLE_FMT_FLTP; // the native encoder takes planar float only
    if (avcodec_open2(c, codec, nullptr) < 0)
        return nullptr;
    enc->m_addAdts = !fdk;
    enc->m_sampleRate = sampleRate;
    const int samples = c->frame_size > 0 ? c->frame_size : 1024;
    // The frame size is computed for interleaved 16-bit stereo whatever the encoder format: 1024
    // samples × 2 channels × 2 bytes = 4096.
    enc->m_frameBytes = av_samples_get_buffer_size(nullptr, 2, samples, AV_SAMPLE_FMT_S16, 1);
    enc->m_frame = av_frame_alloc();
    enc->m_packet = av_packet_alloc();
    if (!enc->m_frame || !enc->m_packet)
        return nullptr;
    enc->m_frame->nb_samples = samples;
    enc->m_frame->format = c->sample_fmt;
    av_channel_layout_copy(&enc->m_frame->ch_layout, &c->ch_layout);
    enc->m_frame->sample_rate = sampleRate;
    if (av_frame_get_buffer(enc->m_frame, 1) < 0)
        return nullptr;
    // The resampler converts only the sample format: rate and layout are the same on both sides.
    if (c->sample_fmt != AV_SAMPLE_FMT_S16) {
        if (swr_alloc_set_opts2(&enc->m_swr, &c->ch_layout, c->sample_fmt, sampleRate, &c->ch_layout,
                                AV_SAMPLE_FMT_S16, sampleRate, 0, nullptr) < 0
            || swr_init(enc->m_swr) < 0)
            return nullptr;
    }
    return enc;
}

AacEncoder::~AacEncoder()
{
    swr_free(&m_swr);
    av_packet_free(&m_packet);
    av_frame_free(&m_frame);
    avcodec_free_context(&m_context);
}

const char *AacEncoder::codecName() const
{
    return m_context && m_context->codec ? m_context->codec->name : "";
}

int AacEncoder::encode(const uint8_t *pcm, int length, uint8_t *out, int capacity)
{
    // Input shorter than one frame is refused; bytes beyond frameBytes() are ignored.
    if (!pcm || !out || length < m_frameBytes || m_frameBytes <= 0)
        return 0;
    // The encoder may still reference the previous buffer, in which case this gives the frame a
    // fresh one.
    if (av_frame_make_writable(m_frame) < 0)
        return 0;
    const int samples = m_frame->nb_samples;
    if (m_swr) {
        const uint8_t *in[1] = {pcm};
        // A short conversion counts as failure, so no partly filled frame is sent.
        if (swr_convert(m_swr, m_frame->extended_data, samples, in, samples) != samples)
            return 0;
    } else {
        std::memcpy(m_frame->data[0], pcm, size_t(m_frameBytes));
    }
    // pts counts samples and advances by one frame per call.
    m_frame->pts = m_pts;
    m_pts += samples;
    if (avcodec_send_frame(m_context, m_frame) < 0)
        return 0;
    // Only one packet is taken per call, so the encoder's start-up delay shows as early calls
    // returning 0.
    if (avcodec_receive_packet(m_context, m_packet) < 0)
        return 0; // the encoder's delay: no frame yet
    int written = 0;
    const int extra = m_addAdts ? adts::kHeaderBytes : 0;
    // A packet that does not fit is dropped but still unreferenced, and the call returns 0.
    if (m_packet->size + extra <= capacity) {
        if (!m_addAdts || adts::writeHeader(out, m_sampleRate, 2, m_packet->size)) {
            std::memcpy(out + extra, m_packet->data, size_t(m_packet->size));
            written = m_packet->size + extra;
        }
    }
    av_packet_unref(m_packet);
    return written;
}

int aacFrameBytes(const AacEncoder *encoder)
{
    return encoder ? encoder->frameBytes() : -1;
}

int aacEncode(AacEncoder *encoder, const uint8_t *pcm, int length, uint8_t *out, int capacity)
{
    return encoder ? encoder->encode(pcm, length, out, capacity) : 0;
}

std::unique_ptr<AacDecoder> AacDecoder::create()
{
    const AVCodec *codec = avcodec_find_decoder_by_name("libfdk_aac");
    if (!codec)
        codec = avcodec_find_decoder_by_name("aac");
    if (!codec)
        return nullptr;
    std::unique_ptr<AacDecoder> dec(new AacDecoder);
    dec->m_context = avcodec_alloc_context3(codec);
    if (!dec->m_context)
        return nullptr;
    dec->m_context->sample_rate = kSampleRate;
    av_channel_layout_default(&dec->m_context->ch_layout, kChannels);
    dec->m_context->request_sample_fmt = AV_SAMPLE_FMT_S16;
    if (avcodec_open2(dec->m_context, codec, nullptr) < 0)
        return nullptr;
    dec->m_frame = av_frame_alloc();
    dec->m_packet = av_packet_alloc();
    if (!dec->m_frame || !dec->m_packet)
        return nullptr;
    return dec;
}

AacDecoder::~AacDecoder()
{
    swr_free(&m_swr);
    av_packet_free(&m_packet);
    av_frame_free(&m_frame);
    avcodec_free_context(&m_context);
}

int AacDecoder::appendFrame(uint8_t *out, int capacity, int written)
{
    AVFrame *f = m_frame;
    const int channels = f->ch_layout.nb_channels;
    if (channels < 1 || f->sample_rate < 1 || f->nb_samples < 1)
        return written;
    // Rebuilding on any change lets one decoder follow streams whose rate or channel count changes
    // mid-way.
    if (!m_swr || m_swrFormat != f->format || m_swrRate != f->sample_rate || m_swrChannels != channels) {
        swr_free(&m_swr);
        AVChannelLayout outLayout;
        av_channel_layout_default(&outLayout, kChannels);
        AVChannelLayout inLayout{};
        av_channel_layout_copy(&inLayout, &f->ch_layout);
        const int made = swr_alloc_set_opts2(&m_swr, &outLayout, AV_SAMPLE_FMT_S16, kSampleRate, &inLayout,
                                             AVSampleFormat(f->format), f->sample_rate, 0, nullptr);
        av_channel_layout_uninit(&inLayout);
        if (made < 0 || swr_init(m_swr) < 0) {
            swr_free(&m_swr);
            return -1;
        }
        m_swrFormat = f->format;
        m_swrRate = f->sample_rate;
        m_swrChannels = channels;
    }
    const int frameOut = kChannels * 2;
    // This is an upper bound that includes samples buffered inside the resampler. The room check
    // below therefore uses it, and the actual count may be smaller.
    const int wanted = swr_get_out_samples(m_swr, f->nb_samples);
    // Running out of room is reported as -2 so decode can tell it apart from a conversion error.
    if (written + wanted * frameOut > capacity)
        return -2;
    uint8_t *dst[1] = {out + written};
    const int made = swr_convert(m_swr, dst, wanted, const_cast<const uint8_t **>(f->extended_data), f->nb_samples);
    if (made < 0)
        return -1;
    return written + made * frameOut;
}

int AacDecoder::decode(const uint8_t *in, int length, uint8_t *out, int capacity)
{
    if (!in || !out || length < 0)
        return -1;
    int written = 0;
    int offset = 0;
    while (offset < length) {
        const int frame = adts::frameLength(in + offset, size_t(length - offset));
        if (frame < 0 || frame > length - offset)
            return written; // not an ADTS frame, or cut short
        // The packet borrows the caller's bytes without a reference-counted buffer, so the decoder
        // copies them. The fields are cleared straight after sending so the packet never keeps
        // pointing into the input.
        m_packet->data = const_cast<uint8_t *>(in + offset);
        m_packet->size = frame;
        const int sent = avcodec_send_packet(m_context, m_packet);
        m_packet->data = nullptr;
        m_packet->size = 0;
        if (sent < 0)
            return written;
        offset += frame;
        while (avcodec_receive_frame(m_context, m_frame) == 0) {
            const int next = appendFrame(out, capacity, written);
            av_frame_unref(m_frame);
            // The remaining decoded frames are drained and discarded, and the whole call reports 0
            // even if earlier frames were written.
            if (next == -2) {
                while (avcodec_receive_frame(m_context, m_frame) == 0)
                    av_frame_unref(m_frame);
                return 0;
            }
            // A resampler failure ends decoding with what was produced so far.
            if (next < 0)
                return written;
            written = next;
        }
    }
    return written;
}
