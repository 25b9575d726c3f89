import QtQuick 2.12
import QtQuick.Window 2.13
import QtQuick.Controls 2.12
import "../js/common.js" as Common
import "../js/spotcheck.js" as Spot
import "../control"
import "../qml"

// "新建点检任务" / "编辑点检任务": name, channels, repeat rule with its time, requirement.
Window {
    id: dialog
    // The call catalogue and the settings store.
    required property var catalogue
    required property var store
    width: 600
    height: 460
    transientParent: null
    flags: Qt.Dialog
    modality: Qt.ApplicationModal
    title: editing ? qsTr("编辑点检任务") : qsTr("新建点检任务")

    property bool editing: false
    property string planId: ""
    property var chanIds: []
    // The message of the last refused "确定" ("" none).
    property string message: ""
    property bool sending: false
    signal saved()
    readonly property alias picker: picker

    // Repeat modes in the order of the drop-down.
    readonly property var modes: [Spot.MODE_ONCE, Spot.MODE_DAILY, Spot.MODE_WEEKLY, Spot.MODE_MONTHLY]
    readonly property int mode: modes[Math.max(0, modeBox.currentIndex)]
    // Weekdays in the order of the drop-down ("周一" first, "周日" last).
    readonly property var weekdays: [1, 2, 3, 4, 5, 6, 0]

    function openFor(row) {
        message = ""
        sending = false
        editing = row !== null
        planId = editing ? row.strId : ""
        var list = Common.parseArray(dialog.store.load("SelectObj")) || []
        var ids = []
        for (var i = 0; i < list.length; ++i)
            if (list[i] && list[i].id !== undefined)
                ids.push(String(list[i].id))
        chanIds = ids
        nameField.text = editing ? row.taskName : ""
        demandField.text = editing ? row.taskDemand : ""
        setMode(editing ? row.mode : Spot.MODE_ONCE)
        // Filled in display time, which confirm() turns back by the same rule.
        var fields = editing ? Spot.editFields(row) : null
        if (editing && row.mode === Spot.MODE_ONCE) {
            dateField.text = fields.dateTime
        } else if (editing) {
            hourField.text = fields.hour
            minuteField.text = fields.minute
            secondField.text = fields.second
            weekBox.currentIndex = weekdays.indexOf(fields.week)
            dayBox.currentIndex = fields.day - 1
        }
        show()
        raise()
    }

    // Sets the repeat mode with its initial fields (as for a new plan).
    function setMode(m) {
        modeBox.currentIndex = modes.indexOf(m)
        dateField.text = Spot.dateTimeText(new Date())
        hourField.text = "00"; minuteField.text = "00"; secondField.text = "00"
        weekBox.currentIndex = -1
        dayBox.currentIndex = -1
    }

    // Choosing another repeat mode empties the time fields.
    function modeChosen() {
        dateField.text = ""
        hourField.text = ""; minuteField.text = ""; secondField.text = ""
        weekBox.currentIndex = -1
        dayBox.currentIndex = -1
    }

    function form() {
        return { name: nameField.text, chanCount: chanIds.length, mode: mode, dateTime: dateField.text,
                 hour: hourField.text, minute: minuteField.text, second: secondField.text,
                 day: dayBox.currentIndex + 1, week: weekBox.currentIndex >= 0 ? weekdays[weekBox.currentIndex] : -1,
                 content: demandField.text }
    }

    function confirm() {
        var f = form()
        message = Spot.checkPlan(f)
        if (message !== "")
            return
        var req = Spot.planRequest(f, chanIds)
        var send = dialog.catalogue.spotcheck.set
        if (editing) {
            var withId = { "spot_check_id": planId }
            for (var k in req)
                withId[k] = req[k]
            req = withId
            send = dialog.catalogue.spotcheck.update
        }
        sending = true
        send(req, dialog, function(r, failure) {
            sending = false
            if (!failure) {
                close()
                saved()
            } else if (editing) {
                message = qsTr("修改点检失败")
            }
        })
    }

    Rectangle {
        anchors.fill: parent
        color: "#f5f6f8"
        Column {
            anchors { left: parent.left; right: parent.right; top: parent.top; margins: 20 }
            spacing: 14
            Row {
                spacing: 8
                Text { width: 150; horizontalAlignment: Text.AlignRight; text: qsTr("任务名称："); anchors.verticalCenter: parent.verticalCenter }
                TextField {
                    id: nameField
                    objectName: "planName"
                    width: 300; height: 30
                    selectByMouse: true
                    placeholderText: qsTr("不超过12个字")
                }
            }
            Row {
                spacing: 8
                Text { width: 150; horizontalAlignment: Text.AlignRight; text: qsTr("点检设备：   已选择："); anchors.verticalCenter: parent.verticalCenter }
                Text { objectName: "chanCount"; text: dialog.chanIds.length; anchors.verticalCenter: parent.verticalCenter }
                FlatButton { objectName: "chooseChannels"; text: qsTr("选择设备"); onClicked: picker.openPicker() }
            }
            Row {
                spacing: 8
                Text { width: 150; horizontalAlignment: Text.AlignRight; text: qsTr("重复方式："); anchors.verticalCenter: parent.verticalCenter }
                ComboBox {
                    id: modeBox
                    objectName: "planMode"
                    width: 140; height: 30
                    model: [qsTr("永不"), qsTr("每天"), qsTr("每周"), qsTr("每月")]
                    onActivated: dialog.modeChosen()
                }
            }
            Row {
                spacing: 8
                Text { width: 150; horizontalAlignment: Text.AlignRight; text: qsTr("    时间： "); anchors.verticalCenter: parent.verticalCenter }
                DateTimeField {
                    id: dateField
                    objectName: "planDate"
                    visible: dialog.mode === Spot.MODE_ONCE
                }
                Row {
                    spacing: 4
                    visible: dialog.mode !== Spot.MODE_ONCE
                    TimePartField { id: hourField; objectName: "planHour"; maxValue: 23 }
                    Text { text: ":"; anchors.verticalCenter: parent.verticalCenter }
                    TimePartField { id: minuteField; objectName: "planMinute"; maxValue: 59 }
                    Text { text: ":"; anchors.verticalCenter: parent.verticalCenter }
                    TimePartField { id: secondField; objectName: "planSecond"; maxValue: 59 }
                    ComboBox {
                        id: weekBox
                        objectName: "planWeek"
                        visible: dialog.mode === Spot.MODE_WEEKLY
                        width: 90; height: 28
                        model: [qsTr("周一"), qsTr("周二"), qsTr("周三"), qsTr("周四"), qsTr("周五"), qsTr("周六"), qsTr("周日")]
                    }
                    ComboBox {
                        id: dayBox
                        objectName: "planDay"
                        visible: dialog.mode === Spot.MODE_MONTHLY
                        width: 90; height: 28
                        model: {
                            var days = []
                            for (var d = 1; d <= 31; ++d)
                                days.push(qsTr("%1号").arg(d))
                            return days
                        }
                    }
                }
            }
            Row {
                spacing: 8
                Text { width: 150; horizontalAlignment: Text.AlignRight; text: qsTr("       任务要求：") }
                ScrollView {
                    width: 360; height: 110
                    background: Rectangle { border.color: "#c5ccd4" }
                    TextArea {
                        id: demandField
                        objectName: "planDemand"
                        wrapMode: TextEdit.Wrap
                        selectByMouse: true
                        placeholderText: qsTr("请输入.....")
                        // At most 140 characters.
                        onTextChanged: if (length > 140) remove(140, length)
                    }
                }
            }
            Text {
                objectName: "planMessage"
                x: 158
                textFormat: Text.PlainText
                text: dialog.message
                color: "#ed4014"
                font.pixelSize: 13
            }
        }
        Row {
            anchors { bottom: parent.bottom; bottomMargin: 16; horizontalCenter: parent.horizontalCenter }
            spacing: 20
            FlatButton { objectName: "planOk"; text: qsTr("确定"); primary: true; enabled: !dialog.sending; onClicked: dialog.confirm() }
            FlatButton { objectName: "planCancel"; text: qsTr("取消"); onClicked: dialog.close() }
        }
    }

    SpotChannelPicker {
        id: picker
        catalogue: dialog.catalogue
        store: dialog.store
        onAccepted: dialog.chanIds = ids
    }
}
