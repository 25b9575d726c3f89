import QtQuick 2.12
import "../js/inspection.js" as Inspection

// Five stars for a score of 0-100 (a whole star 20, a half star 10). When editable, the
// pointer's distance from the left end of the first star sets the score.
Item {
    id: stars
    property int score: 0
    property bool editable: false
    // Width of one star and the gap after it: the score steps are pixel distances for
    // these sizes.
    readonly property int starSize: 12
    readonly property int gap: 3

    width: 5 * starSize + 4 * gap
    height: starSize

    function setFromPointer(x) {
        score = Inspection.scoreAt(x)
    }

    Row {
        spacing: stars.gap
        Repeater {
            model: 5
            Canvas {
                width: stars.starSize; height: stars.starSize
                readonly property int fill: Inspection.starFill(stars.score, index)
                onFillChanged: requestPaint()
                onPaint: {
                    var ctx = getContext("2d")
                    ctx.reset()
                    var w = width, h = height
                    function path() {
                        ctx.beginPath()
                        for (var i = 0; i < 10; ++i) {
                            var r = i % 2 === 0 ? w / 2 : w / 4.6
                            var a = Math.PI / 5 * i - Math.PI / 2
                            var px = w / 2 + r * Math.cos(a), py = h / 2 + r * Math.sin(a) + 0.6
                            if (i === 0) ctx.moveTo(px, py); else ctx.lineTo(px, py)
                        }
                        ctx.closePath()
                    }
                    path()
                    ctx.fillStyle = "#dcdee2"
                    ctx.fill()
                    if (fill > 0) {
                        ctx.save()
                        ctx.beginPath()
                        ctx.rect(0, 0, fill === 2 ? w : w / 2, h)
                        ctx.clip()
                        path()
                        ctx.fillStyle = "#f7ba2a"
                        ctx.fill()
                        ctx.restore()
                    }
                }
            }
        }
    }
    MouseArea {
        anchors.fill: parent
        enabled: stars.editable
        hoverEnabled: stars.editable
        cursorShape: Qt.PointingHandCursor
        onPressed: stars.setFromPointer(mouse.x)
        onPositionChanged: if (pressed) stars.setFromPointer(mouse.x)
    }
}
