.pragma library

// Rules of device and sensor management that need no screen: text lengths, the checks of
// the add dialog, the plan of a batch import, result messages and the texts of the
// information and sensor tabs. Messages are Chinese source texts of the context "device";
// screens show them through qsTranslate("device", text).

// Counted length of a name or code: each character U+4E00-U+9FA5 counts 3, others 1.
function textLength(s) {
    var n = 0
    s = String(s === undefined || s === null ? "" : s)
    for (var i = 0; i < s.length; ++i) {
        var c = s.charCodeAt(i)
        n += (c >= 0x4E00 && c <= 0x9FA5) ? 3 : 1
    }
    return n
}

// Letters, digits, "-" and the characters U+4E00-U+9FA5 only.
function nameMatches(s) {
    return /^[A-Za-z0-9\-\u4e00-\u9fa5]+$/.test(String(s))
}

// Device family from the type text before its first "-": "KBX" 0, "RMT" 1, else 2.
function family(devType) {
    var head = String(devType === undefined || devType === null ? "" : devType).split("-")[0]
    if (head === "KBX")
        return 0
    if (head === "RMT")
        return 1
    return 2
}

// A share code starts with "zz" or "ZZ".
function isShareCode(id) {
    var head = String(id).substring(0, 2)
    return head === "zz" || head === "ZZ"
}

var patternMessage = QT_TRANSLATE_NOOP("device", "请输入正确的格式,特殊字符只能输入-")

// Message of the name check while typing ("" when the name is fine or still empty).
function nameHint(name) {
    name = String(name)
    if (name === "")
        return ""
    if (!nameMatches(name))
        return patternMessage
    var n = textLength(name)
    if (n > 33)
        return QT_TRANSLATE_NOOP("device", "超出最大字符")
    if (n < 4)
        return QT_TRANSLATE_NOOP("device", "设备名称小于4个字符,请重新输入!")
    return ""
}

// Checks of the add dialog on confirmation; the first failing rule wins ("" passes).
// f: {id, name, active, max, org}; active and max numbers, org the chosen node id.
function checkAdd(f) {
    var id = String(f.id)
    var name = String(f.name)
    if (id === "")
        return QT_TRANSLATE_NOOP("device", "请输入设备序列号")
    if (/\s/.test(id))
        return QT_TRANSLATE_NOOP("device", "设备序列号,不能包含空格")
    if (name === "")
        return QT_TRANSLATE_NOOP("device", "请输入设备名")
    if (!nameMatches(name))
        return patternMessage
    if (textLength(id) > 45)
        return QT_TRANSLATE_NOOP("device", "设备ID/分享码不能超过45个字符!")
    if (textLength(name) > 33)
        return QT_TRANSLATE_NOOP("device", "超出最大字符")
    if (textLength(name) < 4)
        return QT_TRANSLATE_NOOP("device", "设备名称小于4个字符,请重新输入!")
    var active = Number(f.active)
    if (!isFinite(active) || Math.floor(active) !== active || active < 1 || active > Number(f.max))
        return QT_TRANSLATE_NOOP("device", "请输入正确的激活通道数")
    if (!f.org)
        return QT_TRANSLATE_NOOP("device", "请选择组织架构")
    return ""
}

// The organisation picker: the account's root node may not be chosen by an enterprise
// employee whose authorised organisation does not start at the top.
function rootRefused(isRoot, typeCode, groupType) {
    return isRoot && typeCode === 3 && groupType !== 0
}

// The buttons that change devices are for enterprise administrators and employees.
function mayManage(typeCode) {
    return typeCode === 2 || typeCode === 3
}

function shareMessage(ret) {
    switch (ret) {
    case -3: return QT_TRANSLATE_NOOP("device", "该分享码不存在")
    case -20017: return QT_TRANSLATE_NOOP("device", "该分享设备已存在")
    case -20014: return QT_TRANSLATE_NOOP("device", "该分享码已失效")
    case -20015: return QT_TRANSLATE_NOOP("device", "没有权限操作分享通道")
    case -30004: return QT_TRANSLATE_NOOP("device", "组织结构ID不存在")
    }
    return QT_TRANSLATE_NOOP("device", "添加设备失败")
}

