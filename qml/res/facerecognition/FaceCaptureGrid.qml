import QtQuick 2.12
import QtQuick.Controls 2.12

// "人脸抓拍": the captured face pictures, newest first.
Item {
    id: grid

    // Local paths of the pictures.
    property var pictures: []
    property int columns: 8

    GridView {
        id: view
        objectName: "captureGrid"
        anchors.fill: parent
        anchors.margins: 6
        clip: true
        cellWidth: Math.floor(width / grid.columns)
        cellHeight: Math.floor(cellWidth * 1.25)
        model: grid.pictures
        ScrollBar.vertical: ScrollBar {}
        delegate: Item {
            width: view.cellWidth
            height: view.cellHeight
            Rectangle {
                anchors.fill: parent
                anchors.margins: 3
                color: "#d8dadd"
                Image {
                    objectName: "capture" + index
                    anchors.fill: parent
                    anchors.margins: 1
                    source: "file://" + modelData
                    fillMode: Image.PreserveAspectFit
                    asynchronous: true
                    cache: false
                    sourceSize.width: 160
                }
            }
        }
    }

    Text {
        anchors.centerIn: parent
        visible: grid.pictures.length === 0
        text: qsTr("暂无抓拍")
        color: "#8a9099"
        font.pixelSize: 14
    }
}
