.pragma library

// The decisions of the system settings module, free of page state.

// The message of the password dialog's checks, in their order: null when a field is empty
// (nothing is shown), "" when the change may be sent. `md5` hashes a text (Qt.md5).
function passwordCheck(oldPwd, newPwd, repeatPwd, storedDigest, md5) {
    if (oldPwd === "" || newPwd === "" || repeatPwd === "")
        return null
    if (oldPwd.length < 4 || oldPwd.length > 18)
        return "旧密码长度不符"
    if (md5(oldPwd) !== storedDigest)
        return "原密码错误"
    if (newPwd.length < 4 || newPwd.length > 18)
        return "新密码长度不符"
    if (newPwd !== repeatPwd)
        return "两次密码不同"
    if (oldPwd === newPwd)
        return "新旧密码一致"
    return ""
}

// The folder of a chosen folder URL: the URL without "file:///", ending with "/". On
// systems whose paths start at "/", that slash is kept.
function folderFromUrl(url, rootedPaths) {
    var path = decodeURIComponent(String(url).substring(8))
    if (rootedPaths && path.charAt(0) !== "/")
        path = "/" + path
    if (path !== "" && path.charAt(path.length - 1) !== "/")
        path += "/"
    return path
}

// The shown text of a save folder: the stored one, or "C:/lumivar/" when none is stored.
function shownFolder(stored) {
    return stored !== "" ? stored : "C:/lumivar/"
}

// The seconds of the alarm pop-up's closing: whole numbers 0 to 300; null otherwise.
function closeSeconds(text) {
    var t = String(text).trim()
    if (!/^\d{1,3}$/.test(t))
        return null
    var n = Number(t)
    return n <= 300 ? n : null
}
