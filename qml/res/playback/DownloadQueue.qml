import QtQuick 2.12
import QtQuick.Controls 2.12
import "../js/downloads.js" as Dl

// The download queue: HTTP transfers of recordings and the player's own downloads, kept
// in the user table after every change. `view` lists them and deletes or restarts them.
Item {
    id: queue
    required property var store
    objectName: "downloadQueue"
    // The entries (see downloads.js), newest last.
    property var entries: []
    // Progress of running transfers by URL, 0..1 (not stored).
    property var progress: ({})

    // An HTTP transfer of the queue ended (complete or not).
    signal transferEnded(string url, bool ok)

    function load() {
        entries = Dl.load(queue.store.load(Dl.key))
        save()
    }

    function save() {
        queue.store.store(Dl.key, Dl.save(entries))
    }

    function changed(list) {
        entries = list
        save()
    }

    // Starts an HTTP download of a prepared recording of `seconds` into savePath; the span
    // bounds the size the download may reach.
    function addHttp(chnid, fileName, url, savePath, seconds) {
        var list = entries.slice()
        var e = Dl.entry(chnid, Dl.TRANSFERRING, fileName, url, savePath)
        e.seconds = Number(seconds) || 0
        list.push(e)
        changed(list)
        queue.store.downRecording(url, savePath, e.seconds)
    }

    // An entry for a download made by a player; returns its index.
    function addByPlayer(chnid, fileName, savePath) {
        var list = entries.slice()
        list.push(Dl.entry(chnid, Dl.BY_PLAYER, fileName, "", savePath))
        list[list.length - 1].isDowning = true
        changed(list)
        return list.length - 1
    }

    function finishByPlayer(index, ok) {
        if (index < 0 || index >= entries.length)
            return
        var list = entries.slice()
        var e = list[index]
        e.isDowning = false
        e.type = ok ? Dl.FINISHED : Dl.FAILED
        e.fileSize = ok ? queue.store.getFileSize(e.savePath) : 0
        changed(list)
    }

    function remove(index) {
        var e = entries[index]
        if (!e)
            return
        var list = entries.slice()
        list.splice(index, 1)
        changed(list)
        if (e.type === Dl.TRANSFERRING && e.isDowning)
            queue.store.cancelDownload(e.url)
    }

    function restart(index) {
        var e = entries[index]
        if (!e || e.url === "" || e.isDowning)
            return
        var list = entries.slice()
        list[index].type = Dl.TRANSFERRING
        list[index].isDowning = true
        list[index].fileSize = 0
        changed(list)
        queue.store.downRecording(e.url, e.savePath, Number(e.seconds) || 0)
    }

    Connections {
        target: queue.store
        function onDataProgress(url, receive, total) {
            if (Dl.indexOfUrl(queue.entries, url) < 0 || total <= 0)
                return
            var p = Object.assign({}, queue.progress)
            p[url] = receive / total
            queue.progress = p
        }
        function onDownFinish(url, tip) {
            var index = Dl.indexOfUrl(queue.entries, url)
            if (index < 0)
                return
            var list = queue.entries.slice()
            var e = list[index]
            e.isDowning = false
            var ok = tip !== qsTr("下载失败") && queue.store.checkFileExist(e.savePath)
            e.type = ok ? Dl.FINISHED : Dl.FAILED
            e.fileSize = ok ? queue.store.getFileSize(e.savePath) : 0
            queue.changed(list)
            queue.transferEnded(url, ok)
        }
    }

    Component.onCompleted: load()

    function stateText(e) {
        switch (e.type) {
        case Dl.TRANSFERRING:
            return qsTr("下载中") + " " + Math.round(100 * (progress[e.url] || 0)) + "%"
        case Dl.BY_PLAYER:
            return qsTr("下载中")
        case Dl.FINISHED:
            return qsTr("已完成") + " " + Dl.sizeText(e.fileSize)
        default:
            return qsTr("下载失败")
        }
    }

    property alias view: view

    Popup {
        id: view
        objectName: "downloadQueueView"
        parent: queue.parent
        width: 620
        height: 360
        x: (parent.width - width) / 2
        y: (parent.height - height) / 2
        modal: true
        padding: 0

        background: Rectangle { color: "#ffffff"; border.color: "#999999" }

        Rectangle {
            id: head
            width: parent.width
            height: 34
            color: "#3a3a3a"
            Text {
                anchors { left: parent.left; leftMargin: 12; verticalCenter: parent.verticalCenter }
                text: qsTr("下载队列")
                color: "#ffffff"
                font.pixelSize: 14
            }
            Text {
                objectName: "queueClose"
                anchors { right: parent.right; rightMargin: 12; verticalCenter: parent.verticalCenter }
                text: "\u2715"
                color: "#ffffff"
                font.pixelSize: 14
                MouseArea { anchors.fill: parent; anchors.margins: -6; onClicked: view.close() }
            }
        }

        ListView {
            id: list
            objectName: "queueList"
            anchors { left: parent.left; right: parent.right; top: head.bottom; bottom: parent.bottom; margins: 8 }
            clip: true
            model: queue.entries
            spacing: 2
            ScrollBar.vertical: ScrollBar {}
            Text {
                anchors.centerIn: parent
                visible: queue.entries.length === 0
                text: qsTr("暂无下载任务")
                color: "#999999"
                font.pixelSize: 13
            }
            delegate: Rectangle {
                width: list.width
                height: 30
                color: index % 2 ? "#f3f3f3" : "#ffffff"
                Text {
                    anchors { left: parent.left; leftMargin: 6; right: stateLabel.left; rightMargin: 8; verticalCenter: parent.verticalCenter }
                    textFormat: Text.PlainText
                    text: modelData.fileName
                    elide: Text.ElideMiddle
                    font.pixelSize: 12
                    color: "#333333"
                }
                Text {
                    id: stateLabel
                    objectName: "queueState"
                    anchors { right: buttons.left; rightMargin: 10; verticalCenter: parent.verticalCenter }
                    textFormat: Text.PlainText
                    text: queue.stateText(modelData)
                    font.pixelSize: 12
                    color: modelData.type === Dl.FAILED ? "#d03030" : "#333333"
                }
                Row {
                    id: buttons
                    anchors { right: parent.right; rightMargin: 6; verticalCenter: parent.verticalCenter }
                    spacing: 10
                    Text {
                        objectName: "queueRestart"
                        visible: modelData.type === Dl.FAILED && modelData.url !== ""
                        text: qsTr("重新下载")
                        color: "#1E90FF"
                        font.pixelSize: 12
                        MouseArea { anchors.fill: parent; onClicked: queue.restart(index) }
                    }
                    Text {
                        objectName: "queueDelete"
                        text: qsTr("删除")
                        color: "#1E90FF"
                        font.pixelSize: 12
                        MouseArea { anchors.fill: parent; onClicked: queue.remove(index) }
                    }
                }
            }
        }
    }
}
