.pragma library

// Decisions of the live preview wall, free of page state: layout grids, pages, where a
// channel opens, window tags, tool gates, file names, favourites and tours.

var containerCount = 64

// Layout value (windows on a page) -> grid and its big windows {index, span}, the index
// counted from the first window of the page.
var layouts = {
    1: { rows: 1, cols: 1, big: [] },
    4: { rows: 2, cols: 2, big: [] },
    6: { rows: 3, cols: 3, big: [{ index: 0, span: 2 }] },
    8: { rows: 4, cols: 4, big: [{ index: 0, span: 3 }] },
    9: { rows: 3, cols: 3, big: [] },
    10: { rows: 5, cols: 5, big: [{ index: 0, span: 4 }] },
    12: { rows: 6, cols: 6, big: [{ index: 0, span: 5 }] },
    13: { rows: 4, cols: 4, big: [{ index: 5, span: 2 }] },
    14: { rows: 5, cols: 5, big: [{ index: 0, span: 3 }, { index: 10, span: 2 }] },
    16: { rows: 4, cols: 4, big: [] },
    17: { rows: 5, cols: 5, big: [{ index: 6, span: 3 }] },
    18: { rows: 3, cols: 6, big: [] },
    21: { rows: 6, cols: 6, big: [{ index: 7, span: 4 }] },
    25: { rows: 5, cols: 5, big: [] },
    27: { rows: 3, cols: 9, big: [] },
    36: { rows: 6, cols: 6, big: [] },
    49: { rows: 7, cols: 7, big: [] },
    64: { rows: 8, cols: 8, big: [] }
}

// The two groups of layout buttons.
var normalLayouts = [1, 4, 9, 16, 25, 36, 49, 64]
var specialLayouts = [6, 8, 10, 12, 13, 14, 17, 21]

function isLayout(n) {
    return layouts.hasOwnProperty(String(n))
}

function isSpecial(n) {
    return specialLayouts.indexOf(n) >= 0
}

// Span of window i of a page (1 for a common window).
function spanOf(layout, i) {
    var big = layouts[layout].big
    for (var k = 0; k < big.length; ++k)
        if (big[k].index === i)
            return big[k].span
    return 1
}

// Cells of the page's windows in order: {row, col, span}. Windows take the free cells
// row by row; a big window takes a square of cells from the first free one.
function cells(layout) {
    var g = layouts[layout]
    if (!g)
        return []
    var taken = []
    for (var r = 0; r < g.rows; ++r) {
        taken.push([])
        for (var c = 0; c < g.cols; ++c)
            taken[r].push(false)
    }
    var out = []
    var row = 0, col = 0
    for (var i = 0; i < layout; ++i) {
        while (row < g.rows && taken[row][col]) {
            if (++col === g.cols) {
                col = 0
                ++row
            }
        }
        if (row >= g.rows)
            break
        var span = spanOf(layout, i)
        for (var dr = 0; dr < span; ++dr)
            for (var dc = 0; dc < span; ++dc)
                taken[row + dr][col + dc] = true
        out.push({ row: row, col: col, span: span })
    }
    return out
}

// Rectangle of window i of a page in a wall of w × h pixels; whole pixels, the last row
// and column take what rounding leaves.
function cellRect(layout, i, w, h) {
    var g = layouts[layout]
    var c = cells(layout)[i]
    if (!g || !c)
        return { x: 0, y: 0, width: 0, height: 0 }
    var x0 = Math.floor(c.col * w / g.cols), x1 = Math.floor((c.col + c.span) * w / g.cols)
    var y0 = Math.floor(c.row * h / g.rows), y1 = Math.floor((c.row + c.span) * h / g.rows)
    return { x: x0, y: y0, width: x1 - x0, height: y1 - y0 }
}

// Pages: page p shows containers layout × p to layout × (p + 1) − 1 (the last one may be
// partly filled).
function pageCount(layout) {
    return Math.ceil(containerCount / layout)
}

function pageOf(index, layout) {
    return Math.floor(index / layout)
}

function hasNextPage(layout, page) {
    return layout * (page + 1) < containerCount
}

