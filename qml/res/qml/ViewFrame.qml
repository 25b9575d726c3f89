import QtQuick 2.12
import QtQuick.Window 2.13
import "../js/common.js" as Common
import "../js/modules.js" as Modules
import "../alarm"
import "../alarmeventbar"

// Main frame (page state 1): title bar, module tabs with the control panel, the event
// strip, masked dialogs, and reconnection after a lost platform link.
Window {
    id: frame
    objectName: "viewFrame"

    property alias titleBar: titleBar
    property alias tabView: tabView
    property alias dialogBackup: dialogBackup
    property alias reconnectPrompt: reconnectPrompt
    property alias passiveNotify: passiveNotify
    // The account of this session (its user table is the current one).
    property string account: ""
    // The status text of the title bar offers a reconnection.
    property bool reconnectEnabled: false
    property bool topMost: false
    // Repeated alarms of the last type shown are not popped up while set (5 minutes).
    property bool isIgnore: false
    property int alarmLatelyType: -1
    // The device (`subDeviceId`) of the last alarm popped up: suppression needs both.
    property string alarmLatelyDevice: ""
    // How long suppression lasts once switched on (ms).
    property int ignorePeriod: 300000
    property alias eventBar: eventBarLoader.item
    property alias eventNotice: eventNotice
    property alias alarmCenter: alarmCenter

    // Floating windows of the screens close themselves on this.
    signal closeDialogWindow()

    // The root is an invisible item: without this Qt waits for it to get a window.
    transientParent: null
    visible: true
    flags: Qt.Window | Qt.FramelessWindowHint
    title: config.apptitle
    color: "#1a1a1a"
    minimumWidth: 800
    minimumHeight: 500

    onHeightChanged: {
        if (height === Screen.height)
            height -= 40
    }
    onXChanged: closeDialogWindow()

    function setTopWindow(bFlag) {
        topMost = bFlag
        if (bFlag)
            flags = flags | Qt.WindowStaysOnTopHint
        else
            flags = flags & ~Qt.WindowStaysOnTopHint
    }

    function setIgnoreAlarm(bIgnore) {
        isIgnore = bIgnore
        if (bIgnore)
            ignoreTimer.restart()
        else
            ignoreTimer.stop()
    }

    function alarmEventNotify(text) {
        eventNotice.show(text)
    }

    function showWinodwDlg(url, param, fn, props) {
        dialogBackup.showPage(url, param, fn, props)
    }

    function cleanWindowDlg(param) {
        dialogBackup.clean(param)
    }

    function openModule(key) {
        var m = Modules.byKey(key)
        if (!m)
            return null
        return tabView.open(Modules.title(m, golbal.languagetype, config.previewName),
                            "qrc:/res/images/module/" + m.icon + ".svg", m.page)
    }

    // ---------------------------------------------------------------- reconnection
    function goOffline() {
        golbal.titleBarStatus = qsTr(" [已离线]")
        reconnectPrompt.startCountdown()
    }

    // The operator asked for a reconnection on the status text.
    function reconnectByOperator() {
        reconnectEnabled = false
        reconnectPrompt.startCountdown()
    }

    // Dial and log in again with the account of this session; the first attempt (right
    // after the loss) is not forced, later ones are.
    function reLogin(bFirst) {
        app.setTableUserName(account)
        var ip = app.load("server_ip")
        var port = app.load("server_port")
        session.dail(ip, Number(port), frame, function(ret) {
            if (ret !== 0) {
                if (bFirst) {
                    reconnectEnabled = true
                    goOffline()
                }
                return
            }
            app.setTableUserName(account)
            // The digest of this run's login; a stored one only when none is in memory.
            var digest = app.sessionDigest()
            if (digest === "")
                digest = Common.passwordDigest(app.load("password"))
            session.login(account, digest, !bFirst, app.deviceUnique(), frame, function(result) {
                if (result === 0) {
                    reconnectPrompt.stopCountdown()
                    reconnectPrompt.hide()
                    golbal.titleBarStatus = qsTr(" [已在线]")
                    reconnectEnabled = false
                } else if (result === -10003) {
                    golbal.titleBarStatus = qsTr(" [已离线]")
                    passiveNotify.show()
                    passiveNotify.raise()
                } else {
                    reconnectEnabled = true
                    goOffline()
                }
            })
        })
    }

    Connections {
        target: session
        function onSignalDisconnect(type) { frame.reLogin(true) }
    }

    Timer {
        id: ignoreTimer
        interval: frame.ignorePeriod
        onTriggered: frame.isIgnore = false
    }

    // Sized from the screen once; centred within the screen less its task bar.
    function placeOnScreen() {
        width = Screen.width > 1024 ? 1024 : Screen.width - 100
        height = Screen.height > 768 ? 768 : Screen.height - 80
        x = (Screen.width - width) / 2
        y = (Screen.height - 40 - height) / 2
    }

    Component.onCompleted: {
        placeOnScreen()
        app.setTableUserName("")
        account = app.load("user")
        app.setTableUserName(account)
        golbal.isOpenVedioPoll = false
        golbal.isOpenGroupVedio = false
        tabView.addTab(golbal.languagetype === 1 ? Modules.controlPanel.en : Modules.controlPanel.zh,
                       "qrc:/res/images/module/control.svg", "res/qml/MainControlPage.qml", false, "")
    }

    Component.onDestruction: session.close()

    // The operator closed the window by other means than the close mark.
    onClosing: if (windows.sysStatus !== 0) windows.sysStatus = -1

    Item {
        id: frameRoot
        anchors.fill: parent

        function showWinodwDlg(url, param, fn, props) { frame.showWinodwDlg(url, param, fn, props) }
        function cleanWindowDlg(param) { frame.cleanWindowDlg(param) }
        function openModule(key) { return frame.openModule(key) }

        // A press outside any control clears the selected video window.
        MouseArea {
            anchors.fill: parent
            onPressed: {
                golbal.clearSelectedVideo()
                mouse.accepted = false
            }
        }

        TitleBar {
            id: titleBar
            frame: frame
            anchors { left: parent.left; right: parent.right; top: parent.top }
        }

        NvTabView {
            id: tabView
            anchors { left: parent.left; right: parent.right; top: titleBar.bottom; bottom: eventStrip.top }
            onTabClicked: frame.closeDialogWindow()
        }

        // The event bar of the alarm notification lives in this strip.
        Rectangle {
            id: eventStrip
            anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
            height: 34
            color: "#262626"
            Loader {
                id: eventBarLoader
                anchors.fill: parent
                source: app.checkFileExist(":/res/alarmeventbar/AlarmEventBar.qml") ? "qrc:/res/alarmeventbar/AlarmEventBar.qml" : ""
                onLoaded: item.frame = frame
            }
        }

        EventNotice {
            id: eventNotice
            anchors { right: parent.right; bottom: eventStrip.top; margins: 4 }
        }

        DialogBackup {
            id: dialogBackup
            anchors { left: parent.left; right: parent.right; top: titleBar.bottom; bottom: parent.bottom }
        }

        ResizeBorder { window: frame; edges: 1; width: 1; anchors { left: parent.left; top: parent.top; bottom: parent.bottom; topMargin: 1; bottomMargin: 1 } }
        ResizeBorder { window: frame; edges: 2; width: 1; anchors { right: parent.right; top: parent.top; bottom: parent.bottom; topMargin: 1; bottomMargin: 1 } }
        ResizeBorder { window: frame; edges: 4; height: 1; anchors { left: parent.left; right: parent.right; top: parent.top; leftMargin: 1; rightMargin: 1 } }
        ResizeBorder { window: frame; edges: 8; height: 1; anchors { left: parent.left; right: parent.right; bottom: parent.bottom; leftMargin: 1; rightMargin: 1 } }
        ResizeBorder { window: frame; edges: 5; width: 1; height: 1; anchors { left: parent.left; top: parent.top } }
        ResizeBorder { window: frame; edges: 6; width: 1; height: 1; anchors { right: parent.right; top: parent.top } }
        ResizeBorder { window: frame; edges: 9; width: 1; height: 1; anchors { left: parent.left; bottom: parent.bottom } }
        ResizeBorder { window: frame; edges: 10; width: 1; height: 1; anchors { right: parent.right; bottom: parent.bottom } }
    }

    AlarmCenter {
        id: alarmCenter
        store: app
        frame: frame
        eventBar: eventBarLoader.item
    }

    ReconnectPrompt {
        id: reconnectPrompt
        onRetry: frame.reLogin(false)
        onGiveUp: {
            frame.reconnectEnabled = true
            windows.sysStatus = 0
        }
    }

    PassiveNotifyDialog {
        id: passiveNotify
        onAcknowledged: windows.sysStatus = 0
    }

    // Statistics over every video window, in every window of the client (full screen too).
    Shortcut {
        objectName: "statsShortcut"
        sequence: "Ctrl+I"
        context: Qt.ApplicationShortcut
        onActivated: golbal.showStats = !golbal.showStats
    }
}
