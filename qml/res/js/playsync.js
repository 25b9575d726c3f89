.pragma library

// Windows playing at one common time: the common clock, where a window's recording has
// a gap, when a window is off the others far enough to be placed again, and the spread of
// the windows' positions. Times are ms since 1970 as the pictures carry them. Free of page
// state so the tests can call every function with a table of cases.

// Recording ms per wall ms of a speed code of the player.
function speedFactor(code) {
    switch (code) {
    case 0: return 1
    case 2: return 2
    case 4: return 4
    case 5: return 8
    case 11: return 0.5
    case 12: return 0.25
    case 13: return 0.125
    default: return 1
    }
}

// The common time at wall time `now` of a clock {time, wall, factor, paused}: `time` at
// wall time `wall`, running at `factor` unless paused.
function clockAt(clock, now) {
    if (clock.paused)
        return clock.time
    return clock.time + (now - clock.wall) * clock.factor
}

// A clock that shows `time` from wall time `now` on.
function clockFrom(time, now, factor, paused) {
    return { "time": time, "wall": now, "factor": factor, "paused": paused }
}

// Ms since 1970 of a minute of a local day.
function msOfMinute(year, month, day, minute) {
    return new Date(year, month - 1, day, 0, minute, 0).getTime()
}

// Where a time lies in a window's recorded spans ({begin, end} minutes of its local day):
// {recorded: true, end} inside a span (end: ms where it stops), otherwise {recorded:
// false, next} with the ms where the next span starts (-1 none that day).
function recordingAt(spans, year, month, day, time) {
    var next = -1
    for (var i = 0; i < spans.length; ++i) {
        var begin = msOfMinute(year, month, day, spans[i].begin)
        var end = msOfMinute(year, month, day, spans[i].end)
        if (time >= begin && time < end)
            return { "recorded": true, "end": end }
        if (begin > time && (next < 0 || begin < next))
            next = begin
    }
    return { "recorded": false, "next": next }
}

// The whole second at which a window joins a running clock: the next one that is still
// at least `leadMs` of wall time away (seeks name whole seconds).
function joinSecond(clockTime, factor, leadMs) {
    var s = Math.ceil(clockTime / 1000) * 1000
    while ((s - clockTime) / factor < leadMs)
        s += 1000
    return s
}

// A window's position from its player's frame clock [picture ms, ms since shown]: the
// picture's time, moved on by the wall time since it was shown at the clock's speed, but
// never past the next picture (`frameMs` later). -1 when it has no picture.
function position(frameClock, factor, paused, frameMs) {
    var t = Number(frameClock[0])
    if (!(t >= 0))
        return -1
    if (paused)
        return t
    return t + Math.min(Number(frameClock[1]) * factor, frameMs)
}

function median(values) {
    if (values.length === 0)
        return 0
    var v = values.slice().sort(function(a, b) { return a - b })
    var n = v.length
    return n % 2 ? v[(n - 1) / 2] : (v[n / 2 - 1] + v[n / 2]) / 2
}

// Largest difference between positions (0 for fewer than two).
function spread(positions) {
    if (positions.length < 2)
        return 0
    return Math.max.apply(null, positions) - Math.min.apply(null, positions)
}

// The count of checks in a row that found the windows more than `limitMs` apart (the
// spread of their offsets from the clock), after one more check.
function apartChecks(offsets, limitMs, count) {
    return spread(offsets) > limitMs ? count + 1 : 0
}

// "hh:mm:ss" of a time, local.
function clockText(ms) {
    var d = new Date(ms)
    return pad(d.getHours()) + ":" + pad(d.getMinutes()) + ":" + pad(d.getSeconds())
}

function pad(n) {
    return n < 10 ? "0" + n : String(n)
}
