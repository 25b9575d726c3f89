import QtQuick 2.12
import QtQuick.Controls 2.12
import "../js/downloads.js" as Dl

// Progress of a download made by a window's player; closing it ends the download. The
// player writes under a temporary name; only a complete file gets the final name.
Popup {
    id: box
    // The settings store.
    required property var store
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
    // The player is downloading for this box (from start until finished, failed or closed).
    property bool running: false
    // What the player writes, and the file a complete download becomes.
    readonly property string partFile: Dl.playerFile(Dl.partPath(savePath))
    readonly property string finalFile: Dl.playerFile(savePath)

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
        running = true
        open()
        w.player.startRecordDownload(startTs, endTs, Dl.partPath(savePath))
    }

    // The download ended: a complete file takes its name, anything else is deleted.
    function finish(ok) {
        running = false
        if (ok)
            ok = box.store.moveFile(partFile, finalFile)
        else
            box.store.discardFile(partFile)
        if (entry >= 0 && queue)
            queue.finishByPlayer(entry, ok)
        entry = -1
        return ok
    }

    // Closing while the player still downloads ends its download.
    function cancel() {
        if (running) {
            window.player.endRecordDownload()
            finish(false)
        }
        close()
    }

    Connections {
        target: box.window ? box.window.player : null
        function onRecordDownloadStatus(type, progress) {
            if (!box.running)
                return
            switch (type) {
            case 0:
                box.text = qsTr("下载启动失败!")
                box.finish(false)
                break
            case 1:
                box.text = qsTr("正在下载中...")
                box.entry = box.queue ? box.queue.addByPlayer(box.window.chnid, Dl.playerFile(box.fileName),
                                                               box.finalFile) : -1
                break
            case 2:
                box.progress = Math.min(1, progress)
                if (progress >= 1)
                    box.text = box.finish(true) ? qsTr("下载完成") : qsTr("下载失败")
                break
            case 3:
                box.text = qsTr("启动加速失败,但是下载正常进行,请耐心等待!")
                break
            // Refusals: before writing started nothing was written; after it (a refused
            // request ended the running download) the partial file goes and the entry fails.
            case 4:
                box.text = qsTr("保存文件格式错误!")
                box.finish(false)
                break
            case 5:
                box.text = qsTr("下载时间长度不能超过1小时!")
                box.finish(false)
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
            textFormat: Text.PlainText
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
            onClicked: box.cancel()
        }
    }
}
