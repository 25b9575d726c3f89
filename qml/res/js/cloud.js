.pragma library

// Cloud playback: the time range of a search and the clip list of its answer.

function pad(n) {
    return n < 10 ? "0" + n : String(n)
}

// "yyyy-MM-dd hh:mm" of a local time.
function rangeText(d) {
    return d.getFullYear() + "-" + pad(d.getMonth() + 1) + "-" + pad(d.getDate()) + " "
            + pad(d.getHours()) + ":" + pad(d.getMinutes())
}

// Epoch seconds of a "yyyy-MM-dd hh:mm" local time, NaN when the text is not one.
function parseTime(text) {
    var m = /^\s*(\d{4})-(\d{1,2})-(\d{1,2})\s+(\d{1,2}):(\d{2})\s*$/.exec(String(text))
    if (!m)
        return NaN
    var y = Number(m[1]), mo = Number(m[2]), d = Number(m[3]), h = Number(m[4]), mi = Number(m[5])
    var t = new Date(y, mo - 1, d, h, mi, 0)
    if (t.getFullYear() !== y || t.getMonth() !== mo - 1 || t.getDate() !== d || h > 23 || mi > 59)
        return NaN
    return Math.floor(t.getTime() / 1000)
}

// {start, end} in epoch seconds, or null when a time is wrong or the end is not after the start.
function parseRange(startText, endText) {
    var s = parseTime(startText), e = parseTime(endText)
    if (isNaN(s) || isNaN(e) || e <= s)
        return null
    return { "start": s, "end": e }
}

// The label of a clip: "yyyy-MM-dd hh:mm-hh:mm" of its start and end (local).
function clipText(startTs, endTs) {
    var s = new Date(startTs * 1000), e = new Date(endTs * 1000)
    return s.getFullYear() + "-" + pad(s.getMonth() + 1) + "-" + pad(s.getDate()) + " "
            + pad(s.getHours()) + ":" + pad(s.getMinutes()) + "-" + pad(e.getHours()) + ":" + pad(e.getMinutes())
}

// A clip address the player may open: http(s) with a host. A local path, file:, ftp: and
// the like are dropped here (the player refuses them as well).
function isWebAddress(url) {
    return typeof url === "string" && url.length <= 4096 && /^https?:\/\/[^\/?#@\s]+/i.test(url)
}

// The channels of the answer that have clips: [{chan_id, clips: [{start_ts, end_ts, html5_url}]}].
function clipGroups(allList) {
    var out = []
    if (!Array.isArray(allList))
        return out
    for (var i = 0; i < allList.length; ++i) {
        var g = allList[i]
        if (!g || !Array.isArray(g.playback_list))
            continue
        var clips = []
        for (var j = 0; j < g.playback_list.length; ++j) {
            var c = g.playback_list[j]
            if (c && isWebAddress(c.html5_url))
                clips.push({ "start_ts": Number(c.start_ts), "end_ts": Number(c.end_ts), "html5_url": c.html5_url })
        }
        if (clips.length > 0)
            out.push({ "chan_id": String(g.chan_id), "clips": clips })
    }
    return out
}

// Rows of the list: a head per channel (its name from `names`, else its id), then its clips.
function rows(groups, names) {
    var out = []
    for (var i = 0; i < groups.length; ++i) {
        var g = groups[i]
        var name = names && names[g.chan_id] ? names[g.chan_id] : g.chan_id
        out.push({ "text": name, "url": "" })
        for (var j = 0; j < g.clips.length; ++j)
            out.push({ "text": clipText(g.clips[j].start_ts, g.clips[j].end_ts), "url": g.clips[j].html5_url })
    }
    return out
}
