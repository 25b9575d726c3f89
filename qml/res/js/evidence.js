.pragma library

// Decisions of the evidence export dialog: which range may be exported and how the
// progress reads.

// 0 when [startMinute, endMinute) of the day may be exported for channels whose recorded
// spans ({begin, end} in minutes) are `spansPerChannel`; 1 when the range does not end after
// it starts; 2 when no channel was chosen; 3 when a chosen channel recorded nothing in the
// range (its index in `badIndex.value` when given). Gaps inside the range are allowed: the
// export notes them.
function exportCheck(startMinute, endMinute, spansPerChannel, badIndex) {
    if (!(endMinute > startMinute))
        return 1
    if (spansPerChannel.length === 0)
        return 2
    for (var c = 0; c < spansPerChannel.length; ++c) {
        var spans = spansPerChannel[c] || []
        var any = false
        for (var i = 0; i < spans.length && !any; ++i)
            any = spans[i].begin < endMinute && spans[i].end > startMinute
        if (!any) {
            if (badIndex)
                badIndex.value = c
            return 3
        }
    }
    return 0
}

// "h:mm:ss" (or "m:ss") of a number of seconds; "--:--" when not known (below 0).
function timeLeftText(seconds) {
    if (!(seconds >= 0))
        return "--:--"
    var s = Math.floor(seconds)
    var h = Math.floor(s / 3600)
    var m = Math.floor((s % 3600) / 60)
    var r = s % 60
    var mm = (h > 0 && m < 10 ? "0" : "") + m
    return (h > 0 ? h + ":" : "") + mm + ":" + (r < 10 ? "0" : "") + r
}

// The prefilled export name: "录像导出_" + yyyyMMdd_hhmmss of now (the prefix is given,
// translated by the screen).
function defaultExportName(prefix, now) {
    function two(n) { return (n < 10 ? "0" : "") + n }
    return prefix + "_" + now.getFullYear() + two(now.getMonth() + 1) + two(now.getDate()) + "_"
            + two(now.getHours()) + two(now.getMinutes()) + two(now.getSeconds())
}
