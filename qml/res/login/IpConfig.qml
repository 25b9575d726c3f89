import QtQuick 2.12
import QtQuick.Window 2.13
import "../qml"

// Server settings (page state 5): address and port of the platform's entry server.
Window {
    id: ipConfig
    objectName: "ipConfigWindow"
    property alias ipField: ipField
    property alias portField: portField
    property alias ipMessage: ipMessage.text
    property alias portMessage: portMessage.text

    width: 430
    height: 338
    minimumWidth: width; maximumWidth: width
    minimumHeight: height; maximumHeight: height
    // The root is an invisible item: without this Qt waits for it to get a window.
    transientParent: null
    visible: true
    flags: Qt.Window | Qt.FramelessWindowHint | Qt.WindowStaysOnTopHint
    title: config.apptitle
    color: "#f5f7fa"

    function fill(ip, port) {
        ipField.text = ip
        portField.text = port
    }

    function fillDefaults() {
        fill(app.load("default_server_ip"), app.load("default_server_port"))
    }

    // Stores both values and returns to the login page; an empty one is refused.
    function accept() {
        ipMessage.text = ipField.text === "" ? qsTr("*请填写IP") : ""
        portMessage.text = portField.text === "" ? qsTr("*请填写端口") : ""
        if (ipField.text === "" || portField.text === "")
            return
        app.setTableUserName("")
        app.store("server_ip", ipField.text)
        app.store("server_port", portField.text)
        windows.sysStatus = 0
    }

    Component.onCompleted: {
        x = Screen.virtualX + (Screen.width - width) / 2
        y = Screen.virtualY + (Screen.height - height) / 2
        app.setTableUserName("")
        var ip = app.load("server_ip")
        var port = app.load("server_port")
        if (ip === "" && port === "")
            fillDefaults()
        else
            fill(ip, port)
    }

    Image {
        id: banner
        anchors { left: parent.left; right: parent.right; top: parent.top }
        height: 150
        source: "qrc:/res/images/login/banner.svg"
        sourceSize: Qt.size(430, 150)
        MouseArea {
            anchors.fill: parent
            property point pressPos
            onPressed: pressPos = Qt.point(mouse.x, mouse.y)
            onPositionChanged: {
                ipConfig.x += mouse.x - pressPos.x
                ipConfig.y += mouse.y - pressPos.y
            }
        }
        Text {
            anchors { horizontalCenter: parent.horizontalCenter; bottom: parent.bottom; bottomMargin: 22 }
            text: qsTr("服务器设置")
            color: "white"
            font.pixelSize: 22
            font.bold: true
        }
        Rectangle {
            anchors { right: parent.right; top: parent.top; margins: 4 }
            width: 28; height: 22
            radius: 2
            color: closeMouse.containsMouse ? "#e04848" : "transparent"
            Image { anchors.centerIn: parent; source: "qrc:/res/images/title/close.svg" }
            MouseArea {
                id: closeMouse
                anchors.fill: parent
                hoverEnabled: true
                onClicked: windows.sysStatus = 0
            }
        }
    }

    Grid {
        id: fields
        anchors { top: banner.bottom; topMargin: 18; horizontalCenter: parent.horizontalCenter }
        columns: 3
        rowSpacing: 4
        columnSpacing: 8
        verticalItemAlignment: Grid.AlignVCenter

        Text { text: qsTr("服务器IP:"); color: "#333333"; font.pixelSize: 13; width: 80; horizontalAlignment: Text.AlignRight }
        Rectangle {
            width: 200; height: 30
            radius: 3
            border.color: ipField.activeFocus ? "#2d8cf0" : "#c5ccd4"
            TextInput {
                id: ipField
                objectName: "ipField"
                anchors { fill: parent; leftMargin: 8; rightMargin: 8 }
                verticalAlignment: TextInput.AlignVCenter
                clip: true
                selectByMouse: true
                font.pixelSize: 13
                KeyNavigation.tab: portField
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    visible: ipField.text === ""
                    text: qsTr("请输入服务器IP地址")
                    color: "#aab2bd"
                    font.pixelSize: 12
                }
            }
        }
        Text { id: ipMessage; objectName: "ipMessage"; color: "#e03c3c"; font.pixelSize: 12; width: 90 }

        Item { width: 1; height: 8 }
        Item { width: 1; height: 8 }
        Item { width: 1; height: 8 }

        Text { text: qsTr("端口:"); color: "#333333"; font.pixelSize: 13; width: 80; horizontalAlignment: Text.AlignRight }
        Rectangle {
            width: 200; height: 30
            radius: 3
            border.color: portField.activeFocus ? "#2d8cf0" : "#c5ccd4"
            TextInput {
                id: portField
                objectName: "portField"
                anchors { fill: parent; leftMargin: 8; rightMargin: 8 }
                verticalAlignment: TextInput.AlignVCenter
                clip: true
                selectByMouse: true
                font.pixelSize: 13
                validator: RegExpValidator { regExp: /[0-9]{0,5}/ }
                Keys.onReturnPressed: ipConfig.accept()
                Keys.onEnterPressed: ipConfig.accept()
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    visible: portField.text === ""
                    text: qsTr("请输入服务器端口号")
                    color: "#aab2bd"
                    font.pixelSize: 12
                }
            }
        }
        Text { id: portMessage; objectName: "portMessage"; color: "#e03c3c"; font.pixelSize: 12; width: 90 }
    }

    Row {
        anchors { bottom: parent.bottom; bottomMargin: 24; horizontalCenter: parent.horizontalCenter }
        spacing: 16
        FlatButton {
            objectName: "defaultButton"
            text: qsTr("默认地址")
            onClicked: ipConfig.fillDefaults()
        }
        FlatButton {
            objectName: "okButton"
            text: qsTr("确定")
            primary: true
            onClicked: ipConfig.accept()
        }
        FlatButton {
            objectName: "cancelButton"
            text: qsTr("取消")
            onClicked: windows.sysStatus = 0
        }
    }

    onClosing: windows.sysStatus = 0
}
