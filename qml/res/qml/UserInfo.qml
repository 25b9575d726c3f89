import QtQuick 2.12
import QtQuick.Controls 2.12
import "../js/common.js" as Common

// Pop-up under the user drop-down: account, its type, login time, client version, logout.
Popup {
    id: userInfo
    objectName: "userInfo"
    property string loginTime: ""
    property string account: ""
    property string typeText: ""

    // "快捷键" was chosen.
    signal shortcutsAsked()

    width: 230
    padding: 0
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside

    function typeName(code) {
        switch (code) {
        case 0: return "root"
        case 1: return "admin"
        case 2: return qsTr("企业管理员")
        case 3: return qsTr("企业员工")
        }
        return ""
    }

    Component.onCompleted: {
        var user = app.load("user")
        account = user === "live" ? qsTr("全球演示点") : user
        api.user.info(userInfo, function(info, failure) {
            if (!failure)
                typeText = typeName(Common.num(info.type_code))
        })
    }

    background: Rectangle { color: "#262626"; border.color: "#3d3d3d" }

    contentItem: MouseArea {
        hoverEnabled: true
        implicitHeight: rows.implicitHeight
        onExited: if (!containsMouse) userInfo.close()
        Column {
            id: rows
            width: parent.width
            topPadding: 8
            bottomPadding: 4
            Repeater {
                model: [
                    { "label": qsTr("用 户 名:"), "value": userInfo.account },
                    { "label": qsTr("用户类型:"), "value": userInfo.typeText },
                    { "label": qsTr("登录时间:"), "value": userInfo.loginTime },
                    { "label": qsTr("版 本 号:"), "value": config.version }
                ]
                delegate: Row {
                    x: 14
                    height: 26
                    spacing: 8
                    Text { text: modelData.label; width: 64; color: "#9a9a9a"; font.pixelSize: 12; anchors.verticalCenter: parent.verticalCenter }
                    Text {
                        objectName: "userInfoValue" + index
                        textFormat: Text.PlainText
                        text: modelData.value
                        color: "white"
                        font.pixelSize: 12
                        anchors.verticalCenter: parent.verticalCenter
                    }
                }
            }
            Rectangle { width: parent.width; height: 1; color: "#3d3d3d" }
            Rectangle {
                objectName: "shortcutsItem"
                width: parent.width
                height: 32
                color: shortcutsMouse.containsMouse ? "#2d8cf0" : "transparent"
                Text {
                    anchors.centerIn: parent
                    text: qsTr("快捷键")
                    color: "white"
                    font.pixelSize: 13
                }
                MouseArea {
                    id: shortcutsMouse
                    anchors.fill: parent
                    hoverEnabled: true
                    cursorShape: Qt.PointingHandCursor
                    onClicked: {
                        userInfo.close()
                        userInfo.shortcutsAsked()
                    }
                }
            }
            Rectangle {
                objectName: "logoutItem"
                width: parent.width
                height: 32
                color: logoutMouse.containsMouse ? "#2d8cf0" : "transparent"
                Text {
                    anchors.centerIn: parent
                    text: qsTr(" 注    销 ")
                    color: "white"
                    font.pixelSize: 13
                }
                MouseArea {
                    id: logoutMouse
                    anchors.fill: parent
                    hoverEnabled: true
                    cursorShape: Qt.PointingHandCursor
                    onClicked: {
                        userInfo.close()
                        golbal.logout = true
                        windows.sysStatus = 0
                    }
                }
            }
        }
    }
}
