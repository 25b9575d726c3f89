#include "slvideoview.h"

#include "slplayer.h"
#include "yuvnode.h"

#include <QQuickWindow>
#include <QSGImageNode>
#include <QSGRendererInterface>
#include <QSGTexture>
#include <QScreen>
#include <QTimer>
#include <QVector>

namespace {

// What the root node of a view draws.
enum NodeKind { NoNode, ImageNode, PlanesNode };

// Larger than any screen: a view asks no bigger pictures of the worker whatever its size.
constexpr int kMaxViewSide = 8192;

// Redraws of views with new pictures, gathered to at most one a display refresh. The
// software scene graph walks the whole window for every frame it draws: a wall of 64
// views at 25 pictures a second would otherwise draw well over a hundred frames a
// second, most of them for a single new picture. GUI thread only.
class RedrawTicker : public QObject
{
public:
    static constexpr int kIntervalMs = 16;

    static RedrawTicker &instance()
    {
        static RedrawTicker ticker;
        return ticker;
    }

    void request(QQuickItem *view)
    {
        if (!m_pending.contains(view))
            m_pending.append(view);
        if (!m_timer.isActive())
            m_timer.start();
    }
    void forget(QQuickItem *view) { m_pending.removeAll(view); }
    // A view got another picture before its redraw: waiting longer would lose a picture,
    // so everything waiting is drawn now.
    void flush()
    {
        m_timer.stop();
        redraw();
    }

private:
    RedrawTicker()
    {
        m_timer.setSingleShot(true);
        m_timer.setInterval(kIntervalMs);
        m_timer.setTimerType(Qt::PreciseTimer);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { redraw(); });
    }
    void redraw()
    {
        const QVector<QQuickItem *> due = std::move(m_pending);
        m_pending.clear();
        for (QQuickItem *view : due)
            view->update();
    }
    QTimer m_timer;
    QVector<QQuickItem *> m_pending; // views are taken out when they go (forget)
};

} // namespace

VideoViewSurface::VideoViewSurface(SLVideoView *view) : QAbstractVideoSurface(view) {}

QList<QVideoFrame::PixelFormat> VideoViewSurface::supportedPixelFormats(QAbstractVideoBuffer::HandleType type) const
{
    if (type != QAbstractVideoBuffer::NoHandle)
        return {};
    return {QVideoFrame::Format_RGB32,   QVideoFrame::Format_ARGB32, QVideoFrame::Format_ARGB32_Premultiplied,
            QVideoFrame::Format_BGR32,   QVideoFrame::Format_RGB24,  QVideoFrame::Format_RGB565,
            QVideoFrame::Format_YUV420P, QVideoFrame::Format_YV12,   QVideoFrame::Format_NV12,
            QVideoFrame::Format_NV21,    QVideoFrame::Format_UYVY,   QVideoFrame::Format_YUYV};
}

bool VideoViewSurface::present(const QVideoFrame &frame)
{
    // Frames of other sources come one window at a time (a recording in the log
    // viewer): converting them here is cheap enough.
    QImage image = frame.image();
    if (image.isNull()) {
        setError(IncorrectFormatError);
        return false;
    }
    m_image = image;
    emit imageChanged();
    return true;
}

void VideoViewSurface::stop()
{
    m_image = QImage();
    emit imageChanged();
    QAbstractVideoSurface::stop();
}

SLVideoView::SLVideoView(QQuickItem *parent) : QQuickItem(parent), m_surface(new VideoViewSurface(this))
{
    setFlag(ItemHasContents, true);
    connect(m_surface, &VideoViewSurface::imageChanged, this, &SLVideoView::onSurfaceImage);
}

SLVideoView::~SLVideoView()
{
    RedrawTicker::instance().forget(this);
    if (m_player)
        m_player->setViewSize(QSize());
    if (m_texture)
        m_texture->deleteLater();
}

void SLVideoView::setPlayer(SLPlayer *player)
{
    if (player == m_player)
        return;
    if (m_presenter)
        disconnect(m_presenter, nullptr, this, nullptr);
    if (m_player)
        m_player->setViewSize(QSize());
    m_player = player;
    m_presenter = player ? player->presenter() : nullptr;
    if (m_presenter)
        connect(m_presenter, &VideoPresenter::pictureChanged, this, &SLVideoView::onPicture);
    setSourceSize(QSize());
    updateLayout();
    m_newPicture = true;
    update();
    emit playerChanged();
}

void SLVideoView::setFillMode(FillMode mode)
{
    if (mode == m_fillMode)
        return;
    m_fillMode = mode;
    updateLayout();
    emit fillModeChanged();
}

QRectF SLVideoView::fitRect(const QSizeF &view, const QSize &source, FillMode mode)
{
    if (mode == Stretch || source.isEmpty() || view.isEmpty())
        return QRectF(QPointF(0, 0), view);
    const QSizeF fitted = QSizeF(source).scaled(view, Qt::KeepAspectRatio);
    return QRectF(QPointF((view.width() - fitted.width()) / 2, (view.height() - fitted.height()) / 2), fitted);
}

void SLVideoView::onPicture()
{
    if (!m_surface->image().isNull())
        return; // another source owns the view
    const VideoPresenter::ScaledPicture scaled = m_presenter->currentScaled();
    setSourceSize(scaled.isValid() ? scaled.sourceSize : m_presenter->currentFrame().size());
    const bool unshown = m_newPicture;
    m_newPicture = true;
    if (!m_cpu)
        update(); // OpenGL's render loop already draws at most once a refresh
    else if (unshown)
        RedrawTicker::instance().flush();
    else
        RedrawTicker::instance().request(this);
}

