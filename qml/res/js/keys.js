.pragma library
.import "preview.js" as Preview

// Keyboard operation of the live wall and of playback: which window an arrow key reaches,
// which layout a number key chooses, and the list of shortcuts the help shows.

// The window an arrow key moves the selection to. rects: the windows shown now,
// [{ index, x, y, width, height }]; from: the selected index (-1 none); dir: "left",
// "right", "up" or "down". Among the windows wholly on that side, the nearest one wins,
// those overlapping the selected one across the move first. With nothing selected the first
// shown window is taken; at the edge the selection stays (returns from).
function neighbour(rects, from, dir) {
    if (rects.length === 0)
        return -1
    var r0 = null
    for (var i = 0; i < rects.length; ++i)
        if (rects[i].index === from)
            r0 = rects[i]
    if (r0 === null)
        return rects[0].index
    var horizontal = dir === "left" || dir === "right"
    var best = -1, bestScore = null
    for (var k = 0; k < rects.length; ++k) {
        var c = rects[k]
        if (c.index === from)
            continue
        var gap
        if (dir === "right")
            gap = c.x - (r0.x + r0.width)
        else if (dir === "left")
            gap = r0.x - (c.x + c.width)
        else if (dir === "down")
            gap = c.y - (r0.y + r0.height)
        else if (dir === "up")
            gap = r0.y - (c.y + c.height)
        else
            return from
        if (gap < 0)
            continue
        var overlap = horizontal
                ? Math.min(r0.y + r0.height, c.y + c.height) - Math.max(r0.y, c.y)
                : Math.min(r0.x + r0.width, c.x + c.width) - Math.max(r0.x, c.x)
        var cross = horizontal ? Math.abs(r0.y - c.y) : Math.abs(r0.x - c.x)
        var score = [overlap > 0 ? 0 : 1, gap, cross]
        if (bestScore === null || less(score, bestScore)) {
            best = c.index
            bestScore = score
        }
    }
    return best >= 0 ? best : from
}

function less(a, b) {
    for (var i = 0; i < a.length; ++i)
        if (a[i] !== b[i])
            return a[i] < b[i]
    return false
}

// The layout a number key chooses: 1 to 8 the common layouts (1, 4, 9 ... 64 windows),
// with Alt the special ones (6, 8 ... 21). allowed (optional): the layouts the screen has;
// 0 when the key chooses none.
function layoutOfKey(digit, alt, allowed) {
    var list = alt ? Preview.specialLayouts : Preview.normalLayouts
    var n = digit >= 1 && digit <= list.length ? list[digit - 1] : 0
    if (n !== 0 && allowed && allowed.indexOf(n) < 0)
        return 0
    return n
}

// The shortcut list: [{ keys, wall, playback }] with the texts of both screens ("" where a
// key does nothing there). The help window shows it; the README lists the same keys.
function shortcutList(tr) {
    return [
        { keys: "← → ↑ ↓", wall: tr.move, playback: tr.move },
        { keys: "Enter", wall: tr.maximise, playback: tr.single },
        { keys: "Esc", wall: tr.back, playback: tr.leaveFull },
        { keys: "F11", wall: tr.fullScreen, playback: tr.fullScreen },
        { keys: "1 – 8", wall: tr.layouts, playback: tr.playbackLayouts },
        { keys: "Alt+1 – 8", wall: tr.specialLayouts, playback: "" },
        { keys: "PgUp / PgDn", wall: tr.pages, playback: "" },
        { keys: "Ctrl+S", wall: tr.snapshot, playback: tr.snapshot },
        { keys: tr.space, wall: "", playback: tr.pause }
    ]
}
