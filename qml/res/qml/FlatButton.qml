import QtQuick 2.12

// Plain push button used by the dialogs and pages of the client.
Rectangle {
    id: button
    property alias text: label.text
    property bool primary: false
    property int fontSize: 13
    signal clicked()

    implicitWidth: Math.max(80, label.implicitWidth + 28)
    implicitHeight: 30
    width: implicitWidth
    height: implicitHeight
    radius: 3
    opacity: enabled ? 1 : 0.5
    color: primary ? (mouse.pressed ? "#1f6fc4" : mouse.containsMouse ? "#4a9ff5" : "#2d8cf0")
                   : (mouse.pressed ? "#e2e6eb" : mouse.containsMouse ? "#f4f6f8" : "#ffffff")
    border.color: primary ? color : "#c5ccd4"

    Text {
        id: label
        anchors.centerIn: parent
        color: button.primary ? "white" : "#333333"
        font.pixelSize: button.fontSize
    }
    MouseArea {
        id: mouse
        anchors.fill: parent
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onClicked: button.clicked()
    }
}
