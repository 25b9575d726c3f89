import QtQuick 2.12
import QtQuick.Window 2.13
import QtQuick.Controls 2.12
import "../qml"

// Offers a newer client version. A version below the platform's minimum cannot be
// declined: no close mark and no cancel button.
Window {
    id: updateWindow
    objectName: "updateWindow"
    property string version: ""
    property string url: ""
    property bool mandatory: false

    signal updateRequested(string url)
    // Cancel or the close mark: the login goes on.
    signal declined()

    function offer(newVersion, upUrl, isMandatory) {
        version = newVersion
        url = upUrl
        mandatory = isMandatory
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

    function decline() {
        hide()
        declined()
    }

    width: 300
    height: 360
    minimumWidth: width; maximumWidth: width
    minimumHeight: height; maximumHeight: height
    transientParent: null
    visible: false
    flags: Qt.Dialog | Qt.FramelessWindowHint | Qt.WindowStaysOnTopHint
    title: qsTr("更新提示")
    color: "white"

    Rectangle {
        id: strip
        anchors { left: parent.left; right: parent.right; top: parent.top }
        height: 32
        color: "#2b2f36"
        Text {
            anchors { left: parent.left; leftMargin: 12; verticalCenter: parent.verticalCenter }
            textFormat: Text.PlainText
            text: updateWindow.title
            color: "white"
            font.pixelSize: 14
        }
        Image {
            objectName: "updateClose"
            visible: !updateWindow.mandatory
            anchors { right: parent.right; rightMargin: 10; verticalCenter: parent.verticalCenter }
            source: "qrc:/res/images/title/close.svg"
            MouseArea {
                anchors.fill: parent
                anchors.margins: -6
                cursorShape: Qt.PointingHandCursor
                onClicked: updateWindow.decline()
            }
        }
    }

    Column {
        anchors { left: parent.left; right: parent.right; top: strip.bottom; margins: 20 }
        spacing: 14
        Text {
            objectName: "updateVersion"
            textFormat: Text.PlainText
            text: qsTr("发现新版本：") + updateWindow.version
            color: "#333333"
            font.pixelSize: 16
            font.bold: true
        }
        Rectangle {
            width: parent.width
            height: 170
            color: "#f5f7fa"
            border.color: "#dde2e8"
            TextArea {
                anchors.fill: parent
                readOnly: true
                wrapMode: TextEdit.Wrap
                text: qsTr("*PC端一些bug修复")
                color: "#555d68"
                font.pixelSize: 13
                background: null
            }
        }
    }

    Row {
        anchors { bottom: parent.bottom; bottomMargin: 20; horizontalCenter: parent.horizontalCenter }
        spacing: 20
        FlatButton {
            objectName: "updateNow"
            text: qsTr("更新")
            primary: true
            onClicked: updateWindow.updateRequested(updateWindow.url)
        }
        FlatButton {
            objectName: "updateCancel"
            visible: !updateWindow.mandatory
            text: qsTr("取消")
            onClicked: updateWindow.decline()
        }
    }
}