function addMessage(ret) {
    return ret === -20002 ? QT_TRANSLATE_NOOP("device", "该设备已存在") : QT_TRANSLATE_NOOP("device", "添加设备失败")
}

// ---------------------------------------------------------------- batch import

// Plan of a batch import from the rows of the device import.
// Returns {error: message or "", devices: [...], shares: [...]}; a device is
// {serial, name, active (number or null when the cell is empty), disable, org}; a share
// is {code, name, org}.
function planImport(rows, defaultOrg) {
    var plan = { error: "", devices: [], shares: [] }
    if (!Array.isArray(rows) || rows.length === 0) {
        plan.error = QT_TRANSLATE_NOOP("device", "导入失败")
        return plan
    }
    for (var i = 0; i < rows.length; ++i) {
        if (rows[i] && rows[i].devError === "1") {
            plan.error = QT_TRANSLATE_NOOP("device", "文件格式错误")
            plan.devices = []
            plan.shares = []
            return plan
        }
    }
    for (var k = 0; k < rows.length; ++k) {
        var r = rows[k] || {}
        var serial = r.devID === undefined ? "" : String(r.devID).trim()
        var name = r.devName === undefined ? "" : String(r.devName)
        if (serial === "" || serial.length < 2)
            continue
        var len = textLength(name)
        if (len < 4 || len > 33)
            continue
        var org = r.devOrgId !== undefined && String(r.devOrgId) !== "" ? String(r.devOrgId) : String(defaultOrg || "")
        // A row with no organisation at all would land nowhere in the tree.
        if (org === "")
            continue
        if (isShareCode(serial)) {
            plan.shares.push({ code: serial, name: name, org: org })
            continue
        }
        var active = null
        var disable = 0
        if (r.ActionCHN !== undefined && String(r.ActionCHN).trim() !== "") {
            var n = Number(String(r.ActionCHN).trim())
            if (!isFinite(n) || Math.floor(n) !== n)
                continue
            if (n <= 0) {
                active = 0
                disable = 1
            } else {
                active = n
            }
        }
        plan.devices.push({ serial: serial, name: name, active: active, disable: disable, org: org })
    }
    // Every row skipped: nothing was imported.
    if (plan.devices.length === 0 && plan.shares.length === 0)
        plan.error = QT_TRANSLATE_NOOP("device", "导入失败")
    return plan
}

// Active channels of a batch device once its channel count is known.
function cappedActive(active, chanCount) {
    chanCount = Number(chanCount) || 0
    if (active === null || active === undefined)
        return chanCount
    return Math.min(active, chanCount)
}

// Failure entry of one batch row ("" for success).
function importFailure(name, ret, share) {
    if (ret === 0)
        return ""
    if (share && ret !== undefined && [-3, -20017, -20014, -20015, -30004].indexOf(ret) >= 0)
        return name + "(" + shareMessage(ret) + "),"
    if (!share && ret === -20002)
        return name + "(" + QT_TRANSLATE_NOOP("device", "设备已经存在") + "),"
    return name + "(" + QT_TRANSLATE_NOOP("device", "设备导入失败") + "),"
}

// ---------------------------------------------------------------- information tabs

var netTypes = { "1": QT_TRANSLATE_NOOP("device", "有线"), "2": QT_TRANSLATE_NOOP("device", "无线"),
                 "3": "3G", "4": "4G" }
var diskStates = { "1": QT_TRANSLATE_NOOP("device", "未格式化"), "2": QT_TRANSLATE_NOOP("device", "格式化中"),
                   "3": QT_TRANSLATE_NOOP("device", "挂载中"), "4": QT_TRANSLATE_NOOP("device", "正常") }
var fsTypes = { "1": "vfat", "2": "ext2", "3": "ext4" }

// A coded value by its table; a value outside the table is shown as it came.
function coded(table, v) {
    var key = String(v === undefined || v === null ? "" : v)
    return table.hasOwnProperty(key) ? table[key] : key
}

function netType(v) {
    var s = String(v).toLowerCase()
    if (s === "wired")
        return netTypes["1"]
    if (s === "wireless" || s === "wifi")
        return netTypes["2"]
    return coded(netTypes, v)
}

// Address mode: 0 or "static" static, anything else (1, "dhcp") dynamic.
function ipMode(v) {
    var s = String(v === undefined || v === null ? "" : v).toLowerCase()
    if (s === "" )
        return ""
    return (s === "0" || s === "static") ? QT_TRANSLATE_NOOP("device", "静态") : QT_TRANSLATE_NOOP("device", "动态")
}

