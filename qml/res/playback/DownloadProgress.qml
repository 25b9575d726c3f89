import QtQuick 2.12
import QtQuick.Controls 2.12

// Progress of a download made by a window's player; closing it ends the download.
Popup {
    id: box
    objectName: "downloadProgress"
    // The window whose player downloads.
    property var window: null
    property real progress: 0
    property string text: ""
    // Index of the queue entry, -1 before the player started writing.
    property int entry: -1
    property var queue: null
    property string fileName: ""
    property string savePath: ""

    width: 360
    height: 150
    modal: true
    closePolicy: Popup.NoAutoClose
    x: (parent.width - width) / 2
    y: (parent.height - height) / 2
    background: Rectangle { color: "#ffffff"; border.color: "#999999" }

    function start(w, startTs, endTs, fileName, savePath) {
        window = w
        progress = 0
        entry = -1
        text = qsTr("正在下载中...")
        box.fileName = fileName
        box.savePath = savePath
        open()
        w.player.startRecordDownload(startTs, endTs, savePath)
    }

    function finish(ok) {
        if (entry >= 0 && queue)
            queue.finishByPlayer(entry, ok)
        entry = -1
    }

    Connections {
        target: box.window ? box.window.player : null
        function onRecordDownloadStatus(type, progress) {
            if (!box.opened)
                return
            switch (type) {
            case 0:
                box.text = qsTr("下载启动失败!")
                box.finish(false)
                break
            case 1:
                box.text = qsTr("正在下载中...")
                box.entry = box.queue ? box.queue.addByPlayer(box.window.chnid, box.fileName.replace(".h264", ".mp4"),
                                                               box.savePath.replace(".h264", ".mp4")) : -1
                break
            case 2:
                box.progress = Math.min(1, progress)
                if (progress >= 1) {
                    box.text = qsTr("下载完成")
                    box.finish(true)
                }
                break
            case 3:
                box.text = qsTr("启动加速失败,但是下载正常进行,请耐心等待!")
                break
            case 4:
                box.text = qsTr("保存文件格式错误!")
                break
            case 5:
                box.text = qsTr("下载时间长度不能超过1小时!")
                break
            }
        }
    }

    Column {
        anchors.centerIn: parent
        spacing: 14
        Text {
            objectName: "progressText"
            anchors.horizontalCenter: parent.horizontalCenter
            text: box.text
            font.pixelSize: 13
            color: "#333333"
        }
        ProgressBar {
            width: 300
            value: box.progress
        }
        Button {
            objectName: "progressClose"
            anchors.horizontalCenter: parent.horizontalCenter
            text: qsTr("关闭")
            onClicked: {
                if (box.entry >= 0) {
                    box.window.player.endRecordDownload()
                    box.finish(false)
                }
                box.close()
            }
        }
    }
}
