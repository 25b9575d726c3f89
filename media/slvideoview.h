#pragma once

#include <QAbstractVideoSurface>
#include <QImage>
#include <QPointer>
#include <QQuickItem>

#include "videopresenter.h"

class SLPlayer;
class QSGTexture;
class SLVideoView;

// What a view is shown by other video sources (Qt Multimedia's MediaPlayer through its
// videoOutput): each frame becomes an image on the GUI thread.
class VideoViewSurface : public QAbstractVideoSurface
{
    Q_OBJECT
public:
    explicit VideoViewSurface(SLVideoView *view);
    QList<QVideoFrame::PixelFormat> supportedPixelFormats(QAbstractVideoBuffer::HandleType type) const override;
    bool present(const QVideoFrame &frame) override;
    void stop() override;
    QImage image() const { return m_image; }

signals:
    void imageChanged();

private:
    QImage m_image;
};

// Shows the pictures of an SLPlayer on either Qt Quick scene graph.
//  - OpenGL: the I420 planes go up as textures and a shader converts them.
//  - Software: the player's decoding worker converts and scales each picture to the size
//    this view draws it at, in device pixels; the scene graph only copies it. A view that
//    gets no new picture is not redrawn.
// A snapshot (SLPlayer::getPicture) is always of the whole picture, whatever the view shows.
class SLVideoView : public QQuickItem
{
    Q_OBJECT
    Q_PROPERTY(SLPlayer *player READ player WRITE setPlayer NOTIFY playerChanged)
    Q_PROPERTY(FillMode fillMode READ fillMode WRITE setFillMode NOTIFY fillModeChanged)
    // Where the picture is drawn, in the view's coordinates (all of it when stretched).
    Q_PROPERTY(QRectF contentRect READ contentRect NOTIFY contentRectChanged)
    // The shown picture's own size; empty before the first one.
    Q_PROPERTY(QSize sourceSize READ sourceSize NOTIFY sourceSizeChanged)
    // Pictures are converted on the CPU (the software scene graph) rather than by a shader.
    Q_PROPERTY(bool convertsOnCpu READ convertsOnCpu NOTIFY convertsOnCpuChanged)
    // For other sources: a MediaPlayer shows its video here with `videoOutput: view.videoSurface`.
    Q_PROPERTY(QAbstractVideoSurface *videoSurface READ videoSurface CONSTANT)
public:
    enum FillMode { Stretch = Qt::IgnoreAspectRatio, PreserveAspectFit = Qt::KeepAspectRatio };
    Q_ENUM(FillMode)

    explicit SLVideoView(QQuickItem *parent = nullptr);
    ~SLVideoView() override;

    SLPlayer *player() const { return m_player; }
    void setPlayer(SLPlayer *player);
    FillMode fillMode() const { return m_fillMode; }
    void setFillMode(FillMode mode);
    QRectF contentRect() const { return m_contentRect; }
    QSize sourceSize() const { return m_sourceSize; }
    bool convertsOnCpu() const { return m_cpu; }
    QAbstractVideoSurface *videoSurface() const { return m_surface; }

    // Where a picture of `source` is drawn in a view of `view` (a pure rule, for tests).
    static QRectF fitRect(const QSizeF &view, const QSize &source, FillMode mode);

signals:
    void playerChanged();
    void fillModeChanged();
    void contentRectChanged();
    void sourceSizeChanged();
    void convertsOnCpuChanged();

protected:
    QSGNode *updatePaintNode(QSGNode *oldNode, UpdatePaintNodeData *data) override;
    void geometryChanged(const QRectF &newGeometry, const QRectF &oldGeometry) override;
    void itemChange(ItemChange change, const ItemChangeData &value) override;
    void releaseResources() override;

private:
    void onPicture();
    void onSurfaceImage();
    // Recomputes where the picture goes and tells the player the size to convert to.
    void updateLayout();
    void setSourceSize(const QSize &size);
    void updateScreenScale();

    QPointer<SLPlayer> m_player;
    QPointer<VideoPresenter> m_presenter;
    VideoViewSurface *m_surface;
    FillMode m_fillMode = Stretch;
    QRectF m_contentRect;
    QSize m_sourceSize;
    qreal m_devicePixelRatio = 1;
    bool m_cpu = false;
    QMetaObject::Connection m_screenConnection;
    // A picture has arrived since the scene graph last took one (GUI thread; read in
    // updatePaintNode while the GUI thread waits).
    bool m_newPicture = false;
    // The scaled picture the shown texture was made from: the software texture may share
    // its pixels, so it is held until the next one replaces it.
    VideoPresenter::ScaledPicture m_shownScaled;
    // The texture of the shown image (software path and other sources); render thread.
    QSGTexture *m_texture = nullptr;
};
