import QtQuick 2.12
import QtQml 2.12
import QtQuick.Controls 2.12
import QtQuick.Window 2.12
import Tavisen 3.2
import "../js/common.js" as Common
import "../js/preview.js" as Preview

// One live video window: an SLPlayer shown in an SLVideoView, its status texts, the tool
// strip and the tools behind it. The preview wall uses the full window; other screens
// (the alarm pop-up) switch parts off with the properties below.
//
// Use: create it, then setDeviceId(treeId, name, isSJCJ). The window asks for the stream
// itself and retries a broken stream with a growing delay until it plays again (after a
// bound, or when a stream cannot be opened, it offers a retry); it never holds more than
// one player.
Rectangle {
    id: view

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
    property bool retryOffline: false
    property int offlineRetryDelay: 5000

    // ---- state shown by the wall
    property bool selected: false
    property bool maximised: false

    // ---- window state
    readonly property alias player: player
    property string statusText: ""
    property string noticeText: ""
    property string chnLabel: ""
    property bool recording: false
    property string recordPath: ""
    property bool talking: false
    property bool armed: false
    property bool drawing: false
    // A retry of a broken stream is waiting; how many were made since it last played, and
    // the delay of the first (it doubles up to retryMaxDelay).
    readonly property alias retrying: retryTimer.running
    readonly property alias retryInterval: retryTimer.interval
    property int retryAttempt: 0
    property int retryBaseDelay: Preview.retryBase
    property int retryMaxDelay: Preview.retryCap
    // Viewing failed and nothing retries by itself: the window offers "重试".
    property bool retryOffered: false
    property var qualities: []
    property int curQuality: 0
    // Wall windows choose their stream quality by their size (the "autoQuality" setting)
    // until the operator picks one from a menu for this window.
    readonly property bool autoQualityOn: countsAsPlayer && toolsEnabled
                                          && (typeof golbal === "undefined" || golbal.autoQuality)
    property bool manualQuality: false
    // The quality this window's size asks for, 0 when not chosen automatically.
    readonly property int wantedQuality: autoQualityOn && !manualQuality
                                         ? Preview.autoQuality(qualities, width, height, maximised) : 0
    // A quality request on its way (0 none): not asked for twice.
    property int pendingQuality: 0
    // Tools hidden by setBtnVisible, by index.
    property var hiddenTools: ({})
    // The intercom, made on first use.
    property var talk: null
    property int viewRequest: 0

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
            unfunc: typeof golbal !== "undefined" ? golbal.unfunc : [],
            demo: typeof golbal !== "undefined" && golbal.isGolbalLogin,
            isSJCJ: isSJCJ,
            showAddCheck: typeof config !== "undefined" && config.isShowAddCheck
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
        onPlayEnd: view.onPlayEnded(code)
        onStatusChanged: {
            if (status === 3) {
                retryTimer.stop()
                view.retryAttempt = 0
                view.retryOffered = false
            }
        }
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

    // A layout switch resizes a window several times: one request once it settles.
    Timer {
        id: qualityTimer
        interval: 400
        onTriggered: view.applyWantedQuality()
    }
    onWantedQualityChanged: {
        if (wantedQuality > 0)
            qualityTimer.restart()
    }
    // A recording keeps its stream (one picture size per file): the quality follows after.
    onRecordingChanged: {
        if (!recording && wantedQuality > 0)
            qualityTimer.restart()
    }

    Timer {
        id: retryTimer
        interval: view.retryBaseDelay
        onTriggered: view.replayPreview()
    }

    Timer {
        id: offlineTimer
        interval: view.offlineRetryDelay
        onTriggered: view.replayPreview()
    }

    Timer {
        id: noticeTimer
        interval: 3000
        onTriggered: view.noticeText = ""
    }

    // An operation log record; checkInfo 1 a snapshot, 2 a recording at imagePath.
    function logAction(operateType, operateObj, checkInfo, imagePath) {
        if (typeof app === "undefined")
            return
        app.appendBehaveLog(app.load("user"), "操作日志", operateType, operateObj, checkInfo || 0, imagePath || "")
    }

    function notice(text) {
        noticeText = text
        noticeTimer.restart()
    }

    // ---- methods of the window

    // Shows a channel: the stream, its qualities, its label and its device's arm state.
    function setDeviceId(id, name, sjcj) {
        devId = id
        chnName = name
        isSJCJ = sjcj === true || sjcj === 1 || sjcj === "1"
        manualQuality = false
        pendingQuality = 0
        if (!toolsEnabled) {
            replayPreview()
            return
        }
        if (autoQualityOn) {
            // The stream opens once, in the quality this window's size asks for.
            statusText = qsTr("正在加载...")
            getQualityLablel(chanId, function() {
                if (!view.applyWantedQuality())
                    view.replayPreview()
            })
        } else {
            replayPreview()
            getQualityLablel(chanId)
        }
        getChnLabel(chanId)
        if (parentDevId !== "")
            getProtected(parentDevId)
    }

    // Asks for the stream and starts the player; a later answer replaces an earlier one.
    function replayPreview() {
        if (chanId === "")
            return
        offlineTimer.stop()
        retryOffered = false
        if (!(retryOffline && statusText === qsTr("正在连接中...")))
            statusText = qsTr("正在加载...")
        var mine = ++viewRequest
        api.preview.view(chanId, view, function(o, failure) {
            if (mine !== view.viewRequest)
                return
            var offline = failure !== null && failure.kind === "ret" && failure.code === -20005
            if (!failure) {
                // Cleared first: a context the player refuses at once says so from start().
                statusText = ""
                player.stop()
                player.source = Common.str(o.view_context)
                player.start()
                if (typeof app !== "undefined")
                    player.openCache(app.load("autoCache") === "true")
            } else if (offline && retryOffline) {
                statusText = qsTr("正在连接中...")
                if (!retryTimer.running)
                    offlineTimer.start()
            } else if (view.retryAttempt > 0) {
                // A retry under way goes on.
                statusText = qsTr("正在重新连接...")
                view.scheduleRetry()
            } else {
                statusText = offline ? qsTr("设备不在线...") : qsTr("观看失败...")
                view.retryOffered = true
            }
        })
    }

    function onPlayEnded(code) {
        var action = Preview.streamEnd(code)
        if (action === "retry") {
            statusText = qsTr("正在重新连接...")
            scheduleRetry()
        } else if (action === "failed" && retryAttempt > 0) {
            // A stream that broke and cannot be opened again yet is still retried.
            statusText = qsTr("正在重新连接...")
            scheduleRetry()
        } else if (action === "failed") {
            statusText = qsTr("观看失败...")
            retryOffered = true
        }
    }

    // The next automatic retry, each one later than the one before; after the last one the
    // window says viewing failed and offers a retry.
    function scheduleRetry() {
        if (retryTimer.running)
            return
        var delay = Preview.retryDelay(retryAttempt, retryBaseDelay, retryMaxDelay)
        if (delay < 0) {
            retryAttempt = 0
            statusText = qsTr("观看失败...")
            retryOffered = true
            return
        }
        ++retryAttempt
        retryTimer.interval = delay
        retryTimer.start()
    }

    // The operator's "重试".
    function retryNow() {
        retryTimer.stop()
        retryAttempt = 0
        replayPreview()
    }

    // The quality names of the menus: the configured names for the lowest and the highest
    // quality, "标清" and "高清" for those between.
    function qualityName(rank) {
        if (rank === "low")
            return config.qualityPu
        if (rank === "high")
            return config.qualityBiao
        return rank === "mid1" ? qsTr("标清") : qsTr("高清")
    }

    // Opens a menu with qualities once the channel's current list is known (asked each time
    // the menu opens; a failed answer keeps the list known before).
    function openQualityMenu(menu) {
        getQualityLablel(chanId, function() {
            if (view.visible)
                menu.popup()
        })
    }

    // `then` (optional) runs after the answer, whatever it is.
    function getQualityLablel(id, then) {
        api.preview.getquality(Preview.channelId(id), view, function(o, failure) {
            if (o) {
                view.curQuality = Common.num(o.cur_quality)
                view.qualities = Preview.qualityEntries(o.all_quality).map(function(e) { return e.quality })
            }
            if (then)
                then()
        })
    }

    function getChnLabel(id) {
        api.channel.getlabelname(Preview.channelId(id), view, function(o, failure) {
            if (o)
                view.chnLabel = Common.str(o.label_name)
        })
    }

    // Arm state of the device.
    function getProtected(id) {
        api.alarm.getdisarmstatu(id, view, function(o, failure) {
            if (o)
                view.armed = Common.num(o.statu) !== 0
        })
    }

    // Stops everything the window runs: retry, talk, recording, stream.
    function deletePlayer() {
        retryTimer.stop()
        retryAttempt = 0
        retryOffered = false
        offlineTimer.stop()
        ++viewRequest
        stopTalk(false)
        if (recording)
            toggleRecord()
        player.stop()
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
        player.ctrlPTZ(type, 1, 1, 10)
    }

    function hideCtrlPtz() {
        player.ctrlPTZ(14, 1, 1, 1)
    }

    function setPoint(type, speed, point, time) {
        player.ctrlPTZ(type, speed, point, time)
    }

    // ---- tools

    function toolClicked(index) {
        switch (index) {
        case 0: snapshot(); break
        case 1: toggleRecord(); break
        case 2: openQualityMenu(qualityMenu); break
        case 3: setTalk(); break
        case 5: player.voice = !player.voice; break
        case 6: signalClose(containerIndex, devId); break
        case 7: flip("horizontal"); break
        case 8: flip("vertical"); break
        case 9: drawing = !drawing; if (!drawing) clearRegion(); break
        case 10: wordPopup.open(); break
        case 13: openLabelMenu(); break
        case 14: addInspection(); break
        case 15: setArm(!armed); break
        }
    }

    // The file of a snapshot or recording: the channel id goes through the file-name maker
    // and the path must lie inside the save folder; "" when it cannot.
    function savePath(key, ext, withId) {
        if (typeof app === "undefined")
            return ""
        return app.fileUnder(app.load(key), Preview.captureName(chanId, new Date(), withId !== false) + ext)
    }

    // Snapshot of the shown picture; the saved path, or "".
    function snapshot() {
        var file = savePath("ScreenShot_Path", ".jpg")
        var path = file === "" ? "" : player.getPicture(file)
        if (path === "")
            return ""
        notice(qsTr("截图成功"))
        logAction("预览截图", chnName, 1, path)
        return path
    }

    function toggleRecord() {
        if (recording) {
            player.endRecord()
            recording = false
            logAction("停止录像", chnName, 2, recordPath)
        } else {
            recordPath = savePath("Record_Path", ".mp4")
            if (recordPath === "")
                return
            player.startRecord(recordPath)
            recording = true
            logAction("开始录像", chnName, 2, recordPath)
        }
    }

    // The operator's choice: it stays for this window whatever its size.
    function setQuality(q) {
        manualQuality = true
        qualityTimer.stop()
        requestQuality(q)
    }

    // Asks for the quality the window's size wants when it differs from the current one
    // (and from one already asked for); true when a request went out.
    function applyWantedQuality() {
        var q = wantedQuality
        if (q <= 0 || chanId === "" || recording || q === (pendingQuality > 0 ? pendingQuality : curQuality))
            return false
        requestQuality(q)
        return true
    }

    // Switches the channel's stream quality and plays it again; a failed switch keeps
    // (or opens) the stream as it was.
    function requestQuality(q) {
        pendingQuality = q
        var chan = chanId
        api.preview.setquality(chan, q, view, function(o, failure) {
            if (chan !== view.chanId)
                return
            view.pendingQuality = 0
            if (o)
                view.curQuality = q
            if (o || player.status === 0)
                view.replayPreview()
        })
    }

    function flip(which) {
        api.preview.getimgscene(chanId, view, function(o, failure) {
            if (!o)
                return
            var s = o.cur_scene
            var p = { "scene": Common.num(s.scene), "infrared": Common.num(s.infrared),
                      "horizontal": Common.num(s.horizontal), "vertical": Common.num(s.vertical) }
            p[which] = p[which] ? 0 : 1
            api.preview.setimgscene(view.chanId, p, view, null)
        })
    }

    function setArm(arm) {
        if (parentDevId === "")
            return
        api.alarm.setdisarmstatu(parentDevId, arm ? 1 : 0, view, function(o, failure) {
            if (o) {
                view.armed = arm
                view.notice(arm ? qsTr("布防成功") : qsTr("撤防成功"))
            }
        })
    }

    function openLabelMenu() {
        api.user.labelname(0, view, function(o, failure) {
            if (!o)
                return
            labelMenu.names = o.name_list
            view.getChnLabel(view.chanId)
            labelMenu.popup()
        })
    }

    // A label chosen in the menu: the label dialog confirms it and stores it.
    function openLabelDialog(name) {
        Common.showWinodwDlg(view, "qrc:/res/preview/LabelDialog.qml",
                             { "chanId": chanId, "chanName": chnName, "names": labelMenu.names, "label": name },
                             function(result) {
            if (result && typeof result.label === "string")
                view.chnLabel = result.label
        })
    }

    // Region in window pixels, sent in video pixels (of the picture shown there, zoomed or not).
    function sendRegion(x0, y0, x1, y1) {
        var vw = player.getVideoWidth(), vh = player.getVideoHeight()
        if (vw <= 0 || vh <= 0 || output.width <= 0 || output.height <= 0)
            return
        var p0 = zoom.mapFromItem(view, x0, y0), p1 = zoom.mapFromItem(view, x1, y1)
        var a = zoom.picturePixel(p0.x, p0.y, vw, vh), b = zoom.picturePixel(p1.x, p1.y, vw, vh)
        player.sendDrawRect(Math.round(a.x), Math.round(a.y), Math.round(b.x), Math.round(b.y))
    }

    function clearRegion() {
        region.visible = false
        player.sendDrawRect(0, 0, 0, 0)
    }

    // Talk on or off; one window of the client talks at a time.
    function setTalk() {
        if (talking) {
            stopTalk(true)
            return
        }
        if (typeof golbal !== "undefined" && golbal.curTalkID !== "" && golbal.curTalkID !== devId) {
            warn(qsTr("有其他窗口在对讲，请先关闭"))
            return
        }
        if (talk === null) {
            try {
                talk = Qt.createQmlObject("import Tavisen 3.2; SLTalk {}", view, "talk")
                talk.talkEnd.connect(view.onTalkEnded)
            } catch (e) {
                talk = null
            }
        }
        if (talk === null) {
            statusText = qsTr("对讲失败")
            return
        }
        if (typeof golbal !== "undefined")
            golbal.curTalkID = devId
        talking = true
        api.preview.talk(chanId, view, function(o, failure) {
            if (!view.talking)
                return
            if (!o) {
                view.onTalkEnded(-4)
                return
            }
            view.talk.source = Common.str(o.talk_context)
            view.talk.mode = 0
            view.talk.start()
            view.statusText = qsTr("对讲中...")
            view.logAction("开始对讲", view.chnName)
        })
    }

    function stopTalk(log) {
        if (!talking)
            return
        talking = false
        if (talk) {
            talk.mode = -1
            talk.stop()
        }
        if (typeof golbal !== "undefined" && golbal.curTalkID === devId)
            golbal.curTalkID = ""
        if (statusText === qsTr("对讲中..."))
            statusText = ""
        if (log)
            logAction("停止对讲", chnName)
    }

    function onTalkEnded(code) {
        if (!talking)
            return
        var end = Preview.talkEnd(code)
        if (!end.ends) {
            // No microphone: the device is still heard; the talk goes on as listening.
            notice(qsTr("未检测到麦克风"))
            return
        }
        stopTalk(false)
        statusText = end.reason === "inUse" ? qsTr("该功能正在被其他账号使用")
                   : end.reason === "sourceLost" ? qsTr("视频源断开，导致对讲失败，请重新打开") : qsTr("对讲失败")
    }

    // A red message in the middle for 3 s.
    function warn(text) {
        statusText = text
        warnTimer.shown = text
        warnTimer.restart()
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

    // "添加巡检": a snapshot, then the account's catalogue and the channel's site are
    // checked before the add-inspection page opens.
    function addInspection() {
        var file = savePath("ScreenShot_Path", ".jpg", false)
        var path = file === "" ? "" : player.getPicture(file)
        if (path === "")
            return
        api.user.authcatalog(view, function(o, failure) {
            if (!o) {
                view.warn(qsTr("获取该员工账号授权目录失败"))
                return
            }
            if (Common.num(o.is_auth) === 0) {
                view.warn(qsTr("未获取组织架构,请联系上级账号"))
                return
            }
            api.channel.info(view.chanId, view, function(info, failure) {
                if (!info)
                    return
                if (Common.num(info.is_store) !== 1) {
                    view.warn(config.storeName)
                    return
                }
                Common.showWinodwDlg(view, "qrc:/res/inspection/AddInspection.qml",
                                     { "chanId": view.chanId, "chanName": view.chnName, "snapshot": path }, null)
            })
        })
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
                    view.sendRegion(region.x, region.y, region.x + region.width, region.y + region.height)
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
                    && !view.isSJCJ && !(typeof golbal !== "undefined" && golbal.isGolbalLogin))
                view.openQualityMenu(contextMenu)
        }
        onDoubleClicked: {
            if (mouse.button === Qt.RightButton) {
                contextMenu.close()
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
        font.pixelSize: 12
        visible: text !== "" && view.height > 60
    }

    Text {
        objectName: "recordingText"
        anchors { left: parent.left; top: parent.top; margins: 6 }
        text: qsTr("录像中...")
        color: "#ff3030"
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
                onClicked: view.retryNow()
            }
        }
        Text {
            objectName: "noticeText"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            textFormat: Text.PlainText
            text: view.noticeText
            color: "#21c262"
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
        visible: view.toolsEnabled && view.toolList.length > 0 && (area.containsMouse || viewHover.hovered)
        tools: view.toolList
        recording: view.recording
        talking: view.talking
        muted: !player.voice
        armed: view.armed
        drawing: view.drawing
        onToolClicked: view.toolClicked(index)
    }

    // The right-click menu offers what the tool bar offers (roles and tags alike), then
    // every quality of the channel, then the statistics.
    readonly property var menuGate: Preview.menuEntries(toolList)
    readonly property var qualityList: Preview.qualityEntries(qualities)

    Menu {
        id: contextMenu
        objectName: "contextMenu"
        // A press outside closes it and still reaches the window (a right double click).
        modal: false
        MenuItem {
            objectName: "snapshotMenuItem"
            text: qsTr("截图")
            visible: view.menuGate.snapshot
            height: visible ? implicitHeight : 0
            onTriggered: view.snapshot()
        }
        MenuItem {
            objectName: "recordMenuItem"
            text: qsTr("录像")
            visible: view.menuGate.record
            height: visible ? implicitHeight : 0
            onTriggered: view.toggleRecord()
        }
        MenuItem {
            objectName: "statsMenuItem"
            text: qsTr("统计信息")
            checkable: true
            checked: statsOverlay.shown
            onTriggered: statsOverlay.toggle()
        }
        Instantiator {
            model: view.menuGate.quality ? view.qualityList : []
            delegate: MenuItem {
                objectName: "menuQuality_" + modelData.quality
                text: view.qualityName(modelData.rank)
                checkable: true
                checked: view.curQuality === modelData.quality
                onTriggered: view.setQuality(modelData.quality)
            }
            onObjectAdded: contextMenu.insertItem(2 + index, object)
            onObjectRemoved: contextMenu.removeItem(object)
        }
    }

    Menu {
        id: qualityMenu
        objectName: "qualityMenu"
        Instantiator {
            model: view.qualityList
            delegate: MenuItem {
                objectName: "quality_" + modelData.quality
                text: view.qualityName(modelData.rank)
                checkable: true
                checked: view.curQuality === modelData.quality
                onTriggered: view.setQuality(modelData.quality)
            }
            onObjectAdded: qualityMenu.insertItem(index, object)
            onObjectRemoved: qualityMenu.removeItem(object)
        }
    }

    Menu {
        id: labelMenu
        objectName: "labelMenu"
        property var names: []
        Instantiator {
            model: labelMenu.names
            delegate: MenuItem {
                objectName: "label_" + modelData
                text: modelData
                checkable: true
                checked: modelData === view.chnLabel
                onTriggered: view.openLabelDialog(modelData)
            }
            onObjectAdded: labelMenu.insertItem(index, object)
            onObjectRemoved: labelMenu.removeItem(object)
        }
    }

    Popup {
        id: wordPopup
        anchors.centerIn: parent
        width: Math.min(260, view.width - 10)
        modal: false
        focus: true
        contentItem: Row {
            spacing: 6
            TextField {
                id: wordField
                width: wordPopup.width - sendButton.width - 30
                selectByMouse: true
                maximumLength: 64
            }
            Button {
                id: sendButton
                text: qsTr("发送")
                onClicked: {
                    if (wordField.text !== "")
                        player.sendWord(wordField.text)
                    wordField.text = ""
                    wordPopup.close()
                }
            }
        }
    }

    Component.onCompleted: {
        player.voice = false
        if (countsAsPlayer && typeof golbal !== "undefined")
            golbal.playerNum += 1
    }

    Component.onDestruction: {
        retryTimer.stop()
        offlineTimer.stop()
        stopTalk(false)
        if (recording) {
            player.endRecord()
            recording = false
        }
        player.stop()
        if (countsAsPlayer && typeof golbal !== "undefined")
            golbal.playerNum = Math.max(0, golbal.playerNum - 1)
    }
}
