import QtQuick 2.12
import QtQuick.Controls 2.12
import QtQuick.Dialogs 1.3
import "../js/playback.js" as Pb
import "../js/evidence.js" as Ev

// "导出录像": several channels of the playback windows over one range of the selected
// window's day, into one bundle folder (one MP4 per channel, signed manifest). The range
// is typed or taken from the time bar's cursor; it may be longer than a download and may
// hold gaps (they are noted), but every chosen channel must have recorded something in it.
Popup {
    id: dialog
    objectName: "exportDialog"
    // The window whose day and cursor the range uses.
    property var window: null
    // [{chnid, title, spans, year, month, day, checked}] of the open playback windows.
    property var channels: []
    property alias startHour: startHour
    property alias startMinute: startMinute
    property alias endHour: endHour
    property alias endMinute: endMinute
    property alias nameField: nameField
    property alias folderField: folderField
    property alias captionBox: captionBox
    property alias qualityBox: qualityBox
    // libx264 quality of the choices "高画质", "标准", "小文件".
    readonly property var crfs: [18, 23, 28]
    property string errorText: ""

    // A checked export: [{id, name}], the range as seconds since 1970, the bundle's name
    // and its folder.
    // `caption`: burn operator, workstation and time into the pictures, re-encoded at `crf`.
    signal accepted(var chosen, double startTs, double endTs, string name, string folder, bool caption, int crf)

    width: 520
    height: 470
    modal: true
    padding: 0
    x: (parent.width - width) / 2
    y: (parent.height - height) / 2

    function prepare(w, windows, folder) {
        window = w
        var list = []
        for (var i = 0; i < windows.length; ++i) {
            var x = windows[i]
            list.push({ "chnid": x.chnid, "title": x.title, "spans": x.spans, "year": x.year,
                        "month": x.month, "day": x.day, "checked": true })
        }
        channels = list
        var s = Math.min(w.cursorMinute, 1439)
        var e = Math.min(s + 5, 1439)
        setStart(s)
        setEnd(e)
        nameField.text = Ev.defaultExportName(qsTr("录像导出"), new Date())
        folderField.text = folder
        errorText = ""
        open()
    }

    function setStart(minute) {
        startHour.value = Math.floor(minute / 60)
        startMinute.value = minute % 60
    }
    function setEnd(minute) {
        endHour.value = Math.floor(minute / 60)
        endMinute.value = minute % 60
    }
    function setChecked(index, on) {
        var list = channels.slice()
        list[index].checked = on
        channels = list
    }

    function confirm() {
        var s = startHour.value * 60 + startMinute.value
        var e = endHour.value * 60 + endMinute.value
        var chosen = []
        var spans = []
        for (var i = 0; i < channels.length; ++i) {
            var c = channels[i]
            if (!c.checked)
                continue
            chosen.push({ "id": c.chnid, "name": c.title })
            // a window on another day is checked by the export itself
            var sameDay = c.year === window.year && c.month === window.month && c.day === window.day
            spans.push(sameDay ? c.spans : [{ "begin": 0, "end": 1440 }])
        }
        var bad = { "value": -1 }
        var check = Ev.exportCheck(s, e, spans, bad)
        if (check === 1) {
            errorText = qsTr("结束时间必须大于开始时间")
            return
        }
        if (check === 2) {
            errorText = qsTr("请先选择需要导出的通道")
            return
        }
        if (check === 3) {
            errorText = qsTr("选择的时间段存在无录像时间，请重新选择") + "\n" + chosen[bad.value].name
            return
        }
        if (nameField.text.trim() === "" || folderField.text === "") {
            errorText = qsTr("请选择文件夹")
            return
        }
        errorText = ""
        close()
        accepted(chosen, Pb.epochOfMinute(window.year, window.month, window.day, s),
                 Pb.epochOfMinute(window.year, window.month, window.day, e), nameField.text.trim(), folderField.text,
                 captionBox.checked, crfs[qualityBox.currentIndex])
    }

    background: Rectangle { color: "#ffffff"; border.color: "#999999" }

    // Hours and minutes read with two digits ("09 : 05").
    component TimeSpin: SpinBox {
        width: 110
        height: 28
        editable: true
        font.pixelSize: 12
        textFromValue: function(value) { return (value < 10 ? "0" : "") + value }
        valueFromText: function(text) { return parseInt(text, 10) || 0 }
    }

    Rectangle {
        id: head
        width: parent.width
        height: 34
        color: "#3a3a3a"
        Text {
            anchors { left: parent.left; leftMargin: 12; verticalCenter: parent.verticalCenter }
            text: qsTr("导出录像")
            color: "#ffffff"
            font.pixelSize: 14
        }
    }

    Column {
        id: body
        anchors { left: parent.left; right: parent.right; top: head.bottom; margins: 14 }
        spacing: 10

        Text {
            textFormat: Text.PlainText
            text: qsTr("通道") + (dialog.window ? "  (" + dialog.window.year + "-" + dialog.window.month + "-" + dialog.window.day + ")" : "")
            font.pixelSize: 12
            color: "#333333"
        }
        Rectangle {
            width: parent.width
            height: 110
            border.color: "#cccccc"
            ListView {
                id: channelList
                objectName: "exportChannels"
                anchors { fill: parent; margins: 4 }
                clip: true
                model: dialog.channels
                delegate: CheckBox {
                    objectName: "exportChannel_" + index
                    width: channelList.width
                    height: 26
                    checked: modelData.checked
                    font.pixelSize: 12
                    text: modelData.title
                    onToggled: dialog.setChecked(index, checked)
                    contentItem: Text {
                        leftPadding: parent.indicator.width + 4
                        text: parent.text
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        font: parent.font
                        verticalAlignment: Text.AlignVCenter
                    }
                }
            }
        }

        Grid {
            columns: 3
            columnSpacing: 8
            rowSpacing: 10
            verticalItemAlignment: Grid.AlignVCenter

            Text { text: qsTr("开始时间"); font.pixelSize: 12; color: "#333333" }
            Row {
                spacing: 4
                TimeSpin { id: startHour; objectName: "exportStartHour"; from: 0; to: 23 }
                Text { text: ":"; anchors.verticalCenter: parent.verticalCenter }
                TimeSpin { id: startMinute; objectName: "exportStartMinute"; from: 0; to: 59 }
            }
            Button {
                objectName: "startFromBar"
                height: 28
                font.pixelSize: 12
                text: qsTr("取时间条位置")
                onClicked: dialog.setStart(Math.min(dialog.window.cursorMinute, 1439))
            }
            Text { text: qsTr("结束时间"); font.pixelSize: 12; color: "#333333" }
            Row {
                spacing: 4
                TimeSpin { id: endHour; objectName: "exportEndHour"; from: 0; to: 23 }
                Text { text: ":"; anchors.verticalCenter: parent.verticalCenter }
                TimeSpin { id: endMinute; objectName: "exportEndMinute"; from: 0; to: 59 }
            }
            Button {
                objectName: "endFromBar"
                height: 28
                font.pixelSize: 12
                text: qsTr("取时间条位置")
                onClicked: dialog.setEnd(Math.min(dialog.window.cursorMinute, 1439))
            }
            Text { text: qsTr("导出名称"); font.pixelSize: 12; color: "#333333" }
            TextField {
                id: nameField
                objectName: "exportName"
                width: 240
                height: 28
                font.pixelSize: 12
                selectByMouse: true
                maximumLength: 80
            }
            Item { width: 1; height: 1 }
            Text { text: qsTr("保存路径"); font.pixelSize: 12; color: "#333333" }
            TextField {
                id: folderField
                objectName: "exportFolder"
                width: 240
                height: 28
                font.pixelSize: 12
                readOnly: true
                placeholderText: qsTr("请选择文件夹")
            }
            Button {
                height: 28
                text: qsTr("请选择文件夹")
                font.pixelSize: 12
                onClicked: folderDialog.open()
            }
        }
        Row {
            spacing: 8
            Text { text: qsTr("叠加字幕"); font.pixelSize: 12; color: "#333333"; anchors.verticalCenter: parent.verticalCenter }
            CheckBox {
                id: captionBox
                objectName: "exportCaption"
                height: 28
                font.pixelSize: 12
                text: qsTr("操作员、工作站和录像时间 (重新编码)")
            }
            ComboBox {
                id: qualityBox
                objectName: "exportQuality"
                width: 110
                height: 28
                font.pixelSize: 12
                enabled: captionBox.checked
                currentIndex: 1
                model: [qsTr("高画质"), qsTr("标准"), qsTr("小文件")]
            }
        }
    }

    Text {
        objectName: "exportError"
        anchors { left: parent.left; right: parent.right; top: body.bottom; margins: 14 }
        textFormat: Text.PlainText
        text: dialog.errorText
        color: "#d03030"
        font.pixelSize: 12
        wrapMode: Text.WordWrap
        horizontalAlignment: Text.AlignHCenter
    }

    Row {
        anchors { horizontalCenter: parent.horizontalCenter; bottom: parent.bottom; bottomMargin: 14 }
        spacing: 20
        Button {
            objectName: "exportConfirm"
            text: qsTr("确定")
            onClicked: dialog.confirm()
        }
        Button {
            text: qsTr("取消")
            onClicked: dialog.close()
        }
    }

    FileDialog {
        id: folderDialog
        title: qsTr("请选择文件夹")
        selectFolder: true
        onAccepted: {
            var p = String(folderUrl)
            folderField.text = decodeURIComponent(p.replace(/^file:\/\//, ""))
        }
    }
}
