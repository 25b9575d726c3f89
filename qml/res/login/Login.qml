import QtQuick 2.12
import QtQuick.Window 2.13
import "../qml"

// First page (page state 0): the banner that is also the title bar, the language switch,
// the hidden way to the server settings, and the login form.
Window {
    id: loginWindow
    objectName: "loginWindow"
    property alias form: form
    property alias bannerClicks: bannerArea.clicks
    property alias machineCodeBox: machineCodeBox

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

    // Three clicks on the banner centre within 5 s open the server settings.
    function bannerClicked() {
        bannerArea.clicks += 1
        if (bannerArea.clicks === 1) {
            clickTimer.restart()
        } else if (bannerArea.clicks >= 3) {
            clickTimer.stop()
            bannerArea.clicks = 0
            windows.sysStatus = 5
        }
    }

    function showMachineCode() {
        var code = app.deviceUnique()
        machineCodeBox.copyText = code
        machineCodeBox.msgText = config.engeryCode + code + "\n\n\n" + config.engeryOffer + "\n\n" + config.engeryAfter
        machineCodeBox.show()
        machineCodeBox.raise()
    }

    Timer {
        id: clickTimer
        interval: 5000
        onTriggered: bannerArea.clicks = 0
    }

    Image {
        id: banner
        anchors { left: parent.left; right: parent.right; top: parent.top }
        height: 150
        source: "qrc:/res/images/login/banner.svg"
        sourceSize: Qt.size(430, 150)

        // The banner is the title bar: dragging moves the window.
        MouseArea {
            anchors.fill: parent
            property point pressPos
            onPressed: pressPos = Qt.point(mouse.x, mouse.y)
            onPositionChanged: {
                loginWindow.x += mouse.x - pressPos.x
                loginWindow.y += mouse.y - pressPos.y
            }
        }
        MouseArea {
            id: bannerArea
            objectName: "bannerCentre"
            property int clicks: 0
            width: 100; height: 100
            anchors.centerIn: parent
            onClicked: loginWindow.bannerClicked()
        }

        Text {
            anchors { horizontalCenter: parent.horizontalCenter; bottom: parent.bottom; bottomMargin: 22 }
            textFormat: Text.PlainText
            text: config.apptitle
            color: "white"
            font.pixelSize: 22
            font.bold: true
        }

        Rectangle {
            id: languageButton
            objectName: "languageButton"
            visible: config.isEnglish
            anchors { left: parent.left; top: parent.top; margins: 6 }
            width: languageText.implicitWidth + 16
            height: 22
            radius: 11
            color: languageMouse.containsMouse ? "#33ffffff" : "#1affffff"
            border.color: "#66ffffff"
            Text {
                id: languageText
                anchors.centerIn: parent
                textFormat: Text.PlainText
                text: golbal.languagetype === 1 ? "中文" : "English"
                color: "white"
                font.pixelSize: 12
            }
            MouseArea {
                id: languageMouse
                anchors.fill: parent
                hoverEnabled: true
                cursorShape: Qt.PointingHandCursor
                onClicked: app.switchLanguage(golbal.languagetype !== 1)
            }
        }

        Row {
            anchors { right: parent.right; top: parent.top; margins: 4 }
            spacing: 2
            Rectangle {
                width: 28; height: 22
                radius: 2
                color: minMouse.containsMouse ? "#33ffffff" : "transparent"
                Image { anchors.centerIn: parent; source: "qrc:/res/images/title/minimize.svg" }
                MouseArea {
                    id: minMouse
                    anchors.fill: parent
                    hoverEnabled: true
                    onClicked: loginWindow.showMinimized()
                }
            }
            Rectangle {
                width: 28; height: 22
                radius: 2
                color: closeMouse.containsMouse ? "#e04848" : "transparent"
                Image { anchors.centerIn: parent; source: "qrc:/res/images/title/close.svg" }
                MouseArea {
                    id: closeMouse
                    objectName: "loginClose"
                    anchors.fill: parent
                    hoverEnabled: true
                    onClicked: windows.sysStatus = -1
                }
            }
        }
    }

    LoginDistance {
        id: form
        anchors { left: parent.left; right: parent.right; top: banner.bottom; bottom: parent.bottom }
        onMachineCodeRequested: loginWindow.showMachineCode()
    }

    MessageBox {
        id: machineCodeBox
        objectName: "machineCodeBox"
        width: 350
        height: 250
        visible: false
        titleTxt: qsTr("提示")
    }

    Component.onCompleted: {
        x = Screen.virtualX + (Screen.width - width) / 2
        y = Screen.virtualY + (Screen.height - height) / 2
        app.setTableUserName("")
        form.open()
    }

    onClosing: windows.sysStatus = -1
}
