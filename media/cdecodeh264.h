#pragma once

#include <cstddef>
#include <cstdint>

struct AVCodecContext;
struct AVFrame;
struct AVPacket;

// H.264 / H.265 decoding of Annex B access units with libavcodec, one per call.
class CDecodeH264
{
public:
    CDecodeH264();
    virtual ~CDecodeH264();

    // flag 0 H.264, 1 H.265; 0 on success, -1 otherwise. A decoder already open stays as
    // it is: close() it first to change the codec.
    int init(int codecFlag);
    void close();
    // The flag of the open decoder, -1 when none is open.
    int codec() const { return m_context ? m_codecFlag : -1; }
    // 0 when a picture came out, -1 otherwise.
    int decode(const uint8_t *data, int length);
    // What the decoder may leave out (libavcodec's discard level): 0 nothing, 1 frames no
    // other frame refers to, 2 everything but key frames. Applies to the open decoder
    // and to the next one opened.
    void setSkipLevel(int level);
    // Forgets the pictures the decoder holds; the next picture it can decode is a key frame.
    void flush();
    // Whether the access unit's first picture slice is one no other picture refers to
    // (H.264 nal_ref_idc 0; H.265 a sub-layer non-reference type). False when no slice
    // is found. flag as for init().
    static bool isNonReference(int codecFlag, const uint8_t *data, int length);
    int width() const;
    int height() const;
    // Packed I420 of the last picture (w*h luma, then U and V of w/2*h/2); 0 on success.
    int copyPicture(uint8_t *destination) const;
    static size_t pictureBytes(int width, int height);
    // The last decoded picture as the decoder holds it (valid until the next decode);
    // nullptr before the first one.
    const AVFrame *picture() const;
    // Packed I420 to RGB565 little-endian, 2*width bytes a line.
    static bool yuvToRgb565(const uint8_t *source, uint8_t *destination, int width, int height);

private:
    AVCodecContext *m_context = nullptr;
    AVFrame *m_picture = nullptr;
    AVPacket *m_packet = nullptr;
    int m_codecFlag = -1;
    int m_skipLevel = 0;
};
