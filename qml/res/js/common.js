.pragma library

// Helpers shared by every screen. Kept free of page state so they can be tested alone.

// "" for a missing value, otherwise its text.
function str(s) {
    return (s === undefined || s === null) ? "" : String(s)
}

// 0 for a missing value, otherwise its number.
function num(s) {
    return (s === undefined || s === null) ? 0 : Number(s)
}

// Walks up the parents of obj to the first one offering fnName (the main frame).
function findOwner(obj, fnName) {
    var o = obj
    while (o !== undefined && o !== null) {
        if (typeof o[fnName] === "function")
            return o
        o = o.parent
    }
    return null
}

// Shows a page under the main frame's mask; fn(param) runs when it is cleaned away.
function showWinodwDlg(obj, url, param, fn) {
    var owner = findOwner(obj, "showWinodwDlg")
    if (owner)
        owner.showWinodwDlg(url, param, fn)
}

function cleanWindowDlg(obj, param) {
    var owner = findOwner(obj, "cleanWindowDlg")
    if (owner)
        owner.cleanWindowDlg(param)
}

// Order of two dotted versions: negative when a is older than b, 0 when equal. Parts
// compare as numbers; when one version runs out of parts first, the part counts decide.
function versionCompare(a, b) {
    var pa = str(a).split(".")
    var pb = str(b).split(".")
    for (var i = 0; i < 4; ++i) {
        if (i >= pa.length || i >= pb.length)
            return pa.length - pb.length
        var d = Number(pa[i]) - Number(pb[i])
        if (d !== 0)
            return d
    }
    return 0
}

// What leaves the client for a password field: a 32-character text is a remembered
// digest and goes unchanged; anything else is typed text and is hashed.
function passwordDigest(text) {
    var t = str(text)
    return t.length === 32 ? t : Qt.md5(t)
}

// The JSON object in a reply text, or null when the text is not an object.
function parseObject(text) {
    try {
        var o = JSON.parse(text)
        return (o !== null && typeof o === "object" && !Array.isArray(o)) ? o : null
    } catch (e) {
        return null
    }
}

function parseArray(text) {
    try {
        var a = JSON.parse(text)
        return Array.isArray(a) ? a : []
    } catch (e) {
        return []
    }
}
