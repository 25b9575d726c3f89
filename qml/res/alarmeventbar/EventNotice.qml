import QtQuick 2.12
import "../alarm"

// The short notice of an online change above the right end of the event bar. It closes
// after three seconds or on its close mark; "下次不再显示" silences it for this run.
Rectangle {
    id: notice
    objectName: "eventNotice"

    property alias text: noticeText.text
    // The operator ticked "下次不再显示" in this run.
    property bool dontShowAgain: false
    property alias closeDelay: closeTimer.interval

    function show(text) {
        if (dontShowAgain)
            return
        noticeText.text = text
        visible = true
        closeTimer.restart()
    }

    function hide() {
        closeTimer.stop()
        visible = false
    }

    visible: false
    width: 280
    height: 140
    color: "#2b2f36"
    border.color: "#444a52"

    // The notice takes the mouse off the pages below it.
    MouseArea { anchors.fill: parent }

    Rectangle {
        id: strip
        anchors { left: parent.left; right: parent.right; top: parent.top; margins: 1 }
        height: 26
        color: "#353a42"
        Text {
            anchors { left: parent.left; leftMargin: 10; verticalCenter: parent.verticalCenter }
            text: qsTr("提示")
            color: "#ffffff"
            font.pixelSize: 13
        }
        Image {
            objectName: "noticeClose"
            anchors { right: parent.right; rightMargin: 8; verticalCenter: parent.verticalCenter }
            source: "qrc:/res/images/title/close.svg"
            MouseArea {
                anchors.fill: parent
                anchors.margins: -5
                cursorShape: Qt.PointingHandCursor
                onClicked: notice.hide()
            }
        }
    }

    Text {
        id: noticeText
        objectName: "noticeText"
        anchors { left: parent.left; right: parent.right; top: strip.bottom; bottom: dontShow.top; margins: 10 }
        wrapMode: Text.Wrap
        elide: Text.ElideRight
        color: "white"
        font.pixelSize: 13
    }

    AlarmCheck {
        id: dontShow
        objectName: "dontShowAgain"
        anchors { left: parent.left; leftMargin: 10; bottom: parent.bottom; bottomMargin: 6 }
        checked: notice.dontShowAgain
        text: qsTr("下次不再显示")
        textColor: "#cfcfcf"
        onToggled: notice.dontShowAgain = on
    }

    Timer {
        id: closeTimer
        interval: 3000
        onTriggered: notice.visible = false
    }
}
