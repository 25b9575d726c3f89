import QtQuick 2.12
import QtQuick.Window 2.13
import QtQuick.Controls 2.12
import QtQuick.Layouts 1.12

// First page (page state 0): the form, the language switch and the way to the server
// settings. Signing in arrives with the platform session.
Window {
    id: loginWindow
    width: 430
    height: 338
    // The root is an invisible item: without this Qt waits for it to get a window.
    transientParent: null
    visible: true
    title: config.apptitle
    color: "#20242b"

    Rectangle {
        id: banner
        anchors { left: parent.left; right: parent.right; top: parent.top }
        height: 110
        gradient: Gradient {
            GradientStop { position: 0.0; color: "#1c5fa8" }
            GradientStop { position: 1.0; color: "#133a66" }
        }
        Text {
            anchors.centerIn: parent
            text: config.apptitle
            color: "white"
            font.pixelSize: 24
        }
        Button {
            id: languageButton
            palette.windowText: "white"
            visible: config.isEnglish
            anchors { right: parent.right; top: parent.top; margins: 6 }
            flat: true
            text: golbal.languagetype === 1 ? "中文" : "English"
            onClicked: app.switchLanguage(golbal.languagetype !== 1)
        }
    }

    ColumnLayout {
        anchors { top: banner.bottom; left: parent.left; right: parent.right; margins: 24 }
        spacing: 10
        TextField {
            id: account
            Layout.fillWidth: true
            placeholderText: qsTr("账号")
        }
        TextField {
            id: password
            Layout.fillWidth: true
            placeholderText: qsTr("密码")
            echoMode: TextInput.Password
            validator: RegExpValidator { regExp: /[0-9A-Za-z_]{0,18}/ }
        }
        RowLayout {
            Layout.fillWidth: true
            Button {
                id: loginButton
                Layout.fillWidth: true
                text: qsTr("登  录")
                enabled: false
            }
            Button {
                text: qsTr("服务器设置")
                onClicked: windows.sysStatus = 5
            }
        }
        Text {
            Layout.fillWidth: true
            color: "#a0a8b4"
            text: app.load("server_ip") + ":" + app.load("server_port")
        }
    }

    onClosing: windows.sysStatus = -1
}
