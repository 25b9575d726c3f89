/*
 * Converts device PCM to signed 16-bit little-endian at a fixed rate and channel count. setInput
 * maps the Qt format to an FFmpeg sample format, then either chooses passthrough or sets up a
 * libswresample context. convert feeds whole input sample frames through and keeps a trailing
 * partial frame in m_partial for the next call. release also frees the context and marks the
 * converter invalid, so convert does nothing until a setInput succeeds.
 */
#include "pcmconverter.h"

#include <QDebug>

extern "C" {
#include <libavutil/channel_layout.h>
#include <libavutil/samplefmt.h>
#include <libswresample/swresample.h>
}

namespace {

AVSampleFormat sampleFormatOf(const QAudioFormat &format)
{
    // Byte order matters only above 8 bits, and big-endian input is refused rather than swapped;
    // only interleaved S16, S32, U8 and 32-bit float are accepted.
    if (format.byteOrder() != QAudioFormat::LittleEndian && format.sampleSize() > 8)
        return AV_SAMPLE_FMT_NONE;
    switch (format.sampleType()) {
    case QAudioFormat::SignedInt:
        return format.sampleSize() == 16 ? AV_SAMPLE_FMT_S16
               : format.sampleSize() == 32 ? AV_SAMPLE_FMT_S32
                                           : AV_SAMPLE_FMT_NONE;
    case QAudioFormat::UnSignedInt:
        return format.sampleSize() == 8 ? AV_SAMPLE_FMT_U8 : AV_SAMPLE_FMT_NONE;
    case QAudioFormat::Float:
        return format.sampleSize() == 32 ? AV_SAMPLE_FMT_FLT : AV_SAMPLE_FMT_NONE;
    default:
        return AV_SAMPLE_FMT_NONE;
    }
}

} // namespace

PcmConverter::PcmConverter(int outRate, int outChannels) : m_outRate(outRate), m_outChannels(outChannels) {}

PcmConverter::~PcmConverter()
{
    release();
}

void PcmConverter::release()
{
    if (m_swr)
        swr_free(&m_swr);
    m_valid = false;
    m_passthrough = false;
    m_inFrameBytes = 0;
    m_partial.clear();
}

bool PcmConverter::setInput(const QAudioFormat &format)
{
    release();
    const AVSampleFormat inFormat = sampleFormatOf(format);
    if (inFormat == AV_SAMPLE_FMT_NONE || format.channelCount() < 1 || format.sampleRate() < 1) {
        qWarning() << "PcmConverter: cannot convert from" << format;
        return false;
    }
    // Bytes of one sample frame, for example stereo S16 gives 2 × 2 = 4; convert splits input into
    // whole frames by it.
    m_inFrameBytes = format.channelCount() * av_get_bytes_per_sample(inFormat);
    if (inFormat == AV_SAMPLE_FMT_S16 && format.sampleRate() == m_outRate && format.channelCount() == m_outChannels) {
        m_passthrough = true;
        m_valid = true;
        return true;
    }
    AVChannelLayout inLayout, outLayout;
    av_channel_layout_default(&inLayout, format.channelCount());
    av_channel_layout_default(&outLayout, m_outChannels);
    const int made = swr_alloc_set_opts2(&m_swr, &outLayout, AV_SAMPLE_FMT_S16, m_outRate, &inLayout, inFormat,
                                         format.sampleRate(), 0, nullptr);
    av_channel_layout_uninit(&inLayout);
    av_channel_layout_uninit(&outLayout);
    // On failure release frees any context made so far and leaves the converter invalid.
    if (made < 0 || swr_init(m_swr) < 0) {
        qWarning() << "PcmConverter: resampler cannot start for" << format;
        release();
        return false;
    }
    m_valid = true;
    return true;
}

void PcmConverter::reset()
{
    m_partial.clear();
    if (m_swr)
        swr_init(m_swr); // drops the resampler's delay line
}

void PcmConverter::convert(const char *data, int length, QByteArray &out)
{
    if (!m_valid || length <= 0)
        return;
    // A passthrough call with no leftover and a whole number of frames is appended as it is.
    if (m_passthrough && m_partial.isEmpty() && length % m_inFrameBytes == 0) {
        out.append(data, length);
        return;
    }
    const char *in = data;
    int inBytes = length;
    // A leftover is joined with the new data to restore frame boundaries. With 4-byte frames, 2
    // bytes left and 10 new bytes make 12 bytes, three frames and nothing left.
    if (!m_partial.isEmpty()) {
        m_partial.append(data, length);
        in = m_partial.constData();
        inBytes = m_partial.size();
    }
    const int frames = inBytes / m_inFrameBytes;
    const int used = frames * m_inFrameBytes;
    if (frames > 0) {
        if (m_passthrough) {
            out.append(in, used);
        } else {
            // swr_get_out_samples bounds the output frames for this input plus buffered delay;
            // m_work is sized to that bound and only ever grows.
            const int room = swr_get_out_samples(m_swr, frames);
            const int outFrameBytes = 2 * m_outChannels;
            if (m_work.size() < room * outFrameBytes)
                m_work.resize(room * outFrameBytes);
            uint8_t *outPlanes[1] = {reinterpret_cast<uint8_t *>(m_work.data())};
            const uint8_t *inPlanes[1] = {reinterpret_cast<const uint8_t *>(in)};
            // made can be below the input frames scaled by the rate ratio, because the resampler
            // holds samples back and releases them in later calls.
            const int made = swr_convert(m_swr, outPlanes, room, inPlanes, frames);
            if (made > 0)
                out.append(m_work.constData(), made * outFrameBytes);
        }
    }
    // Whatever lies past the last whole frame, fewer than m_inFrameBytes bytes, waits in
    // m_partial, which ends up empty when all input was used.
    QByteArray rest(in + used, inBytes - used);
    m_partial = rest;
}
