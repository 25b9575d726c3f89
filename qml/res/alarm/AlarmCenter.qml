import QtQuick 2.12
import "../js/alarm.js" as Alarm

// The frame's side of the alarm pop-up: decides on each pushed alarm whether a pop-up
// opens or the open one takes it, and reopens the pop-up with the latest alarm when the
// operator closes it without clearing.
Item {
    id: center
    required property var store
    objectName: "alarmCenter"

    // The main frame: account, suppression (isIgnore, alarmLatelyType, alarmLatelyDevice).
    property var frame: null
    // The event bar, whose sound switch also silences the pop-up.
    property var eventBar: null
    // The open pop-up, or null.
    property var dialog: null
    // The newest alarm added to the open pop-up after its first one.
    property var latestAlarm: null
    // Pop-ups opened in this run.
    property int opened: 0

    function account() {
        return frame ? frame.account : ""
    }

    function isDemo() {
        return golbal.isGolbalLogin || account() === "live"
    }

    // "ifOpenAlarmDialog", read again at most once a second while alarms keep coming.
    property bool openSetting: false
    property double openSettingRead: 0

    function popupsWanted() {
        var now = Date.now()
        if (now - openSettingRead >= 1000 || now < openSettingRead) {
            store.setTableUserName(account())
            openSetting = store.load("ifOpenAlarmDialog") === "true"
            openSettingRead = now
        }
        return openSetting
    }

    function handle(alarm) {
        if (!alarm || !frame)
            return
        var decision = Alarm.popupDecision(alarm, {
            openDialog: popupsWanted(),
            demo: isDemo(),
            ignoring: frame.isIgnore,
            last: { type: frame.alarmLatelyType, subDeviceId: frame.alarmLatelyDevice },
            dialogOpen: dialog !== null,
            sensorWanted: Alarm.sensorPopupWanted(alarm, function(key) { return store.load(key) })
        })
        if (decision === "none")
            return
        frame.alarmLatelyType = alarm.type
        frame.alarmLatelyDevice = alarm.subDeviceId
        if (decision === "create") {
            openWith(alarm)
        } else {
            dialog.addAlarm(alarm)
            latestAlarm = alarm
        }
    }

    function openWith(alarm) {
        var component = Qt.createComponent("AlarmDialog.qml")
        if (component.status !== Component.Ready) {
            console.log("AlarmDialog:", component.errorString())
            return
        }
        latestAlarm = null
        dialog = component.createObject(center, { "frame": frame, "account": account() })
        dialog.closeConfirmed.connect(center.dialogClosed)
        dialog.start(alarm)
        ++opened
    }

    // clearTips false: reopen at once with the latest alarm, when there is one.
    function dialogClosed(clearTips) {
        var d = dialog
        dialog = null
        if (d) {
            d.hide()
            d.destroy()
        }
        var latest = latestAlarm
        latestAlarm = null
        if (!clearTips && latest)
            openWith(latest)
    }

    function closeDialog() {
        if (dialog)
            dialogClosed(true)
    }

    // Pushed alarms come read by the event bar.
    Connections {
        target: center.eventBar
        ignoreUnknownSignals: true
        function onAlarmArrived(alarm) { center.handle(alarm) }
        function onSoundSwitched(on) {
            if (center.dialog)
                center.dialog.applySoundSwitch(on)
        }
    }

    Component.onDestruction: closeDialog()
}
