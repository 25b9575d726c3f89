import QtQuick 2.12
import QtQuick.Window 2.13
import QtQuick.Controls 2.12
import "../qml"

// Asks before the alarm pop-up closes; "同时清空报警提示" is ticked each time it opens.
Window {
    id: box
    objectName: "closeConfirm"

    property alias clearTips: clearBox.checked

    // ok: "确认"; clear: the box was ticked.
    signal answered(bool ok, bool clear)

    function ask() {
        clearBox.checked = true
        x = Screen.virtualX + (Screen.width - width) / 2
        y = Screen.virtualY + (Screen.height - height) / 2
        show()
        raise()
        requestActivate()
    }

    function answer(ok) {
        close()
        answered(ok, clearBox.checked)
    }

    width: golbal.languagetype === 1 ? 380 : 300
    height: 200
    minimumWidth: width; maximumWidth: width
    minimumHeight: height; maximumHeight: height
    transientParent: null
    flags: Qt.Dialog | Qt.FramelessWindowHint | Qt.WindowStaysOnTopHint
    modality: Qt.ApplicationModal
    title: qsTr("提示")
    color: "#ffffff"

    // A frame of its own: the box is frameless and would vanish over a white page.
    Rectangle {
        objectName: "boxFrame"
        anchors.fill: parent
        z: 10
        color: "transparent"
        border.color: "#5b6472"
        border.width: 1
    }

    Rectangle {
        id: strip
        anchors { left: parent.left; right: parent.right; top: parent.top }
        height: 32
        color: "#2b2f36"
        Text {
            anchors { left: parent.left; leftMargin: 12; verticalCenter: parent.verticalCenter }
            text: qsTr("提示")
            color: "white"
            font.pixelSize: 14
        }
        Image {
            objectName: "confirmClose"
            anchors { right: parent.right; rightMargin: 10; verticalCenter: parent.verticalCenter }
            source: "qrc:/res/images/title/close.svg"
            MouseArea {
                anchors.fill: parent
                anchors.margins: -6
                cursorShape: Qt.PointingHandCursor
                onClicked: box.answer(false)
            }
        }
    }

    Column {
        anchors { top: strip.bottom; topMargin: 30; horizontalCenter: parent.horizontalCenter }
        spacing: 10
        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            text: qsTr("确认关闭报警信息？")
            color: "#333333"
            font.pixelSize: 15
        }
        CheckBox {
            id: clearBox
            objectName: "clearTips"
            anchors.horizontalCenter: parent.horizontalCenter
            checked: true
            text: qsTr("同时清空报警提示")
            font.pixelSize: 13
        }
    }

    Row {
        anchors { bottom: parent.bottom; bottomMargin: 16; horizontalCenter: parent.horizontalCenter }
        spacing: 20
        FlatButton {
            objectName: "confirmOk"
            text: qsTr("确认")
            primary: true
            onClicked: box.answer(true)
        }
        FlatButton {
            objectName: "confirmCancel"
            text: qsTr("取消")
            onClicked: box.answer(false)
        }
    }
}