// Layout after opening a window with "autoView" on: grows when the open windows exceed it.
function grownLayout(layout, openCount) {
    if (openCount <= layout)
        return layout
    if (layout === 6 || layout === 8)
        return 9
    if (layout === 10 || layout === 12 || layout === 13 || layout === 14)
        return 16
    if (layout === 17 || layout === 21)
        return 25
    var n = Math.round(Math.sqrt(layout))
    if (n * n === layout && n < 8)
        return (n + 1) * (n + 1)
    return layout
}

// Stream quality a wall window asks for by itself: the lowest quality the channel offers
// ("流畅") for a window smaller than minWidth x minHeight, the highest ("清晰") for a larger
// one or a maximised one; 0 when the channel offers none.
var autoQualityMinWidth = 480
var autoQualityMinHeight = 270

function autoQuality(qualities, width, height, maximised) {
    if (!Array.isArray(qualities) || qualities.length === 0)
        return 0
    var sorted = qualities.map(Number).filter(function(q) { return q > 0 }).sort(function(a, b) { return a - b })
    if (sorted.length === 0)
        return 0
    var large = maximised || (width >= autoQualityMinWidth && height >= autoQualityMinHeight)
    return large ? sorted[sorted.length - 1] : sorted[0]
}

// Where a channel opens. state: {shownAt: container showing the channel or -1,
// maximised: maximised container or -1, selected: selected container or -1,
// occupied: list of 64 booleans}. Result {action, index}: "select" an existing window,
// "replace" the video of the selected window, "fill" an empty container, or "full".
function chooseContainer(state) {
    if (state.shownAt >= 0)
        return { action: "select", index: state.shownAt }
    if (state.selected >= 0 && state.selected < containerCount)
        return { action: state.occupied[state.selected] ? "replace" : "fill", index: state.selected }
    for (var i = 0; i < containerCount; ++i)
        if (!state.occupied[i])
            return { action: "fill", index: i }
    return { action: "full", index: -1 }
}

// The channel id inside a tree id "_" + chan_id + "_" + suffix (a favourite's id wraps
// that once more: "_" + id + "_收藏夹"); a bare id is returned unchanged.
function channelId(id) {
    var s = String(id === undefined || id === null ? "" : id)
    if (s.charAt(0) !== "_")
        return s
    return s.replace(/^_+/, "").split("_")[0]
}

// The first object of a node context (a JSON list of one object), or null.
function nodeInfo(context) {
    try {
        var list = JSON.parse(context)
        if (Array.isArray(list) && list.length > 0 && typeof list[0] === "object" && list[0] !== null)
            return list[0]
    } catch (e) {
    }
    return null
}

// The window tag of a node: "FX" shared, "ZPT" sub-platform, else the context itself.
function windowTag(context) {
    var info = nodeInfo(context)
    if (info) {
        if (Number(info.isShare) === 1)
            return "FX"
        if (Number(info.isSubPlatform) === 1)
            return "ZPT"
    }
    return String(context === undefined || context === null ? "" : context)
}

// Tools of a video window by the index the bar reports, in the bar's order, with the
// role function that must not be lacking ("" none).
var tools = [
    { index: 0, tip: "截图", role: "JT" },
    { index: 1, tip: "录像", role: "" },
    { index: 2, tip: "画质", role: "FBL" },
    { index: 3, tip: "对讲", role: "DJ" },
    { index: 5, tip: "静音", role: "SHY" },
    { index: 7, tip: "水平翻转", role: "FZH" },
    { index: 8, tip: "垂直翻转", role: "FZH" },
    { index: 13, tip: "标签调整", role: "" },
    { index: 14, tip: "添加巡检", role: "YCXD" },
    { index: 9, tip: "区域指定", role: "" },
    { index: 10, tip: "发送信息", role: "" },
    { index: 15, tip: "布防", role: "BFCF" },
    { index: 6, tip: "关闭", role: "" }
]

