import QtQuick 2.12
import QtQuick.Window 2.13
import Tavisen 3.2
import "../qml"
import "../js/common.js" as Common
import "../js/playback.js" as Pb
import "../js/downloads.js" as Dl

// The playback module ("录像回放"): channels by day in a wall of nine windows, each with
// its 24-hour bar.
Rectangle {
    id: page
    objectName: "playbackPage"
    color: "#1a1a1a"

    property alias leftPanel: leftPanel
    property alias wall: wall
    property alias bars: bars
    property alias bottomBar: bottomBar
    property alias downloadQueue: downloadQueue
    property alias downloadDialog: downloadDialog
    property alias downloadProgress: downloadProgress
    property alias noticeBox: noticeBox
    property alias sync: sync
    property alias exportDialog: exportDialog
    property alias exportProgress: exportProgress
    property alias exporter: exporter
    // Index of the selected container (-1 none).
    property int selectedIndex: -1
    readonly property var selectedWindow: selectedIndex >= 0 ? wall.windowAt(selectedIndex) : null
    // Full screen: the wall and its bottom bar in a frameless full-screen window of their
    // own, above the title bar, the tabs and the event bar of the main window.
    property bool fullScreen: false
    property var fullWindow: null
    onFullScreenChanged: fullScreen ? enterFullScreen() : leaveFullScreen()

    function enterFullScreen() {
        if (fullWindow)
            return
        fullWindow = fullComponent.createObject(page)
        viewArea.parent = fullWindow.holder
        fullWindow.showFullScreen()
        fullWindow.requestActivate()
    }

    function leaveFullScreen() {
        if (!fullWindow)
            return
        viewArea.parent = rightSide
        var w = fullWindow
        fullWindow = null
        w.close()
        w.destroy()
        page.forceActiveFocus()
    }

    Component {
        id: fullComponent
        Window {
            property alias holder: fullHolder
            transientParent: null
            flags: Qt.Window | Qt.FramelessWindowHint
            color: "black"
            title: qsTr("全屏")
            // The whole screen also where no window manager applies the full-screen state.
            x: Screen.virtualX
            y: Screen.virtualY
            width: Screen.width
            height: Screen.height
            Item { id: fullHolder; anchors.fill: parent }
            Shortcut { sequence: "Esc"; onActivated: page.fullScreen = false }
            onClosing: if (page.fullScreen) Qt.callLater(function() { page.fullScreen = false })
        }
    }

    Component.onCompleted: {
        golbal.curPackVedioID = ""
        golbal.curClsoePackVedioID = ""
        golbal.playBackNum = 0
    }
    Component.onDestruction: {
        golbal.playBackNum = 0
        if (fullWindow)
            fullWindow.destroy()
    }

    function select(index) {
        selectedIndex = index
        var w = wall.windowAt(index)
        golbal.curPackVedioID = w ? w.chnid : ""
    }

    function clearSelection() {
        selectedIndex = -1
        golbal.curPackVedioID = ""
    }

    // Opens a day of the channel picked in the tree.
    function openDay(year, month, day) {
        var chnid = leftPanel.chnid
        if (chnid === "")
            return
        var index = wall.indexOfChannel(chnid)
        if (index >= 0) {
            select(index)
            if (sync.active)
                sync.changeDay(year, month, day, wall.windowAt(index))
            else
                wall.windowAt(index).changeDay(year, month, day)
            return
        }
        index = wall.firstEmpty()
        if (index < 0)
            return
        var w = wall.createWindow(index, chnid, leftPanel.chnTitle)
        golbal.playBackNum = golbal.playBackNum + 1
        select(index)
        // With synchronised playback another day moves every window to it.
        if (sync.active && sync.clock !== null && (year !== sync.year || month !== sync.month || day !== sync.day))
            sync.changeDay(year, month, day, w)
        w.open(year, month, day)
    }

    function closeWindow(index) {
        var w = wall.windowAt(index)
        if (!w)
            return
        golbal.curClsoePackVedioID = w.chnid
        wall.removeWindow(index)
        golbal.playBackNum = Math.max(0, golbal.playBackNum - 1)
        if (index === selectedIndex)
            clearSelection()
    }

    function askDownload() {
        var w = selectedWindow
        if (!w || w.spans.length === 0) {
            noticeBox.msgText = qsTr("  请先选择需要下载的通道和时间")
            noticeBox.show()
            return
        }
        downloadDialog.prepare(w, app.localFolder(config.path_RECORDSAVE))
    }

    // A checked span of a window's day: a prepared file over HTTP when the platform has
    // one, otherwise the window's player replays the span into the file.
    function download(w, startMin, endMin, fileName, folder) {
        var path = Dl.joinPath(folder, fileName)
        if (!app.pathInside(folder, path)) {
            noticeBox.msgText = qsTr("下载失败")
            noticeBox.show()
            return
        }
        api.record.file(w.chnid, Pb.epochOfMinute(w.year, w.month, w.day, startMin),
                        Pb.epochOfMinute(w.year, w.month, w.day, endMin), page, function(o, failure) {
            // Without an address the player replays the span into the file itself; only an
            // http(s) address is fetched.
            var url = !failure ? o.down_url : ""
            if (url !== "" && !app.isTransferUrl(url))
                url = ""
            if (url !== "") {
                w.pause()
                w.statusText = qsTr("正在下载中...")
                w.downloadUrl = url
                downloadQueue.addHttp(w.chnid, fileName, url, path, (endMin - startMin) * 60)
                return
            }
            // The player replays the span into the file: the window leaves the common clock.
            if (sync.active)
                sync.stop()
            var offset = Pb.utcOffsetHours()
            downloadProgress.start(w, Pb.positionOfDay(w.year, w.month, w.day, startMin * 60, config.ifUtcTime, offset),
                                   Pb.positionOfDay(w.year, w.month, w.day, endMin * 60, config.ifUtcTime, offset),
                                   fileName, path)
        })
    }

    // Several channels over one range into one signed bundle: the open windows' channels.
    function askExport() {
        var w = selectedWindow
        var windows = []
        for (var i = 0; i < wall.count; ++i)
            if (wall.windowAt(i))
                windows.push(wall.windowAt(i))
        if (!w || windows.length === 0) {
            noticeBox.msgText = qsTr("  请先选择需要导出的通道和时间")
            noticeBox.show()
            return
        }
        exportDialog.prepare(w, windows, app.localFolder(config.path_RECORDSAVE))
    }

    function startExport(chosen, startTs, endTs, name, folder, caption, crf) {
        exporter.operatorName = app.logAccount("")
        exporter.burnCaption = caption
        exporter.captionCrf = crf
        var code = exporter.start(folder, name, chosen, startTs, endTs)
        if (code !== 0) {
            noticeBox.msgText = exportProgress.failureText(code)
            noticeBox.show()
            return
        }
        exportProgress.start(chosen)
    }

    // The client's session, under a name the exporter's own property does not hide.
    readonly property var platformSession: session

    EvidenceExport {
        id: exporter
        session: page.platformSession
    }

    PlaybackLeftPanel {
        id: leftPanel
        catalogue: api
        anchors { left: parent.left; top: parent.top; bottom: parent.bottom }
        width: page.fullScreen ? 0 : (hideButton.shown ? 211 : 0)
        visible: width > 0
        onOpenDay: page.openDay(year, month, day)
    }

    Rectangle {
        id: hideButton
        objectName: "hideLeftPanel"
        property bool shown: true
        anchors { left: leftPanel.right; top: parent.top; bottom: parent.bottom }
        width: page.fullScreen ? 0 : 7
        visible: width > 0
        color: "#3a3a3a"
        Text {
            anchors.centerIn: parent
            textFormat: Text.PlainText
            text: hideButton.shown ? "\u2039" : "\u203a"
            color: "#cccccc"
            font.pixelSize: 12
        }
        MouseArea {
            anchors.fill: parent
            onClicked: hideButton.shown = !hideButton.shown
        }
    }

    PlaybackSync {
        id: sync
        wall: wall
    }

    Item {
        id: rightSide
        anchors { left: hideButton.right; right: parent.right; top: parent.top; bottom: parent.bottom }
    }

    // The wall, its time bars and the bottom bar: in rightSide, or in the full-screen window.
    Item {
        id: viewArea
        objectName: "playbackViewArea"
        parent: rightSide
        x: 0
        y: 0
        width: parent ? parent.width : 0
        height: parent ? parent.height : 0

        PlaybackKeys { page: page; store: app; z: 5 }

        PlaybackWall {
            id: wall
            catalogue: api
            anchors { left: parent.left; right: parent.right; top: parent.top; bottom: bars.top }
            layout: leftPanel.layout
            sync: sync.active ? sync : null
            selectedIndex: page.selectedIndex
            onWindowClicked: page.select(index)
            onWindowInUse: {
                page.clearSelection()
                inUseBox.show()
            }
        }

        PlaybackBars {
            id: bars
            anchors { left: parent.left; right: parent.right; bottom: bottomBar.top }
            height: page.fullScreen ? 0 : implicitHeight
            visible: height > 0
            wall: wall
            selectedIndex: page.selectedIndex
            onBarPressed: {
                if (wall.windowAt(index))
                    page.select(index)
            }
        }

        PlaybackBottomBar {
            id: bottomBar
            anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
            window: page.selectedWindow
            sync: sync
            fullScreen: page.fullScreen
            onStopClicked: page.closeWindow(page.selectedIndex)
            onDownloadClicked: page.askDownload()
            onQueueClicked: downloadQueue.view.open()
            onExportClicked: page.askExport()
            onFullScreenClicked: page.fullScreen = !page.fullScreen
        }
    }

    DownloadQueue {
        id: downloadQueue
        store: app
        anchors.fill: parent
        // A window paused for a transfer no longer says it downloads once the transfer ended.
        onTransferEnded: {
            for (var i = 0; i < wall.count; ++i) {
                var w = wall.windowAt(i)
                if (w && w.downloadUrl === url) {
                    w.downloadUrl = ""
                    if (w.paused)
                        w.statusText = qsTr("暂停中...")
                }
            }
        }
    }

    DownloadDialog {
        id: downloadDialog
        parent: page
        onAccepted: page.download(window, startMin, endMin, fileName, folder)
    }

    DownloadProgress {
        id: downloadProgress
        parent: page
        store: app
        queue: downloadQueue
    }

    ExportDialog {
        id: exportDialog
        parent: page
        onAccepted: page.startExport(chosen, startTs, endTs, name, folder, caption, crf)
    }

    ExportProgress {
        id: exportProgress
        parent: page
        store: app
        exporter: exporter
    }

    MessageBox {
        id: noticeBox
        boxType: 1
    }

    MessageBox {
        id: inUseBox
        boxType: 1
        msgText: qsTr("该功能正在被使用!")
    }

    focus: true
    Keys.onEscapePressed: page.fullScreen = false
}
