import QtQuick 2.12
import "../js/playback.js" as Pb

// The 24-hour bar of one window: its label, the recorded spans (one pixel a minute) and
// a cursor that can be dragged; a double click plays from the minute clicked.
Item {
    id: bar
    // Window number shown in the label (1 to 9).
    property int number: 1
    // The playback window of the container, or null.
    property var window: null
    // The selected window's bar draws its spans in blue and is framed.
    property bool selected: false
    readonly property alias track: track
    readonly property alias cursor: cursor
    property bool dragging: false
    property real dragX: 0

    signal pressed()

    height: 18
    width: label.width + track.width + 8

    Text {
        id: label
        width: 66
        anchors.verticalCenter: parent.verticalCenter
        textFormat: Text.PlainText
        text: qsTr("窗口") + bar.number
        color: bar.selected ? "#ffffff" : "#aaaaaa"
        font.pixelSize: 12
        horizontalAlignment: Text.AlignHCenter
    }

    Rectangle {
        id: track
        objectName: "track"
        x: label.width
        width: 1440
        height: parent.height - 4
        anchors.verticalCenter: parent.verticalCenter
        color: "#3c3c3c"
        border.width: bar.selected ? 1 : 0
        border.color: "#ffffff"

        Repeater {
            model: bar.window ? bar.window.spans : []
            Rectangle {
                objectName: "span"
                x: modelData.begin
                width: modelData.end - modelData.begin
                y: 2
                height: track.height - 4
                color: bar.selected ? "#5f81e3" : "#727272"
            }
        }

        MouseArea {
            anchors.fill: parent
            enabled: bar.window !== null
            onPressed: bar.pressed()
            onDoubleClicked: function(mouse) {
                bar.window.seekMinute(Pb.cursorMinute(mouse.x), false)
            }
        }

        Rectangle {
            id: cursor
            objectName: "cursor"
            visible: bar.window !== null
            x: (bar.dragging ? bar.dragX : (bar.window ? bar.window.cursorMinute : 0)) - width / 2
            width: 3
            height: track.height
            color: "#ffcc00"

            MouseArea {
                objectName: "cursorHandle"
                anchors.fill: parent
                anchors.leftMargin: -4
                anchors.rightMargin: -4
                preventStealing: true
                onPressed: function(mouse) {
                    bar.pressed()
                    bar.dragX = Pb.cursorMinute(mapToItem(track, mouse.x, mouse.y).x)
                    bar.dragging = true
                }
                onPositionChanged: function(mouse) {
                    if (bar.dragging)
                        bar.dragX = Pb.cursorMinute(mapToItem(track, mouse.x, mouse.y).x)
                }
                onReleased: function(mouse) {
                    if (!bar.dragging)
                        return
                    // Read before the cursor leaves the drag position.
                    var minute = Pb.cursorMinute(mapToItem(track, mouse.x, mouse.y).x)
                    bar.dragging = false
                    bar.window.seekMinute(minute, true)
                }
                onCanceled: bar.dragging = false
            }
        }
    }
}
