.pragma library

// Alarm notification logic without page state: reading pushed texts, type texts, the
// pop-up decision, channel collection, download names and the alarm list's filters.
// Pushed texts come from the network: everything here accepts any input and never throws.

// Bounds on what one push may carry; anything beyond is dropped.
var maxChannels = 64
var maxLinks = 16
var maxTextLength = 256
// Rows kept by the event bar's lists; the oldest rows go first.
var maxRows = 10000

var typeTexts = {
    1: QT_TRANSLATE_NOOP("alarm", "移动侦测"),
    2: QT_TRANSLATE_NOOP("alarm", "遮盖报警"),
    3: QT_TRANSLATE_NOOP("alarm", "视频丢失"),
    4: QT_TRANSLATE_NOOP("alarm", "无存储介质"),
    5: QT_TRANSLATE_NOOP("alarm", "存储失败"),
    6: QT_TRANSLATE_NOOP("alarm", "磁盘空间不足"),
    7: QT_TRANSLATE_NOOP("alarm", "传感器报警"),
    8: QT_TRANSLATE_NOOP("alarm", "博聪报警"),
    9: QT_TRANSLATE_NOOP("alarm", "红外报警"),
    12: QT_TRANSLATE_NOOP("alarm", "门禁系统报警"),
    13: QT_TRANSLATE_NOOP("alarm", "婴儿哭声报警")
}

var sensorTexts = [
    QT_TRANSLATE_NOOP("alarm", "有线传感器"),
    QT_TRANSLATE_NOOP("alarm", "温度传感器"),
    QT_TRANSLATE_NOOP("alarm", "烟雾探测报警器"),
    QT_TRANSLATE_NOOP("alarm", "可燃气体探测器"),
    QT_TRANSLATE_NOOP("alarm", "空气质量探测器"),
    QT_TRANSLATE_NOOP("alarm", "门磁"),
    QT_TRANSLATE_NOOP("alarm", "红外传感器"),
    QT_TRANSLATE_NOOP("alarm", "二氧化碳传感器"),
    QT_TRANSLATE_NOOP("alarm", "水浸"),
    QT_TRANSLATE_NOOP("alarm", "智能插座"),
    QT_TRANSLATE_NOOP("alarm", "湿度传感器"),
    QT_TRANSLATE_NOOP("alarm", "光强传感器")
]

var unknownType = QT_TRANSLATE_NOOP("alarm", "未知类型")

function tr(s) {
    return qsTranslate("alarm", s)
}

function sensorText(sensorType) {
    var s = Number(sensorType)
    return tr((Number.isInteger(s) && s >= 0 && s < sensorTexts.length) ? sensorTexts[s] : unknownType)
}

// The event bar's text of a type: every type of the table; 11 is the sensor's text.
function typeText(type, sensorType) {
    var t = Number(type)
    if (t === 11)
        return sensorText(sensorType)
    return tr(typeTexts.hasOwnProperty(t) ? typeTexts[t] : unknownType)
}

// The pop-up knows only 1 to 7, 9 and 11.
function popupTypeText(type, sensorType) {
    var t = Number(type)
    if ((t >= 1 && t <= 7) || t === 9 || t === 11)
        return typeText(t, sensorType)
    return tr(unknownType)
}

// The alarm list's type column: 0 and 11 have texts of their own.
function listTypeText(type, sensorType) {
    var t = Number(type)
    if (t === 0)
        return tr(QT_TRANSLATE_NOOP("alarm", "其他报警"))
    if (t === 11)
        return tr(QT_TRANSLATE_NOOP("alarm", "通用传感器报警"))
    return typeText(t, sensorType)
}

function parseObject(text) {
    if (typeof text !== "string" || text.length === 0 || text.length > 1048576)
        return null
    try {
        var o = JSON.parse(text)
        return (o !== null && typeof o === "object" && !Array.isArray(o)) ? o : null
    } catch (e) {
        return null
    }
}

