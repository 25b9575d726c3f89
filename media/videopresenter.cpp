#include "videopresenter.h"

#include <QAbstractVideoBuffer>
#include <QVideoSurfaceFormat>
#include <memory>

namespace {

// A frame over an implicitly shared buffer: mapping never copies, and whoever writes the
// buffer next detaches from a frame that is still being shown.
class SharedBuffer final : public QAbstractVideoBuffer
{
public:
    SharedBuffer(QByteArray data, int bytesPerLine, std::shared_ptr<std::atomic<qint64>> shown)
        : QAbstractVideoBuffer(NoHandle), m_data(std::move(data)), m_bytesPerLine(bytesPerLine),
          m_shown(std::move(shown))
    {
    }
    MapMode mapMode() const override { return m_mode; }
    uchar *map(MapMode mode, int *numBytes, int *bytesPerLine) override
    {
        // The scene graph maps a frame once, when it takes the picture for a texture;
        // a snapshot of a picture already shown does not count again.
        if (!m_mapped && m_shown)
            m_shown->fetch_add(1, std::memory_order_relaxed);
        m_mapped = true;
        m_mode = mode;
        if (numBytes)
            *numBytes = m_data.size();
        if (bytesPerLine)
            *bytesPerLine = m_bytesPerLine;
        // Frames are handed out read-only; constData never detaches.
        return reinterpret_cast<uchar *>(const_cast<char *>(m_data.constData()));
    }
    void unmap() override { m_mode = NotMapped; }

private:
    QByteArray m_data;
    int m_bytesPerLine;
    std::shared_ptr<std::atomic<qint64>> m_shown;
    bool m_mapped = false;
    MapMode m_mode = NotMapped;
};

} // namespace

VideoPresenter::VideoPresenter(QObject *parent)
    : QObject(parent), m_shown(std::make_shared<std::atomic<qint64>>(0))
{
}

void VideoPresenter::setSurface(QAbstractVideoSurface *surface)
{
    if (m_surface == surface)
        return;
    if (m_surface && m_surface->isActive())
        m_surface->stop();
    m_surface = surface;
    m_activeFormat = QVideoSurfaceFormat();
}

QVideoFrame VideoPresenter::currentFrame() const
{
    return m_frame;
}

void VideoPresenter::present(qint64 ntime, int width, int height, QByteArray yuv)
{
    const int bytes = width * height * 3 / 2;
    if (width <= 0 || height <= 0 || yuv.size() < bytes)
        return;
    // The frame shares the worker's buffer without copying; the worker writes the next
    // picture elsewhere for as long as this frame (or a copy of it) lives.
    m_frame = QVideoFrame(new SharedBuffer(yuv, width, m_shown), QSize(width, height), QVideoFrame::Format_YUV420P);
    ++m_presented;

    if (m_surface) {
        const QVideoSurfaceFormat format(QSize(width, height), QVideoFrame::Format_YUV420P);
        // Restarting the surface only when the format changes shows the same pictures as
        // restarting it for every one.
        if (!m_surface->isActive() || m_activeFormat != format) {
            if (m_surface->isActive())
                m_surface->stop();
            m_surface->start(format);
            m_activeFormat = format;
        }
    }
    m_scaled = ScaledPicture();
    if (m_surface && m_surface->isActive())
        m_surface->present(m_frame);
    reportPicture(ntime, width, height);
}

void VideoPresenter::presentScaled(qint64 ntime, int sourceWidth, int sourceHeight, int width, int height,
                                   QByteArray rgb)
{
    ScaledPicture picture{rgb, QSize(width, height), QSize(sourceWidth, sourceHeight)};
    if (!picture.isValid() || sourceWidth <= 0 || sourceHeight <= 0)
        return;
    m_scaled = std::move(picture);
    m_frame = QVideoFrame();
    ++m_presented;
    reportPicture(ntime, sourceWidth, sourceHeight);
}

void VideoPresenter::reportPicture(qint64 ntime, int width, int height)
{
    emit pictureChanged();
    emit playSize(width, height);
    const qint64 second = ntime / 1000;
    if (second != m_lastSecond) {
        m_lastSecond = second;
        m_lastFrameTime = ntime;
        emit playTime(second);
    }
    if (m_firstPicture) {
        m_firstPicture = false;
        emit playStart();
    }
}