void SLVideoView::onSurfaceImage()
{
    setSourceSize(m_surface->image().size());
    m_newPicture = true;
    update();
}

void SLVideoView::setSourceSize(const QSize &size)
{
    if (size == m_sourceSize || (size.isEmpty() && m_sourceSize.isEmpty()))
        return;
    m_sourceSize = size;
    emit sourceSizeChanged();
    updateLayout();
}

void SLVideoView::updateLayout()
{
    const QRectF rect = fitRect(size(), m_sourceSize, m_fillMode);
    if (rect != m_contentRect) {
        m_contentRect = rect;
        emit contentRectChanged();
        update();
    }
    if (!m_player)
        return;
    QSize pixels;
    if (m_cpu && !rect.isEmpty()) {
        pixels = QSize(qBound(2, qRound(rect.width() * m_devicePixelRatio), kMaxViewSide),
                       qBound(2, qRound(rect.height() * m_devicePixelRatio), kMaxViewSide));
    }
    m_player->setViewSize(pixels);
}

void SLVideoView::updateScreenScale()
{
    QQuickWindow *w = window();
    const qreal ratio = w ? w->effectiveDevicePixelRatio() : 1;
    if (qFuzzyCompare(ratio, m_devicePixelRatio))
        return;
    m_devicePixelRatio = ratio;
    updateLayout();
}

void SLVideoView::geometryChanged(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    QQuickItem::geometryChanged(newGeometry, oldGeometry);
    if (newGeometry.size() != oldGeometry.size())
        updateLayout();
}

void SLVideoView::itemChange(ItemChange change, const ItemChangeData &value)
{
    QQuickItem::itemChange(change, value);
    if (change != ItemSceneChange)
        return;
    disconnect(m_screenConnection);
    QQuickWindow *w = value.window;
    const bool cpu = w && w->rendererInterface()
        && w->rendererInterface()->graphicsApi() == QSGRendererInterface::Software;
    if (w)
        m_screenConnection = connect(w, &QWindow::screenChanged, this, &SLVideoView::updateScreenScale);
    if (cpu != m_cpu) {
        m_cpu = cpu;
        emit convertsOnCpuChanged();
    }
    m_devicePixelRatio = w ? w->effectiveDevicePixelRatio() : 1;
    updateLayout();
    m_newPicture = true;
}

void SLVideoView::releaseResources()
{
    // The window's scene graph goes away (the item leaves it): the texture goes with it.
    if (m_texture) {
        m_texture->deleteLater();
        m_texture = nullptr;
    }
    m_shownScaled = VideoPresenter::ScaledPicture();
}

QSGNode *SLVideoView::updatePaintNode(QSGNode *oldNode, UpdatePaintNodeData *)
{
    const bool fresh = m_newPicture;
    m_newPicture = false;

    const QImage surfaceImage = m_surface->image();
    VideoPresenter::ScaledPicture scaled;
    QVideoFrame frame;
    if (surfaceImage.isNull() && m_presenter) {
        scaled = m_presenter->currentScaled();
        if (!scaled.isValid())
            frame = m_presenter->currentFrame();
    }
    NodeKind kind = NoNode;
    if (!surfaceImage.isNull() || scaled.isValid())
        kind = ImageNode;
    else if (frame.isValid() && !m_cpu)
        kind = PlanesNode;
    else if (frame.isValid() && oldNode)
        return oldNode; // unconverted pictures until the worker follows the view's size

    const NodeKind oldKind = !oldNode ? NoNode : dynamic_cast<YuvNode *>(oldNode) ? PlanesNode : ImageNode;
    if (oldNode && (kind != oldKind || kind == NoNode)) {
        delete oldNode;
        oldNode = nullptr;
        if (m_texture) {
            delete m_texture;
            m_texture = nullptr;
        }
        m_shownScaled = VideoPresenter::ScaledPicture();
    }
    if (kind == NoNode || m_contentRect.isEmpty())
        return oldNode;

    if (kind == PlanesNode) {
        auto *node = oldNode ? static_cast<YuvNode *>(oldNode) : new YuvNode;
        if (fresh || !oldNode)
            node->setFrame(frame);
        node->setRect(m_contentRect);
        return node;
    }

    auto *node = oldNode ? static_cast<QSGImageNode *>(oldNode) : window()->createImageNode();
    if (fresh || !m_texture) {
        QImage image = surfaceImage;
        if (image.isNull()) {
            // Over the worker's buffer, without a copy: held in m_shownScaled while shown.
            image = QImage(reinterpret_cast<const uchar *>(scaled.rgb.constData()), scaled.size.width(),
                           scaled.size.height(), scaled.stride(), QImage::Format_RGB32);
        }
        QSGTexture *texture = window()->createTextureFromImage(image);
        node->setTexture(texture);
        node->setSourceRect(QRectF(QPointF(0, 0), texture->textureSize()));
        delete m_texture;
        m_texture = texture;
        m_shownScaled = scaled;
        if (scaled.isValid() && m_presenter)
            m_presenter->noteShown();
    }
    node->setFiltering(QSGTexture::Linear);
    node->setRect(m_contentRect);
    return node;
}
