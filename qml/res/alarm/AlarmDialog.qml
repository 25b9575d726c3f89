import QtQuick 2.12
import QtQuick.Window 2.13
import QtQuick.Controls 2.12
import QtMultimedia 5.12
import "../js/alarm.js" as Alarm
import "../qml"

// The alarm pop-up: the first alarm's fields, later alarms as a list, live video of the
// alarming channels, linked pictures and recordings, the sound, linked output devices of
// sensors and the pop-up's options. Created by AlarmCenter with start(alarm).
Window {
    id: dialog
    objectName: "alarmDialog"

    property var frame: null
    property string account: ""
    property var firstAlarm: null
    // Channels to show, in the order their alarms came, and the name of the device that
    // alarmed first on each.
    property var channels: []
    property var channelNames: ({})
    property var images: []
    property var videos: []
    // Channels a page (the "splitMode" setting: 1 or 2).
    property int perPage: 2
    property int page: 0
    readonly property int pages: Alarm.pageCount(channels.length, perPage)
    // Self-close countdown.
    property bool selfClose: false
    property int autoCloseTime: 30
    property int elapsed: 0
    // The event bar's switch, and this pop-up's own sound.
    property bool soundSwitch: true
    property bool soundPlaying: false
    property string touchResult: ""
    // Where the last clicks of "查看录像" / "查看截图" saved their files.
    property var lastDownloads: []
    readonly property alias messages: messageModel
    readonly property alias outputs: outputModel
    readonly property alias closeConfirm: closeConfirm
    readonly property alias optionsMenu: optionsMenu
    readonly property alias touchQuestion: touchQuestion
    property int retryDelay: 5000

    // The operator confirmed closing (clearTips: the box was ticked), or it closed itself.
    signal closeConfirmed(bool clearTips)

    width: 750
    height: 610
    minimumWidth: width; maximumWidth: width
    minimumHeight: height; maximumHeight: height
    transientParent: null
    title: qsTr("报警信息")
    color: "#1f2226"
    flags: Qt.Window | Qt.FramelessWindowHint | (golbal.isOpenStaysOnTop ? Qt.WindowStaysOnTopHint : 0)

    function loadSetting(key) {
        app.setTableUserName(account)
        return app.load(key)
    }

    function start(alarm) {
        app.setTableUserName(account)
        app.initAlarmDialog()
        var voice = app.load("openAlarmVoice")
        soundSwitch = voice === "" ? !!config.isOpenAlarmVoice : voice === "true"
        if (soundSwitch)
            startSound()
        perPage = app.load("splitMode") === "1" ? 1 : 2
        var seconds = parseInt(app.load("autoCloseTime"), 10)
        autoCloseTime = seconds > 0 ? seconds : 30
        selfClose = golbal.alarmDialogClose
        elapsed = 0

        firstAlarm = alarm
        var list = []
        addChannels(list, alarm)
        channels = list
        images = alarm.images.slice()
        videos = alarm.videos.slice()
        page = 0
        if (alarm.type === 11)
            askOutputs(alarm)

        x = Screen.virtualX + (Screen.width - width) / 2
        y = Screen.virtualY + (Screen.height - height) / 2
        show()
        raise()
    }

    // A later alarm: listed newest first; only its channels are added.
    function addAlarm(alarm) {
        messageModel.insert(0, { "text": alarm.dpName + ":" + Alarm.popupTypeText(alarm.type, alarm.sensorType) })
        if (messageModel.count > 1000)
            messageModel.remove(1000, messageModel.count - 1000)
        var list = channels.slice()
        if (addChannels(list, alarm) > 0)
            channels = list
    }

    function addChannels(list, alarm) {
        var before = list.length
        var added = Alarm.mergeChannels(list, Alarm.alarmChannels(alarm))
        for (var i = before; i < list.length; ++i)
            channelNames[list[i]] = alarm.dpName
        return added
    }

    function startSound() {
        soundPlaying = true
        sound.play()
    }

    function stopSound() {
        soundPlaying = false
        sound.stop()
    }

    // The event bar's switch: off silences this pop-up.
    function applySoundSwitch(on) {
        soundSwitch = on
        if (!on)
            stopSound()
    }

    function download(keys, folderKey, ext) {
        var folder = loadSetting(folderKey)
        var paths = Alarm.downloadPaths(folder, account, Date.now(), keys.length, ext)
        for (var i = 0; i < keys.length; ++i)
            app.downPackVeido(keys[i], paths[i])
        lastDownloads = paths
        app.openFileDir(Alarm.downloadFolder(folder, account))
    }

    function askOutputs(alarm) {
        api.sensor.getinputbind(alarm.subDeviceId, alarm.sensorAddr, alarm.sensorType, dialog, function(o, failure) {
            if (failure)
                return
            outputModel.clear()
            for (var i = 0; i < o.info_list.length && i < 32; ++i) {
                var e = o.info_list[i]
                if (!e || typeof e !== "object")
                    continue
                outputModel.append({ "name": Alarm.field(e.name), "type": Alarm.intField(e.type, 0),
                                     "addr": Alarm.field(e.addr) })
            }
        })
    }

    function touch(index) {
        var e = outputModel.get(index)
        // `dev_id` goes as text whatever the alarm held.
        api.sensor.touch(String(firstAlarm.subDeviceId), e.type, e.addr, 1, dialog, function(o, failure) {
            dialog.touchResult = !failure ? qsTr("触发设备成功！") : qsTr("触发设备失败！")
            touchClear.restart()
        })
    }

    function setFrontShow(on) {
        app.setTableUserName(account)
        app.store("AlarmFrontShow", on ? "true" : "false")
        golbal.isOpenStaysOnTop = on
    }

    function setSelfClose(on) {
        app.setTableUserName(account)
        app.store("AlarmSelfClose", on ? "true" : "false")
        golbal.alarmDialogClose = on
        elapsed = 0
        selfClose = on
    }

    function askClose() {
        closeConfirm.ask()
    }

    function finish(clearTips) {
        stopSound()
        countdown.stop()
        closeConfirmed(clearTips)
    }

    onClosing: {
        close.accepted = false
        askClose()
    }
    Component.onDestruction: sound.stop()

    SoundEffect {
        id: sound
        source: "qrc:/res/alarm/alarm.wav"
        volume: 0.3
        loops: SoundEffect.Infinite
    }

    Timer {
        id: countdown
        interval: 1000
        repeat: true
        running: dialog.selfClose && dialog.visible
        onTriggered: {
            dialog.elapsed += 1
            if (dialog.elapsed >= dialog.autoCloseTime)
                dialog.finish(true)
        }
    }

    Timer {
        id: touchClear
        interval: 3000
        onTriggered: dialog.touchResult = ""
    }

    ListModel { id: messageModel }
    ListModel { id: outputModel }

    // ------------------------------------------------------------------ title
    Rectangle {
        id: strip
        anchors { left: parent.left; right: parent.right; top: parent.top }
        height: 32
        color: "#2b2f36"
        MouseArea {
            anchors.fill: parent
            property point pressPos
            onPressed: pressPos = Qt.point(mouse.x, mouse.y)
            onPositionChanged: {
                dialog.x += mouse.x - pressPos.x
                dialog.y += mouse.y - pressPos.y
            }
        }
        Row {
            anchors { left: parent.left; leftMargin: 12; verticalCenter: parent.verticalCenter }
            spacing: 6
            Text {
                text: qsTr("报警信息")
                color: "white"
                font.pixelSize: 14
            }
            Rectangle {
                objectName: "optionsButton"
                width: 20; height: 20
                radius: 2
                color: optionsMouse.containsMouse ? "#444a52" : "transparent"
                Image { anchors.centerIn: parent; source: "qrc:/res/images/title/arrow.svg" }
                MouseArea {
                    id: optionsMouse
                    anchors.fill: parent
                    hoverEnabled: true
                    cursorShape: Qt.PointingHandCursor
                    onClicked: optionsMenu.open()
                }
            }
        }
        Text {
            objectName: "countdownText"
            anchors { right: closeMark.left; rightMargin: 16; verticalCenter: parent.verticalCenter }
            visible: dialog.selfClose
            textFormat: Text.PlainText
            text: (dialog.autoCloseTime - dialog.elapsed) + qsTr("秒后自动关闭")
            color: "#f5a623"
            font.pixelSize: 12
        }
        Image {
            id: closeMark
            objectName: "dialogClose"
            anchors { right: parent.right; rightMargin: 10; verticalCenter: parent.verticalCenter }
            source: "qrc:/res/images/title/close.svg"
            MouseArea {
                anchors.fill: parent
                anchors.margins: -6
                cursorShape: Qt.PointingHandCursor
                onClicked: dialog.askClose()
            }
        }
    }

    Popup {
        id: optionsMenu
        objectName: "optionsMenu"
        x: 12
        y: strip.height
        padding: 4
        rightPadding: 12
        background: Rectangle { color: "#2b2f36"; border.color: "#444a52" }
        contentItem: Column {
            spacing: 0
            Repeater {
                model: [
                    { key: "front", text: qsTr("始终保持再其他窗口前端") },
                    { key: "ignore", text: qsTr("5分钟内忽略设备同类型报警") },
                    { key: "selfclose", text: qsTr("自动关闭") }
                ]
                AlarmCheck {
                    id: option
                    objectName: "option_" + modelData.key
                    height: 28
                    checked: modelData.key === "front" ? golbal.isOpenStaysOnTop
                           : modelData.key === "ignore" ? (dialog.frame ? dialog.frame.isIgnore : false)
                           : dialog.selfClose
                    text: modelData.text
                    textColor: "white"
                    onToggled: {
                        if (modelData.key === "front")
                            dialog.setFrontShow(on)
                        else if (modelData.key === "ignore" && dialog.frame)
                            dialog.frame.setIgnoreAlarm(on)
                        else if (modelData.key === "selfclose")
                            dialog.setSelfClose(on)
                    }
                }
            }
        }
    }

    // ------------------------------------------------------------------ video
    // One slot a window of the page; a slot makes a new live window for each channel it
    // shows, so a later alarm that only adds channels leaves the playing windows alone.
    Row {
        id: videoRow
        anchors { left: parent.left; right: parent.right; top: strip.bottom; margins: 10 }
        height: 300
        spacing: 6
        Repeater {
            model: dialog.perPage
            Rectangle {
                id: slot
                readonly property int slotIndex: index
                readonly property string chan: {
                    var i = dialog.page * dialog.perPage + index
                    return i < dialog.channels.length ? dialog.channels[i] : ""
                }
                width: (videoRow.width - videoRow.spacing * (dialog.perPage - 1)) / dialog.perPage
                height: videoRow.height
                color: "#0c0c0c"
                border.color: "#3a3a3a"
                Text {
                    objectName: "emptySlot" + slot.slotIndex
                    anchors.centerIn: parent
                    visible: slot.chan === ""
                    text: qsTr("无报警视频")
                    color: "#8a8f98"
                    font.pixelSize: 14
                }
                Repeater {
                    model: slot.chan === "" ? [] : [slot.chan]
                    // The model is the slot's one channel; the window takes it from the slot.
                    PreVideoView {
                        objectName: "alarmVideo" + slot.slotIndex
                        anchors.fill: parent
                        catalogue: api
                        store: app
                        toolsEnabled: false
                        retryOffline: true
                        offlineRetryDelay: dialog.retryDelay
                        Component.onCompleted: setDeviceId(slot.chan, dialog.channelNames[slot.chan] || "", false)
                    }
                }
            }
        }
    }

    Row {
        id: pager
        anchors { top: videoRow.bottom; topMargin: 6; horizontalCenter: parent.horizontalCenter }
        spacing: 12
        FlatButton {
            objectName: "pagePrev"
            implicitWidth: 36; height: 24
            text: "<"
            enabled: dialog.page > 0
            onClicked: dialog.page -= 1
        }
        Text {
            objectName: "pageText"
            anchors.verticalCenter: parent.verticalCenter
            textFormat: Text.PlainText
            text: Alarm.pageText(dialog.page, dialog.channels.length)
            color: "white"
            font.pixelSize: 13
        }
        FlatButton {
            objectName: "pageNext"
            implicitWidth: 36; height: 24
            text: ">"
            enabled: dialog.page + 1 < dialog.pages
            onClicked: dialog.page += 1
        }
    }

    // ------------------------------------------------------------------ fields and list
    Column {
        id: fields
        anchors { left: parent.left; leftMargin: 16; top: pager.bottom; topMargin: 12 }
        width: 330
        spacing: 10
        Repeater {
            model: [
                { name: "alarmType", label: qsTr("报警类型: "),
                  value: dialog.firstAlarm ? Alarm.popupTypeText(dialog.firstAlarm.type, dialog.firstAlarm.sensorType) : "" },
                { name: "alarmDevice", label: qsTr("报警设备: "), value: dialog.firstAlarm ? dialog.firstAlarm.dpName : "" },
                { name: "alarmTime", label: qsTr("报警时间: "), value: dialog.firstAlarm ? dialog.firstAlarm.alarmTime : "" }
            ]
            Text {
                objectName: modelData.name
                width: fields.width
                textFormat: Text.PlainText
                text: modelData.label + modelData.value
                color: "#e0e0e0"
                font.pixelSize: 13
                elide: Text.ElideRight
            }
        }
        Flow {
            width: fields.width
            spacing: 6
            visible: outputModel.count > 0
            Repeater {
                model: outputModel
                FlatButton {
                    objectName: "output" + index
                    height: 24
                    fontSize: 12
                    text: model.name
                    onClicked: {
                        touchQuestion.index = index
                        touchQuestion.msgText = qsTr("确定触发 ") + model.name + "?"
                        touchQuestion.show()
                        touchQuestion.raise()
                    }
                }
            }
        }
        Text {
            objectName: "touchResult"
            visible: dialog.touchResult !== ""
            textFormat: Text.PlainText
            text: dialog.touchResult
            color: "#f5a623"
            font.pixelSize: 13
        }
    }

    Rectangle {
        anchors { left: fields.right; leftMargin: 14; right: parent.right; rightMargin: 16; top: pager.bottom; topMargin: 12; bottom: buttons.top; bottomMargin: 12 }
        color: "#181a1d"
        border.color: "#3a3f47"
        ListView {
            id: messageList
            objectName: "messageList"
            anchors.fill: parent
            anchors.margins: 6
            clip: true
            model: messageModel
            delegate: Text {
                width: messageList.width
                text: model.text
                color: "#f5a623"
                font.pixelSize: 12
                elide: Text.ElideRight
            }
        }
    }

    Row {
        id: buttons
        anchors { bottom: parent.bottom; bottomMargin: 14; horizontalCenter: parent.horizontalCenter }
        spacing: 14
        FlatButton {
            objectName: "viewRecords"
            text: qsTr("查看录像")
            onClicked: dialog.download(dialog.videos, "AlarmLinkVideo_Path", "h264")
        }
        FlatButton {
            objectName: "viewPictures"
            text: qsTr("查看截图")
            onClicked: dialog.download(dialog.images, "AlarmLinkRecord_Path", "jpg")
        }
        FlatButton {
            objectName: "soundToggle"
            enabled: dialog.soundSwitch
            text: dialog.soundPlaying ? qsTr("关闭报警音") : qsTr("开启报警音")
            onClicked: dialog.soundPlaying ? dialog.stopSound() : dialog.startSound()
        }
        FlatButton {
            objectName: "closeButton"
            primary: true
            text: qsTr("关闭")
            onClicked: dialog.askClose()
        }
    }

    MessageBox {
        id: touchQuestion
        objectName: "touchQuestion"
        property int index: -1
        visible: false
        onBtnConfirmClick: if (type === 1 && index >= 0) dialog.touch(index)
    }

    CloseConfirm {
        id: closeConfirm
        visible: false
        onAnswered: if (ok) dialog.finish(clear)
    }
}
