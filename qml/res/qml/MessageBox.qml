import QtQuick 2.12
import QtQuick.Window 2.13
import QtQuick.Controls 2.12

// Application-modal question or notice: a dark title strip, a centred text and OK/cancel.
// With copyText set it becomes the machine-code window: one "复制" button.
Window {
    id: box
    // 0 OK and cancel, 1 OK only, 2 cancel only.
    property int boxType: 0
    property string titleTxt: qsTr("提示")
    property string msgText: ""
    property string msgText2: ""
    property color txtColor: "#333333"
    property string copyText: ""
    // Text of the OK button.
    property string okText: qsTr("确认")
    readonly property bool copyVariant: copyText !== ""

    // 1 for "确认", 0 for "取消" or the close mark.
    signal btnConfirmClick(int type)

    width: typeof golbal !== "undefined" && golbal.languagetype === 1 ? 380 : 300
    height: 200
    minimumWidth: width; maximumWidth: width
    minimumHeight: height; maximumHeight: height
    transientParent: null
    flags: Qt.Dialog | Qt.FramelessWindowHint | Qt.WindowStaysOnTopHint
    modality: Qt.ApplicationModal
    title: titleTxt
    color: "#ffffff"

    // Shown in the middle of the screen.
    // Shown in the middle of the screen and above every other window of the program,
    // the alarm pop-up that stays on top included.
    onVisibleChanged: {
        if (visible) {
            x = Screen.virtualX + (Screen.width - width) / 2
            y = Screen.virtualY + (Screen.height - height) / 2
            raise()
            requestActivate()
        }
    }

    // A frame of its own: the box is frameless and would vanish over a white page.
    Rectangle {
        objectName: "boxFrame"
        anchors.fill: parent
        z: 10
        color: "transparent"
        border.color: "#5b6472"
        border.width: 1
    }

    function answer(type) {
        box.close()
        btnConfirmClick(type)
    }

    Rectangle {
        id: strip
        anchors { left: parent.left; right: parent.right; top: parent.top }
        height: 32
        color: "#2b2f36"
        Text {
            anchors { left: parent.left; leftMargin: 12; verticalCenter: parent.verticalCenter }
            textFormat: Text.PlainText
            text: box.titleTxt
            color: "white"
            font.pixelSize: 14
        }
        MouseArea {
            anchors.fill: parent
            property point pressPos
            onPressed: pressPos = Qt.point(mouse.x, mouse.y)
            onPositionChanged: {
                box.x += mouse.x - pressPos.x
                box.y += mouse.y - pressPos.y
            }
        }
        Image {
            objectName: "boxClose"
            anchors { right: parent.right; rightMargin: 10; verticalCenter: parent.verticalCenter }
            source: "qrc:/res/images/title/close.svg"
            MouseArea {
                anchors.fill: parent
                anchors.margins: -6
                cursorShape: Qt.PointingHandCursor
                onClicked: box.answer(0)
            }
        }
    }

    Column {
        anchors { left: parent.left; right: parent.right; top: strip.bottom; bottom: buttons.top; margins: 14 }
        spacing: 8
        Item { width: 1; height: box.msgText2 === "" && !box.copyVariant ? (parent.height - message.height) / 2 - 8 : 0 }
        Text {
            id: message
            objectName: "boxText"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
            textFormat: Text.PlainText
            text: box.msgText
            color: box.txtColor
            font.pixelSize: box.copyVariant ? 13 : 15
        }
        Text {
            width: parent.width
            visible: box.msgText2 !== ""
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
            textFormat: Text.PlainText
            text: box.msgText2
            color: "#777777"
            font.pixelSize: 12
        }
    }

    Row {
        id: buttons
        anchors { bottom: parent.bottom; bottomMargin: 16; horizontalCenter: parent.horizontalCenter }
        spacing: 20
        FlatButton {
            objectName: "boxOk"
            visible: !box.copyVariant && box.boxType !== 2
            text: box.okText
            primary: true
            onClicked: box.answer(1)
        }
        FlatButton {
            objectName: "boxCancel"
            visible: !box.copyVariant && box.boxType !== 1
            text: qsTr("取消")
            onClicked: box.answer(0)
        }
        FlatButton {
            objectName: "boxCopy"
            visible: box.copyVariant
            text: qsTr("复制")
            primary: true
            onClicked: {
                app.clipBoard(box.copyText)
                box.answer(1)
            }
        }
    }
}
