import QtQuick 2.12
import QtQuick.Window 2.13
import QtQuick.Controls 2.12
import "../js/common.js" as Common
import "../js/sysconfig.js" as SysConfig
import "../qml"

// "修改密码": the old password is checked against this run's login digest and by the
// platform; only digests leave the dialog, and the fields are emptied whenever it closes.
Window {
    id: dialog
    // The call catalogue and the settings store.
    required property var catalogue
    required property var store
    objectName: "passwordDialog"
    property alias oldField: oldField
    property alias newField: newField
    property alias repeatField: repeatField
    property alias message: message
    property alias resultBox: resultBox

    width: Math.max(360, fields.width + 48)
    height: 300
    minimumWidth: width; maximumWidth: width
    minimumHeight: height; maximumHeight: height
    transientParent: null
    flags: Qt.Dialog | Qt.FramelessWindowHint | Qt.WindowStaysOnTopHint
    modality: Qt.ApplicationModal
    title: qsTr("修改密码")

    function open() {
        clear()
        show()
        raise()
        x = Screen.virtualX + (Screen.width - width) / 2
        y = Screen.virtualY + (Screen.height - height) / 2
    }

    readonly property var messages: ({
        "旧密码长度不符": qsTr("旧密码长度不符"), "原密码错误": qsTr("原密码错误"),
        "新密码长度不符": qsTr("新密码长度不符"), "两次密码不同": qsTr("两次密码不同"),
        "新旧密码一致": qsTr("新旧密码一致")
    })

    function clear() {
        oldField.text = ""
        newField.text = ""
        repeatField.text = ""
        message.text = ""
    }

    onVisibleChanged: if (!visible) clear()

    // The digest the old password must match: the one this run logged in with, a stored
    // one only when none is in memory.
    function loginDigest() {
        var digest = dialog.store.sessionDigest()
        return digest !== "" ? digest : dialog.store.load("password")
    }

    // The new digest replaces the old one in memory and wherever the account's password is
    // remembered (remembered accounts, auto-login, both tables), so the next auto-login
    // sends it; an account that is not remembered gets nothing stored.
    function keepDigest(digest) {
        dialog.store.setSessionDigest(digest)
        dialog.store.setTableUserName("")
        var user = dialog.store.load("user")
        var list = Common.parseArray(dialog.store.load("user_store_list"))
        var changed = false
        for (var i = 0; i < list.length; ++i) {
            if (list[i] && list[i].user === user && Common.str(list[i].passwd) !== "") {
                list[i].passwd = digest
                changed = true
            }
        }
        if (changed)
            dialog.store.store("user_store_list", JSON.stringify(list))
        if (dialog.store.load("user_login") === user && dialog.store.load("user_passwd") !== "")
            dialog.store.store("user_passwd", digest)
        if (dialog.store.load("password") !== "")
            dialog.store.store("password", digest)
        dialog.store.setTableUserName(user)
        if (dialog.store.load("password") !== "")
            dialog.store.store("password", digest)
    }

    function confirm() {
        var check = SysConfig.passwordCheck(oldField.text, newField.text, repeatField.text, loginDigest(), Qt.md5)
        if (check === null)
            return
        if (check !== "") {
            message.text = messages[check]
            return
        }
        var digest = Qt.md5(newField.text)
        // Taken before hiding: the dialog empties its fields when it hides.
        var oldDigest = Qt.md5(oldField.text)
        dialog.hide()
        dialog.catalogue.user.passwd(oldDigest, digest, resultBox, function(reply, failure) {
            // No answer at all changes nothing on the screen.
            if (failure && failure.kind === "transport")
                return
            if (!failure) {
                keepDigest(digest)
                resultBox.succeeded = true
                resultBox.msgText = qsTr("修改成功")
            } else {
                resultBox.succeeded = false
                resultBox.msgText = qsTr("修改失败")
            }
            resultBox.show()
        })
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
                MouseArea { anchors.fill: parent; anchors.margins: -6; cursorShape: Qt.PointingHandCursor; onClicked: dialog.hide() }
            }
        }
        Grid {
            id: fields
            anchors { top: strip.bottom; topMargin: 22; horizontalCenter: parent.horizontalCenter }
            columns: 2
            rowSpacing: 12
            columnSpacing: 10
            verticalItemAlignment: Grid.AlignVCenter
            Text { text: qsTr("旧密码:"); font.pixelSize: 13 }
            TextField { id: oldField; objectName: "oldField"; width: 190; height: 30; echoMode: TextInput.Password; maximumLength: 32 }
            Text { text: qsTr("新密码:"); font.pixelSize: 13 }
            TextField { id: newField; objectName: "newField"; width: 190; height: 30; echoMode: TextInput.Password; maximumLength: 32 }
            Text { text: qsTr("确认新密码:"); font.pixelSize: 13 }
            TextField { id: repeatField; objectName: "repeatField"; width: 190; height: 30; echoMode: TextInput.Password; maximumLength: 32 }
        }
        Text {
            id: hint
            anchors { top: fields.bottom; topMargin: 10; horizontalCenter: parent.horizontalCenter }
            text: qsTr("*密码由4-18位数字/字母/下划线组成")
            font.pixelSize: 12
            color: "#888888"
        }
        Text {
            id: message
            objectName: "passwordMessage"
            anchors { top: hint.bottom; topMargin: 6; horizontalCenter: parent.horizontalCenter }
            font.pixelSize: 12
            color: "#e64545"
        }
        Row {
            anchors { bottom: parent.bottom; bottomMargin: 16; horizontalCenter: parent.horizontalCenter }
            spacing: 16
            FlatButton { objectName: "passwordOk"; text: qsTr("确定"); primary: true; onClicked: dialog.confirm() }
            FlatButton { objectName: "passwordCancel"; text: qsTr("取消"); onClicked: dialog.hide() }
        }
    }

    // The platform's answer; after a change the operator logs in again.
    MessageBox {
        id: resultBox
        objectName: "passwordResult"
        property bool succeeded: false
        visible: false
        boxType: 1
        onBtnConfirmClick: {
            if (succeeded)
                windows.sysStatus = 0
        }
    }
}
