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
// props: the page's own properties (the catalogue, the store) set as it is created.
function showWinodwDlg(obj, url, param, fn, props) {
    var owner = findOwner(obj, "showWinodwDlg")
    if (owner)
        owner.showWinodwDlg(url, param, fn, props)
}

function cleanWindowDlg(obj, param) {
    var owner = findOwner(obj, "cleanWindowDlg")
    if (owner)
        owner.cleanWindowDlg(param)
}

// Order of two dotted versions: negative when a is older than b, 0 when equal. Parts
// compare as numbers; when one version runs out of parts first, the part counts decide.
// A part with more than digits ("4-beta", "4rc1") compares by its leading number first
// (none counts as 0); with equal numbers a plain number is newer than one with a suffix,
// and two suffixes compare as texts. The result is always a finite number.
function versionCompare(a, b) {
    var pa = str(a).split(".")
    var pb = str(b).split(".")
    for (var i = 0; i < 4; ++i) {
        if (i >= pa.length || i >= pb.length)
            return pa.length - pb.length
        var d = versionPartCompare(pa[i], pb[i])
        if (d !== 0)
            return d
    }
    return 0
}

// One part of a version: its leading digits (without leading zeros) and the rest as text.
function versionPart(text) {
    var m = /^\s*(\d*)(.*)$/.exec(String(text))
    return { "digits": m[1].replace(/^0+/, ""), "rest": m[2].trim() }
}

function versionPartCompare(x, y) {
    var px = versionPart(x)
    var py = versionPart(y)
    if (px.digits !== py.digits) {
        // Numbers of any length: the longer is larger, equal lengths compare digit by digit.
        if (px.digits.length <= 15 && py.digits.length <= 15)
            return Number(px.digits) - Number(py.digits)
        if (px.digits.length !== py.digits.length)
            return px.digits.length < py.digits.length ? -1 : 1
        return px.digits < py.digits ? -1 : 1
    }
    if (px.rest === py.rest)
        return 0
    if (px.rest === "")
        return 1
    if (py.rest === "")
        return -1
    return px.rest < py.rest ? -1 : 1
}

// What leaves the client for a password field: a 32-character text is a remembered
// digest and goes unchanged; anything else is typed text and is hashed.
function passwordDigest(text) {
    var t = str(text)
    return t.length === 32 ? t : Qt.md5(t)
}

// A password the login form sends: a remembered digest (32 characters) or a typed
// password of 4 to 18 letters, digits and underscores.
function passwordAcceptable(text) {
    var t = str(text)
    return t.length === 32 || /^[0-9A-Za-z_]{4,18}$/.test(t)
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
