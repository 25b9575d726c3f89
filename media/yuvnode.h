#pragma once

#include <QRectF>
#include <QSGGeometryNode>
#include <QVideoFrame>

// A scene-graph node that draws an I420 picture with OpenGL: the three planes go up as
// one-channel textures and a shader converts them to RGB (BT.601, video range), so the
// CPU never converts a picture. Render thread only (created and fed in updatePaintNode).
class YuvNode : public QSGGeometryNode
{
public:
    YuvNode();
    // Shows `frame` (YUV420P, mapped for reading when the node draws it) in `rect`.
    void setFrame(const QVideoFrame &frame);
    void setRect(const QRectF &rect);
    QRectF rect() const { return m_rect; }

private:
    QSGGeometry m_geometry;
    QRectF m_rect;
};