// A short plain text of a field: numbers and texts only, bounded, no line breaks.
function field(v) {
    if (typeof v === "number" && isFinite(v))
        v = String(v)
    if (typeof v !== "string")
        return ""
    v = v.replace(/[\u0000-\u001f\u007f]/g, " ")
    return v.length > maxTextLength ? v.substring(0, maxTextLength) : v
}

function intField(v, def) {
    var n = (typeof v === "string" && v.trim() !== "") ? Number(v) : v
    return (typeof n === "number" && Number.isInteger(n)) ? n : def
}

// A linked picture or recording is fetched from the address its key names: only plain
// http(s) addresses are taken; anything else (local paths, other schemes) is dropped.
function linkAddress(key) {
    if (typeof key !== "string" || key.length === 0 || key.length > 2048)
        return ""
    if (!/^https?:\/\/[A-Za-z0-9.\-\[\]:]+(\/[A-Za-z0-9._~%!$&'()*+,;=:@\/?-]*)?$/.test(key))
        return ""
    return key
}

function linkList(v) {
    var out = []
    if (!Array.isArray(v))
        return out
    for (var i = 0; i < v.length && out.length < maxLinks; ++i) {
        var e = v[i]
        var url = linkAddress(e !== null && typeof e === "object" ? e.key : e)
        if (url !== "" && out.indexOf(url) < 0)
            out.push(url)
    }
    return out
}

// A pushed alarm as the screens use it, or null when the text is not a valid alarm
// (not a JSON object, `ret` missing or not 0).
function parseAlarm(text) {
    var o = parseObject(text)
    if (!o || intField(o.ret, -1) !== 0)
        return null
    var type = intField(o.type, -1)
    var sensorType = intField(o.sensorType, -1)
    var chn = []
    if (Array.isArray(o.chnList)) {
        for (var i = 0; i < o.chnList.length && chn.length < maxChannels; ++i) {
            var n = intField(o.chnList[i], -1)
            if (n >= 0 && n < 1000 && chn.indexOf(n) < 0)
                chn.push(n)
        }
    }
    return {
        type: type,
        sensorType: sensorType,
        sensorAddr: field(o.sensorAddr),
        dpName: field(o.dpName),
        alarmTime: field(o.alarmTime),
        subDeviceId: field(o.subDeviceId),
        chnList: chn,
        images: linkList(o.image),
        videos: linkList(o.video)
    }
}

// A device (kind "dev", `deviceId`) or channel (kind "chn", `subDeviceId`) online change,
// or null.
function parseOnline(text, kind) {
    var o = parseObject(text)
    if (!o || intField(o.ret, -1) !== 0)
        return null
    var id = field(kind === "dev" ? o.deviceId : o.subDeviceId)
    if (id === "")
        return null
    return { id: id, dpName: field(o.dpName), online: intField(o.state, 1) !== 0 }
}

var offlineText = QT_TRANSLATE_NOOP("alarm", " 设备离线(当前设备离线了,请检查设备的电源和网络)")
var onlineText = QT_TRANSLATE_NOOP("alarm", " 设备上线(当前设备上线了,可以查看视频)")

function onlineDescription(change) {
    return change.dpName + tr(change.online ? onlineText : offlineText)
}

// The channels an alarm asks to show: for a sensor alarm each linked channel of the
// device, otherwise the alarming channel.
function alarmChannels(alarm) {
    var out = []
    if (!alarm || alarm.subDeviceId === "")
        return out
    if (alarm.type === 11) {
        for (var i = 0; i < alarm.chnList.length; ++i)
            out.push(alarm.subDeviceId + String(alarm.chnList[i]))
    } else {
        out.push(alarm.subDeviceId)
    }
    return out
}

// Adds the channels of `more` missing from `list` (bounded); returns how many were added.
function mergeChannels(list, more) {
    var added = 0
    for (var i = 0; i < more.length && list.length < maxChannels; ++i) {
        if (list.indexOf(more[i]) < 0) {
            list.push(more[i])
            ++added
        }
    }
    return added
}

// Whether the last alarm shown hides this one: suppression is on and both the device
// and the type equal those of the last alarm shown.
function suppressed(alarm, ignoring, last) {
    return !!ignoring && !!last && last.type === alarm.type && last.subDeviceId === alarm.subDeviceId
}

// Sensor types whose alarms are environment readings (temperature and humidity, humidity,
// light), switched by "环境监测 开启报警".
var environmentSensors = [1, 10, 11]

// Settings keys of a sensor alarm's own pop-up switches: the device's "同时开启报警弹框",
// the sensor's "报警弹窗" and its "环境监测 开启报警". "false" switches a pop-up off; any
// other value (a key never written included) leaves it on.
function sensorDeviceKey(devId) { return "alarmDialogSensor_" + devId }
function sensorPopupKey(devId, addr) { return "sensorPopup_" + devId + "_" + addr }
function sensorEnvironmentKey(devId, addr) { return "sensorEnvironment_" + devId + "_" + addr }

// Whether a sensor alarm may pop up; load(key) reads the settings. Other alarms always may.
function sensorPopupWanted(alarm, load) {
    if (!alarm || alarm.type !== 11)
        return true
    var dev = alarm.subDeviceId
    if (load(sensorDeviceKey(dev)) === "false" || load(sensorPopupKey(dev, alarm.sensorAddr)) === "false")
        return false
    if (environmentSensors.indexOf(alarm.sensorType) >= 0 && load(sensorEnvironmentKey(dev, alarm.sensorAddr)) === "false")
        return false
    return true
}

// What the frame does with an alarm: "none", "create" (a new pop-up) or "add" (to the
// open pop-up).
//   s: { openDialog: "ifOpenAlarmDialog" is "true", demo, ignoring, last, dialogOpen,
//        sensorWanted: sensorPopupWanted() of the alarm (missing: true) }
function popupDecision(alarm, s) {
    if (!alarm || !s.openDialog || s.demo || s.sensorWanted === false || suppressed(alarm, s.ignoring, s.last))
        return "none"
    return s.dialogOpen ? "add" : "create"
}

// Pages of the pop-up's video: `perPage` (1 or 2) channels a page.
function pageCount(channels, perPage) {
    return Math.max(1, Math.ceil(channels / Math.max(1, perPage)))
}

function pageText(page, channels) {
    return String(page + 1) + "/" + String(channels)
}

// An account as one folder name: characters outside letters, digits, "_", "-", "." and
// "@" become "_", and names made only of dots are replaced.
function accountFolder(account) {
    var a = String(account === undefined || account === null ? "" : account)
    a = a.replace(/[^A-Za-z0-9_.@-]/g, "_")
    if (a === "" || /^\.+$/.test(a))
        a = "_"
    return a.length > 64 ? a.substring(0, 64) : a
}

// Local files for the links of one click: <folder>/<account>/<ms>.<ext>, one millisecond
// apart so links saved in the same click never overwrite each other.
function downloadPaths(folder, account, nowMs, count, ext) {
    var base = String(folder).replace(/\\/g, "/")
    if (base !== "" && base.charAt(base.length - 1) !== "/")
        base += "/"
    base += accountFolder(account) + "/"
    var out = []
    for (var i = 0; i < count; ++i)
        out.push(base + String(nowMs + i) + "." + ext)
    return out
}

function downloadFolder(folder, account) {
    var base = String(folder).replace(/\\/g, "/")
    if (base !== "" && base.charAt(base.length - 1) !== "/")
        base += "/"
    return base + accountFolder(account)
}

// ---------------------------------------------------------------- alarm message list

// Filter texts and what they send: [alarm types, sensor types], null for all.
var filters = [
    { text: QT_TRANSLATE_NOOP("alarm", "全部"), alarm: null, sensor: null },
    { text: QT_TRANSLATE_NOOP("alarm", "移动侦测"), alarm: 1, sensor: 0 },
    { text: QT_TRANSLATE_NOOP("alarm", "遮盖报警"), alarm: 2, sensor: 0 },
    { text: QT_TRANSLATE_NOOP("alarm", "有线报警"), alarm: 11, sensor: 0 },
    { text: QT_TRANSLATE_NOOP("alarm", "温度报警"), alarm: 11, sensor: 1 },
    { text: QT_TRANSLATE_NOOP("alarm", "烟感报警"), alarm: 11, sensor: 2 },
    { text: QT_TRANSLATE_NOOP("alarm", "可燃气体"), alarm: 11, sensor: 3 },
    { text: QT_TRANSLATE_NOOP("alarm", "有害气体"), alarm: 11, sensor: 4 },
    { text: QT_TRANSLATE_NOOP("alarm", "门磁报警"), alarm: 11, sensor: 5 },
    { text: QT_TRANSLATE_NOOP("alarm", "红外报警"), alarm: 11, sensor: 6 },
    { text: QT_TRANSLATE_NOOP("alarm", "水位报警"), alarm: 11, sensor: 8 },
    { text: QT_TRANSLATE_NOOP("alarm", "湿度报警"), alarm: 11, sensor: 10 },
    { text: QT_TRANSLATE_NOOP("alarm", "光强报警"), alarm: 11, sensor: 11 }
]

// The request of one page of the alarm list.
//   q: { node, page (from 1), text, advanced, startTs, endTs, filter (index) }
function historyRequest(q) {
    var r = {
        "dev_id_list": [String(q.node)],
        "page_index": q.page,
        "page_size": 20,
        "conditions": String(q.text === undefined ? "" : q.text)
    }
    if (q.advanced) {
        r.start_ts = q.startTs
        r.end_ts = q.endTs
        var f = filters[q.filter] || filters[0]
        if (f.alarm !== null) {
            r.alarm_type_list = [f.alarm]
            r.sensor_type_list = [f.sensor]
        }
    }
    return r
}

function pages(allSize) {
    var n = Number(allSize)
    return (Number.isFinite(n) && n > 0) ? Math.floor((n + 19) / 20) : 0
}

function hundredths(context) {
    var n = Number(context)
    if (!Number.isFinite(n))
        return field(context)
    return String(Math.round(n) / 100)
}

// The content of a listed alarm: { text, unit } (the unit is drawn apart). Only sensor
// alarms have content.
function listContent(type, sensorType, context) {
    var c = field(context)
    if (Number(type) !== 11)
        return { text: c, unit: "" }
    switch (Number(sensorType)) {
    case 1: return { text: tr(QT_TRANSLATE_NOOP("alarm", "温度")) + hundredths(c), unit: "℃" }
    case 2: return { text: tr(QT_TRANSLATE_NOOP("alarm", "烟雾浓度")) + hundredths(c), unit: "%" }
    case 3: return { text: tr(QT_TRANSLATE_NOOP("alarm", "可燃气体浓度")) + hundredths(c), unit: "ppm" }
    case 4: return { text: tr(QT_TRANSLATE_NOOP("alarm", "有害气体浓度")) + hundredths(c), unit: "μg/m3" }
    case 5: return { text: c === "1" ? tr(QT_TRANSLATE_NOOP("alarm", "门被开启"))
                                     : c === "0" ? tr(QT_TRANSLATE_NOOP("alarm", "门被关闭")) : c, unit: "" }
    case 8: return { text: tr(QT_TRANSLATE_NOOP("alarm", "水位")) + hundredths(c), unit: tr(QT_TRANSLATE_NOOP("alarm", "米")) }
    case 10: return { text: tr(QT_TRANSLATE_NOOP("alarm", "湿度")) + hundredths(c), unit: "%HR" }
    case 11: return { text: tr(QT_TRANSLATE_NOOP("alarm", "光强")) + c, unit: "Lx" }
    default: return { text: c, unit: "" }
    }
}

function urlsOf(list) {
    var out = []
    if (!Array.isArray(list))
        return out
    for (var i = 0; i < list.length && out.length < maxLinks; ++i) {
        var u = linkAddress(list[i] && typeof list[i] === "object" ? list[i].url : list[i])
        if (u !== "")
            out.push(u)
    }
    return out
}
