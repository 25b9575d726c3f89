#pragma once

#include <QImage>
#include <QSize>

struct AVFrame;
struct SwsContext;

// Converts decoded pictures to 32-bit RGB (QImage::Format_RGB32 byte order) at any
// size with libswscale. One scaler per thread that uses it: the conversion contexts are
// kept and rebuilt only when the source or target size or format changes.
class PictureScaler
{
public:
    PictureScaler() = default;
    ~PictureScaler();
    PictureScaler(const PictureScaler &) = delete;
    PictureScaler &operator=(const PictureScaler &) = delete;

    // Writes `picture` scaled to width × height into `destination` (`stride` bytes a
    // line, at least 4 × width); false when the sizes or the format cannot be converted.
    bool scale(const AVFrame *picture, uint8_t *destination, int stride, int width, int height);

    // Bytes a line of a width × height destination and the bytes of a whole one: swscale's
    // converters write whole blocks of pixels, so lines are padded to 16 pixels and the
    // buffer has a tail after the last line.
    static int rgbStride(int width) { return ((width + 15) & ~15) * 4; }
    static qint64 rgbBytes(int width, int height) { return qint64(rgbStride(width)) * height + kTailBytes; }

    // The whole picture at its own size; a null image when it cannot be converted.
    static QImage fullImage(const AVFrame *picture);

private:
    static constexpr int kTailBytes = 256;
    // Resizing and converting in one pass costs two to three times as much as resizing
    // the planes first (two-tap filters, as a GPU's bilinear sampling) and converting the
    // small picture with swscale's unscaled converters.
    SwsContext *m_resize = nullptr;  // source planes to the target size, same format
    SwsContext *m_convert = nullptr; // target-size planes to RGB32
    AVFrame *m_planes = nullptr;     // the resized planes
};
