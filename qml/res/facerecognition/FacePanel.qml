import QtQuick 2.12

// A titled panel of the face module; children go below the title.
Rectangle {
    id: panel
    property string title: ""
    default property alias content: body.data

    color: "#f7f8fa"
    border.color: "#d3d6db"

    Rectangle {
        id: head
        anchors { left: parent.left; right: parent.right; top: parent.top; margins: 1 }
        height: 30
        color: "#dfe3e8"
        Rectangle {
            width: 3; height: 14
            anchors { left: parent.left; leftMargin: 10; verticalCenter: parent.verticalCenter }
            color: "#2a7de1"
        }
        Text {
            anchors { left: parent.left; leftMargin: 20; verticalCenter: parent.verticalCenter }
            textFormat: Text.PlainText
            text: panel.title
            color: "#333840"
            font.pixelSize: 14
            font.bold: true
        }
    }

    Item {
        id: body
        anchors { left: parent.left; right: parent.right; top: head.bottom; bottom: parent.bottom; margins: 1 }
    }
}
