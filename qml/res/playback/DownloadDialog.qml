import QtQuick 2.12
import QtQuick.Controls 2.12
import QtQuick.Dialogs 1.3
import "../js/playback.js" as Pb
import "../js/downloads.js" as Dl

// "新建下载任务": a span of the selected window's day (at most 10 minutes inside one
// recorded span), a file name and a folder.
Popup {
    id: dialog
    objectName: "downloadDialog"
    // The playback window the span is taken from.
    property var window: null
    property alias startHour: startHour
    property alias startMinute: startMinute
    property alias endHour: endHour
    property alias endMinute: endMinute
    property alias nameField: nameField
    property alias folderField: folderField
    property string errorText: ""

    // A checked span: minutes of the day, the file name with ".h264" and the folder.
    signal accepted(var window, int startMin, int endMin, string fileName, string folder)

    width: 460
    // Tall enough for the fields, every line of the message and the buttons.
    height: Math.max(300, grid.y + grid.height + 14 + errorLine.implicitHeight + 14 + buttons.height + 14)
    modal: true
    padding: 0
    x: (parent.width - width) / 2
    y: (parent.height - height) / 2

    function prepare(w, folder) {
        window = w
        var s = Math.min(w.cursorMinute, 1439)
        var e = Math.min(s + 5, 1439)
        startHour.value = Math.floor(s / 60)
        startMinute.value = s % 60
        endHour.value = Math.floor(e / 60)
        endMinute.value = e % 60
        nameField.text = Pb.defaultDownloadName(w.title, new Date())
        folderField.text = folder
        errorText = ""
        open()
    }

    function confirm() {
        var s = startHour.value * 60 + startMinute.value
        var e = endHour.value * 60 + endMinute.value
        var check = Pb.downloadCheck(s, e, window.spans)
        if (check === 1) {
            errorText = qsTr("结束时间必须大于开始时间\n\n且选择时间段不超过10分钟")
            return
        }
        if (check === 2) {
            errorText = qsTr("选择的时间段存在无录像时间，请重新选择")
            return
        }
        var name = Dl.safeName(nameField.text)
        if (name === "" || folderField.text === "") {
            errorText = qsTr("请选择文件夹")
            return
        }
        errorText = ""
        close()
        accepted(window, s, e, Pb.downloadName(name), folderField.text)
    }

    background: Rectangle { color: "#ffffff"; border.color: "#999999" }

    // Hours and minutes read with two digits ("09 : 05").
    component TimeSpin: SpinBox {
        width: 120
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
            text: qsTr("新建下载任务")
            color: "#ffffff"
            font.pixelSize: 14
        }
    }

    Grid {
        id: grid
        anchors { left: parent.left; right: parent.right; top: head.bottom; margins: 14 }
        columns: 2
        columnSpacing: 10
        rowSpacing: 10
        verticalItemAlignment: Grid.AlignVCenter

        Text { text: qsTr("开始时间"); font.pixelSize: 12; color: "#333333" }
        Row {
            spacing: 4
            TimeSpin { id: startHour; objectName: "startHour"; from: 0; to: 23 }
            Text { text: ":"; anchors.verticalCenter: parent.verticalCenter }
            TimeSpin { id: startMinute; objectName: "startMinute"; from: 0; to: 59 }
        }
        Text { text: qsTr("结束时间"); font.pixelSize: 12; color: "#333333" }
        Row {
            spacing: 4
            TimeSpin { id: endHour; objectName: "endHour"; from: 0; to: 23 }
            Text { text: ":"; anchors.verticalCenter: parent.verticalCenter }
            TimeSpin { id: endMinute; objectName: "endMinute"; from: 0; to: 59 }
        }
        Text { text: qsTr("文件名"); font.pixelSize: 12; color: "#333333" }
        TextField {
            id: nameField
            objectName: "fileName"
            width: 280
            height: 28
            font.pixelSize: 12
            selectByMouse: true
        }
        Text { text: qsTr("保存路径"); font.pixelSize: 12; color: "#333333" }
        Row {
            spacing: 4
            TextField {
                id: folderField
                objectName: "folder"
                width: 200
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
    }

    Text {
        id: errorLine
        objectName: "downloadError"
        anchors { left: parent.left; right: parent.right; top: grid.bottom; margins: 14 }
        textFormat: Text.PlainText
        text: dialog.errorText
        color: "#d03030"
        font.pixelSize: 12
        wrapMode: Text.WordWrap
        horizontalAlignment: Text.AlignHCenter
    }

    Row {
        id: buttons
        objectName: "downloadButtons"
        anchors { horizontalCenter: parent.horizontalCenter; bottom: parent.bottom; bottomMargin: 14 }
        spacing: 20
        Button {
            objectName: "downloadConfirm"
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
