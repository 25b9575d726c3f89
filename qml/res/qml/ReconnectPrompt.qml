import QtQuick 2.12
import QtQuick.Window 2.13

// Shown while the platform link is down. First form: a 15-second countdown that retries
// at 8 seconds left; second form: the operator retries or gives up.
Window {
    id: prompt
    objectName: "reconnectPrompt"
    property int secondsLeft: 15
    property bool failedForm: false
    property alias counting: countdown.running

    // Retry now (countdown at 8 s, or "重新连接").
    signal retry()
    // "取消" or the close mark: back to the login page.
    signal giveUp()

    width: golbal.languagetype === 1 ? 370 : 250
    height: 200
    minimumWidth: width; maximumWidth: width
    minimumHeight: height; maximumHeight: height
    transientParent: null
    visible: false
    flags: Qt.Dialog | Qt.FramelessWindowHint | Qt.WindowStaysOnTopHint
    title: qsTr("提示")
    color: "white"

    function startCountdown() {
        failedForm = false
        secondsLeft = 15
        countdown.restart()
        show()
        raise()
    }

    // Shown in the middle of the screen.
    onVisibleChanged: {
        if (visible) {
            x = Screen.virtualX + (Screen.width - width) / 2
            y = Screen.virtualY + (Screen.height - height) / 2
        }
    }

    function stopCountdown() {
        countdown.stop()
    }

    Timer {
        id: countdown
        interval: 1000
        repeat: true
        onTriggered: {
            prompt.secondsLeft -= 1
            if (prompt.secondsLeft === 8)
                prompt.retry()
            if (prompt.secondsLeft <= 0) {
                stop()
                prompt.failedForm = true
            }
        }
    }

    Rectangle {
        id: strip
        anchors { left: parent.left; right: parent.right; top: parent.top }
        height: 32
        color: "#2b2f36"
        Text {
            anchors { left: parent.left; leftMargin: 12; verticalCenter: parent.verticalCenter }
            textFormat: Text.PlainText
            text: prompt.title
            color: "white"
            font.pixelSize: 14
        }
        Image {
            anchors { right: parent.right; rightMargin: 10; verticalCenter: parent.verticalCenter }
            source: "qrc:/res/images/title/close.svg"
            MouseArea {
                anchors.fill: parent
                anchors.margins: -6
                onClicked: {
                    prompt.stopCountdown()
                    prompt.hide()
                    prompt.giveUp()
                }
            }
        }
    }

    Column {
        anchors { left: parent.left; right: parent.right; top: strip.bottom; topMargin: 26 }
        spacing: 12
        Text {
            objectName: "promptTitle"
            anchors.horizontalCenter: parent.horizontalCenter
            textFormat: Text.PlainText
            text: prompt.failedForm ? qsTr("连接失败") : qsTr("设备平台断开")
            color: "#333333"
            font.pixelSize: 16
            font.bold: true
        }
        Text {
            objectName: "promptText"
            width: parent.width - 24
            anchors.horizontalCenter: parent.horizontalCenter
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
            textFormat: Text.PlainText
            text: prompt.failedForm ? qsTr("请重新连接或者检查您的电脑网络设备")
                                    : qsTr("正在尝试重新连接...") + prompt.secondsLeft + "s"
            color: "#555d68"
            font.pixelSize: 13
        }
    }

    Row {
        anchors { bottom: parent.bottom; bottomMargin: 16; horizontalCenter: parent.horizontalCenter }
        spacing: 16
        visible: prompt.failedForm
        FlatButton {
            objectName: "promptCancel"
            text: qsTr("取消")
            onClicked: {
                prompt.hide()
                prompt.giveUp()
            }
        }
        FlatButton {
            objectName: "promptRetry"
            text: qsTr("重新连接")
            primary: true
            onClicked: {
                prompt.startCountdown()
                prompt.retry()
            }
        }
    }
}
