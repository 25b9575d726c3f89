import QtQuick 2.12
import QtQuick.Window 2.13

// Title bar of the main frame: title and link status, user information, clock, lock,
// minimise, maximise and close.
Rectangle {
    id: titleBar
    objectName: "titleBar"
    property var frame
    readonly property bool maximized: frame && frame.visibility === Window.Maximized
    property alias userInfo: userInfo
    property alias exitQuestion: exitQuestion
    property alias shortcutHelp: shortcutHelp
    property alias statusArea: statusMouse
    // Creation time: the login time.
    readonly property date createdAt: new Date()

    height: 27
    color: "#1a1a1a"

    function toggleMaximized() {
        if (maximized)
            frame.showNormal()
        else
            frame.showMaximized()
    }

    MouseArea {
        anchors.fill: parent
        property point pressPos
        onPressed: pressPos = Qt.point(mouse.x, mouse.y)
        onPositionChanged: {
            if (titleBar.maximized)
                return
            frame.x += mouse.x - pressPos.x
            frame.y += mouse.y - pressPos.y
        }
        onDoubleClicked: titleBar.toggleMaximized()
    }

    Row {
        anchors { left: parent.left; leftMargin: 8; verticalCenter: parent.verticalCenter }
        spacing: 6
        Image { source: "qrc:/res/images/title/logo.svg"; anchors.verticalCenter: parent.verticalCenter }
        Text {
            textFormat: Text.PlainText
            text: config.apptitle + golbal.titleBarname
            color: "white"
            font.pixelSize: 13
            anchors.verticalCenter: parent.verticalCenter
        }
        Text {
            id: statusText
            objectName: "statusText"
            anchors.verticalCenter: parent.verticalCenter
            leftPadding: -6
            textFormat: Text.PlainText
            text: golbal.titleBarStatus
            color: frame && frame.reconnectEnabled ? "#ff7a45" : "#9fd88a"
            font.pixelSize: 13
            MouseArea {
                id: statusMouse
                anchors.fill: parent
                enabled: frame && frame.reconnectEnabled
                cursorShape: enabled ? Qt.PointingHandCursor : Qt.ArrowCursor
                onReleased: frame.reconnectByOperator()
            }
        }
    }

    Row {
        anchors { right: parent.right; top: parent.top; bottom: parent.bottom }
        layoutDirection: Qt.RightToLeft

        TitleButton {
            objectName: "closeButton"
            icon: "qrc:/res/images/title/close.svg"
            hoverColor: "#e04848"
            onClicked: {
                exitQuestion.show()
                exitQuestion.raise()
            }
        }
        TitleButton {
            objectName: "maximizeButton"
            icon: titleBar.maximized ? "qrc:/res/images/title/restore.svg" : "qrc:/res/images/title/maximize.svg"
            onClicked: titleBar.toggleMaximized()
        }
        TitleButton {
            objectName: "minimizeButton"
            icon: "qrc:/res/images/title/minimize.svg"
            onClicked: frame.showMinimized()
        }
        TitleButton {
            objectName: "lockButton"
            enabled: !titleBar.maximized
            icon: frame && frame.topMost ? "qrc:/res/images/title/lock.svg" : "qrc:/res/images/title/unlock.svg"
            onClicked: frame.setTopWindow(!frame.topMost)
        }
        Text {
            id: clock
            objectName: "clock"
            anchors.verticalCenter: parent.verticalCenter
            rightPadding: 12
            leftPadding: 12
            textFormat: Text.PlainText
            text: Qt.formatTime(titleBar.createdAt, "hh:mm:ss")
            color: "#cccccc"
            font.pixelSize: 12
            Timer {
                interval: 1000
                running: true
                repeat: true
                onTriggered: clock.text = Qt.formatTime(new Date(), "hh:mm:ss")
            }
        }
        Rectangle {
            id: userButton
            objectName: "userButton"
            width: userRow.implicitWidth + 16
            height: parent.height
            color: userMouse.containsMouse || userInfo.visible ? "#333333" : "transparent"
            Row {
                id: userRow
                anchors.centerIn: parent
                spacing: 4
                Text { text: qsTr("用户信息"); color: "white"; font.pixelSize: 12; anchors.verticalCenter: parent.verticalCenter }
                Image { source: "qrc:/res/images/title/arrow.svg"; anchors.verticalCenter: parent.verticalCenter }
            }
            MouseArea {
                id: userMouse
                anchors.fill: parent
                hoverEnabled: true
                cursorShape: Qt.PointingHandCursor
                onClicked: userInfo.visible ? userInfo.close() : userInfo.open()
            }
            UserInfo {
                id: userInfo
                x: userButton.width - width
                y: userButton.height
                loginTime: Qt.formatDateTime(titleBar.createdAt, "yyyy-MM-dd hh:mm:ss")
                onShortcutsAsked: shortcutHelp.ask()
            }
            ShortcutHelp {
                id: shortcutHelp
                visible: false
            }
        }
    }

    MessageBox {
        id: exitQuestion
        objectName: "exitQuestion"
        visible: false
        titleTxt: qsTr("提示")
        msgText: qsTr("确定退出客户端?")
        onBtnConfirmClick: {
            if (type !== 1)
                return
            golbal.clearSelectedVideo()
            windows.sysStatus = -1
        }
    }
}
