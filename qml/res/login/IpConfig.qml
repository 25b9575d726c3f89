import QtQuick 2.12
import QtQuick.Window 2.13
import QtQuick.Controls 2.12
import QtQuick.Layouts 1.12

// Server settings (page state 5): address and port of the platform's entry server.
Window {
    id: ipConfig
    width: 430
    height: 338
    minimumWidth: width; maximumWidth: width
    minimumHeight: height; maximumHeight: height
    // The root is an invisible item: without this Qt waits for it to get a window.
    transientParent: null
    visible: true
    flags: Qt.FramelessWindowHint | Qt.WindowStaysOnTopHint | Qt.Window
    color: "#20242b"

    function fill(ip, port) {
        ipField.text = ip
        portField.text = port
    }

    Component.onCompleted: {
        app.setTableUserName("")
        var ip = app.load("server_ip")
        var port = app.load("server_port")
        if (ip === "" && port === "")
            fill(app.load("default_server_ip"), app.load("default_server_port"))
        else
            fill(ip, port)
    }

    Rectangle {
        id: banner
        anchors { left: parent.left; right: parent.right; top: parent.top }
        height: 110
        color: "#1c5fa8"
        Text {
            anchors.centerIn: parent
            text: config.apptitle
            color: "white"
            font.pixelSize: 24
        }
        Text {
            anchors { right: parent.right; top: parent.top; margins: 8 }
            text: "×"
            color: "white"
            font.pixelSize: 20
            MouseArea { anchors.fill: parent; onClicked: windows.sysStatus = 0 }
        }
    }

    GridLayout {
        anchors { top: banner.bottom; left: parent.left; right: parent.right; margins: 24 }
        columns: 2
        rowSpacing: 10
        Label { text: qsTr("服务器IP:"); color: "white" }
        TextField {
            id: ipField
            objectName: "ipField"
            Layout.fillWidth: true
            placeholderText: qsTr("请输入服务器IP地址")
        }
        Label { text: qsTr("端口:"); color: "white" }
        TextField {
            id: portField
            objectName: "portField"
            Layout.fillWidth: true
            placeholderText: qsTr("请输入服务器端口号")
            validator: RegExpValidator { regExp: /[0-9]{0,5}/ }
        }
        Label {
            id: message
            objectName: "message"
            Layout.columnSpan: 2
            color: "#ff5050"
            text: ""
        }
        RowLayout {
            Layout.columnSpan: 2
            Layout.fillWidth: true
            Button {
                text: qsTr("默认地址")
                onClicked: fill(app.load("default_server_ip"), app.load("default_server_port"))
            }
            Item { Layout.fillWidth: true }
            Button {
                text: qsTr("确定")
                onClicked: {
                    if (ipField.text === "") {
                        message.text = qsTr("*请填写IP")
                        return
                    }
                    if (portField.text === "") {
                        message.text = qsTr("*请填写端口")
                        return
                    }
                    app.setTableUserName("")
                    app.store("server_ip", ipField.text)
                    app.store("server_port", portField.text)
                    windows.sysStatus = 0
                }
            }
            Button {
                text: qsTr("取消")
                onClicked: windows.sysStatus = 0
            }
        }
    }
}
