import QtQuick 2.12
import QtQuick.Controls 2.12
import "../js/playback.js" as Pb

// Bottom bar of the playback screen: stop, pause/play, speed, download, download queue,
// full screen. Acts on the selected window.
Rectangle {
    id: bar
    objectName: "playbackBottomBar"
    // The selected playback window, or null.
    property var window: null
    property bool fullScreen: false
    // The synchronised-playback controller; while it is on, pause and speed act on every window.
    property var sync: null
    readonly property bool synced: sync !== null && sync.active

    signal stopClicked()
    signal downloadClicked()
    signal queueClicked()
    signal exportClicked()
    signal fullScreenClicked()

    height: 42
    color: "#2b2b2b"

    component BarButton: Rectangle {
        property alias text: label.text
        property bool active: true
        // A switch that is on.
        property bool on: false
        signal activated()
        // The tool tip; the label by default.
        property string tip: text
        Accessible.role: Accessible.Button
        Accessible.name: tip
        Accessible.onPressAction: if (active) activated()
        width: Math.max(64, label.implicitWidth + 20)
        height: 28
        radius: 3
        color: on ? "#5f81e3" : (mouse.containsMouse && active ? "#4a4a4a" : "#3a3a3a")
        opacity: active ? 1.0 : 0.5
        Text {
            id: label
            anchors.centerIn: parent
            color: "#ffffff"
            font.pixelSize: 12
        }
        MouseArea {
            id: mouse
            anchors.fill: parent
            hoverEnabled: true
            enabled: parent.active
            onClicked: parent.activated()
            ToolTip.visible: containsMouse && parent.tip !== ""
            ToolTip.delay: 500
            ToolTip.text: parent.tip
        }
    }

    Row {
        anchors { left: parent.left; leftMargin: 10; verticalCenter: parent.verticalCenter }
        spacing: 8
        BarButton {
            objectName: "stopButton"
            text: qsTr("停止")
            active: bar.window !== null
            onActivated: bar.stopClicked()
        }
        BarButton {
            objectName: "pauseButton"
            tip: text + " (" + qsTr("空格") + ")"
            text: (bar.synced ? bar.sync.paused : bar.window !== null && bar.window.paused) ? qsTr("播放") : qsTr("暂停")
            active: bar.window !== null || (bar.synced && bar.sync.clock !== null)
            onActivated: {
                if (bar.synced) {
                    if (bar.sync.paused)
                        bar.sync.resume()
                    else
                        bar.sync.pause()
                } else if (bar.window.paused)
                    bar.window.resume()
                else
                    bar.window.pause()
            }
        }
        BarButton {
            id: speedButton
            objectName: "speedButton"
            text: qsTr("倍速播放") + " " + (bar.synced ? Pb.speedText(bar.sync.speedCode)
                                                      : (bar.window !== null ? bar.window.speedText : "1.0X"))
            visible: bar.window !== null && bar.window.speedEnabled
            onActivated: speedMenu.open()
            Menu {
                id: speedMenu
                objectName: "speedMenu"
                y: -implicitHeight
                Repeater {
                    model: Pb.speeds
                    MenuItem {
                        objectName: "speed_" + modelData.code
                        text: modelData.text
                        checkable: true
                        checked: bar.synced ? bar.sync.speedCode === modelData.code
                                            : bar.window !== null && bar.window.speedCode === modelData.code
                        onTriggered: {
                            if (bar.synced)
                                bar.sync.setSpeed(modelData.code)
                            else
                                bar.window.setSpeed(modelData.code)
                        }
                    }
                }
            }
        }
        BarButton {
            objectName: "syncButton"
            text: qsTr("同步回放")
            on: bar.synced
            active: bar.sync !== null
            onActivated: {
                if (bar.synced)
                    bar.sync.stop()
                else
                    bar.sync.start(bar.window)
            }
        }
        BarButton {
            objectName: "downloadButton"
            text: qsTr("下载")
            onActivated: bar.downloadClicked()
        }
        BarButton {
            objectName: "queueButton"
            text: qsTr("下载队列")
            onActivated: bar.queueClicked()
        }
        BarButton {
            objectName: "exportButton"
            text: qsTr("导出")
            onActivated: bar.exportClicked()
        }
    }

    BarButton {
        objectName: "fullScreenButton"
        tip: text + " (F11)"
        anchors { right: parent.right; rightMargin: 10; verticalCenter: parent.verticalCenter }
        text: bar.fullScreen ? qsTr("退出全屏") : qsTr("全屏")
        onActivated: bar.fullScreenClicked()
    }
}
