import QtQuick 2.12
import QtQuick.Controls 2.12

// "人脸识别": the newest identifications, each with the captured picture, the platform's
// matching picture, name, sex, age and match rate.
Item {
    id: identified

    // Rows of face.js identifyRow.
    property var rows: []

    ListView {
        id: list
        objectName: "identifyList"
        anchors.fill: parent
        anchors.margins: 6
        clip: true
        spacing: 6
        model: identified.rows
        ScrollBar.vertical: ScrollBar {}
        delegate: Rectangle {
            width: list.width
            height: 84
            color: "#ffffff"
            border.color: "#d8dadd"
            Row {
                anchors { fill: parent; margins: 6 }
                spacing: 10
                Image {
                    width: 58; height: 72
                    source: "file://" + modelData.captured
                    fillMode: Image.PreserveAspectFit
                    asynchronous: true
                    cache: false
                    sourceSize.width: 116
                }
                Image {
                    width: 58; height: 72
                    source: modelData.matched
                    fillMode: Image.PreserveAspectFit
                    asynchronous: true
                    sourceSize.width: 116
                }
                Column {
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 4
                    Text {
                        objectName: "name" + index
                        textFormat: Text.PlainText
                        text: qsTr("姓名：") + modelData.name
                        color: "#333840"
                        font.pixelSize: 13
                        font.bold: true
                    }
                    Text {
                        textFormat: Text.PlainText
                        text: qsTr("性别：") + modelData.sex + "    " + qsTr("年龄：") + modelData.age
                        color: "#555b63"
                        font.pixelSize: 12
                    }
                    Text {
                        textFormat: Text.PlainText
                        text: qsTr("相似度：") + Number(modelData.match).toFixed(1) + "%"
                        color: "#2a7de1"
                        font.pixelSize: 12
                    }
                }
            }
        }
    }

    Text {
        anchors.centerIn: parent
        visible: identified.rows.length === 0
        text: qsTr("暂无识别结果")
        color: "#8a9099"
        font.pixelSize: 14
    }
}
