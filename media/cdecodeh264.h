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

    // flag 0 H.264, 1 H.265; 0 on success, -1 otherwise.
    int init(int codecFlag);
    // 0 when a picture came out, -1 otherwise.
    int decode(const uint8_t *data, int length);
    int width() const;
    int height() const;
    // Packed I420 of the last picture (w*h luma, then U and V of w/2*h/2); 0 on success.
    int copyPicture(uint8_t *destination) const;
    static size_t pictureBytes(int width, int height);
    // Packed I420 to RGB565 little-endian, 2*width bytes a line.
    static bool yuvToRgb565(const uint8_t *source, uint8_t *destination, int width, int height);

private:
    AVCodecContext *m_context = nullptr;
    AVFrame *m_picture = nullptr;
    AVPacket *m_packet = nullptr;
};
