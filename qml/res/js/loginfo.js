.pragma library

// The decisions of the operation-log viewer, free of page state.

var pageSize = 20
var logTypes = ["操作日志", "系统日志"]
var operationTypes = ["云台控制", "开始预览", "停止录像", "开始录像", "预览截图", "停止对讲", "开始对讲", "日志搜索"]
var systemTypes = ["用户登录"]

// Which list is current ("logExportCond").
var whole = "0", timeSearch = "1", typeFilter = "2", keywordFilter = "3", moreConditions = "4"

// The operation types offered for a log type ("全部" or "" for both).
function operateTypesFor(logType) {
    if (logType === "操作日志")
        return operationTypes.slice()
    if (logType === "系统日志")
        return systemTypes.slice()
    return operationTypes.concat(systemTypes)
}

// ⌈n ÷ 20⌉ pages, and one page for an empty list.
function pageCount(n) {
    return Math.max(1, Math.ceil(n / pageSize))
}

// Seconds of a local "yyyy-MM-dd hh:mm:ss" text; null for an empty text, NaN for a text
// that is not such a time.
function parseTime(text) {
    var t = String(text === undefined || text === null ? "" : text).trim()
    if (t === "")
        return null
    var m = /^(\d{4})-(\d{1,2})-(\d{1,2})(?: (\d{1,2}):(\d{1,2})(?::(\d{1,2}))?)?$/.exec(t)
    if (!m)
        return NaN
    var y = Number(m[1]), mo = Number(m[2]), d = Number(m[3])
    var h = Number(m[4] || 0), mi = Number(m[5] || 0), s = Number(m[6] || 0)
    var date = new Date(y, mo - 1, d, h, mi, s)
    if (date.getFullYear() !== y || date.getMonth() !== mo - 1 || date.getDate() !== d
            || h > 23 || mi > 59 || s > 59)
        return NaN
    return Math.floor(date.getTime() / 1000)
}

// The time part of a filter from the two fields: {error} when refused, otherwise
// {empty: both empty, start, end}.
function timeRange(startText, endText) {
    var start = parseTime(startText)
    var end = parseTime(endText)
    if ((start !== null && isNaN(start)) || (end !== null && isNaN(end)))
        return { "error": "时间格式不正确" }
    if (start !== null && end !== null && end < start)
        return { "error": "截止时间不能早于开始时间！" }
    return { "empty": start === null && end === null, "start": start, "end": end }
}

// The chosen items of a check list without "全部".
function chosen(list) {
    var out = []
    for (var i = 0; i < (list ? list.length : 0); ++i)
        if (list[i] !== "全部" && list[i] !== "")
            out.push(list[i])
    return out
}

// What "开始过滤" makes current: a keyword filter when a keyword is given (narrowed by the
// chosen types too), otherwise the type filter, or the whole log when nothing is chosen.
// Returns {cond, filter}.
function panelFilter(keyword, logType, operateTypes) {
    var filter = {}
    var lt = logType === "全部" ? "" : String(logType || "")
    var ops = chosen(operateTypes)
    if (lt !== "")
        filter.logType = lt
    if (ops.length > 0)
        filter.operateTypes = ops
    var kw = String(keyword || "")
    if (kw !== "") {
        filter.keyword = kw
        return { "cond": keywordFilter, "filter": filter }
    }
    return { "cond": (lt !== "" || ops.length > 0) ? typeFilter : whole, "filter": filter }
}

// What "更多条件" makes current: every condition given, or the whole log with none.
// Returns {error} or {cond, filter}.
function moreFilter(logType, operateTypes, objects, startText, endText) {
    var range = timeRange(startText, endText)
    if (range.error)
        return range
    var filter = panelFilter("", logType, operateTypes).filter
    var objs = chosen(objects)
    if (objs.length > 0)
        filter.objects = objs
    if (range.start !== null)
        filter.start = range.start
    if (range.end !== null)
        filter.end = range.end
    return { "cond": Object.keys(filter).length > 0 ? moreConditions : whole, "filter": filter }
}

// What "搜索" makes current. Returns {error} or {cond, filter}.
function searchFilter(startText, endText) {
    var range = timeRange(startText, endText)
    if (range.error)
        return range
    if (range.empty)
        return { "cond": whole, "filter": {} }
    var filter = {}
    if (range.start !== null)
        filter.start = range.start
    if (range.end !== null)
        filter.end = range.end
    return { "cond": timeSearch, "filter": filter }
}

// Page numbers shown in the bar around the current page (1-based), at most `width`.
function pageWindow(current, count, width) {
    var w = Math.min(width, count)
    var first = Math.max(1, Math.min(current - Math.floor(w / 2), count - w + 1))
    var out = []
    for (var i = 0; i < w; ++i)
        out.push(first + i)
    return out
}

// The location a viewer opens for a record's file.
function fileUrl(path) {
    return "file:///" + String(path).replace(/^\/+/, "")
}
