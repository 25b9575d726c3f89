.pragma library

// The download queue of the playback screen, kept as "recordDownLoadInfo" in the user
// table: a JSON array of {chnid, type, fileSize, fileName, isDowning, isDelete, url,
// savePath}. type: 0 transferring over HTTP, 1 downloaded by the player, 3 finished,
// 4 failed.

var TRANSFERRING = 0
var BY_PLAYER = 1
var FINISHED = 3
var FAILED = 4

var key = "recordDownLoadInfo"

// The stored queue; entries that were still transferring when the client stopped are
// failed now (their transfer is gone) and can be started again.
function load(text) {
    var list
    try {
        list = JSON.parse(text)
    } catch (e) {
        return []
    }
    if (!Array.isArray(list))
        return []
    var out = []
    for (var i = 0; i < list.length; ++i) {
        var e = list[i]
        if (e === null || typeof e !== "object" || e.isDelete === true)
            continue
        var entry = normalised(e)
        if (entry.type === TRANSFERRING || entry.type === BY_PLAYER) {
            entry.type = FAILED
            entry.isDowning = false
        }
        out.push(entry)
    }
    return out
}

function normalised(e) {
    return { "chnid": String(e.chnid || ""), "type": Number(e.type) || 0, "fileSize": Number(e.fileSize) || 0,
             "fileName": String(e.fileName || ""), "isDowning": e.isDowning === true, "isDelete": e.isDelete === true,
             "url": String(e.url || ""), "savePath": String(e.savePath || ""), "seconds": Number(e.seconds) || 0 }
}

function save(list) {
    var out = []
    for (var i = 0; i < list.length; ++i)
        out.push(normalised(list[i]))
    return JSON.stringify(out)
}

function entry(chnid, type, fileName, url, savePath) {
    return { "chnid": chnid, "type": type, "fileSize": 0, "fileName": fileName, "isDowning": type === TRANSFERRING,
             "isDelete": false, "url": url, "savePath": savePath }
}

// Index of the transferring entry of a URL, -1 none.
function indexOfUrl(list, url) {
    for (var i = list.length - 1; i >= 0; --i)
        if (list[i].url === url && list[i].isDowning)
            return i
    return -1
}

// The full path of a download: folder + "/" + name.
function joinPath(folder, name) {
    var f = String(folder)
    while (f.length > 1 && (f.endsWith("/") || f.endsWith("\\")))
        f = f.substring(0, f.length - 1)
    return f + "/" + name
}

// A file name the folder can take: no path separators or characters that file systems
// refuse.
function safeName(name) {
    return String(name).replace(/[\\/:*?"<>|\x00-\x1f]/g, "_").trim()
}

function sizeText(bytes) {
    if (bytes >= 1048576)
        return (bytes / 1048576).toFixed(2) + "MB"
    if (bytes >= 1024)
        return (bytes / 1024).toFixed(2) + "KB"
    return bytes + "B"
}

// The file a player's download of `savePath` ends in: every ".h264" becomes ".mp4", as the
// player names it.
function playerFile(savePath) {
    return String(savePath).split(".h264").join(".mp4")
}

// The name a player's download is written under until it is complete: ".part" before the
// last ".h264" (the player then writes "<name>.part.mp4"); a finished download is moved to
// playerFile(savePath), a cancelled or failed one deleted, so nothing partial ever has the
// final name.
function partPath(savePath) {
    var p = String(savePath)
    var at = p.lastIndexOf(".h264")
    if (at < 0 || p.indexOf("/", at) >= 0)
        return p + ".part.h264"
    return p.substring(0, at) + ".part" + p.substring(at)
}
