import QtQuick 2.12
import QtQuick.Window 2.13
import QtQuick.Controls 2.12
import "../js/loginfo.js" as LogInfo
import "../qml"

// "更多条件过滤": log type, operation types, time range and operated objects together.
Window {
    id: dialog
    objectName: "moreConditionsDialog"
    property var objectNames: []
    property alias logTypeBox: logTypeBox
    property alias operateTypeList: operateTypeList
    property alias objectList: objectList
    property alias startField: startField
    property alias endField: endField
    property string message: ""
    // Called with {cond, filter} when accepted.
    signal accepted(var result)

    width: 460
    height: 340
    minimumWidth: width; maximumWidth: width
    minimumHeight: height; maximumHeight: height
    transientParent: null
    flags: Qt.Dialog | Qt.FramelessWindowHint | Qt.WindowStaysOnTopHint
    modality: Qt.ApplicationModal
    title: qsTr("更多条件过滤")

    onVisibleChanged: {
        if (visible) {
            message = ""
            x = Screen.virtualX + (Screen.width - width) / 2
            y = Screen.virtualY + (Screen.height - height) / 2
        }
    }

    function accept() {
        var r = LogInfo.moreFilter(logTypeBox.value, operateTypeList.checkedItems, objectList.checkedItems,
                                   startField.text, endField.text)
        if (r.error) {
            message = r.error === "时间格式不正确" ? qsTr("时间格式不正确") : qsTr("截止时间不能早于开始时间！")
            return
        }
        dialog.close()
        dialog.accepted(r)
    }

    Rectangle {
        anchors.fill: parent
        border.color: "#333333"
        Rectangle {
            id: strip
            width: parent.width; height: 32
            color: "#333333"
            Text { x: 12; anchors.verticalCenter: parent.verticalCenter; text: dialog.title; color: "white"; font.pixelSize: 13 }
            Text {
                anchors { right: parent.right; rightMargin: 12; verticalCenter: parent.verticalCenter }
                textFormat: Text.PlainText
                text: "✕"; color: "white"
                MouseArea { anchors.fill: parent; anchors.margins: -6; cursorShape: Qt.PointingHandCursor; onClicked: dialog.close() }
            }
            MouseArea {
                anchors.fill: parent
                anchors.rightMargin: 36
                property point start
                onPressed: start = Qt.point(mouse.x, mouse.y)
                onPositionChanged: { dialog.x += mouse.x - start.x; dialog.y += mouse.y - start.y }
            }
        }
        Grid {
            anchors { top: strip.bottom; topMargin: 18; horizontalCenter: parent.horizontalCenter }
            columns: 2
            rowSpacing: 10
            columnSpacing: 8
            verticalItemAlignment: Grid.AlignVCenter
            Text { text: qsTr("日志类型："); font.pixelSize: 12 }
            ComboBox {
                id: logTypeBox
                width: 182; height: 28
                font.pixelSize: 12
                model: [qsTr("全部"), qsTr("操作日志"), qsTr("系统日志")]
                readonly property string value: ["全部", "操作日志", "系统日志"][currentIndex]
                onActivated: operateTypeList.clear()
            }
            Text { text: qsTr("操作类型："); font.pixelSize: 12 }
            LogCheckList { id: operateTypeList; width: 182; model: LogInfo.operateTypesFor(logTypeBox.value) }
            Text { text: qsTr("开始时间："); font.pixelSize: 12 }
            DateTimeField { id: startField }
            Text { text: qsTr("结束时间："); font.pixelSize: 12 }
            DateTimeField { id: endField; defaultTime: "23:59:59" }
            Text { text: qsTr("操作对象："); font.pixelSize: 12 }
            LogCheckList { id: objectList; width: 182; model: dialog.objectNames; display: function(item) { return item } }
        }
        Text {
            objectName: "moreMessage"
            anchors { bottom: buttons.top; bottomMargin: 8; horizontalCenter: parent.horizontalCenter }
            textFormat: Text.PlainText
            text: dialog.message
            color: "#e64545"
            font.pixelSize: 12
        }
        Row {
            id: buttons
            anchors { bottom: parent.bottom; bottomMargin: 16; horizontalCenter: parent.horizontalCenter }
            spacing: 16
            FlatButton { objectName: "moreOk"; text: qsTr("确定"); primary: true; onClicked: dialog.accept() }
            FlatButton { objectName: "moreCancel"; text: qsTr("取消"); onClicked: dialog.close() }
        }
    }
}
