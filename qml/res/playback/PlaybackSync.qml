import QtQuick 2.12
import "../js/playsync.js" as Sync
import "../js/playback.js" as Pb

// Synchronised playback ("同步回放"): the wall's windows play at one common time. Seeks,
// pause and speed go to every window; a window without recording at the common time
// shows the gap and joins again where its recording resumes; a window that keeps off the
// others by more than a picture interval for a few checks brings them together again. Joining is a seek of
// every window to the whole second the clock reaches next, sent at that moment to all at
// once, so the late firing of a timer moves the common time but never one window off the
// others. Per window it keeps `syncState`: "play", "wait" (waiting for its day's spans or
// its connection), "gap" (no recording now), "held" (cannot play at the speed).
Item {
    id: sync
    objectName: "playbackSync"

    property var wall: null
    property bool active: false
    // The common clock {time, wall, factor, paused} (see playsync.js), null until placed.
    property var clock: null
    property int speedCode: 0
    readonly property bool paused: clock !== null && clock.paused
    // The day the windows show.
    property int year: 0
    property int month: 0
    property int day: 0
    // The window whose first span starts the clock after a day change (null none).
    property var leadWindow: null
    // Picture interval: the spread allowed before the windows are placed again.
    property int frameMs: 40
    // Wall ms between two checks, and checks in a row a window must be off.
    property int checkMs: 200
    property int offChecks: 3
    // A placed window's pictures count after this many wall ms.
    property int settleMs: 800
    // Times the windows were placed again because they drifted apart, since switched on.
    property int corrections: 0

    // The second (ms) at which every window is placed again (-1 none).
    property double regroupAt: -1
    // Wall ms of the last regroup for drift; the next waits `correctionGapMs`.
    property double lastCorrection: 0
    property int correctionGapMs: 5000
    // Checks in a row that found the playing windows more than `frameMs` apart.
    property int apartCount: 0

    function factor() {
        return Sync.speedFactor(speedCode)
    }

    // The common time now (ms since 1970), -1 before the clock is placed.
    function time() {
        return clock !== null ? Sync.clockAt(clock, Date.now()) : -1
    }

    function openWindows() {
        var out = []
        if (!wall)
            return out
        for (var i = 0; i < wall.count; ++i) {
            var w = wall.windowAt(i)
            if (w)
                out.push(w)
        }
        return out
    }

    // Positions of the windows that play (ms), for the tests and the benchmark.
    function positions() {
        var out = []
        var list = openWindows()
        for (var i = 0; i < list.length; ++i) {
            var w = list[i]
            if (w.syncState !== "play" || w.player.hidden || Date.now() - w.syncPlacedAt < settleMs)
                continue
            var p = Sync.position(w.player.frameClock(), factor(), paused, frameMs)
            if (p >= 0)
                out.push(p)
        }
        return out
    }

    // Switches on with the lead window's day, time, speed and pause.
    function start(lead) {
        var list = openWindows()
        if (!lead && list.length > 0)
            lead = list[0]
        active = true
        corrections = 0
        apartCount = 0
        regroupAt = -1
        clock = null
        if (!lead)
            return
        year = lead.year; month = lead.month; day = lead.day
        speedCode = lead.speedCode
        for (var i = 0; i < list.length; ++i) {
            list[i].syncState = "wait"
            // Another day first: it sets the window's speed back to 1.0X.
            if (list[i].year !== year || list[i].month !== month || list[i].day !== day)
                list[i].changeDay(year, month, day)
            if (list[i] !== lead && list[i].speedEnabled && list[i].speedCode !== speedCode)
                list[i].setSpeed(speedCode)
        }
        var t = lead.playTime > 0 ? lead.playTime * 1000
                                  : (lead.spans.length > 0 ? Sync.msOfMinute(year, month, day, lead.spans[0].begin) : -1)
        if (t < 0)
            return
        seek(t)
        if (lead.paused)
            pause()
    }

    // Switches off: every window keeps playing on its own; those without recording or
    // speed stay paused.
    function stop() {
        active = false
        regroupAt = -1
        joinTimer.stop()
        var list = openWindows()
        for (var i = 0; i < list.length; ++i) {
            var w = list[i]
            if (w.syncState === "gap" || w.syncState === "held" || w.syncState === "wait") {
                w.player.pause()
                w.paused = true
                w.statusText = qsTr("暂停中...")
            }
            w.syncState = ""
            w.gapText = ""
        }
        clock = null
    }

    // Every window to a time (ms; seeks name whole seconds), playing.
    function seek(t) {
        var s = Math.floor(t / 1000) * 1000
        regroupAt = -1
        joinTimer.stop()
        apartCount = 0
        var list = openWindows()
        var playing = []
        var positions = []
        for (var i = 0; i < list.length; ++i) {
            if (place(list[i], s)) {
                playing.push(list[i])
                positions.push(Pb.positionOfTime(s / 1000, list[i].ifUtcTime, list[i].utcOffset))
            }
        }
        // The play requests leave together, after everything else.
        clock = Sync.clockFrom(s, Date.now(), factor(), false)
        for (var j = 0; j < playing.length; ++j) {
            playing[j].syncPlacedAt = clock.wall
            playing[j].player.setPos(positions[j])
        }
    }

    // A minute of a window's bar, on the common day.
    function seekMinute(w, minute) {
        seek(Sync.msOfMinute(w.year, w.month, w.day, minute))
    }

    function pause() {
        if (clock === null || clock.paused)
            return
        clock = Sync.clockFrom(time(), Date.now(), factor(), true)
        regroupAt = -1
        joinTimer.stop()
        var list = openWindows()
        for (var i = 0; i < list.length; ++i) {
            var w = list[i]
            w.paused = true
            if (w.syncState === "play" || w.syncState === "wait") {
                w.player.pause()
                w.syncState = "wait"
                w.statusText = qsTr("暂停中...")
            }
        }
    }

    // Plays on from the second the clock stopped at.
    function resume() {
        if (clock !== null)
            seek(clock.time)
    }

    // The speed of every window that offers it; the others wait until 1.0X again. All
    // start together from the current second at the new speed.
    function setSpeed(code) {
        var t = time()
        speedCode = code
        var list = openWindows()
        for (var i = 0; i < list.length; ++i)
            if (list[i].speedEnabled)
                list[i].setSpeed(code)
        if (t >= 0 && !paused)
            seek(t)
        else if (clock !== null)
            clock = Sync.clockFrom(clock.time, Date.now(), factor(), true)
    }

    // Picking a day: every window shows it; the clock starts at the lead window's first span.
    function changeDay(y, m, d, lead) {
        year = y; month = m; day = d
        speedCode = 0
        clock = null
        regroupAt = -1
        joinTimer.stop()
        leadWindow = lead
        var list = openWindows()
        for (var i = 0; i < list.length; ++i) {
            list[i].syncState = "wait"
            list[i].gapText = ""
            // A window being opened asks for its day itself.
            if (list[i].year !== 0)
                list[i].changeDay(y, m, d)
        }
    }

    // A window's spans arrived (a new window, or a day change).
    function placed(w) {
        if (clock === null) {
            if ((leadWindow === null || leadWindow === w) && w.spans.length > 0) {
                if (year === 0) {
                    year = w.year; month = w.month; day = w.day
                }
                leadWindow = null
                seek(Sync.msOfMinute(w.year, w.month, w.day, w.spans[0].begin))
            } else {
                w.syncState = "wait"
            }
            return
        }
        if (paused) {
            w.syncState = "wait"
            w.paused = true
            w.statusText = qsTr("暂停中...")
            return
        }
        join(w, -1)
    }

    // A window's connection is back (after its replay ended or the link broke).
    function windowJoined(w) {
        if (clock === null || paused || (w.syncState !== "play" && w.syncState !== "wait"))
            return
        var r = Sync.recordingAt(w.spans, w.year, w.month, w.day, time())
        if (r.recorded)
            join(w, -1)
        else
            gap(w, r.next)
    }

    // Prepares a window for a whole second of the clock: in a gap, held, or (true) to be
    // played from it, its speed request sent; the caller sends the play requests together.
    function place(w, s) {
        w.paused = false
        w.gapText = ""
        if (w.speedCode !== speedCode) {
            hold(w)
            return false
        }
        var r = Sync.recordingAt(w.spans, w.year, w.month, w.day, s)
        if (!r.recorded) {
            gap(w, r.next)
            return false
        }
        if (w.indexPending || w.player.status < 2) {
            // Its day's spans or its connection are still to come; their arrival places it.
            w.syncState = "wait"
            return false
        }
        w.syncState = "play"
        w.statusText = ""
        // The device plays at the common speed from the first picture on.
        if (w.speedEnabled)
            w.player.setCtrlReplaySpeed(speedCode)
        return true
    }

    function gap(w, next) {
        if (w.syncState === "play")
            w.player.pause()
        w.syncState = "gap"
        w.syncTime = Math.floor(Math.max(0, time()) / 1000)
        w.syncNext = next
        w.statusText = qsTr("无录像")
        w.gapText = next >= 0 ? qsTr("录像于 %1 继续").arg(Sync.clockText(next)) : qsTr("当日无后续录像")
    }

    function hold(w) {
        if (w.syncState === "play")
            w.player.pause()
        w.syncState = "held"
        w.syncTime = Math.floor(Math.max(0, time()) / 1000)
        w.statusText = qsTr("设备不支持")
    }

    // Brings a window in at the next whole second the clock can reach (not before
    // `atLeast`): every window is placed again then.
    function join(w, atLeast) {
        if (clock === null || paused)
            return
        var at = Math.max(Sync.joinSecond(time(), factor(), 30), atLeast)
        if (regroupAt < 0 || at < regroupAt)
            regroupAt = at
        armJoins()
    }

    function armJoins() {
        if (regroupAt < 0 || clock === null || paused) {
            joinTimer.stop()
            return
        }
        joinTimer.interval = Math.max(0, Math.floor((regroupAt - time()) / factor()))
        joinTimer.restart()
    }

    function runJoins() {
        if (regroupAt < 0)
            return
        if (time() + 2 < regroupAt) {
            armJoins()
            return
        }
        seek(regroupAt)
    }

    function check() {
        var t = time()
        if (t < 0)
            return
        var now = Date.now()
        var list = openWindows()
        var offsets = []
        for (var i = 0; i < list.length; ++i) {
            var w = list[i]
            if (w.syncState === "gap" || w.syncState === "held") {
                w.syncTime = Math.floor(t / 1000)
                if (!w.holdingCursor)
                    w.cursorMinute = Pb.minuteOfTime(t / 1000)
                if (w.syncState === "held" && w.speedCode === speedCode)
                    join(w, -1)
                else if (w.syncState === "gap" && w.syncNext >= 0 && t + 1000 * factor() >= w.syncNext)
                    join(w, w.syncNext)
                continue
            }
            // A window paused by itself (for a transfer) sits out until the next seek; a
            // hidden one decodes nothing, so it has no position to compare.
            if (w.syncState !== "play" || w.paused || w.player.hidden)
                continue
            if (w.speedCode !== speedCode) {
                hold(w)
                continue
            }
            var r = Sync.recordingAt(w.spans, w.year, w.month, w.day, t)
            if (!r.recorded) {
                gap(w, r.next)
                continue
            }
            if (now - w.syncPlacedAt < settleMs)
                continue
            var p = Sync.position(w.player.frameClock(), factor(), false, frameMs)
            // No picture yet counts as far off.
            offsets.push(p >= 0 ? p - t : -3600000)
        }
        // Windows apart for a few checks in a row are brought together at the next second.
        apartCount = Sync.apartChecks(offsets, frameMs, apartCount)
        if (apartCount >= offChecks && now - lastCorrection >= correctionGapMs) {
            ++corrections
            apartCount = 0
            lastCorrection = now
            join(null, -1)
        }
        // The clock follows the windows when all of them run off it alike (a stalled machine).
        if (offsets.length > 0 && apartCount === 0) {
            var m = Sync.median(offsets)
            if (Math.abs(m) > 500 && Math.abs(m) < 3600000)
                clock = Sync.clockFrom(t + m, now, factor(), false)
        }
    }

    Timer {
        id: joinTimer
        repeat: false
        onTriggered: sync.runJoins()
    }

    Timer {
        id: checkTimer
        interval: sync.checkMs
        repeat: true
        running: sync.active && sync.clock !== null && !sync.paused
        onTriggered: sync.check()
    }
}
