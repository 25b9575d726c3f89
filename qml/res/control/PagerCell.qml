import QtQuick 2.12

// One cell of the page bar.
Rectangle {
    id: cell
    property string label: ""
    property bool current: false
    signal clicked()

    width: Math.max(26, text.implicitWidth + 12)
    height: 26
    radius: 2
    color: current ? "#2d8cf0" : (mouse.containsMouse ? "#f4f6f8" : "#ffffff")
    border.color: current ? "#2d8cf0" : "#c5ccd4"
    opacity: enabled ? 1 : 0.4
    Text {
        id: text
        anchors.centerIn: parent
        textFormat: Text.PlainText
        text: cell.label
        color: cell.current ? "white" : "#333333"
        font.pixelSize: 12
    }
    MouseArea {
        id: mouse
        anchors.fill: parent
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onClicked: cell.clicked()
    }
}