// Indices of the tools a window shows. opts: {tag, unfunc, demo, isSJCJ, showAddCheck}.
function visibleTools(opts) {
    if (opts.demo)
        return []
    var unfunc = opts.unfunc || []
    var limited = opts.tag === "FX" || opts.tag === "ZPT"
    var out = []
    for (var i = 0; i < tools.length; ++i) {
        var t = tools[i]
        if (limited && t.index !== 0 && t.index !== 6)
            continue
        if (t.role !== "" && unfunc.indexOf(t.role) >= 0)
            continue
        if (t.index === 14 && (!opts.showAddCheck || opts.isSJCJ))
            continue
        out.push(t.index)
    }
    return out
}

// Snapshot and recording file name (without folder and extension): channel id, then
// year-month-day-hour-minute-second where month, hour, minute and second from 1 to 9
// get a leading "0" and the day none. withId false omits the channel id.
// The name is a proposal: it carries the platform's channel id, so the screens place it
// with app.fileUnder (the file-name maker), which cleans it and keeps it inside the folder.
function captureName(chanId, date, withId) {
    function two(n) {
        return (n >= 1 && n <= 9) ? "0" + n : String(n)
    }
    return (withId === false ? "" : String(chanId)) + date.getFullYear() + "-" + two(date.getMonth() + 1)
            + "-" + date.getDate() + "-" + two(date.getHours()) + "-" + two(date.getMinutes())
            + "-" + two(date.getSeconds())
}

// A folder path with exactly one "/" at its end.
function folder(path) {
    var p = String(path || "")
    return p === "" || p.charAt(p.length - 1) === "/" ? p : p + "/"
}

// Favourites: icon of an entry when its device is offline or online.
function offlineIcon(icon) {
    if (icon === 4 || icon === 5) return 2
    if (icon === 6 || icon === 7) return 8
    if (icon === 10 || icon === 11) return 12
    return icon
}

function onlineIcon(icon) {
    if (icon === 2 || icon === 3) return 4
    if (icon === 8 || icon === 9) return 6
    if (icon === 12 || icon === 13) return 10
    return icon
}

// The device id an entry asks the online state of: a channel's parent, or the device.
function favouriteDevice(entry) {
    var info = nodeInfo(entry.collect_conText)
    if (info && Number(info.isChan) === 1)
        return String(info.parentID)
    var id = String(entry.ID)
    // "_" + node id + "_" + "收藏夹"
    var inner = id.substring(1, id.lastIndexOf("_"))
    return channelId(inner)
}

// Entries of the account with fresh online marks: first all offline, then online those
// whose device is in onlineIds.
function markFavourites(list, onlineIds) {
    var out = []
    for (var i = 0; i < list.length; ++i) {
        var e = JSON.parse(JSON.stringify(list[i]))
        e.collect_icon = offlineIcon(Number(e.collect_icon))
        if (onlineIds.indexOf(favouriteDevice(e)) >= 0)
            e.collect_icon = onlineIcon(e.collect_icon)
        out.push(e)
    }
    return out
}

// Group tour: the next position in each window's list. lists: [{winId, treedata}],
// pos: {winId: index}; step +1 or −1. A window whose list holds one channel stays.
function tourAdvance(lists, pos, step) {
    var out = {}
    for (var i = 0; i < lists.length; ++i) {
        var l = lists[i]
        var n = l.treedata.length
        if (n === 0)
            continue
        var key = String(l.winId)
        var cur = pos.hasOwnProperty(key) ? pos[key] : -1
        out[key] = cur < 0 ? 0 : ((cur + step) % n + n) % n
    }
    return out
}

// ---- the video window's stream, talk and menus

// Delay before automatic retry number `attempt` (0 first) of a broken stream: base, then
// twice as long each time, never more than cap. -1 once maxAttempts retries were made
// (the window then offers a retry to the operator instead).
var retryBase = 5000
var retryCap = 60000
var retryMaxAttempts = 8

function retryDelay(attempt, base, cap, maxAttempts) {
    var b = base === undefined ? retryBase : base
    var c = cap === undefined ? retryCap : cap
    var m = maxAttempts === undefined ? retryMaxAttempts : maxAttempts
    if (attempt < 0 || attempt >= m)
        return -1
    return Math.min(c, b * Math.pow(2, attempt))
}

