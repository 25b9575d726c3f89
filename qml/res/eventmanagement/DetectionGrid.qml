import QtQuick 2.12
import "../js/weekplan.js" as WeekPlan

// The motion detection area: 20 x 12 cells over a picture of the channel. Pressing on a
// cell toggles it; dragging with the button held gives every cell the pointer passes the
// state the first cell got.
Item {
    id: grid
    // The picture under the cells (an address or "").
    property alias source: picture.source
    readonly property alias pictureStatus: picture.status
    // One flag per cell, row by row.
    property var chosen: WeekPlan.chosenOf([])
    readonly property int columns: WeekPlan.gridColumns
    readonly property int rows: WeekPlan.gridRows
    readonly property real cellWidth: width / columns
    readonly property real cellHeight: height / rows
    readonly property int chosenCount: chosen.filter(function(c) { return c }).length

    function setAll(state) {
        var list = []
        for (var i = 0; i < WeekPlan.gridCells; ++i)
            list.push(state)
        chosen = list
    }

    // The cell under a point, -1 outside.
    function cellAt(x, y) {
        if (x < 0 || y < 0 || x >= width || y >= height)
            return -1
        var col = Math.min(columns - 1, Math.floor(x / cellWidth))
        var row = Math.min(rows - 1, Math.floor(y / cellHeight))
        return row * columns + col
    }

    function setCell(index, state) {
        if (index < 0 || chosen[index] === state)
            return
        var list = chosen.slice()
        list[index] = state
        chosen = list
    }

    Rectangle {
        anchors.fill: parent
        color: "#2b2b2b"
    }

    Image {
        id: picture
        objectName: "snapshot"
        anchors.fill: parent
        fillMode: Image.Stretch
        asynchronous: true
        cache: false
    }

    Text {
        anchors.centerIn: parent
        visible: picture.status !== Image.Ready
        textFormat: Text.PlainText
        text: picture.status === Image.Loading ? qsTr("正在获取图片...")
                                               : picture.status === Image.Error ? qsTr("获取图片失败") : ""
        color: "#cccccc"
        font.pixelSize: 13
    }

    Repeater {
        model: WeekPlan.gridCells
        delegate: Rectangle {
            x: (index % grid.columns) * grid.cellWidth
            y: Math.floor(index / grid.columns) * grid.cellHeight
            width: grid.cellWidth
            height: grid.cellHeight
            color: grid.chosen[index] ? "#992d8cf0" : "transparent"
            border.color: grid.chosen[index] ? "#ffffff" : "#55ffffff"
            border.width: grid.chosen[index] ? 1.5 : 1
        }
    }

    MouseArea {
        id: paint
        objectName: "gridMouse"
        anchors.fill: parent
        // The state the first cell of a drag got, and the last pointer position.
        property bool paintState: true
        property real lastX: 0
        property real lastY: 0
        onPressed: function(mouse) {
            var cell = grid.cellAt(mouse.x, mouse.y)
            lastX = mouse.x
            lastY = mouse.y
            if (cell < 0)
                return
            paintState = !grid.chosen[cell]
            grid.setCell(cell, paintState)
        }
        // Every cell on the way from the last position counts, however fast the pointer.
        onPositionChanged: function(mouse) {
            if (!pressed)
                return
            var dx = mouse.x - lastX, dy = mouse.y - lastY
            var step = Math.max(1, Math.min(grid.cellWidth, grid.cellHeight) / 2)
            var n = Math.max(1, Math.ceil(Math.sqrt(dx * dx + dy * dy) / step))
            var list = grid.chosen.slice()
            var changed = false
            for (var i = 1; i <= n; ++i) {
                var cell = grid.cellAt(lastX + dx * i / n, lastY + dy * i / n)
                if (cell >= 0 && list[cell] !== paintState) {
                    list[cell] = paintState
                    changed = true
                }
            }
            if (changed)
                grid.chosen = list
            lastX = mouse.x
            lastY = mouse.y
        }
    }
}
