import QtQuick 2.12

// A small check box with its text for the dark alarm panels.
Item {
    id: check
    property bool checked: false
    property alias text: label.text
    property color textColor: "#e0e0e0"
    // The operator clicked it; `checked` is left to the owner's binding.
    signal toggled(bool on)

    implicitWidth: box.width + 6 + label.implicitWidth
    implicitHeight: Math.max(box.height, label.implicitHeight) + 6

    Rectangle {
        id: box
        anchors.verticalCenter: parent.verticalCenter
        width: 14; height: 14
        radius: 2
        color: check.checked ? "#2d8cf0" : "transparent"
        border.color: check.checked ? "#2d8cf0" : "#9aa0a8"
        Text {
            anchors.centerIn: parent
            visible: check.checked
            text: "\u2713"
            color: "white"
            font.pixelSize: 11
        }
    }
    Text {
        id: label
        anchors { left: box.right; leftMargin: 6; verticalCenter: parent.verticalCenter }
        color: check.textColor
        font.pixelSize: 12
    }
    MouseArea {
        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        onClicked: check.toggled(!check.checked)
    }
}
