.pragma library

// Rows of a video window's statistics overlay from its player's `stats` map. A key that is
// missing or not a number leaves its row out; an empty map gives no rows. Labels (and the
// decoding level's value) are source texts of the "StatsOverlay" context; the overlay
// translates them.

var decodeLevels = [
    QT_TRANSLATE_NOOP("StatsOverlay", "全部帧"),
    QT_TRANSLATE_NOOP("StatsOverlay", "跳过非参考帧"),
    QT_TRANSLATE_NOOP("StatsOverlay", "仅关键帧"),
    QT_TRANSLATE_NOOP("StatsOverlay", "已隐藏")
]

function numberOf(stats, key) {
    if (!stats || stats[key] === undefined || stats[key] === null || stats[key] === "")
        return null
    var n = Number(stats[key])
    return isFinite(n) ? n : null
}

function fps(n) {
    return n.toFixed(1) + " fps"
}

// [{key, label, value, translateValue}] in the order shown.
function rows(stats) {
    var out = []
    var add = function(key, label, value, translateValue) {
        out.push({ key: key, label: label, value: value, translateValue: translateValue === true })
    }
    var w = numberOf(stats, "width"), h = numberOf(stats, "height")
    if (w !== null && h !== null && w > 0 && h > 0)
        add("size", QT_TRANSLATE_NOOP("StatsOverlay", "分辨率"), Math.round(w) + "×" + Math.round(h))
    if (stats && typeof stats.codec === "string" && stats.codec !== "")
        add("codec", QT_TRANSLATE_NOOP("StatsOverlay", "编码"), stats.codec)
    var n = numberOf(stats, "receivedFps")
    if (n !== null)
        add("receivedFps", QT_TRANSLATE_NOOP("StatsOverlay", "接收帧率"), fps(n))
    n = numberOf(stats, "presentedFps")
    if (n !== null)
        add("presentedFps", QT_TRANSLATE_NOOP("StatsOverlay", "显示帧率"), fps(n))
    n = numberOf(stats, "bitrateKbps")
    if (n !== null)
        add("bitrateKbps", QT_TRANSLATE_NOOP("StatsOverlay", "码率"), Math.round(n) + " kbps")
    n = numberOf(stats, "latencyMs")
    if (n !== null)
        add("latencyMs", QT_TRANSLATE_NOOP("StatsOverlay", "延迟"), n >= 0 ? Math.round(n) + " ms" : "-")
    n = numberOf(stats, "queueDepth")
    if (n !== null)
        add("queueDepth", QT_TRANSLATE_NOOP("StatsOverlay", "队列"), String(Math.round(n)))
    n = numberOf(stats, "droppedFrames")
    if (n !== null)
        add("droppedFrames", QT_TRANSLATE_NOOP("StatsOverlay", "丢弃帧"), String(Math.round(n)))
    n = numberOf(stats, "skippedFrames")
    if (n !== null)
        add("skippedFrames", QT_TRANSLATE_NOOP("StatsOverlay", "跳过帧"), String(Math.round(n)))
    n = numberOf(stats, "decodeLevel")
    if (n !== null && n >= 0 && n < decodeLevels.length && n === Math.floor(n))
        add("decodeLevel", QT_TRANSLATE_NOOP("StatsOverlay", "解码"), decodeLevels[n], true)
    return out
}
