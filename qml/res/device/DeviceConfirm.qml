import QtQuick 2.12
import QtQuick.Controls 2.12
import "../qml"

// A modal question with "确定" and "取消" over its parent page; an optional check box
// (optionText) whose state reaches the answer function.
Popup {
    id: box
    property string titleText: ""
    property string text: ""
    property string text2: ""
    property string optionText: ""
    property bool optionChecked: false
    property var onYes: null
    property var onNo: null

    modal: true
    closePolicy: Popup.CloseOnEscape
    width: Math.max(320, body.implicitWidth + 60)
    height: column.implicitHeight + 16
    x: parent ? (parent.width - width) / 2 : 0
    y: parent ? (parent.height - height) / 2 : 0
    padding: 0

    // Asks; yes(optionChecked) runs on "确定", no() on "取消".
    function ask(title, message, yes, no, message2, option) {
        titleText = title
        text = message
        text2 = message2 || ""
        optionText = option || ""
        optionChecked = false
        onYes = yes
        onNo = no || null
        open()
    }

    function answer(ok) {
        var fn = ok ? onYes : onNo
        onYes = null
        onNo = null
        close()
        if (typeof fn === "function")
            fn(optionChecked)
    }

    background: Rectangle { color: "white"; border.color: "#c5ccd4"; radius: 3 }

    Column {
        id: column
        width: parent.width
        spacing: 14
        Rectangle {
            width: parent.width
            height: 32
            color: "#2b2f36"
            Text {
                anchors { left: parent.left; leftMargin: 12; verticalCenter: parent.verticalCenter }
                textFormat: Text.PlainText
                text: box.titleText
                color: "white"
                font.pixelSize: 14
            }
        }
        Text {
            id: body
            anchors.horizontalCenter: parent.horizontalCenter
            textFormat: Text.PlainText
            text: box.text
            font.pixelSize: 14
            color: "#333333"
            horizontalAlignment: Text.AlignHCenter
        }
        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            visible: box.text2 !== ""
            textFormat: Text.PlainText
            text: box.text2
            font.pixelSize: 12
            color: "#888888"
        }
        CheckBox {
            objectName: "confirmOption"
            anchors.horizontalCenter: parent.horizontalCenter
            visible: box.optionText !== ""
            text: box.optionText
            checked: box.optionChecked
            onToggled: box.optionChecked = checked
        }
        Row {
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: 20
            FlatButton {
                objectName: "confirmYes"
                primary: true
                text: qsTr("确定")
                onClicked: box.answer(true)
            }
            FlatButton {
                objectName: "confirmNo"
                text: qsTr("取消")
                onClicked: box.answer(false)
            }
        }
        Item { width: 1; height: 2 }
    }
}
