// Shows the pictures of a VlcPlayer in the scene graph, scaled to fit and centred.
#pragma once

#include <QPointer>
#include <QQuickItem>

#include "vlcplayer.h"

class VlcVideoSurface : public QQuickItem
{
    Q_OBJECT
    Q_PROPERTY(VlcPlayer *source READ source WRITE setSource NOTIFY sourceChanged)

public:
    explicit VlcVideoSurface(QQuickItem *parent = nullptr);

    VlcPlayer *source() const { return m_source; }
    void setSource(VlcPlayer *source);

    // The rectangle a picture of `size` takes in an item of `bounds`: as large as fits,
    // aspect kept, centred.
    static QRectF fitted(const QSizeF &size, const QRectF &bounds);

signals:
    void sourceChanged();

protected:
    QSGNode *updatePaintNode(QSGNode *old, UpdatePaintNodeData *) override;

private:
    QPointer<VlcPlayer> m_source;
    QMetaObject::Connection m_frames;
};
