import QtQuick 2.12

// Check box with its label; both take clicks.
Item {
    id: check
    property bool checked: false
    property alias text: label.text
    // A click of the operator (after `checked` changed).
    signal toggled()

    implicitWidth: row.implicitWidth
    implicitHeight: Math.max(16, row.implicitHeight)
    width: implicitWidth
    height: implicitHeight

    Row {
        id: row
        anchors.verticalCenter: parent.verticalCenter
        spacing: 6
        Rectangle {
            width: 14; height: 14
            radius: 2
            anchors.verticalCenter: parent.verticalCenter
            color: check.checked ? "#2d8cf0" : "white"
            border.color: check.checked ? "#2d8cf0" : "#aab2bd"
            Text {
                anchors.centerIn: parent
                visible: check.checked
                text: "✓"
                color: "white"
                font.pixelSize: 11
                font.bold: true
            }
        }
        Text {
            id: label
            anchors.verticalCenter: parent.verticalCenter
            color: "#555d68"
            font.pixelSize: 12
        }
    }
    MouseArea {
        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        onClicked: {
            check.checked = !check.checked
            check.toggled()
        }
    }
}
