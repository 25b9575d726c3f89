.pragma library

// Spot-check plans: repeat rules, the plan time between local and platform form, the
// plan rows of the list and the checks of the plan dialog. Pure functions, tested with tables.

// Repeat modes of the platform and their texts.
var MODE_MONTHLY = 0
var MODE_WEEKLY = 1
var MODE_DAILY = 2
var MODE_ONCE = 3

var weekTexts = [QT_TRANSLATE_NOOP("spotcheck", "每周日"), QT_TRANSLATE_NOOP("spotcheck", "每周一"),
                 QT_TRANSLATE_NOOP("spotcheck", "每周二"), QT_TRANSLATE_NOOP("spotcheck", "每周三"),
                 QT_TRANSLATE_NOOP("spotcheck", "每周四"), QT_TRANSLATE_NOOP("spotcheck", "每周五"),
                 QT_TRANSLATE_NOOP("spotcheck", "每周六")]
var modeTexts = [QT_TRANSLATE_NOOP("spotcheck", "每月"), QT_TRANSLATE_NOOP("spotcheck", "每周"),
                 QT_TRANSLATE_NOOP("spotcheck", "每天"), QT_TRANSLATE_NOOP("spotcheck", "永不")]

// The list shows plan times in the platform's home time (UTC+8), whatever this computer's zone.
var DISPLAY_OFFSET = 28800

function two(n) {
    n = Math.floor(Number(n))
    return (n < 10 ? "0" : "") + n
}

function clockText(seconds) {
    return two(seconds / 3600) + ":" + two((seconds % 3600) / 60) + ":" + two(seconds % 60)
}

// A missing mode counts as monthly.
function modeOf(value) {
    var m = parseInt(value, 10)
    return isNaN(m) || m < 0 || m > 3 ? MODE_MONTHLY : m
}

function modeText(mode) {
    return qsTranslate("spotcheck", modeTexts[modeOf(mode)])
}

// Weight of a plan name: each CJK ideograph (U+4E00..U+9FA5) counts 3, anything else 1.
function nameWeight(name) {
    var w = 0
    for (var i = 0; i < name.length; ++i) {
        var c = name.charCodeAt(i)
        w += (c >= 0x4E00 && c <= 0x9FA5) ? 3 : 1
    }
    return w
}

// Display form of a stored plan time. Returns {hour, minute, second, day, week, text}.
//   english: the long date of a once-only plan uses "-" and " " for 年, 月 and 日.
function displayTime(mode, second, day, week, english) {
    mode = modeOf(mode)
    second = Number(second) || 0
    var out = { hour: 0, minute: 0, second: 0, day: Number(day) || 1, week: Number(week) || 0, text: "" }
    if (mode === MODE_ONCE) {
        var d = new Date(second * 1000)
        out.hour = d.getHours(); out.minute = d.getMinutes(); out.second = d.getSeconds()
        var longText = d.getFullYear() + "年" + (d.getMonth() + 1) + "月" + d.getDate() + "日 "
                       + two(d.getHours()) + ":" + two(d.getMinutes()) + ":" + two(d.getSeconds())
        if (english)
            longText = longText.replace("年", "-").replace("月", "-").replace("日", " ").replace("  ", " ")
        out.text = longText
        return out
    }
    var z = second + DISPLAY_OFFSET
    if (z >= 86400) {
        z -= 86400
        out.day = out.day === 32 ? 1 : out.day + 1
        out.week = out.week === 6 ? 0 : out.week + 1
    }
    out.hour = Math.floor(z / 3600); out.minute = Math.floor((z % 3600) / 60); out.second = z % 60
    var clock = clockText(z)
    if (mode === MODE_MONTHLY)
        out.text = qsTranslate("spotcheck", "每月%1日").arg(out.day) + clock
    else if (mode === MODE_WEEKLY)
        out.text = qsTranslate("spotcheck", weekTexts[out.week]) + clock
    else
        out.text = qsTranslate("spotcheck", "每天") + clock
    return out
}

// Platform form of a repeating plan time given in display time (the platform's home time,
// as the list shows it): the UTC time of day, by the same fixed offset whatever this
// computer's zone, so a plan edited and saved anywhere keeps its time. The day of a monthly
// plan and the weekday of a weekly plan follow the time back across midnight (day 1 moves
// back to 32, the platform's "day before the 1st"). Returns {second, day, week}.
function platformTime(hour, minute, second, day, week) {
    var s = hour * 3600 + minute * 60 + second - DISPLAY_OFFSET
    var out = { second: s, day: day, week: week }
    if (s < 0) {
        out.second = s + 86400
        out.day = day === 1 ? 32 : day - 1
        out.week = week === 0 ? 6 : week - 1
    }
    return out
}

