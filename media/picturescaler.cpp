#include "picturescaler.h"

extern "C" {
#include <libavutil/frame.h>
#include <libavutil/pixfmt.h>
#include <libswscale/swscale.h>
}

PictureScaler::~PictureScaler()
{
    sws_freeContext(m_context);
}

bool PictureScaler::scale(const AVFrame *picture, uint8_t *destination, int stride, int width, int height)
{
    if (!picture || !destination || width <= 0 || height <= 0 || stride < 4 * width || picture->width <= 0
        || picture->height <= 0 || picture->format < 0)
        return false;
    // Bilinear: a tile of the wall shrinks the picture a lot, where bilinear looks as good
    // as bicubic at half the cost; pictures grown past their size stay smooth too.
    m_context = sws_getCachedContext(m_context, picture->width, picture->height, AVPixelFormat(picture->format),
                                     width, height, AV_PIX_FMT_RGB32, SWS_BILINEAR, nullptr, nullptr, nullptr);
    if (!m_context)
        return false;
    uint8_t *planes[4] = {destination, nullptr, nullptr, nullptr};
    int strides[4] = {stride, 0, 0, 0};
    return sws_scale(m_context, picture->data, picture->linesize, 0, picture->height, planes, strides) == height;
}

QImage PictureScaler::fullImage(const AVFrame *picture)
{
    if (!picture || picture->width <= 0 || picture->height <= 0)
        return QImage();
    QImage image(picture->width, picture->height, QImage::Format_RGB32);
    if (image.isNull())
        return QImage();
    PictureScaler scaler;
    if (!scaler.scale(picture, image.bits(), image.bytesPerLine(), image.width(), image.height()))
        return QImage();
    return image;
}
