import QtQuick 2.12
import QtQuick.Controls 2.12
import QtQuick.Dialogs 1.3
import QtMultimedia 5.12
import "../js/sysconfig.js" as SysConfig
import "../qml"

// "报警配置": the alarm pop-up options, the alarm sound and the talk audio type. Each
// control starts from its stored value and stores every change at once.
Item {
    id: alarmPage
    required property var store
    objectName: "alarmConfig"
    property alias selfCloseBox: selfCloseBox
    property alias secondsField: secondsField
    property alias frontBox: frontBox
    property alias dialogBox: dialogBox
    property alias lineTipBox: lineTipBox
    property alias oneSplit: oneSplit
    property alias twoSplit: twoSplit
    property alias soundField: soundField
    property alias talkBox: talkBox
    property alias closeQuestion: closeQuestion
    property alias sound: sound

    // What the "播放" button did: "" nothing yet, or why nothing can be heard.
    property string soundState: ""

    // Plays the chosen file once (the built-in sound when none is chosen); a missing or
    // unplayable file says so beside the button.
    function playChosen() {
        sound.stop()
        sound.source = ""
        var path = String(soundField.text).replace(/^\s+|\s+$/g, "")
        if (path === "") {
            sound.source = "qrc:/res/alarm/alarm.wav"
        } else if (!alarmPage.store.checkFileExist(path)) {
            soundState = qsTr("声音文件不存在")
            return
        } else {
            sound.source = Qt.resolvedUrl("file:///" + path.replace(/^\/+/, ""))
        }
        soundState = qsTr("正在播放")
        sound.play()
    }

    function flag(value) { return value ? "true" : "false" }
    function stored(key, fallback) {
        var v = alarmPage.store.load(key)
        return v !== "" ? v : fallback
    }

    Flickable {
        anchors.fill: parent
        anchors.margins: 20
        contentHeight: content.implicitHeight
        clip: true

        Column {
            id: content
            width: parent.width
            spacing: 14

            PageHeading { text: qsTr("报警弹窗") }

            Row {
                spacing: 8
                ConfigCheck {
                    id: selfCloseBox
                    objectName: "selfCloseBox"
                    text: qsTr("报警弹窗自动关闭：")
                    checked: alarmPage.store.load("AlarmSelfClose") === "true"
                    onToggled: {
                        alarmPage.store.store("AlarmSelfClose", alarmPage.flag(checked))
                        golbal.alarmDialogClose = checked
                    }
                }
                TextField {
                    id: secondsField
                    objectName: "secondsField"
                    width: 70; height: 28
                    font.pixelSize: 12
                    selectByMouse: true
                    // Whole numbers 0 to 300: anything else typed is taken back at once.
                    property string accepted: alarmPage.stored("autoCloseTime", "30")
                    validator: RegExpValidator { regExp: /[0-9]{0,3}/ }
                    text: accepted
                    onTextEdited: {
                        if (text === "")
                            return
                        var n = SysConfig.closeSeconds(text)
                        if (n === null) {
                            text = accepted
                            return
                        }
                        accepted = text
                        alarmPage.store.store("autoCloseTime", String(n))
                    }
                }
                Text { height: 28; verticalAlignment: Text.AlignVCenter; text: qsTr("秒"); font.pixelSize: 13 }
                Text { height: 28; verticalAlignment: Text.AlignVCenter; text: qsTr("报警自动关闭最高设置300秒"); font.pixelSize: 12; color: "#888888" }
            }

            ConfigCheck {
                id: frontBox
                objectName: "frontBox"
                text: qsTr("始终保持在其他窗口最前端")
                checked: alarmPage.stored("AlarmFrontShow", "true") === "true"
                onToggled: {
                    alarmPage.store.store("AlarmFrontShow", alarmPage.flag(checked))
                    golbal.isOpenStaysOnTop = checked
                }
            }

            ConfigCheck {
                id: dialogBox
                objectName: "dialogBox"
                text: qsTr("开启报警弹窗")
                checked: alarmPage.store.load("ifOpenAlarmDialog") === "true"
                onToggled: {
                    if (checked)
                        alarmPage.store.store("ifOpenAlarmDialog", "true")
                    else
                        closeQuestion.show()
                }
            }

            ConfigCheck {
                id: lineTipBox
                objectName: "lineTipBox"
                text: qsTr("关闭上下线提示")
                checked: alarmPage.store.load("AlarmLineTip") === "true"
                onToggled: alarmPage.store.store("AlarmLineTip", alarmPage.flag(checked))
            }

            Row {
                spacing: 12
                Text { height: oneSplit.height; verticalAlignment: Text.AlignVCenter; text: qsTr("弹窗视频显示区域:"); font.pixelSize: 13 }
                ButtonGroup { id: splitGroup }
                RadioButton {
                    id: oneSplit
                    objectName: "oneSplit"
                    text: qsTr("一分屏")
                    font.pixelSize: 13
                    ButtonGroup.group: splitGroup
                    checked: alarmPage.store.load("splitMode") === "1"
                    onToggled: if (checked) alarmPage.store.store("splitMode", "1")
                }
                RadioButton {
                    id: twoSplit
                    objectName: "twoSplit"
                    text: qsTr("二分屏")
                    font.pixelSize: 13
                    ButtonGroup.group: splitGroup
                    checked: !oneSplit.checked
                    onToggled: if (checked) alarmPage.store.store("splitMode", "2")
                }
            }

            PageHeading { text: qsTr("报警声音") }

            Row {
                spacing: 8
                Text { height: 30; verticalAlignment: Text.AlignVCenter; text: qsTr("报警声音路径："); font.pixelSize: 13 }
                TextField {
                    id: soundField
                    objectName: "soundField"
                    width: 320; height: 30
                    font.pixelSize: 12
                    selectByMouse: true
                    // Empty: the program's own alarm sound.
                    placeholderText: qsTr("内置报警音")
                    text: alarmPage.store.load("AlarmVoicePath")
                    onTextEdited: {
                        alarmPage.store.store("AlarmVoicePath", text)
                        alarmPage.soundState = ""
                    }
                }
                FlatButton {
                    objectName: "chooseSound"
                    text: "..."
                    implicitWidth: 40
                    onClicked: soundDialog.open()
                }
                FlatButton {
                    objectName: "playSound"
                    text: qsTr("播放")
                    onClicked: alarmPage.playChosen()
                }
                Text {
                    objectName: "soundState"
                    height: 30
                    verticalAlignment: Text.AlignVCenter
                    textFormat: Text.PlainText
                    text: alarmPage.soundState
                    color: sound.playbackState === Audio.PlayingState ? "#2d8cf0" : "#d03030"
                    font.pixelSize: 12
                }
            }

            Row {
                spacing: 8
                Text { height: 30; verticalAlignment: Text.AlignVCenter; text: qsTr("对讲类型 ："); font.pixelSize: 13 }
                ComboBox {
                    id: talkBox
                    objectName: "talkBox"
                    width: 120; height: 30
                    model: ["adpcm", "pcm"]
                    currentIndex: alarmPage.store.load("talkVoice") === "pcm" ? 1 : 0
                    onActivated: alarmPage.store.store("talkVoice", currentText)
                }
            }
        }
    }

    MessageBox {
        id: closeQuestion
        objectName: "closeQuestion"
        visible: false
        msgText: qsTr("确认关闭报警弹框？")
        msgText2: qsTr("关闭后报警消息只在报警队列中显示")
        onBtnConfirmClick: {
            if (type === 1)
                alarmPage.store.store("ifOpenAlarmDialog", "false")
            else
                dialogBox.checked = true
        }
    }

    // The file chooser is made when first asked for.
    Loader {
        id: soundDialog
        active: false
        onLoaded: item.open()
        function open() {
            if (item)
                item.open()
            else
                active = true
        }
        sourceComponent: FileDialog {
            title: qsTr("请选择声音文件")
            nameFilters: ["Sound files (*.wma *.wav)"]
            onAccepted: {
                var path = decodeURIComponent(String(fileUrl).substring(8))
                if (Qt.platform.os !== "windows" && path.charAt(0) !== "/")
                    path = "/" + path
                soundField.text = path
                alarmPage.store.store("AlarmVoicePath", path)
            }
        }
    }

    // Plays the chosen file once.
    Audio {
        id: sound
        objectName: "alarmSound"
        onStopped: if (alarmPage.soundState === qsTr("正在播放")) alarmPage.soundState = ""
        onError: alarmPage.soundState = qsTr("无法播放该声音文件")
    }
}
