import QtQuick 2.12
import QtQuick.Window 2.13

// A row of picture thumbnails; a click opens the picture large.
Flow {
    id: strip
    property var pictures: []
    // Shows a remove mark on each picture.
    property bool removable: false
    signal removeAt(int index)
    spacing: 6

    Repeater {
        model: strip.pictures
        Rectangle {
            width: 72; height: 54
            color: "#f2f4f7"
            border.color: "#d0d5db"
            Image {
                anchors { fill: parent; margins: 1 }
                source: modelData
                fillMode: Image.PreserveAspectFit
                asynchronous: true
                sourceSize: Qt.size(144, 108)
            }
            MouseArea {
                anchors.fill: parent
                cursorShape: Qt.PointingHandCursor
                onClicked: {
                    large.source = modelData
                    large.window.show()
                }
            }
            Text {
                visible: strip.removable
                anchors { right: parent.right; top: parent.top; margins: 2 }
                text: "✕"
                color: "#ed4014"
                MouseArea { anchors.fill: parent; anchors.margins: -4; onClicked: strip.removeAt(index) }
            }
        }
    }

    QtObject {
        id: large
        property string source: ""
        property Window window: Window {
            width: 800; height: 600
            transientParent: null
            title: qsTr("查看图片")
            color: "black"
            Image { anchors.fill: parent; source: large.source; fillMode: Image.PreserveAspectFit; asynchronous: true }
        }
    }
}
