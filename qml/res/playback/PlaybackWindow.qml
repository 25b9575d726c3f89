import QtQuick 2.12
import QtQuick.Controls 2.12
import Tavisen 3.2
import "../js/common.js" as Common
import "../js/playback.js" as Pb
import "../qml"

// One playback window: a channel's recording of one day, its player and what the time
// bar draws (spans, cursor). The page creates it in a container and closes it.
Rectangle {
    id: win
    required property var catalogue
    objectName: "playbackWindow"

    property string chnid: ""
    property string title: ""
    // The day shown.
    property int year: 0
    property int month: 0
    property int day: 0
    // The last time the player reported, seconds since 1970 (0 none yet).
    property double playTime: 0
    // Minute of the bar cursor.
    property int cursorMinute: 0
    // Recorded spans of the day: [{begin, end}] in minutes 0..1440.
    property var spans: []
    property bool paused: false
    // Speed code sent to the player and the one before the last change.
    property int speedCode: 0
    property int previousSpeedCode: 0
    readonly property string speedText: Pb.speedText(speedCode)
    // The channel offers speed control (ability `rep_speed` 1).
    property bool speedEnabled: false
    property bool selected: false
    // Message over the picture ("" none).
    property string statusText: ""
    // The HTTP transfer this window was paused for ("" none).
    property string downloadUrl: ""
    // The cursor keeps its place for a while after a drag.
    readonly property bool holdingCursor: holdTimer.running
    property alias player: player

    // The replay ended or the connection broke after pictures: the window joins the room
    // again and waits for a seek, keeping its day, spans and message.
    property bool rejoining: false
    property bool sawPicture: false

    // The controller of synchronised playback while it is on (null otherwise), and this
    // window's part in it (see PlaybackSync.qml): its state, where its recording resumes
    // (ms, -1 not that day), when it was last placed (wall ms), and the gap's message.
    property var sync: null
    property string syncState: ""
    property double syncNext: -1
    property double syncPlacedAt: 0
    property string gapText: ""
    // The common time (seconds since 1970) shown while this window has no picture of it.
    property double syncTime: 0
    // The day's spans are being asked.
    property bool indexPending: false

    readonly property int utcOffset: Pb.utcOffsetHours()
    readonly property int ifUtcTime: config.ifUtcTime

    signal clicked()
    // The stream was refused because another user plays it.
    signal inUse()

    color: "#1a1a1a"
    clip: true
    border.width: selected ? 2 : 1
    border.color: selected ? "#5f81e3" : "#3a3a3a"

    SLPlayer {
        id: player
        // Positions are asked in the index's terms; the device stamps real time.
        clockOffset: Pb.clockOffset(win.ifUtcTime, win.utcOffset)
        onStatusChanged: {
            if (status !== 2)
                return
            if (win.rejoining) {
                win.rejoining = false
                if (win.sync)
                    win.sync.windowJoined(win)
            } else
                win.requestHourIndex()
        }
        onPlayTime: {
            win.sawPicture = true
            win.playTime = ts
            if (!win.paused && win.statusText !== "" && win.syncState !== "gap" && win.syncState !== "held")
                win.statusText = ""
            if (!holdTimer.running)
                win.cursorMinute = Pb.minuteOfTime(ts)
        }
        onPlayEnd: win.onEnd(code)
        onCtrlReplaySpeedStatus: {
            if (ret === 0)
                return
            win.statusText = qsTr("设备不支持")
            win.speedCode = win.previousSpeedCode
        }
    }

    SLVideoView {
        id: video
        anchors.fill: parent
        anchors.margins: win.border.width
        anchors.topMargin: titleBar.height
        player: player
        fillMode: SLVideoView.Stretch
        transform: zoom.transformation
        objectName: "videoOutput"
        // Dimmed while the recording has a gap at the common time.
        opacity: win.syncState === "gap" ? 0.3 : 1.0
    }

    // Digital zoom of the picture: wheel, drag while zoomed, double click resets.
    ZoomArea {
        id: zoom
        anchors.fill: video
    }

    Rectangle {
        id: titleBar
        anchors { left: parent.left; right: parent.right; top: parent.top; margins: win.border.width }
        height: 24
        color: "#2b2b2b"
        Text {
            objectName: "windowTitle"
            anchors { left: parent.left; leftMargin: 6; right: timeLabel.left; verticalCenter: parent.verticalCenter }
            textFormat: Text.PlainText
            text: win.title
            color: "#ffffff"
            elide: Text.ElideRight
            font.pixelSize: 12
        }
        Text {
            id: timeLabel
            objectName: "playTimeText"
            anchors { right: parent.right; rightMargin: 6; verticalCenter: parent.verticalCenter }
            textFormat: Text.PlainText
            text: (win.syncState === "gap" || win.syncState === "held") && win.syncTime > 0 ? Pb.timeText(win.syncTime)
                  : (win.playTime > 0 ? Pb.timeText(win.playTime) : "")
            color: "#cccccc"
            font.pixelSize: 12
        }
    }

    // The message stays readable over a bright picture.
    Rectangle {
        anchors.centerIn: statusLabel
        width: statusLabel.implicitWidth + 24
        height: statusLabel.implicitHeight + 12
        radius: 4
        color: "#a0000000"
        visible: statusLabel.visible
    }
    Text {
        id: statusLabel
        objectName: "statusText"
        anchors.centerIn: parent
        textFormat: Text.PlainText
        text: win.statusText
        color: "#ffffff"
        font.pixelSize: 16
        visible: text !== ""
    }
    Text {
        objectName: "gapText"
        anchors { horizontalCenter: parent.horizontalCenter; top: statusLabel.bottom; topMargin: 10 }
        textFormat: Text.PlainText
        text: win.gapText
        color: "#dddddd"
        font.pixelSize: 12
        visible: text !== "" && statusLabel.visible
        Rectangle {
            z: -1
            anchors.centerIn: parent
            width: parent.implicitWidth + 16
            height: parent.implicitHeight + 8
            radius: 3
            color: "#a0000000"
        }
    }

    // Statistics of the stream (the window's menu, Ctrl+I for every window).
    StatsOverlay {
        id: statsOverlay
        anchors { right: video.right; top: video.top; margins: 4 }
        maxHeight: video.height - 8
        player: win.player
    }

    Menu {
        id: contextMenu
        objectName: "contextMenu"
        MenuItem {
            objectName: "statsMenuItem"
            text: qsTr("统计信息")
            checkable: true
            checked: statsOverlay.shown
            onTriggered: statsOverlay.toggle()
        }
    }

    MouseArea {
        id: area
        anchors.fill: parent
        acceptedButtons: Qt.LeftButton | Qt.RightButton
        onClicked: {
            if (mouse.button === Qt.RightButton)
                contextMenu.popup()
            else
                win.clicked()
        }
        onPressed: if (mouse.button === Qt.LeftButton) zoom.beginDrag(area, mouse.x, mouse.y)
        onPositionChanged: zoom.dragTo(area, mouse.x, mouse.y)
        onReleased: zoom.endDrag()
        onDoubleClicked: if (mouse.button === Qt.LeftButton) zoom.resetOnDoubleClick()
    }

    Timer {
        id: holdTimer
        interval: 5000
    }

    // Opens the channel's recording of a day: abilities, then the playback context.
    function open(y, m, d) {
        year = y; month = m; day = d
        speedCode = 0
        previousSpeedCode = 0
        catalogue.channel.ability(chnid, win, function(o, failure) {
            win.speedEnabled = !failure && Number(o.ability.rep_speed) === 1
        })
        requestPlayback(false)
    }

    function requestPlayback(again) {
        // An offline device answers `ret` -20005: "设备不在线..."; any other failure "观看失败...".
        catalogue.record.playback(chnid, win, function(o, failure) {
            if (!failure) {
                win.rejoining = again
                player.source = o.playback_context
                player.start()
            } else if (!again) {
                win.statusText = failure.message
            }
        })
    }

    // Another day of the channel that already plays.
    function changeDay(y, m, d) {
        year = y; month = m; day = d
        previousSpeedCode = speedCode
        speedCode = 0
        requestHourIndex()
    }

    function requestHourIndex() {
        var utc = ifUtcTime
        var y = year, m = month, d = day
        indexPending = true
        catalogue.record.hourindex(chnid, utc, Pb.hourIndexTime(year, month, day, utc, utcOffset), win, function(o, failure) {
            if (y !== win.year || m !== win.month || d !== win.day)
                return
            win.spans = !failure ? Pb.spanMinutes(o.region, utc, win.utcOffset, y, m, d) : []
            win.indexPending = false
            if (win.sync) {
                win.sync.placed(win)
                return
            }
            if (win.spans.length > 0) {
                win.cursorMinute = win.spans[0].begin
                win.paused = false
                player.setPos(Pb.positionOfDay(y, m, d, win.spans[0].begin * 60, win.ifUtcTime, win.utcOffset))
            }
        })
    }

    // Plays from a minute of the bar (on the day of the current play time).
    function seekMinute(minute, fromDrag) {
        cursorMinute = minute
        if (fromDrag)
            holdTimer.restart()
        if (sync) {
            sync.seekMinute(win, minute)
            return
        }
        var pos = playTime > 0 ? Pb.positionOfMinute(playTime, minute, ifUtcTime, utcOffset)
                               : Pb.positionOfDay(year, month, day, minute * 60, ifUtcTime, utcOffset)
        paused = false
        statusText = ""
        player.setPos(pos)
    }

    function pause() {
        paused = true
        statusText = qsTr("暂停中...")
        player.pause()
    }

    function resume() {
        paused = false
        statusText = ""
        if (playTime > 0)
            player.setPos(Pb.positionOfTime(playTime, ifUtcTime, utcOffset))
        else
            player.resume()
    }

    function setSpeed(code) {
        if (code === speedCode)
            return
        previousSpeedCode = speedCode
        speedCode = code
        player.setCtrlReplaySpeed(code)
    }

    function onEnd(code) {
        if (code === 0) {
            if (speedEnabled)
                player.setCtrlReplaySpeed(speedCode)
            return
        }
        var t = Pb.endText(code)
        // A replay that ended with its span while the others play on shows the gap.
        if (t !== "" && !(code === -5 && syncState === "gap"))
            statusText = qsTranslate("playback", t)
        if (code === -12)
            inUse()
        // The device ends a replay with its recorded span by closing the connection.
        if (code === -5 && sawPicture) {
            sawPicture = false
            requestPlayback(true)
        }
    }

    function stop() {
        player.stop()
    }
}
