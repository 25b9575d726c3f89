import QtQuick 2.12
import "../js/zoom.js" as Zoom

// Digital zoom of a video picture. Lay it over the picture item (anchors.fill: picture)
// and give that item `transform: zoomArea.transformation`. The wheel zooms about the
// pointer by itself; the host's mouse area hands it its presses, moves and releases
// (a drag pans only while zoomed, so the host keeps its own drag otherwise) and its
// double clicks (the first one while zoomed resets the zoom). Only the view changes:
// the player's pictures, snapshots and recordings stay whole.
Item {
    id: zoomArea
    objectName: "zoomArea"

    // {scale, x, y}: see zoom.js.
    property var zoomState: Zoom.identity()
    property real maxMagnification: Zoom.maxScale
    readonly property real magnification: zoomState.scale
    readonly property bool zoomed: Zoom.isZoomed(zoomState)
    // A drag that began while zoomed moves the picture.
    readonly property bool panning: drag.active

    readonly property Matrix4x4 transformation: Matrix4x4 {
        matrix: Qt.matrix4x4(zoomArea.zoomState.scale, 0, 0, zoomArea.zoomState.x * zoomArea.width,
                             0, zoomArea.zoomState.scale, 0, zoomArea.zoomState.y * zoomArea.height,
                             0, 0, 1, 0,
                             0, 0, 0, 1)
    }

    QtObject {
        id: drag
        property bool active: false
        property point start
        property var startState: null
    }

    function reset() {
        zoomState = Zoom.identity()
    }

    // Zooms by factor about a point of this item.
    function zoomAt(x, y, factor) {
        if (width <= 0 || height <= 0)
            return
        zoomState = Zoom.zoomAt(zoomState, x / width, y / height, factor, maxMagnification)
    }

    // The picture pixel under a point of this item, for a vw × vh picture.
    function picturePixel(x, y, vw, vh) {
        return Zoom.picturePixel(zoomState, x, y, width, height, vw, vh)
    }

    // ---- the host's mouse area: positions are in `item`'s coordinates.

    function beginDrag(item, x, y) {
        drag.active = zoomed
        drag.start = mapFromItem(item, x, y)
        drag.startState = zoomState
    }

    // True when the move pans the picture (the host then leaves it alone).
    function dragTo(item, x, y) {
        if (!drag.active || width <= 0 || height <= 0)
            return false
        var p = mapFromItem(item, x, y)
        zoomState = Zoom.pan(drag.startState, (p.x - drag.start.x) / width, (p.y - drag.start.y) / height)
        return true
    }

    // True when the press that ends was a pan.
    function endDrag() {
        var was = drag.active
        drag.active = false
        return was
    }

    // True when the double click reset the zoom (the host then leaves it alone).
    function resetOnDoubleClick() {
        if (!zoomed)
            return false
        drag.active = false
        reset()
        return true
    }

    MouseArea {
        anchors.fill: parent
        acceptedButtons: Qt.NoButton
        // A hand over a zoomed picture: it can be dragged.
        cursorShape: zoomArea.panning ? Qt.ClosedHandCursor : (zoomArea.zoomed ? Qt.OpenHandCursor : Qt.ArrowCursor)
        onWheel: {
            var f = Zoom.wheelFactor(wheel.angleDelta.y)
            if (f === 1) {
                wheel.accepted = false
                return
            }
            zoomArea.zoomAt(wheel.x, wheel.y, f)
        }
    }
}
