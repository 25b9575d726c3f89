/*
 * Converts a decoded frame to packed 32-bit RGB in up to two swscale passes. When the target size
 * differs from the frame's, the planes are first resized in their own format into a kept frame,
 * and then that frame is converted to RGB32 at the same size. When the sizes match, only the
 * conversion runs. Both contexts and the resized frame persist between calls, so a scaler is
 * reused per thread. fullImage uses a temporary scaler and hands its malloc'd pixels to QImage.
 */
#include "picturescaler.h"

#include <cstdlib>

extern "C" {
#include <libavutil/frame.h>
#include <libavutil/pixfmt.h>
#include <libswscale/swscale.h>
}

PictureScaler::~PictureScaler()
{
    sws_freeContext(m_resize);
    sws_freeContext(m_convert);
    av_frame_free(&m_planes);
}

bool PictureScaler::scale(const AVFrame *picture, uint8_t *destination, int stride, int width, int height)
{
    // RGB32 takes 4 bytes a pixel, so a shorter stride would make lines overlap.
    if (!picture || !destination || width <= 0 || height <= 0 || stride < 4 * width || picture->width <= 0
        || picture->height <= 0 || picture->format < 0)
        return false;
    const auto format = AVPixelFormat(picture->format);
    const uint8_t *const *planes = picture->data;
    const int *strides = picture->linesize;
    if (picture->width != width || picture->height != height) {
        m_resize = sws_getCachedContext(m_resize, picture->width, picture->height, format, width, height, format,
                                        SWS_FAST_BILINEAR, nullptr, nullptr, nullptr);
        if (!m_resize)
            return false;
        // Reallocated only when the target size or format changes; on failure m_planes is left
        // null so the next call tries again.
        if (!m_planes || m_planes->width != width || m_planes->height != height || m_planes->format != format) {
            av_frame_free(&m_planes);
            m_planes = av_frame_alloc();
            if (!m_planes)
                return false;
            m_planes->width = width;
            m_planes->height = height;
            m_planes->format = format;
            if (av_frame_get_buffer(m_planes, 0) < 0) {
                av_frame_free(&m_planes);
                return false;
            }
        }
        // sws_scale returns the height of the slice it wrote, so anything short of the whole
        // target height counts as a failure.
        if (sws_scale(m_resize, picture->data, picture->linesize, 0, picture->height, m_planes->data,
                      m_planes->linesize)
            != height)
            return false;
        planes = m_planes->data;
        strides = m_planes->linesize;
    }
    // Same size on both sides, so this context only changes the format; SWS_POINT costs nothing
    // extra here.
    m_convert = sws_getCachedContext(m_convert, width, height, format, width, height, AV_PIX_FMT_RGB32, SWS_POINT,
                                     nullptr, nullptr, nullptr);
    if (!m_convert)
        return false;
    // RGB32 is a single packed plane; the remaining plane slots stay null.
    uint8_t *out[4] = {destination, nullptr, nullptr, nullptr};
    int outStrides[4] = {stride, 0, 0, 0};
    return sws_scale(m_convert, planes, strides, 0, height, out, outStrides) == height;
}

QImage PictureScaler::fullImage(const AVFrame *picture)
{
    if (!picture || picture->width <= 0 || picture->height <= 0)
        return QImage();
    const int w = picture->width, h = picture->height;
    // rgbBytes includes the line padding and the tail that swscale's block writes may touch, e.g.
    // width 100 gives a stride of 112 × 4 = 448 bytes.
    auto *pixels = static_cast<uchar *>(malloc(size_t(rgbBytes(w, h))));
    if (!pixels)
        return QImage();
    PictureScaler scaler;
    if (!scaler.scale(picture, pixels, rgbStride(w), w, h)) {
        free(pixels);
        return QImage();
    }
    // The QImage owns the pixels from here: its cleanup calls free(pixels) once the last copy of
    // the image is gone.
    return QImage(pixels, w, h, rgbStride(w), QImage::Format_RGB32, free, pixels);
}
