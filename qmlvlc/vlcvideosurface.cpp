/*
 * Shows a VlcPlayer's latest picture: setSource ties the player's frameReady to update(), so each
 * new picture schedules a repaint, and updatePaintNode then pulls the picture with frame(), fits
 * it into the item with fitted() and makes it the texture of a single node. The source is held
 * through a QPointer, so a deleted player reads as null and the node is dropped.
 */
#include "vlcvideosurface.h"

#include <QQuickWindow>
#include <QSGSimpleTextureNode>

VlcVideoSurface::VlcVideoSurface(QQuickItem *parent) : QQuickItem(parent)
{
    setFlag(ItemHasContents, true);
}

void VlcVideoSurface::setSource(VlcPlayer *source)
{
    if (source == m_source)
        return;
    disconnect(m_frames);
    m_source = source;
    if (source)
        m_frames = connect(source, &VlcPlayer::frameReady, this, &QQuickItem::update);
    emit sourceChanged();
    update();
}

QRectF VlcVideoSurface::fitted(const QSizeF &size, const QRectF &bounds)
{
    if (size.isEmpty() || bounds.isEmpty())
        return {};
    // Example: a 1920x1080 picture in bounds (0, 0, 400, 400) scales to 400x225 and is placed at
    // (0, 87.5).
    const QSizeF scaled = size.scaled(bounds.size(), Qt::KeepAspectRatio);
    return QRectF(bounds.x() + (bounds.width() - scaled.width()) / 2,
                  bounds.y() + (bounds.height() - scaled.height()) / 2, scaled.width(), scaled.height());
}

// Render thread (the GUI thread waits meanwhile): the player's latest picture becomes
// the node's texture.
QSGNode *VlcVideoSurface::updatePaintNode(QSGNode *old, UpdatePaintNodeData *)
{
    const QImage picture = m_source ? m_source->frame() : QImage();
    const QRectF rect = fitted(picture.size(), boundingRect());
    if (picture.isNull() || rect.isEmpty() || !window()) {
        // Deleting the old node and returning null clears the surface, as happens when play()
        // publishes a null picture.
        delete old;
        return nullptr;
    }
    auto *node = static_cast<QSGSimpleTextureNode *>(old);
    if (!node) {
        node = new QSGSimpleTextureNode;
        node->setOwnsTexture(true);
        node->setFiltering(QSGTexture::Linear);
    }
    node->setTexture(window()->createTextureFromImage(picture));
    node->setRect(rect);
    return node;
}
