import QtQuick 2.12
import "../js/preview.js" as Preview

// A small picture of a layout: its windows drawn as cells.
Item {
    id: glyph
    property int layout: 4
    property color lineColor: "#5a5a5a"
    property color fillColor: "#f4f4f4"
    width: 30
    height: 22

    Rectangle {
        anchors.fill: parent
        color: glyph.lineColor
    }
    Repeater {
        model: glyph.layout
        delegate: Rectangle {
            readonly property var r: Preview.cellRect(glyph.layout, index, glyph.width - 1, glyph.height - 1)
            x: r.x + 1
            y: r.y + 1
            width: Math.max(1, r.width - 1)
            height: Math.max(1, r.height - 1)
            color: glyph.fillColor
        }
    }
}
