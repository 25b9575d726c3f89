import QtQuick 2.12
import QtQuick.Controls 2.12
import Tavisen 3.2
import "../js/evidence.js" as Ev

// "导出进度": one dialog for a whole export: a bar per channel's file and one for the
// total, the time left, cancel; at the end where the bundle is, or which channel failed
// and why.
Popup {
    id: dialog
    // The settings store.
    required property var store
    objectName: "exportProgress"
    // The running EvidenceExport.
    property var exporter: null
    // The channels' names in the order of the export.
    property var names: []
    property var fractions: []
    property double total: 0
    property int secondsLeft: -1
    // "" running, "done", "failed", "cancelled"
    property string state: ""
    property string resultText: ""

    width: 480
    height: Math.min(150 + names.length * 34 + 60, 520)
    modal: true
    closePolicy: Popup.NoAutoClose
    padding: 0
    x: (parent.width - width) / 2
    y: (parent.height - height) / 2

    function start(list) {
        var n = []
        var f = []
        for (var i = 0; i < list.length; ++i) {
            n.push(list[i].name)
            f.push(0)
        }
        names = n
        fractions = f
        total = 0
        secondsLeft = -1
        state = ""
        resultText = ""
        open()
    }

    // The screen's words for an export's failure code.
    function failureText(code) {
        switch (code) {
        case EvidenceExport.RangeNotAfterStart: return qsTr("结束时间必须大于开始时间")
        case EvidenceExport.RangeTooLong: return qsTr("导出时间段不能超过24小时")
        case EvidenceExport.FolderRefused: return qsTr("保存路径不可用")
        case EvidenceExport.BundleExists: return qsTr("导出名称已存在，请换一个名称")
        case EvidenceExport.NothingRecorded: return qsTr("所选时间段内没有录像")
        case EvidenceExport.IndexFailed: return qsTr("查询录像失败")
        case EvidenceExport.FileRefused: return qsTr("平台未提供该录像的文件下载")
        case EvidenceExport.DownloadFailed: return qsTr("录像下载失败")
        case EvidenceExport.DownloadTooLarge: return qsTr("录像文件超出大小限制")
        case EvidenceExport.NotAVideo: return qsTr("录像格式无法识别")
        case EvidenceExport.WriteFailed: return qsTr("写入文件失败")
        case EvidenceExport.KeyUnavailable: return qsTr("签名密钥不可用")
        case EvidenceExport.NoChannels: return qsTr("请先选择需要导出的通道")
        case EvidenceExport.Busy: return qsTr("正在导出中")
        case EvidenceExport.NoSession: return qsTr("未登录")
        }
        return qsTr("导出失败")
    }

    Connections {
        target: dialog.exporter
        function onFileProgress(index, fraction) {
            var f = dialog.fractions.slice()
            f[index] = fraction
            dialog.fractions = f
        }
        function onProgress(fraction, secondsLeft) {
            dialog.total = fraction
            dialog.secondsLeft = secondsLeft
        }
        function onFinished(bundlePath) {
            dialog.state = "done"
            dialog.resultText = qsTr("导出完成") + "\n" + bundlePath
        }
        function onFailed(channel, code, detail) {
            dialog.state = "failed"
            dialog.resultText = (channel !== "" ? qsTr("导出失败：%1").arg(channel) : qsTr("导出失败")) + "\n"
                    + dialog.failureText(code) + (detail !== "" ? " (" + detail + ")" : "")
        }
        function onCancelled() {
            dialog.state = "cancelled"
            dialog.close()
        }
    }

    background: Rectangle { color: "#ffffff"; border.color: "#999999" }

    Rectangle {
        id: head
        width: parent.width
        height: 34
        color: "#3a3a3a"
        Text {
            anchors { left: parent.left; leftMargin: 12; verticalCenter: parent.verticalCenter }
            text: qsTr("导出进度")
            color: "#ffffff"
            font.pixelSize: 14
        }
    }

    Column {
        id: rows
        anchors { left: parent.left; right: parent.right; top: head.bottom; margins: 14 }
        spacing: 8
        Repeater {
            model: dialog.names
            Column {
                width: rows.width
                spacing: 2
                Text {
                    width: parent.width
                    text: modelData
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    font.pixelSize: 12
                    color: "#333333"
                }
                ProgressBar {
                    objectName: "fileProgress_" + index
                    width: parent.width
                    value: dialog.fractions[index] || 0
                }
            }
        }
        Text {
            textFormat: Text.PlainText
            text: qsTr("总进度") + "  " + Math.round(dialog.total * 100) + "%   " + qsTr("剩余时间") + " "
                  + Ev.timeLeftText(dialog.state === "" ? dialog.secondsLeft : 0)
            font.pixelSize: 12
            color: "#333333"
        }
        ProgressBar {
            objectName: "totalProgress"
            width: parent.width
            value: dialog.total
        }
        Text {
            objectName: "exportResult"
            width: parent.width
            text: dialog.resultText
            textFormat: Text.PlainText
            wrapMode: Text.WrapAnywhere
            font.pixelSize: 12
            color: dialog.state === "failed" ? "#d03030" : "#333333"
        }
    }

    Row {
        anchors { horizontalCenter: parent.horizontalCenter; bottom: parent.bottom; bottomMargin: 14 }
        spacing: 20
        Button {
            objectName: "exportCancel"
            visible: dialog.state === ""
            text: qsTr("取消导出")
            onClicked: dialog.exporter.cancel()
        }
        Button {
            objectName: "exportOpenFolder"
            visible: dialog.state === "done"
            text: qsTr("打开文件夹")
            onClicked: dialog.store.openFileDir(dialog.exporter.bundlePath)
        }
        Button {
            objectName: "exportClose"
            visible: dialog.state !== ""
            text: qsTr("关闭")
            onClicked: dialog.close()
        }
    }
}
