import QtQuick 2.12

// One of the eight one-pixel borders that resize the frameless frame.
MouseArea {
    id: border
    property var window
    // Edges moved by this border: 1 left, 2 right, 4 top, 8 bottom.
    property int edges: 0
    property point start
    property rect startGeometry

    cursorShape: edges === 1 || edges === 2 ? Qt.SizeHorCursor
               : edges === 4 || edges === 8 ? Qt.SizeVerCursor
               : edges === 5 || edges === 10 ? Qt.SizeFDiagCursor : Qt.SizeBDiagCursor

    onPressed: {
        start = mapToGlobal(mouse.x, mouse.y)
        startGeometry = Qt.rect(window.x, window.y, window.width, window.height)
    }
    onPositionChanged: {
        if (!pressed)
            return
        var p = mapToGlobal(mouse.x, mouse.y)
        var dx = p.x - start.x
        var dy = p.y - start.y
        var g = startGeometry
        if (edges & 1) {
            if (g.width - dx > window.minimumWidth) {
                window.x = g.x + dx
                window.width = g.width - dx
            }
        } else if (edges & 2) {
            if (g.width + dx > window.minimumWidth)
                window.width = g.width + dx
        }
        if (edges & 4) {
            if (g.height - dy > window.minimumHeight) {
                window.y = g.y + dy
                window.height = g.height - dy
            }
        } else if (edges & 8) {
            if (g.height + dy > window.minimumHeight)
                window.height = g.height + dy
        }
    }
}
