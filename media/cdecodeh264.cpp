/*
 * Wraps a libavcodec H.264/H.265 decoder. init opens the context, a frame and a reusable packet.
 * decode feeds one Annex B access unit and pulls at most one picture, which copyPicture packs as
 * I420 and yuvToRgb565 turns into RGB565. The skip level lives in m_skipLevel, so it can be set
 * before init and is reapplied when a decoder opens.
 */
#include "cdecodeh264.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

#include <cstring>

CDecodeH264::CDecodeH264() = default;

CDecodeH264::~CDecodeH264()
{
    close();
}

void CDecodeH264::close()
{
    // The libav free functions accept already-null pointers and null them, so close works before
    // init and when repeated.
    avcodec_free_context(&m_context);
    av_frame_free(&m_picture);
    av_packet_free(&m_packet);
    m_codecFlag = -1;
}

int CDecodeH264::init(int codecFlag)
{
    // An open decoder is kept even when codecFlag asks for the other codec.
    if (m_context)
        return 0;
    AVCodecID id;
    if (codecFlag == 0)
        id = AV_CODEC_ID_H264;
    else if (codecFlag == 1)
        id = AV_CODEC_ID_HEVC;
    else
        return -1;
    const AVCodec *codec = avcodec_find_decoder(id);
    if (!codec)
        return -1;
    AVCodecContext *context = avcodec_alloc_context3(codec);
    if (!context)
        return -1;
    // One thread per stream: a wall runs many players whose workers already share the
    // cores (frame threads would add a picture of delay each and thrash with many streams).
    context->thread_count = 1;
    if (avcodec_open2(context, codec, nullptr) < 0) {
        avcodec_free_context(&context);
        return -1;
    }
    m_picture = av_frame_alloc();
    m_packet = av_packet_alloc();
    // On a partial failure everything allocated so far is freed, leaving the object unopened.
    if (!m_picture || !m_packet) {
        avcodec_free_context(&context);
        av_frame_free(&m_picture);
        av_packet_free(&m_packet);
        return -1;
    }
    m_context = context;
    m_codecFlag = codecFlag;
    setSkipLevel(m_skipLevel);
    return 0;
}

const AVFrame *CDecodeH264::picture() const
{
    return m_context && m_picture && m_picture->data[0] ? m_picture : nullptr;
}

void CDecodeH264::setSkipLevel(int level)
{
    m_skipLevel = level;
    // Level 0 or a negative level keeps the default, 1 drops non-reference frames, and 2 or more
    // keeps only key frames.
    if (m_context)
        m_context->skip_frame = level >= 2 ? AVDISCARD_NONKEY : level == 1 ? AVDISCARD_NONREF : AVDISCARD_DEFAULT;
}

void CDecodeH264::flush()
{
    if (m_context)
        avcodec_flush_buffers(m_context);
}

bool CDecodeH264::isNonReference(int codecFlag, const uint8_t *data, int length)
{
    if (!data)
        return false;
    // Annex B: NAL units after 00 00 01 start codes; the first picture slice decides.
    for (int i = 0; i + 3 < length; ++i) {
        if (data[i] != 0 || data[i + 1] != 0 || data[i + 2] != 1)
            continue;
        const uint8_t header = data[i + 3];
        if (codecFlag == 0) {
            const int type = header & 0x1f;
            if (type == 1 || type == 5)
                return (header & 0x60) == 0;
        } else {
            const int type = (header >> 1) & 0x3f;
            if (type <= 31) // a picture slice; the even types up to 14 are non-reference
                return type <= 14 && type % 2 == 0;
        }
        // With the loop's ++i, this moves past the start code's three bytes.
        i += 2;
    }
    return false;
}

int CDecodeH264::decode(const uint8_t *data, int length)
{
    if (!m_context || !data || length <= 0)
        return -1;
    // The packet only borrows the caller's bytes for this call.
    m_packet->data = const_cast<uint8_t *>(data);
    m_packet->size = length;
    const int sent = avcodec_send_packet(m_context, m_packet);
    m_packet->data = nullptr;
    m_packet->size = 0;
    // EAGAIN means the decoder still holds output, so a frame is still asked for.
    if (sent < 0 && sent != AVERROR(EAGAIN))
        return -1;
    // One frame is taken per call, so a decoder with delay returns -1 until its first picture
    // comes out.
    return avcodec_receive_frame(m_context, m_picture) == 0 ? 0 : -1;
}

int CDecodeH264::width() const
{
    return m_context ? m_context->width : 0;
}

int CDecodeH264::height() const
{
    return m_context ? m_context->height : 0;
}

size_t CDecodeH264::pictureBytes(int width, int height)
{
    // 1920x1080 gives 2073600 luma and 2 × 518400 chroma bytes, 3110400 in all.
    return size_t(width) * size_t(height) * 3 / 2;
}

int CDecodeH264::copyPicture(uint8_t *destination) const
{
    if (!m_context || !m_picture || !m_picture->data[0])
        return -1;
    const int w = width(), h = height();
    // Only 4:2:0 pictures of the context's size can be copied as packed I420.
    if (m_picture->width != w || m_picture->height != h
        || (m_picture->format != AV_PIX_FMT_YUV420P && m_picture->format != AV_PIX_FMT_YUVJ420P))
        return -1;
    uint8_t *out = destination;
    // Each row copies only w bytes, dropping the linesize padding, so the output is tightly
    // packed.
    for (int y = 0; y < h; ++y, out += w)
        std::memcpy(out, m_picture->data[0] + y * m_picture->linesize[0], size_t(w));
    for (int plane = 1; plane <= 2; ++plane) {
        for (int y = 0; y < h / 2; ++y, out += w / 2)
            std::memcpy(out, m_picture->data[plane] + y * m_picture->linesize[plane], size_t(w / 2));
    }
    return 0;
}

bool CDecodeH264::yuvToRgb565(const uint8_t *source, uint8_t *destination, int width, int height)
{
    // A scaler is built and freed on every call. destination needs width*height*2 bytes.
    SwsContext *sws = sws_getContext(width, height, AV_PIX_FMT_YUV420P, width, height, AV_PIX_FMT_RGB565LE,
                                     SWS_BICUBIC, nullptr, nullptr, nullptr);
    if (!sws)
        return false;
    // For 640x480, U starts at 307200 and V at 384000.
    const uint8_t *planes[3] = {source, source + width * height, source + width * height + (width / 2) * (height / 2)};
    const int strides[3] = {width, width / 2, width / 2};
    uint8_t *out[1] = {destination};
    const int outStrides[1] = {width * 2};
    sws_scale(sws, planes, strides, 0, height, out, outStrides);
    sws_freeContext(sws);
    return true;
}