// What a live window does when its player reports the end of play: "retry" (a broken
// stream, retried with a growing delay), "failed" (shows that viewing failed and offers a
// retry) or "none" (0: a play request was answered; -1: a start while busy).
function streamEnd(code) {
    if (code === -5)
        return "retry"
    if (code === -2 || code === -3 || code === -4 || code === -12)
        return "failed"
    return "none"
}

// What a talk end code means for the window: {ends: the talk is over, reason: "noMicrophone"
// (-5: nothing is captured but the device is still heard), "inUse" (-12), "sourceLost" (0)
// or "failed"}.
function talkEnd(code) {
    if (code === -5)
        return { ends: false, reason: "noMicrophone" }
    if (code === -12)
        return { ends: true, reason: "inUse" }
    if (code === 0)
        return { ends: true, reason: "sourceLost" }
    return { ends: true, reason: "failed" }
}

// Entries of a quality menu for the qualities a channel offers (1 to 4, in any order, as
// numbers or text): ascending and without repeats, each {quality, rank}: "low" for the
// lowest, "high" for the highest, "mid1", "mid2" for those between.
function qualityEntries(qualities) {
    if (!Array.isArray(qualities))
        return []
    var seen = {}
    var list = []
    for (var i = 0; i < qualities.length; ++i) {
        var q = Number(qualities[i])
        if (isFinite(q) && q > 0 && !seen[q]) {
            seen[q] = true
            list.push(q)
        }
    }
    list.sort(function(a, b) { return a - b })
    list = list.slice(0, 4)
    return list.map(function(q, k) {
        var rank = k === 0 ? "low" : (k === list.length - 1 ? "high" : "mid" + k)
        return { quality: q, rank: rank }
    })
}

// The right-click menu follows the tool bar: snapshot with tool 0, recording with tool 1
// and the qualities with tool 2. {snapshot, record, quality}.
function menuEntries(toolList) {
    var has = function(i) { return Array.isArray(toolList) && toolList.indexOf(i) >= 0 }
    return { snapshot: has(0), record: has(1), quality: has(2) }
}

// ---- group tour

// The smallest layout of the common group ("普通视图") that shows windows 0 to the highest
// window of the tour on one page; the current layout when it already does.
function tourLayout(current, winIds) {
    var top = -1
    for (var i = 0; i < winIds.length; ++i)
        top = Math.max(top, Number(winIds[i]))
    if (top < current)
        return current
    for (var k = 0; k < normalLayouts.length; ++k)
        if (normalLayouts[k] > top)
            return normalLayouts[k]
    return containerCount
}

// What the preview tree would know of the channels of device nodes of the organisation
// (group/list device entries with their `dev_chanes`): channel id -> {name, context}, the
// context as the tree builds it (shared, sub-platform, phone-capture, device id).
function channelFacts(devices) {
    var out = {}
    if (!Array.isArray(devices))
        return out
    for (var i = 0; i < devices.length; ++i) {
        var d = devices[i]
        if (!d || typeof d !== "object" || !Array.isArray(d.dev_chanes))
            continue
        var devId = String(d.gid === undefined || d.gid === null ? "" : d.gid)
        var share = Number(d.is_share) !== 0 && isFinite(Number(d.is_share))
        for (var k = 0; k < d.dev_chanes.length; ++k) {
            var c = d.dev_chanes[k]
            if (!c || typeof c !== "object" || c.chan_id === undefined || c.chan_id === null)
                continue
            var chanId = String(c.chan_id)
            var name = share ? String(d.gname || "") : String(c.name !== undefined ? c.name : (c.chan_name || ""))
            var ctx = { "isChan": 1, "isShare": share ? 1 : 0, "shareState": Number(d.share_state) || 0,
                        "isSubPlatform": Number(d.is_sub_platform) === 1 ? 1 : 0, "nodeName": name,
                        "parentID": devId, "isSJCJ": String(d.dev_type) === "SJCJ" ? 1 : 0 }
            out[chanId] = { name: name, context: JSON.stringify([ctx]) }
            if (share)
                break
        }
    }
    return out
}
