import QtQuick 2.12
import QtMultimedia 5.12
import "../js/alarm.js" as Alarm
import "../qml"

// The event bar at the bottom of the main frame: the alarm and event lists of this run,
// the alarm sound switch, a blinking alarm mark and the latest alarm's text. Expanded, the
// chosen list opens above the bar.
Item {
    id: bar
    objectName: "alarmEventBar"

    // The main frame (set by it): account, notices.
    property var frame: null
    // 0 alarms, 1 events.
    property int currentTab: 0
    property bool expanded: false
    // The sound switch ("openAlarmVoice").
    property bool soundOn: true
    // Set by an alarm while collapsed; expanding clears it.
    property bool blinking: false
    property bool blinkPhase: false
    property string noticeText: ""
    // How many times an event asked for the sound (the device may be missing).
    property int soundRequests: 0
    readonly property alias alarmModel: alarmModel
    readonly property alias eventModel: eventModel
    readonly property alias clearQuestion: clearQuestion
    readonly property int panelHeight: 220

    // The operator switched the sound off or on.
    signal soundSwitched(bool on)
    // A valid pushed alarm, read once here for the bar and the pop-up.
    signal alarmArrived(var alarm)

    function account() {
        return frame ? frame.account : ""
    }

    function isDemo() {
        return golbal.isGolbalLogin || account() === "live"
    }

    function loadSetting(key) {
        app.setTableUserName(account())
        return app.load(key)
    }

    function readSoundSwitch() {
        var v = loadSetting("openAlarmVoice")
        soundOn = v === "" ? !!config.isOpenAlarmVoice : v === "true"
    }

    function setSound(on) {
        soundOn = on
        app.setTableUserName(account())
        app.store("openAlarmVoice", on ? "true" : "false")
        if (!on)
            sound.stop()
        soundSwitched(on)
    }

    function playSound() {
        ++soundRequests
        // A sound still playing is not started again (alarms may come many a second).
        if (!sound.playing)
            sound.play()
    }

    // Keeps a list within its bound: the oldest rows go.
    function trim(model, newestFirst) {
        var over = model.count - Alarm.maxRows
        if (over > 0) {
            if (newestFirst)
                model.remove(model.count - over, over)
            else
                model.remove(0, over)
        }
    }

    function addAlarm(alarm) {
        if (!alarm || isDemo())
            return
        if (!expanded || currentTab !== 0)
            blinking = true
        if (soundOn)
            playSound()
        var text = Alarm.typeText(alarm.type, alarm.sensorType)
        alarmModel.insert(0, { "time": alarm.alarmTime, "source": alarm.dpName, "description": text })
        trim(alarmModel, true)
        noticeText = alarm.dpName + " " + text
    }

    // kind "dev" or "chn".
    function addOnlineChange(kind, change) {
        if (!change || isDemo())
            return
        var quiet = loadSetting("AlarmLineTip") === "true"
        if (soundOn && !quiet)
            playSound()
        var text = Alarm.onlineDescription(change)
        eventModel.append({ "time": Qt.formatDateTime(new Date(), "yyyy-MM-dd hh:mm:ss"), "source": change.dpName,
                            "description": text })
        trim(eventModel, false)
        var mark = change.id + (change.online ? "_1" : "_0")
        if (kind === "dev")
            golbal.curDevidOnline = mark
        else
            golbal.curChnidOnline = mark
        if (!quiet && frame)
            frame.alarmEventNotify(text)
    }

    function clearCurrent() {
        if (currentTab === 0)
            alarmModel.clear()
        else
            eventModel.clear()
    }

    function askClear() {
        clearQuestion.msgText = currentTab === 0 ? qsTr("确定清除报警信息?") : qsTr("确定清除事件信息?")
        clearQuestion.show()
        clearQuestion.raise()
    }

    onExpandedChanged: if (expanded && currentTab === 0) blinking = false
    onCurrentTabChanged: if (expanded && currentTab === 0) blinking = false
    onFrameChanged: readSoundSwitch()
    Component.onCompleted: readSoundSwitch()
    // The frame learns its account after the bar is made; the switch is the account's own.
    Connections {
        target: bar.frame
        ignoreUnknownSignals: true
        function onAccountChanged() { bar.readSoundSwitch() }
    }

    Connections {
        target: session
        function onSignalMsgAlarm(strMsg) {
            var alarm = Alarm.parseAlarm(strMsg)
            if (!alarm)
                return
            bar.addAlarm(alarm)
            bar.alarmArrived(alarm)
        }
        function onSignalMsgDevOnlineState(strMsg) { bar.addOnlineChange("dev", Alarm.parseOnline(strMsg, "dev")) }
        function onSignalMsgChnOnlineState(strMsg) { bar.addOnlineChange("chn", Alarm.parseOnline(strMsg, "chn")) }
    }

    SoundEffect {
        id: sound
        source: "qrc:/res/alarm/alarm.wav"
        volume: 0.3
    }

    Timer {
        interval: 600
        repeat: true
        running: bar.blinking && !bar.expanded
        onTriggered: bar.blinkPhase = !bar.blinkPhase
        onRunningChanged: if (!running) bar.blinkPhase = false
    }

    ListModel { id: alarmModel }
    ListModel { id: eventModel }

    // ------------------------------------------------------------------ the strip
    Rectangle {
        anchors.fill: parent
        color: "#262626"
    }

    Row {
        id: tabs
        anchors { left: parent.left; leftMargin: 8; top: parent.top; bottom: parent.bottom }
        spacing: 2
        Repeater {
            model: [qsTr("报警"), qsTr("事件")]
            Rectangle {
                objectName: "barTab" + index
                width: Math.max(72, tabLabel.implicitWidth + 44)
                height: tabs.height
                color: bar.expanded && bar.currentTab === index ? "#3a3f47" : tabMouse.containsMouse ? "#30343a" : "transparent"
                Image {
                    id: tabIcon
                    anchors { left: parent.left; leftMargin: 8; verticalCenter: parent.verticalCenter }
                    source: index === 0 ? (bar.blinkPhase ? "images/bell_alert.svg" : "images/bell.svg") : "images/event.svg"
                    objectName: index === 0 ? "alarmIcon" : "eventIcon"
                }
                Text {
                    id: tabLabel
                    anchors { left: tabIcon.right; leftMargin: 6; verticalCenter: parent.verticalCenter }
                    textFormat: Text.PlainText
                    text: modelData + " (" + (index === 0 ? alarmModel.count : eventModel.count) + ")"
                    color: bar.currentTab === index ? "#ffffff" : "#b8b8b8"
                    font.pixelSize: 13
                }
                MouseArea {
                    id: tabMouse
                    anchors.fill: parent
                    hoverEnabled: true
                    cursorShape: Qt.PointingHandCursor
                    onClicked: {
                        if (bar.expanded && bar.currentTab === index) {
                            bar.expanded = false
                        } else {
                            bar.currentTab = index
                            bar.expanded = true
                        }
                    }
                }
            }
        }
    }

    Text {
        objectName: "barNotice"
        anchors { left: tabs.right; leftMargin: 16; right: soundButton.left; rightMargin: 12; verticalCenter: parent.verticalCenter }
        textFormat: Text.PlainText
        text: bar.noticeText
        color: "#f5a623"
        font.pixelSize: 13
        elide: Text.ElideRight
    }

    Rectangle {
        id: soundButton
        objectName: "soundButton"
        anchors { right: expander.left; rightMargin: 4; verticalCenter: parent.verticalCenter }
        width: 30; height: 26
        radius: 3
        color: soundMouse.containsMouse ? "#3a3f47" : "transparent"
        Image {
            anchors.centerIn: parent
            source: bar.soundOn ? "images/sound_on.svg" : "images/sound_off.svg"
        }
        MouseArea {
            id: soundMouse
            anchors.fill: parent
            hoverEnabled: true
            cursorShape: Qt.PointingHandCursor
            onClicked: bar.setSound(!bar.soundOn)
        }
    }

    Rectangle {
        id: expander
        objectName: "expander"
        anchors { right: parent.right; rightMargin: 8; verticalCenter: parent.verticalCenter }
        width: 30; height: 26
        radius: 3
        color: expanderMouse.containsMouse ? "#3a3f47" : "transparent"
        Image {
            anchors.centerIn: parent
            source: bar.expanded ? "images/collapse.svg" : "images/expand.svg"
        }
        MouseArea {
            id: expanderMouse
            anchors.fill: parent
            hoverEnabled: true
            cursorShape: Qt.PointingHandCursor
            onClicked: bar.expanded = !bar.expanded
        }
    }

    // ------------------------------------------------------------------ the list above
    Rectangle {
        id: panel
        objectName: "barPanel"
        visible: bar.expanded
        anchors { left: parent.left; right: parent.right; bottom: parent.top }
        height: bar.panelHeight
        color: "#1f2226"
        border.color: "#3a3f47"

        // The list swallows the mouse so the pages below do not see it.
        MouseArea { anchors.fill: parent; onWheel: wheel.accepted = true }

        Rectangle {
            id: header
            anchors { left: parent.left; right: parent.right; top: parent.top; margins: 1 }
            height: 30
            color: "#2b2f36"
            Row {
                anchors { left: parent.left; leftMargin: 10; verticalCenter: parent.verticalCenter }
                Text { width: 170; text: qsTr("时间"); color: "#cfcfcf"; font.pixelSize: 12 }
                Text { width: 240; visible: bar.currentTab === 0; text: qsTr("报警源"); color: "#cfcfcf"; font.pixelSize: 12 }
                Text { text: bar.currentTab === 0 ? qsTr("报警描述") : qsTr("描述"); color: "#cfcfcf"; font.pixelSize: 12 }
            }
            FlatButton {
                objectName: "clearButton"
                anchors { right: parent.right; rightMargin: 8; verticalCenter: parent.verticalCenter }
                height: 22
                implicitWidth: 60
                fontSize: 12
                text: qsTr("清空")
                onClicked: bar.askClear()
            }
        }

        ListView {
            id: list
            objectName: "barList"
            anchors { left: parent.left; right: parent.right; top: header.bottom; bottom: parent.bottom; margins: 1 }
            clip: true
            model: bar.currentTab === 0 ? alarmModel : eventModel
            boundsBehavior: Flickable.StopAtBounds
            // Rows exist only for the visible part, however long the list.
            delegate: Rectangle {
                width: list.width
                height: 26
                color: index % 2 ? "#23272c" : "#1f2226"
                Row {
                    anchors { left: parent.left; leftMargin: 10; verticalCenter: parent.verticalCenter }
                    Text { width: 170; text: model.time; color: "#e0e0e0"; font.pixelSize: 12; elide: Text.ElideRight }
                    Text { width: 240; visible: bar.currentTab === 0; text: model.source; color: "#e0e0e0"; font.pixelSize: 12; elide: Text.ElideRight }
                    Text {
                        width: list.width - (bar.currentTab === 0 ? 430 : 190)
                        textFormat: Text.PlainText
                        text: model.description
                        color: bar.currentTab === 0 ? "#f5a623" : "#e0e0e0"
                        font.pixelSize: 12
                        elide: Text.ElideRight
                    }
                }
            }
            Text {
                anchors.centerIn: parent
                visible: list.count === 0
                text: qsTr("暂无数据")
                color: "#8a8a8a"
                font.pixelSize: 13
            }
        }
    }

    MessageBox {
        id: clearQuestion
        objectName: "clearQuestion"
        visible: false
        okText: qsTr("确定")
        onBtnConfirmClick: if (type === 1) bar.clearCurrent()
    }
}
