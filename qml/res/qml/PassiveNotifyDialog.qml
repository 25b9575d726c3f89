import QtQuick 2.12
import QtQuick.Window 2.13

// Told when the account was logged in elsewhere while reconnecting; leads to the login page.
Window {
    id: notice
    objectName: "passiveNotify"
    signal acknowledged()

    width: 300
    height: 200
    minimumWidth: width; maximumWidth: width
    minimumHeight: height; maximumHeight: height
    transientParent: null
    visible: false
    flags: Qt.Dialog | Qt.FramelessWindowHint | Qt.WindowStaysOnTopHint
    modality: Qt.ApplicationModal
    title: qsTr("下线通知")
    color: "white"

    // Shown in the middle of the screen.
    onVisibleChanged: {
        if (visible) {
            x = Screen.virtualX + (Screen.width - width) / 2
            y = Screen.virtualY + (Screen.height - height) / 2
        }
    }

    function done() {
        hide()
        acknowledged()
    }

    Rectangle {
        id: strip
        anchors { left: parent.left; right: parent.right; top: parent.top }
        height: 32
        color: "#2b2f36"
        Text {
            anchors { left: parent.left; leftMargin: 12; verticalCenter: parent.verticalCenter }
            textFormat: Text.PlainText
            text: notice.title
            color: "white"
            font.pixelSize: 14
        }
        Image {
            anchors { right: parent.right; rightMargin: 10; verticalCenter: parent.verticalCenter }
            source: "qrc:/res/images/title/close.svg"
            MouseArea { anchors.fill: parent; anchors.margins: -6; onClicked: notice.done() }
        }
    }
    Text {
        anchors { left: parent.left; right: parent.right; top: strip.bottom; bottom: button.top; margins: 16 }
        verticalAlignment: Text.AlignVCenter
        wrapMode: Text.WordWrap
        text: qsTr("    此账号在其它地方登陆,与服务器断开连接,程序将退出!")
        color: "#333333"
        font.pixelSize: 14
    }
    FlatButton {
        id: button
        objectName: "noticeOk"
        anchors { bottom: parent.bottom; bottomMargin: 16; horizontalCenter: parent.horizontalCenter }
        text: qsTr("知道了")
        primary: true
        onClicked: notice.done()
    }
}