// Running time in seconds as days, hours and minutes; parts are [count, unit text].
function runTimeParts(seconds) {
    var s = Math.max(0, Math.floor(Number(seconds) || 0))
    var d = Math.floor(s / 86400)
    var h = Math.floor((s % 86400) / 3600)
    var m = Math.floor((s % 3600) / 60)
    return [[d, QT_TRANSLATE_NOOP("device", "天")], [h, QT_TRANSLATE_NOOP("device", "小时")],
            [m, QT_TRANSLATE_NOOP("device", "分钟")]]
}

// Upload bandwidth in KB/s with two decimals from bytes per second.
function speedKb(bytesPerSecond) {
    return ((Number(bytesPerSecond) || 0) / 1024).toFixed(2)
}

// ---------------------------------------------------------------- sensors

var sensorTypes = [
    QT_TRANSLATE_NOOP("device", "有线传感器"), QT_TRANSLATE_NOOP("device", "温湿度传感器"),
    QT_TRANSLATE_NOOP("device", "烟雾探测报警器"), QT_TRANSLATE_NOOP("device", "可燃气体探测器"),
    QT_TRANSLATE_NOOP("device", "空气质量探测器"), QT_TRANSLATE_NOOP("device", "门磁传感器"),
    QT_TRANSLATE_NOOP("device", "红外传感器"), QT_TRANSLATE_NOOP("device", "二氧化碳传感器"),
    QT_TRANSLATE_NOOP("device", "水浸"), QT_TRANSLATE_NOOP("device", "智能插座"),
    QT_TRANSLATE_NOOP("device", "湿度传感器"), QT_TRANSLATE_NOOP("device", "光强传感器")
]

function sensorTypeName(type) {
    var t = Number(type)
    return t >= 0 && t < sensorTypes.length ? sensorTypes[t] : String(type)
}

// Outputs (type 10) and inputs, each numbered from 1 in list order.
function splitSensors(list) {
    var out = { inputs: [], outputs: [] }
    if (!Array.isArray(list))
        return out
    for (var i = 0; i < list.length; ++i) {
        var s = list[i]
        if (!s || typeof s !== "object")
            continue
        if (Number(s.type) === 10)
            out.outputs.push({ no: out.outputs.length + 1, sensor: s })
        else
            out.inputs.push({ no: out.inputs.length + 1, sensor: s })
    }
    return out
}

// The outputs an input sensor is linked to, as written back: the chosen ones plus every
// output the platform had linked when the settings were read. A siren is linked by default
// and cannot be removed, and nothing the platform sends tells a siren from another output,
// so no linked output is ever dropped by the client; entries are kept once by address.
function keptOutputs(bound, chosen) {
    var out = []
    var seen = {}
    var add = function(list) {
        if (!Array.isArray(list))
            return
        for (var i = 0; i < list.length; ++i) {
            var o = list[i]
            if (!o || typeof o !== "object" || o.addr === undefined || o.addr === null)
                continue
            var key = String(o.addr).toUpperCase()
            if (key === "" || seen[key])
                continue
            seen[key] = true
            out.push({ "name": String(o.name === undefined || o.name === null ? "" : o.name),
                       "type": isFinite(Number(o.type)) ? Number(o.type) : 0, "addr": String(o.addr) })
        }
    }
    add(chosen)
    add(bound)
    return out
}

// Data text of an input sensor; the labels come translated from the caller.
function sensorData(t, h, i, labels) {
    t = Number(t) || 0
    h = Number(h) || 0
    i = Number(i) || 0
    if (t === 0 && h === 0 && i === 0)
        return ""
    return labels.temperature + (t / 100) + "℃," + labels.humidity + (h / 100) + "% RH,"
            + labels.intensity + i + "Lx"
}

function validMail(addr) {
    addr = String(addr)
    return /^[a-z0-9._%+-]+@[a-z0-9.-]+\.[a-z]{2,}$/.test(addr)
            && addr.indexOf("@", 1) > 0 && addr.indexOf(".", 1) > 0
}

function validMobile(addr) {
    return /^1[0-9]{10}$/.test(String(addr))
}
