.pragma library

// Time arithmetic of the playback screen: the day index in UTC or local time, the
// minutes of a day on the 24-hour bar, positions for the player, download checks.
// Free of page state so the tests can call every function with a table of cases.

// Offset of this computer from UTC in whole hours, taken on 2 December 2018 at 00:00
// local time so that daylight saving never changes it.
function utcOffsetHours() {
    var d = new Date(2018, 11, 2, 0, 0, 0)
    return Math.trunc(-d.getTimezoneOffset() / 60)
}

// The `utc` value of the month's day index: the offset, or 8 when the index is local.
function dayIndexUtc(ifUtcTime, offset) {
    return ifUtcTime === 1 ? offset : 8
}

// The `time` of the hour index for a local day: its midnight, as UTC components moved by
// the fixed offset when `utc` is 1, as local components when 0.
function hourIndexTime(year, month, day, utc, offset) {
    if (utc !== 1)
        return { "year": year, "month": month, "day": day, "hour": 0, "minute": 0, "second": 0 }
    var t = new Date(Date.UTC(year, month - 1, day) - offset * 3600000)
    return { "year": t.getUTCFullYear(), "month": t.getUTCMonth() + 1, "day": t.getUTCDate(),
             "hour": t.getUTCHours(), "minute": t.getUTCMinutes(), "second": 0 }
}

// Minutes of a calendar time {year, month, day, hour, minute} from the start of the local
// day (year, month, day); UTC components are moved by the offset first.
function minutesFromDay(t, utc, offset, year, month, day) {
    var ms = Date.UTC(Number(t.year), Number(t.month) - 1, Number(t.day), Number(t.hour), Number(t.minute))
    if (utc === 1)
        ms += offset * 3600000
    return Math.round((ms - Date.UTC(year, month - 1, day)) / 60000)
}

// The recorded spans of the hour index answer as {begin, end} minutes of the local day,
// 0 to 1440, in the answer's order. An end at 00:00 (of the same or the next day) is
// drawn to 1440; spans outside the day are left out and spans across its edges are cut.
function spanMinutes(region, utc, offset, year, month, day) {
    var out = []
    if (!Array.isArray(region))
        return out
    for (var i = 0; i < region.length; ++i) {
        var s = region[i] ? region[i].start_time : null
        var e = region[i] ? region[i].end_time : null
        if (!s || !e)
            continue
        var begin = minutesFromDay(s, utc, offset, year, month, day)
        var end = minutesFromDay(e, utc, offset, year, month, day)
        if (end === 0 || (end < begin && end % 1440 === 0))
            end = 1440
        if (isNaN(begin) || isNaN(end) || end <= begin || end <= 0 || begin >= 1440)
            continue
        out.push({ "begin": Math.max(0, begin), "end": Math.min(1440, end) })
    }
    return out
}

// The minute of the bar for a reported play time (seconds since 1970).
function minuteOfTime(ts) {
    var d = new Date(ts * 1000)
    return d.getHours() * 60 + d.getMinutes()
}

// "yyyy-MM-dd hh:mm:ss" of a reported play time, local.
function timeText(ts) {
    var d = new Date(ts * 1000)
    return d.getFullYear() + "-" + pad(d.getMonth() + 1) + "-" + pad(d.getDate()) + " "
            + pad(d.getHours()) + ":" + pad(d.getMinutes()) + ":" + pad(d.getSeconds())
}

function pad(n) {
    return n < 10 ? "0" + n : String(n)
}

// The position given to the player for a local day and second of that day: epoch
// seconds of that local time, minus the fixed offset when the index is in UTC.
function positionOfDay(year, month, day, secondOfDay, ifUtcTime, offset) {
    var t = new Date(year, month - 1, day, 0, 0, 0)
    t.setSeconds(secondOfDay)
    return Math.floor(t.getTime() / 1000) - (ifUtcTime === 1 ? offset * 3600 : 0)
}

// The position for a minute of the bar on the day of the current play time.
function positionOfMinute(playTs, minute, ifUtcTime, offset) {
    var d = new Date(playTs * 1000)
    return positionOfDay(d.getFullYear(), d.getMonth() + 1, d.getDate(), minute * 60, ifUtcTime, offset)
}

// The position that resumes at a reported play time.
function positionOfTime(playTs, ifUtcTime, offset) {
    var d = new Date(playTs * 1000)
    return positionOfDay(d.getFullYear(), d.getMonth() + 1, d.getDate(),
                         d.getHours() * 3600 + d.getMinutes() * 60 + d.getSeconds(), ifUtcTime, offset)
}

// Seconds by which the device's frame stamps run ahead of the positions given to the
// player: positions asked in UTC terms lie the fixed offset before the stamps.
function clockOffset(ifUtcTime, offset) {
    return ifUtcTime === 1 ? offset * 3600 : 0
}

// Epoch seconds of a local day and minute (record file requests carry real times).
function epochOfMinute(year, month, day, minute) {
    return Math.floor(new Date(year, month - 1, day, Math.floor(minute / 60), minute % 60, 0).getTime() / 1000)
}

// The minute of a dragged cursor: between 5 and 1440 pixels, one pixel a minute.
function cursorMinute(x) {
    return Math.max(5, Math.min(1440, Math.round(x)))
}

// Speed menu entries, top to bottom: label and the code sent to the player.
var speeds = [
    { "text": "8.0X", "code": 5 }, { "text": "4.0X", "code": 4 }, { "text": "2.0X", "code": 2 },
    { "text": "1.0X", "code": 0 }, { "text": "1/2X", "code": 11 }, { "text": "1/4X", "code": 12 },
    { "text": "1/8X", "code": 13 }
]

function speedText(code) {
    for (var i = 0; i < speeds.length; ++i)
        if (speeds[i].code === code)
            return speeds[i].text
    return "1.0X"
}

// The text of a player end code (translation context "playback"), "" when the code shows
// nothing.
function endText(code) {
    switch (code) {
    case -12: return QT_TRANSLATE_NOOP("playback", "该功能正在被使用!")
    case -8:
    case -4: return QT_TRANSLATE_NOOP("playback", "服务器连接超时!")
    case -5: return QT_TRANSLATE_NOOP("playback", "设备已断开!")
    default: return ""
    }
}

// Checks of a download span in minutes of the day: 0 good, 1 end not after start or more
// than 10 minutes, 2 not inside one recorded span.
function downloadCheck(startMinute, endMinute, spans) {
    if (!(endMinute > startMinute) || endMinute - startMinute > 10)
        return 1
    for (var i = 0; i < spans.length; ++i)
        if (startMinute >= spans[i].begin && endMinute <= spans[i].end)
            return 0
    return 2
}

// The download file name: ".h264" appended when missing.
function downloadName(name) {
    var n = String(name)
    return n.endsWith(".h264") ? n : n + ".h264"
}

// The prefilled file name: title + "_" + year, month, day + "_" + hour, minute, second of
// now; month, hour, minute and second from 1 to 9 get a leading "0" (0 stays "0"), the
// day none.
function defaultDownloadName(title, now) {
    return title + "_" + now.getFullYear() + lead(now.getMonth() + 1) + now.getDate() + "_"
            + lead(now.getHours()) + lead(now.getMinutes()) + lead(now.getSeconds())
}

function lead(n) {
    return n >= 1 && n <= 9 ? "0" + n : String(n)
}
