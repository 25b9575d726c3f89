#pragma once

#include <QImage>
#include <QSize>

struct AVFrame;
struct SwsContext;

// Converts decoded pictures to 32-bit RGB (QImage::Format_RGB32 byte order) at any
// size with libswscale. One scaler per thread that uses it: the conversion context is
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

    // The whole picture at its own size; a null image when it cannot be converted.
    static QImage fullImage(const AVFrame *picture);

private:
    SwsContext *m_context = nullptr;
};
