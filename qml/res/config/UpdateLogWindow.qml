import QtQuick 2.12
import QtQuick.Window 2.13
import "../qml"

// "更新日志": the versions in a table and the notes of the selected one.
Window {
    id: logWindow
    objectName: "updateLogWindow"
    property int selected: 0
    width: 560
    height: 360
    transientParent: null
    flags: Qt.Dialog | Qt.FramelessWindowHint | Qt.WindowStaysOnTopHint
    title: qsTr("更新日志")

    function open() {
        selected = 0
        show()
        raise()
        x = Screen.virtualX + (Screen.width - width) / 2
        y = Screen.virtualY + (Screen.height - height) / 2
    }

    Rectangle {
        anchors.fill: parent
        border.color: "#333333"
        Rectangle {
            id: strip
            width: parent.width; height: 32
            color: "#333333"
            Text { x: 12; anchors.verticalCenter: parent.verticalCenter; text: logWindow.title; color: "white"; font.pixelSize: 13 }
            Text {
                anchors { right: parent.right; rightMargin: 12; verticalCenter: parent.verticalCenter }
                textFormat: Text.PlainText
                text: "✕"; color: "white"
                MouseArea { anchors.fill: parent; anchors.margins: -6; cursorShape: Qt.PointingHandCursor; onClicked: logWindow.hide() }
            }
        }
        Rectangle {
            id: versions
            anchors { left: parent.left; top: strip.bottom; bottom: parent.bottom; margins: 12 }
            width: 150
            border.color: "#d8dde3"
            Rectangle {
                id: head
                width: parent.width; height: 30
                color: "#eef1f4"
                Text { x: 10; anchors.verticalCenter: parent.verticalCenter; text: qsTr("版本"); font.bold: true; font.pixelSize: 13 }
            }
            ListView {
                objectName: "versionList"
                anchors { left: parent.left; right: parent.right; top: head.bottom; bottom: parent.bottom; margins: 1 }
                clip: true
                model: config.updatelogver
                delegate: Rectangle {
                    objectName: "version_" + index
                    width: ListView.view.width
                    height: 28
                    color: index === logWindow.selected ? "#d6e8fb" : "transparent"
                    Text { x: 10; anchors.verticalCenter: parent.verticalCenter; text: modelData; font.pixelSize: 13 }
                    MouseArea { anchors.fill: parent; onClicked: logWindow.selected = index }
                }
            }
        }
        Rectangle {
            anchors { left: versions.right; right: parent.right; top: strip.bottom; bottom: parent.bottom; margins: 12 }
            border.color: "#d8dde3"
            Text {
                objectName: "updateLogText"
                anchors.fill: parent
                anchors.margins: 12
                wrapMode: Text.WordWrap
                font.pixelSize: 13
                textFormat: Text.PlainText
                text: config.updatelogInfo[logWindow.selected] || ""
            }
        }
    }
}
