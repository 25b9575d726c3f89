#pragma once

#include <QAbstractVideoSurface>
#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QVideoFrame>
#include <QVideoSurfaceFormat>

#include "picturescaler.h"
#include <atomic>
#include <memory>

// The GUI-thread end of the video path: makes each picture the current one (a video frame
// of I420, or a picture the worker converted for a view), presents frames on the attached
// surface and reports size, time and the stream's first picture.
class VideoPresenter : public QObject
{
    Q_OBJECT
public:
    explicit VideoPresenter(QObject *parent = nullptr);

    void setSurface(QAbstractVideoSurface *surface);
    QAbstractVideoSurface *surface() const { return m_surface; }
    // A copy of the current frame (shares its buffer; never written afterwards); invalid
    // while pictures come converted (presentScaled).
    QVideoFrame currentFrame() const;
    // A picture converted and scaled on the worker: RGB32 of `size`, stride() bytes a
    // line, in a buffer the worker never writes again while this copy lives.
    struct ScaledPicture
    {
        QByteArray rgb;
        QSize size;
        QSize sourceSize;
        int stride() const { return PictureScaler::rgbStride(size.width()); }
        bool isValid() const { return !size.isEmpty() && rgb.size() >= PictureScaler::rgbBytes(size.width(), size.height()); }
    };
    ScaledPicture currentScaled() const { return m_scaled; }
    qint64 lastFrameTime() const { return m_lastFrameTime; }
    // The next picture reports its second with playTime even when it is the last one.
    void resetReportedSecond() { m_lastSecond = -1; }
    // A new stream: its first picture reports playStart and its second again.
    void beginStream()
    {
        m_firstPicture = true;
        m_lastSecond = -1;
    }
    qint64 presentedCount() const { return m_presented; }
    // Pictures the surface's user took for display (the scene graph maps each picture it
    // draws once); any thread.
    qint64 shownCount() const { return m_shown->load(std::memory_order_relaxed); }
    // A view took the current picture for display (counted with shownCount).
    void noteShown() { m_shown->fetch_add(1, std::memory_order_relaxed); }

public slots:
    void present(qint64 ntime, int width, int height, QByteArray yuv);
    void presentScaled(qint64 ntime, int sourceWidth, int sourceHeight, int width, int height, QByteArray rgb);

signals:
    void playSize(int width, int height);
    void playTime(qint64 seconds);
    void playStart();
    // A new current picture (either kind).
    void pictureChanged();

private:
    // What every new picture reports: its size, its second, the stream's first picture.
    void reportPicture(qint64 ntime, int width, int height);

    QPointer<QAbstractVideoSurface> m_surface;
    QVideoSurfaceFormat m_activeFormat;
    // GUI thread only, like everything here.
    QVideoFrame m_frame;
    ScaledPicture m_scaled;
    qint64 m_lastSecond = -1;
    qint64 m_lastFrameTime = 0;
    qint64 m_presented = 0;
    // Counted by the frames' buffers on whatever thread maps them (the render thread).
    std::shared_ptr<std::atomic<qint64>> m_shown;
    bool m_firstPicture = true;
};
