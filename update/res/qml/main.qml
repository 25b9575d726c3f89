import QtQuick 2.15
import QtQuick.Window 2.15
import QtQuick.Controls 2.15

Window {
    id: root
    width: 540
    height: 116
    minimumWidth: width
    maximumWidth: width
    minimumHeight: height
    maximumHeight: height
    visible: true
    flags: Qt.Window | Qt.FramelessWindowHint | Qt.WindowStaysOnTopHint
    title: qsTr("升级")
    color: "#ffffff"

    readonly property color accent: "#2b6cb0"
    // The install row replaces the download row once the download is complete.
    property bool installing: false
    property bool installDone: false
    property bool verifyFailed: false

    Rectangle {
        id: titleBar
        objectName: "titleBar"
        width: parent.width
        height: 32
        color: root.accent

        MouseArea {
            anchors.fill: parent
            property point pressed
            onPressed: pressed = Qt.point(mouse.x, mouse.y)
            onPositionChanged: {
                root.x += mouse.x - pressed.x
                root.y += mouse.y - pressed.y
            }
        }

        Text {
            anchors.left: parent.left
            anchors.leftMargin: 12
            anchors.verticalCenter: parent.verticalCenter
            text: qsTr("升级")
            color: "#ffffff"
            font.pixelSize: 14
        }

        Row {
            anchors.right: parent.right
            height: parent.height

            TitleButton {
                objectName: "minimiseButton"
                onClicked: root.showMinimized()
                Rectangle {
                    anchors.centerIn: parent
                    width: 12
                    height: 2
                    color: "#ffffff"
                }
            }
            TitleButton {
                objectName: "closeButton"
                hoverColor: "#d9534f"
                onClicked: root.close()
                Repeater {
                    model: [45, -45]
                    Rectangle {
                        anchors.centerIn: parent
                        width: 14
                        height: 2
                        color: "#ffffff"
                        rotation: modelData
                    }
                }
            }
        }
    }

    Item {
        id: body
        anchors.top: titleBar.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom

        StepRow {
            objectName: "downloadRow"
            visible: !root.installing
            label: qsTr("下载中:")
            buttonText: qsTr("取消")
            buttonVisible: true
            failed: root.verifyFailed
            id: downloadRow
            onButtonClicked: {
                UpdateCtrl.qmlCancel()
                root.close()
            }
        }

        StepRow {
            id: installRow
            objectName: "installRow"
            visible: root.installing
            label: qsTr("安装中:")
            buttonText: qsTr("运行")
            buttonVisible: root.installDone
            failed: root.verifyFailed
            onButtonClicked: {
                UpdateCtrl.qmlRun()
                root.close()
            }
        }
    }

    Rectangle {
        anchors.fill: parent
        color: "transparent"
        border.color: root.accent
    }

    Connections {
        target: UpdateCtrl
        function onSignalDownloadProgress(nValue) {
            downloadRow.barValue = nValue
            if (nValue >= 100)
                root.installing = true
        }
        function onSignalDownloadFinished(bRet) {
            if (!bRet)
                return
            installRow.barIndeterminate = true
            UpdateCtrl.qmlInstall()
        }
        function onSignalInstallFinished() {
            installRow.barIndeterminate = false
            installRow.barValue = 100
            root.installing = true
            root.installDone = true
        }
        function onSignalVerifyFailed() {
            installRow.barIndeterminate = false
            root.verifyFailed = true
        }
    }

    Component.onCompleted: UpdateCtrl.qmlUpdate()
}
