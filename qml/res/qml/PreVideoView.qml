import QtQuick 2.15
import QtQml 2.15
import QtQuick.Window 2.12
import Tavisen 3.2
import "../js/preview.js" as Preview

// One live video window: an SLPlayer shown in an SLVideoView, its status texts and the
// tool strip. The parts behind it are their own components, each with its own requests:
// the stream and its retries (LiveStream), the stream quality (LiveQuality), talk
// (LiveTalk), snapshots and recordings (LiveCapture), the other tools and the menus
// (LiveTools) and what is sent to the camera (LivePtz). The preview wall uses the full
// window; other screens (the alarm pop-up) switch parts off with the properties below.
//
// Use: create it, then setDeviceId(treeId, name, isSJCJ). The window asks for the stream
// itself and retries a broken stream with a growing delay until it plays again (after a
// bound, or when a stream cannot be opened, it offers a retry); it never holds more than
// one player.
Rectangle {
    id: view

    // The platform calls and the store, given by whoever makes the window.
    required property var catalogue
    required property var store

    // ---- what is shown
    // Tree id of the channel ("_" + chan_id + "_" + suffix, or a bare channel id).
    property string devId: ""
    // The channel id sent to the platform.
    readonly property string chanId: Preview.channelId(devId)
    // Device of the channel (arm state); empty when unknown.
    property string parentDevId: ""
    property string chnName: ""
    // "FX" shared channel, "ZPT" sub-platform channel, else the tree node's context.
    property string tag: ""
    property bool isSJCJ: false
    // Container of the wall holding this window (-1 outside a wall).
    property int containerIndex: -1

    // ---- variants
    // Shows the tool strip and the right-click menu (off in pop-ups).
    property bool toolsEnabled: true
    // Counts in golbal.playerNum while it exists (the preview wall's windows do).
    property bool countsAsPlayer: false
    // A tour runs: no channel name, no double click, no move, no menu.
    property bool touring: false
    // The alarm pop-up's windows: an offline device (-20005) shows "正在连接中..." and is
    // asked again after offlineRetryDelay ms until it answers otherwise.
    property alias retryOffline: stream.retryOffline
    property alias offlineRetryDelay: stream.offlineDelay

    // ---- state shown by the wall
    property bool selected: false
    property bool maximised: false

    // ---- window state
    readonly property alias player: player
    property string statusText: ""
    property string noticeText: ""
    property bool drawing: false
    // Tools hidden by setBtnVisible, by index.
    property var hiddenTools: ({})

    // The parts' state, by the names the screens and tests use.
    readonly property alias retrying: stream.retrying
    readonly property alias retryInterval: stream.interval
    property alias retryAttempt: stream.attempt
    property alias retryBaseDelay: stream.baseDelay
    property alias retryMaxDelay: stream.maxDelay
    // Viewing failed and nothing retries by itself: the window offers "重试".
    readonly property alias retryOffered: stream.offered
    readonly property alias viewRequest: stream.request
    readonly property alias qualities: quality.qualities
    readonly property alias curQuality: quality.current
    readonly property alias manualQuality: quality.manual
    readonly property alias pendingQuality: quality.pending
    // Wall windows choose their stream quality by their size (the "autoQuality" setting)
    // until the operator picks one from a menu for this window.
    readonly property bool autoQualityOn: countsAsPlayer && toolsEnabled
                                          && golbal.autoQuality
    readonly property alias wantedQuality: quality.wanted
    readonly property alias talking: talkPart.talking
    readonly property alias talk: talkPart.talk
    readonly property alias recording: capture.recording
    readonly property alias recordPath: capture.recordPath
    property alias chnLabel: tools.chnLabel
    readonly property alias armed: tools.armed

    // Pressed (select), double-clicked, closed by its tool, released over (x, y) of the
    // scene after a drag, and the pan-tilt-zoom panel should stop steering it.
    signal signalClicked(int index, string devId)
    signal signalDoubleClicked(int index)
    signal signalClose(int index, string devId)
    signal signalDropped(int index, real sceneX, real sceneY)
    signal signaptzclose()
    // A right double click (a full-screen wall returns on it).
    signal signalRightDoubleClicked(int index)

    color: "#0c0c0c"
    border.width: maximised ? 2 : (selected ? 2 : 1)
    border.color: maximised ? "#1468bd" : (selected ? "#21a0ff" : "#3a3a3a")
    clip: true

    readonly property var toolList: {
        var hidden = hiddenTools
        var list = Preview.visibleTools({
            tag: tag,
            unfunc: golbal.unfunc,
            demo: golbal.isGolbalLogin,
            isSJCJ: isSJCJ,
            showAddCheck: config.isShowAddCheck
        })
        return list.filter(function(i) { return !hidden[i] })
    }

    SLPlayer {
        id: player
        voice: true
        // A window nobody can see (another page, behind a maximised window, the preview not
        // shown, a minimised window) decodes nothing; shown again it starts at a key frame.
        hidden: !view.visible || view.Window.visibility === Window.Minimized
        // The selected or maximised window keeps its full rate longest when the cores fall behind.
        priority: view.selected || view.maximised
    }

    SLVideoView {
        id: output
        anchors.fill: parent
        anchors.margins: view.border.width
        player: player
        fillMode: SLVideoView.Stretch
        transform: zoom.transformation
    }

    // Digital zoom of the picture: wheel, drag while zoomed, double click resets.
    ZoomArea {
        id: zoom
        anchors.fill: output
    }

    // ---- the parts
    // They are given the window, its player, the calls and the store, set here.

    LiveStream {
        id: stream
        catalogue: view.catalogue
        store: view.store
        view: view
        player: player
    }

    LiveQuality {
        id: quality
        anchors.fill: parent
        catalogue: view.catalogue
        view: view
        stream: stream
        autoOn: view.autoQualityOn
    }

    LiveTalk {
        id: talkPart
        catalogue: view.catalogue
        view: view
    }

    LiveCapture {
        id: capture
        store: view.store
        view: view
        player: player
        // A recording keeps its stream (one picture size per file): the quality follows after.
        onRecordingChanged: if (!recording) quality.recordingEnded()
    }

    LivePtz {
        id: ptz
        player: player
        zoom: zoom
        area: view
        output: output
    }

    LiveTools {
        id: tools
        anchors.fill: parent
        catalogue: view.catalogue
        store: view.store
        view: view
        player: player
        capture: capture
        quality: quality
        stats: statsOverlay
    }

    Timer {
        id: noticeTimer
        interval: 3000
        onTriggered: view.noticeText = ""
    }

    Timer {
        id: warnTimer
        property string shown: ""
        interval: 3000
        onTriggered: {
            if (view.statusText === shown)
                view.statusText = ""
        }
    }

    // An operation log record; checkInfo 1 a snapshot, 2 a recording at imagePath.
    function logAction(operateType, operateObj, checkInfo, imagePath) {
        store.appendBehaveLog(store.load("user"), "操作日志", operateType, operateObj, checkInfo || 0, imagePath || "")
    }

    // A green message in the middle for 3 s.
    function notice(text) {
        noticeText = text
        noticeTimer.restart()
    }

    // A red message in the middle for 3 s.
    function warn(text) {
        statusText = text
        warnTimer.shown = text
        warnTimer.restart()
    }

    // ---- methods of the window

    // Shows a channel: the stream, its qualities, its label and its device's arm state.
    function setDeviceId(id, name, sjcj) {
        devId = id
        chnName = name
        isSJCJ = sjcj === true || sjcj === 1 || sjcj === "1"
        quality.reset()
        if (!toolsEnabled) {
            stream.replay()
            return
        }
        if (autoQualityOn) {
            // The stream opens once, in the quality this window's size asks for.
            statusText = qsTr("正在加载...")
            quality.load(chanId, function() {
                if (!quality.applyWanted())
                    stream.replay()
            })
        } else {
            stream.replay()
            quality.load(chanId)
        }
        tools.getChnLabel(chanId)
        if (parentDevId !== "")
            tools.getProtected(parentDevId)
    }

    // Asks for the stream and starts the player; a later answer replaces an earlier one.
    function replayPreview() {
        stream.replay()
    }

    // `then` (optional) runs after the answer, whatever it is.
    function getQualityLablel(id, then) {
        quality.load(id, then)
    }

    function getChnLabel(id) {
        tools.getChnLabel(id)
    }

    // Arm state of the device.
    function getProtected(id) {
        tools.getProtected(id)
    }

    // Stops everything the window runs: retry, talk, recording, stream.
    function deletePlayer() {
        talkPart.stop(false)
        if (recording)
            capture.toggleRecord()
        stream.stop()
        statusText = ""
    }

    function setBtnVisible(type, visible) {
        var h = {}
        for (var k in hiddenTools)
            h[k] = hiddenTools[k]
        if (visible)
            delete h[type]
        else
            h[type] = true
        hiddenTools = h
    }

    // Pan-tilt-zoom on the window's camera.
    function ctrlPtz(type) {
        ptz.ctrlPtz(type)
    }

    function hideCtrlPtz() {
        ptz.hideCtrlPtz()
    }

    function setPoint(type, speed, point, time) {
        ptz.setPoint(type, speed, point, time)
    }

    // Talk on or off; one window of the client talks at a time.
    function setTalk() {
        talkPart.toggle()
    }

    function stopTalk(log) {
        talkPart.stop(log)
    }

    // Snapshot of the shown picture; the saved path, or "".
    function snapshot() {
        return capture.snapshot()
    }

    function toggleRecord() {
        capture.toggleRecord()
    }

    // The operator's choice of quality: it stays for this window whatever its size.
    function setQuality(q) {
        quality.choose(q)
    }

    function clearRegion() {
        region.visible = false
        ptz.clearRegion()
    }

    // ---- tools

    function toolClicked(index) {
        switch (index) {
        case 0: capture.snapshot(); break
        case 1: capture.toggleRecord(); break
        case 2: quality.openMenu(quality.menu); break
        case 3: talkPart.toggle(); break
        case 5: player.voice = !player.voice; break
        case 6: signalClose(containerIndex, devId); break
        case 7: tools.flip("horizontal"); break
        case 8: tools.flip("vertical"); break
        case 9: drawing = !drawing; if (!drawing) clearRegion(); break
        case 10: tools.wordPopup.open(); break
        case 13: tools.openLabelMenu(); break
        case 14: tools.addInspection(); break
        case 15: tools.setArm(!armed); break
        }
    }

    // ---- mouse: select, double click, drag to another window, menu, region

    MouseArea {
        id: area
        anchors.fill: parent
        hoverEnabled: true
        acceptedButtons: Qt.LeftButton | Qt.RightButton
        property point pressPos
        property bool drawingNow: false
        // A double click acts on its release: a window moved to another top-level window
        // before that would miss the release and ignore its next press there.
        property bool doubleClickPending: false

        onPressed: {
            pressPos = Qt.point(mouse.x, mouse.y)
            drawingNow = view.drawing && mouse.button === Qt.LeftButton
            if (!drawingNow && mouse.button === Qt.LeftButton)
                zoom.beginDrag(area, mouse.x, mouse.y)
            if (drawingNow) {
                region.x = mouse.x
                region.y = mouse.y
                region.width = 0
                region.height = 0
            }
            view.signalClicked(view.containerIndex, view.devId)
        }
        onPositionChanged: {
            if (pressed && !drawingNow && zoom.dragTo(area, mouse.x, mouse.y))
                return
            if (!drawingNow || !pressed)
                return
            region.x = Math.min(pressPos.x, mouse.x)
            region.y = Math.min(pressPos.y, mouse.y)
            region.width = Math.abs(mouse.x - pressPos.x)
            region.height = Math.abs(mouse.y - pressPos.y)
            region.visible = true
        }
        onReleased: {
            if (doubleClickPending) {
                doubleClickPending = false
                zoom.endDrag()
                view.signalDoubleClicked(view.containerIndex)
                return
            }
            if (drawingNow) {
                drawingNow = false
                if (region.width > 10 && region.height > 10)
                    ptz.sendRegion(region.x, region.y, region.x + region.width, region.y + region.height)
                else
                    region.visible = false
                return
            }
            if (zoom.endDrag())
                return
            if (mouse.button !== Qt.LeftButton || view.touring)
                return
            if (mouse.x < 0 || mouse.y < 0 || mouse.x >= width || mouse.y >= height) {
                var p = mapToItem(null, mouse.x, mouse.y)
                view.signalDropped(view.containerIndex, p.x, p.y)
            }
        }
        onClicked: {
            if (mouse.button === Qt.RightButton && view.toolsEnabled && !view.touring
                    && !view.isSJCJ && !golbal.isGolbalLogin)
                quality.openMenu(tools.contextMenu)
        }
        onDoubleClicked: {
            if (mouse.button === Qt.RightButton) {
                tools.contextMenu.close()
                view.signalRightDoubleClicked(view.containerIndex)
                return
            }
            if (mouse.button === Qt.LeftButton && zoom.resetOnDoubleClick())
                return
            if (mouse.button === Qt.LeftButton && !view.touring && !view.drawing)
                doubleClickPending = true
        }
    }

    // The pointer is over the window, its tools included.
    HoverHandler { id: viewHover }

    // The tool bar shows while the pointer is over the window or the bar. Passing from the
    // window onto the bar ends one hover before the other starts: a short hold keeps the bar
    // from blinking (and its tool tips from closing) on the way.
    Timer {
        id: toolHold
        readonly property bool pointerIn: area.containsMouse || viewHover.hovered || toolBar.hovered
        property bool shown: false
        interval: 150
        onPointerInChanged: {
            if (pointerIn) {
                stop()
                shown = true
            } else {
                restart()
            }
        }
        onTriggered: shown = pointerIn
    }

    Rectangle {
        id: region
        objectName: "region"
        visible: false
        color: "transparent"
        border.color: "#ff3030"
        border.width: 2
        Rectangle {
            width: 14; height: 14
            anchors.right: parent.right
            anchors.top: parent.top
            color: "#ff3030"
            Text { anchors.centerIn: parent; text: "×"; color: "white"; font.pixelSize: 12 }
            MouseArea { anchors.fill: parent; onClicked: view.clearRegion() }
        }
    }

    // ---- texts

    Text {
        objectName: "labelText"
        anchors.top: parent.top
        anchors.topMargin: 4
        anchors.horizontalCenter: parent.horizontalCenter
        textFormat: Text.PlainText
        text: view.chnLabel
        color: "#f0f0f0"
        // Outlined: readable on light pictures too.
        style: Text.Outline
        styleColor: "#000000"
        font.pixelSize: 12
        visible: text !== "" && view.height > 60
    }

    Text {
        objectName: "recordingText"
        anchors { left: parent.left; top: parent.top; margins: 6 }
        text: qsTr("录像中...")
        color: "#ff3030"
        style: Text.Outline
        styleColor: "#000000"
        font.pixelSize: 12
        visible: view.recording
    }

    Column {
        anchors.centerIn: parent
        width: parent.width - 8
        spacing: 4
        Text {
            objectName: "statusText"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
            textFormat: Text.PlainText
            text: view.statusText
            color: "#ff3030"
            style: Text.Outline
            styleColor: "#000000"
            font.pixelSize: 13
        }
        Text {
            objectName: "retryLink"
            anchors.horizontalCenter: parent.horizontalCenter
            textFormat: Text.PlainText
            text: qsTr("重试")
            color: retryArea.containsMouse ? "#5fb4ff" : "#21a0ff"
            font.pixelSize: 13
            font.underline: true
            visible: view.retryOffered && !view.retrying && view.statusText !== ""
            MouseArea {
                id: retryArea
                anchors.fill: parent
                anchors.margins: -4
                hoverEnabled: true
                cursorShape: Qt.PointingHandCursor
                onClicked: stream.retryNow()
            }
        }
        Text {
            objectName: "noticeText"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            textFormat: Text.PlainText
            text: view.noticeText
            color: "#21c262"
            style: Text.Outline
            styleColor: "#000000"
            font.pixelSize: 13
            visible: text !== ""
        }
    }

    Text {
        objectName: "nameText"
        anchors { left: parent.left; bottom: parent.bottom; leftMargin: 8; bottomMargin: 6 }
        textFormat: Text.PlainText
        text: qsTr("通道名称:") + view.chnName
        color: "#f0f0f0"
        style: Text.Outline
        styleColor: "#000000"
        font.pixelSize: 12
        visible: !toolBar.visible && !view.touring && view.width > 390
    }

    // Statistics of the stream (the menu's "统计信息", Ctrl+I for every window).
    StatsOverlay {
        id: statsOverlay
        anchors { right: parent.right; top: parent.top; margins: 4 }
        player: view.player
    }

    VideoToolBar {
        id: toolBar
        objectName: "toolBar"
        anchors { left: parent.left; right: parent.right; bottom: parent.bottom; margins: view.border.width }
        visible: view.toolsEnabled && view.toolList.length > 0 && toolHold.shown
        tools: view.toolList
        recording: view.recording
        talking: view.talking
        muted: !player.voice
        armed: view.armed
        drawing: view.drawing
        onToolClicked: view.toolClicked(index)
    }

    Component.onCompleted: {
        player.voice = false
        if (countsAsPlayer)
            golbal.playerNum += 1
    }

    Component.onDestruction: {
        talkPart.stop(false)
        capture.stop()
        stream.stop()
        if (countsAsPlayer)
            golbal.playerNum = Math.max(0, golbal.playerNum - 1)
    }
}