// The fields of the plan dialog for editing a plan row: the row's display time, so that
// saving it unchanged sends the plan's own time. {mode, dateTime, hour, minute, second, day, week}
function editFields(row) {
    if (row.mode === MODE_ONCE)
        return { mode: row.mode, dateTime: dateTimeText(new Date(row.planSecond * 1000)) }
    return { mode: row.mode, hour: two(row.hour), minute: two(row.minute), second: two(row.second),
             day: row.day >= 1 && row.day <= 31 ? row.day : 0, week: row.week }
}

// Seconds since 1970 of a local "yyyy-MM-dd hh:mm:ss" text; NaN when it is not one.
function localSeconds(text) {
    var m = /^(\d{4})-(\d{2})-(\d{2}) (\d{2}):(\d{2}):(\d{2})$/.exec(String(text))
    if (!m)
        return NaN
    var d = new Date(+m[1], +m[2] - 1, +m[3], +m[4], +m[5], +m[6])
    return Math.floor(d.getTime() / 1000)
}

function dateTimeText(date) {
    return date.getFullYear() + "-" + two(date.getMonth() + 1) + "-" + two(date.getDate()) + " "
            + two(date.getHours()) + ":" + two(date.getMinutes()) + ":" + two(date.getSeconds())
}

// A plan row of the list from one element of `pan_list`; index counts from 0 on the page.
function planRow(plan, index, page, english) {
    var chans = plan.chan_info_list instanceof Array ? plan.chan_info_list : []
    var names = [], ids = []
    for (var i = 0; i < chans.length; ++i) {
        names.push(String(chans[i].dp_name === undefined ? "" : chans[i].dp_name))
        ids.push(String(chans[i].chan_id === undefined ? "" : chans[i].chan_id))
    }
    var mode = modeOf(plan.mode)
    var shown = displayTime(mode, plan.second, plan.day, plan.week, english)
    return {
        ID: index + 1 + (page - 1) * 20,
        strId: String(plan.spot_check_id === undefined ? "" : plan.spot_check_id),
        spotID: String(plan.spot_check_id === undefined ? "" : plan.spot_check_id),
        taskName: String(plan.name === undefined ? "" : plan.name),
        device: names.join("，"),
        time: shown.text,
        reType: modeText(mode),
        mode: mode,
        makeTime: String(plan.spot_check_time === undefined ? "" : plan.spot_check_time),
        taskDemand: plan.content === undefined || plan.content === null ? "" : String(plan.content),
        statu: Number(plan.state) === 0 ? qsTranslate("spotcheck", "已失效") : qsTranslate("spotcheck", "进行中"),
        running: Number(plan.state) !== 0,
        vecChn: ids.join(","),
        chanNames: names,
        hour: shown.hour, minute: shown.minute, second: shown.second,
        week: shown.week, weekText: qsTranslate("spotcheck", weekTexts[shown.week]), day: shown.day,
        planSecond: Number(plan.second) || 0
    }
}

// The checks of the plan dialog in their order; "" when the plan can be sent.
//   form: {name, chanCount, mode, dateTime, hour, minute, second, day, week}
function checkPlan(form) {
    var incomplete = qsTranslate("spotcheck", "填写的信息不完整，请补充完整")
    if (form.name === "" || form.chanCount === 0)
        return incomplete
    if (form.name.trim() === "")
        return qsTranslate("spotcheck", "任务名称不能全为空格")
    if (nameWeight(form.name) > 36)
        return qsTranslate("spotcheck", "任务名称超出最大字符")
    if (form.mode === MODE_ONCE)
        return form.dateTime === "" || isNaN(localSeconds(form.dateTime)) ? incomplete : ""
    if (form.hour === "" || form.minute === "" || form.second === "")
        return incomplete
    if (form.mode === MODE_MONTHLY && !(form.day >= 1 && form.day <= 31))
        return incomplete
    if (form.mode === MODE_WEEKLY && !(form.week >= 0 && form.week <= 6))
        return incomplete
    return ""
}

// The request body of a checked plan (without `spot_check_id`).
function planRequest(form, chanIds) {
    var req = { chan_id_list: chanIds, name: form.name, mode: form.mode }
    if (form.mode === MODE_ONCE) {
        req.second = localSeconds(form.dateTime)
    } else {
        var t = platformTime(parseInt(form.hour, 10), parseInt(form.minute, 10), parseInt(form.second, 10),
                             form.day, form.week)
        req.second = t.second
        if (form.mode === MODE_MONTHLY)
            req.day = t.day
        if (form.mode === MODE_WEEKLY)
            req.week = t.week
    }
    req.content = form.content === undefined ? "" : form.content
    return req
}

// Export rows (kind 4) of the list rows.
function exportRows(rows) {
    var out = []
    for (var i = 0; i < rows.length; ++i) {
        var r = rows[i]
        out.push({ id: r.ID, taskname: r.taskName, device: r.device, spotchecktime: r.time,
                   taskreq: r.taskDemand, repetitivetype: r.reType, createtiem: r.makeTime, state: r.statu })
    }
    return out
}

// Texts longer than 12 characters or with a line break get a tooltip.
function needsTip(text) {
    text = String(text)
    return text.length > 12 || text.indexOf("\n") >= 0
}
