.pragma library

// The platform operations the screens use, one entry each: its path, the request members in
// the order the named function takes them (`args`; null: the function takes a prepared
// request object), members fixed by the operation (`fixed`), the answer's members a screen
// relies on (`need`: member -> kind), the text for a failure (`fail`) and texts for known
// result codes (`codes`). answer() turns a reply into a result or one failure value; the
// catalogue (Catalogue.qml) gives every screen the same checks.

// Codes of failures found in the answer itself (the transport result and `ret` are the
// platform's own).
var NotAnObject = -90001   // the body is not a JSON object, or carries no `ret`
var Incomplete = -90002    // `ret` 0 but a member the screen needs is missing or of the wrong kind

var ops = {
    // user
    "user/info": { args: [], fixed: { "flag": 0 } },
    "user/rolefunc": { args: [], fixed: { "client_type": "pc" }, need: { "role_detail": "list" } },
    "user/labelname": { args: ["flag"], need: { "name_list": "list" } },
    "user/authcatalog": { args: [], fixed: { "flag": 0 }, need: { "is_auth": "number" },
                          fail: QT_TRANSLATE_NOOP("calls", "获取该员工账号授权目录失败") },
    "user/passwd": { args: ["old_passwd", "new_passwd"], fail: QT_TRANSLATE_NOOP("calls", "修改失败") },

    // organisation
    "group/list": { args: ["page_index", "page_size", "gid", "flag"], need: { "group_list": "list" } },
    "group/getsubnodecount": { args: ["group_id", "type"], need: { "sub_node_count": "number" } },
    "group/export": { args: ["language"], fixed: { "flag": 0 }, need: { "uri": "nonempty" },
                      fail: QT_TRANSLATE_NOOP("calls", "导出组织架构失败") },

    // device
    "device/alllist": { args: ["page_index", "page_size", "condition"], need: { "dev_list": "list" } },
    "device/detail": { args: ["dev_id"], need: { "dev_serial": "text", "dev_name": "text" },
                       fail: QT_TRANSLATE_NOOP("calls", "获取平台信息失败") },
    "device/setdetail": { args: null, fail: QT_TRANSLATE_NOOP("calls", "修改失败") },
    "device/add": { args: null, need: { "dev_id": "text" }, fail: QT_TRANSLATE_NOOP("calls", "添加设备失败"),
                    codes: { "-20002": QT_TRANSLATE_NOOP("calls", "该设备已存在") } },
    "device/querytype": { args: ["dev_serial"], need: { "dev_type": "text", "chan_count": "number" } },
    "device/remove": { args: ["dev_id", "dev_serial"] },
    "device/name": { args: ["dp_id", "dp_name"], fail: QT_TRANSLATE_NOOP("calls", "修改失败") },
    "device/getonlinestate": { args: ["dev_id_list"], need: { "list": "list" } },
    "device/speed": { args: ["dev_id"], fixed: { "force_update": 0 }, need: { "last_speed": "number" },
                      fail: QT_TRANSLATE_NOOP("calls", "网络连接失败"),
                      codes: { "-2": QT_TRANSLATE_NOOP("calls", "当前设备不支持网络测试功能！") } },

    // channel
    "channel/list": { args: ["dev_id"], need: { "chan_list": "list" } },
    "channel/list2": { args: ["dev_id", "keyword", "label_name_list"], need: { "list": "list" } },
    "channel/info": { args: ["chan_id"], need: { "is_store": "number" } },
    "channel/ability": { args: ["chan_id"], need: { "ability": "object" } },
    "channel/getotherchannelpermisson": { args: ["chan_id"], need: { "permission": "number" } },
    "channel/getchanneldisable": { args: ["chan_id"], need: { "is_disable": "number" } },
    "channel/getlabelname": { args: ["chan_id"], need: { "label_name": "text" } },
    "channel/setlabelname": { args: ["chan_id", "label_name"] },
    "channel/setinfo": { args: ["chan_id", "chan_name"] },
    "channel/add_share_channel": { args: ["share_code", "group_id", "chan_name"], need: { "chan_id": "text" },
        fail: QT_TRANSLATE_NOOP("calls", "添加设备失败"),
        codes: { "-3": QT_TRANSLATE_NOOP("calls", "该分享码不存在"), "-20017": QT_TRANSLATE_NOOP("calls", "该分享设备已存在"),
                 "-20014": QT_TRANSLATE_NOOP("calls", "该分享码已失效"), "-20015": QT_TRANSLATE_NOOP("calls", "没有权限操作分享通道"),
                 "-30004": QT_TRANSLATE_NOOP("calls", "组织结构ID不存在") } },
    "channel/get_share_channel_info": { args: ["chan_id"], need: { "share_code": "text", "chan_name": "text" },
                                        fail: QT_TRANSLATE_NOOP("calls", "获取平台信息失败") },
    "channel/edit_share_channel": { args: ["chan_id", "group_id", "chan_name"], fail: QT_TRANSLATE_NOOP("calls", "修改失败") },
    "channel/delete_share_channel": { args: ["chan_id"] },

    // live preview
    "preview/view": { args: ["chan_id"], need: { "view_context": "nonempty" }, fail: QT_TRANSLATE_NOOP("calls", "观看失败..."),
                      codes: { "-20005": QT_TRANSLATE_NOOP("calls", "设备不在线...") } },
    "preview/talk": { args: ["chan_id"], need: { "talk_context": "nonempty" }, fail: QT_TRANSLATE_NOOP("calls", "对讲失败") },
    "preview/getquality": { args: ["chan_id"], need: { "all_quality": "list" } },
    "preview/setquality": { args: ["chan_id", "quality"] },
    "preview/getimgscene": { args: ["chan_id"], need: { "cur_scene": "object" } },
    "preview/setimgscene": { args: ["chan_id", "scene_params"] },
    "preview/getpalette": { args: ["chan_id"], need: { "video_palette": "object" } },
    "preview/setpalette": { args: ["chan_id", "cur_bright", "cur_contrast", "cur_saturation", "cur_hue"], fixed: { "cur_mode": 1 } },
    "preview/capture": { args: ["chan_id"], need: { "img_url": "nonempty" }, fail: QT_TRANSLATE_NOOP("calls", "获取图片失败") },

    // recording
    "record/dayindex": { args: ["chan_id", "utc", "year", "month"], fixed: { "from": 0 }, need: { "dayes": "list" } },
    "record/hourindex": { args: ["chan_id", "utc", "time"], fixed: { "from": 0 }, need: { "region": "list" } },
    "record/playback": { args: ["chan_id"], fixed: { "form": 0 }, need: { "playback_context": "nonempty" },
                         fail: QT_TRANSLATE_NOOP("calls", "观看失败..."),
                         codes: { "-20005": QT_TRANSLATE_NOOP("calls", "设备不在线...") } },
    "record/file": { args: ["chan_id", "start_ts", "end_ts"], need: { "down_url": "nonempty" } },
    "record/getplan": { args: ["dp_id", "record_type"], need: { "record_enable": "number", "plan": "list" },
                        fail: QT_TRANSLATE_NOOP("calls", "获取录像计划失败") },
    "record/setplan": { args: ["dp_id", "record_enable", "record_type", "cur_index", "plan"],
                        fail: QT_TRANSLATE_NOOP("calls", "设置录像计划失败") },

    // alarm
    "alarm/history": { args: null, fixed: { "page_size": 20 }, need: { "alarm_list": "list", "all_size": "number" },
                       fail: QT_TRANSLATE_NOOP("calls", "暂无数据") },
    "alarm/getdisarmstatu": { args: ["dev_id"], need: { "statu": "number" } },
    "alarm/setdisarmstatu": { args: ["dev_id", "statu"] },
    "alarm/getconfig": { args: ["dp_id"], need: { "config": "object" }, fail: QT_TRANSLATE_NOOP("calls", "获取报警配置失败") },
    "alarm/setconfig": { args: ["dp_id", "alarm_config"], fail: QT_TRANSLATE_NOOP("calls", "保存失败") },

    // sensors
    "sensor/getzigbeelist": { args: ["dev_id"] },
    "sensor/setzigbeename": { args: ["dev_id", "zig_name", "zig_addr", "zig_type"], fail: QT_TRANSLATE_NOOP("calls", "修改失败") },
    "sensor/delete": { args: ["dev_id", "type", "addr"] },
    "sensor/setzigbeeaddmode": { args: ["dev_id", "zig_switch"] },
    "sensor/getdisarmstatu": { args: ["dev_id"], need: { "statu": "number" } },
    "sensor/setdisarmstatu": { args: ["dev_id", "statu"] },
    "sensor/getzigbeechan": { args: ["dev_id", "zig_addr", "zig_type"], need: { "chn_list": "list" } },
    "sensor/setzigbeechan": { args: ["dev_id", "zig_addr", "zig_type", "chn_list"] },
    "sensor/getzigbeelinkchan": { args: ["dev_id", "zig_addr", "zig_type"], need: { "chan_list": "list" } },
    "sensor/setzigbeelinkchan": { args: ["dev_id", "zig_addr", "zig_type", "chan_list"] },
    "sensor/getzigbeelinkpush": { args: ["dev_id", "zig_addr", "zig_type"], need: { "push_list": "list" } },
    "sensor/setzigbeelinkpush": { args: ["dev_id", "zig_addr", "zig_type", "push_list"] },
    "sensor/getinputbind": { args: ["dev_id", "addr", "type"], need: { "info_list": "list" } },
    "sensor/setinputbind": { args: ["dev_id", "type", "addr", "info_list"] },
    "sensor/getzigbeethreshold": { args: ["dev_id", "zig_addr", "zig_type"],
                                   need: { "temperature": "object", "humidity": "object", "intensity": "object" } },
    "sensor/setzigbeethreshold": { args: null },
    "sensor/touch": { args: ["dev_id", "type", "addr", "onoff"], fail: QT_TRANSLATE_NOOP("calls", "触发设备失败！") },

    // device configuration and state
    "config/searchipc": { args: ["dev_id"], fixed: { "time": 1 }, need: { "ipc_info": "list" } },
    "config/bindipc": { args: ["chan_id", "ipc_info"], fail: QT_TRANSLATE_NOOP("calls", "绑定失败"),
        codes: { "204101": QT_TRANSLATE_NOOP("calls", "用户名或密码错误"), "204102": QT_TRANSLATE_NOOP("calls", "ipc服务端错误"),
                 "204103": QT_TRANSLATE_NOOP("calls", "编码通道建立失败"), "204104": QT_TRANSLATE_NOOP("calls", "未知错误,绑定失败"),
                 "204105": QT_TRANSLATE_NOOP("calls", "通道被占用") } },
    "config/unbindipc": { args: ["dev_id", "unbind_list"], fixed: { "mode": 0 } },
    "runtime/devstatus": { args: ["dev_id"], fail: QT_TRANSLATE_NOOP("calls", "获取设备信息失败") },
    "runtime/diskstatus": { args: ["dev_id"], fail: QT_TRANSLATE_NOOP("calls", "获取设备存储信息失败") },
    "runtime/network": { args: ["dev_id"], fail: QT_TRANSLATE_NOOP("calls", "获取设备网络信息失败") },

    // cloud storage
    "icloud/playback": { args: ["info_list"], fail: QT_TRANSLATE_NOOP("calls", "搜索失败") },
    "icloud/upfileurl": { args: ["key"], fixed: { "minute": 43200 }, need: { "url": "nonempty" } },

    // inspection and spot check
    "inspection/message": { args: null, fail: QT_TRANSLATE_NOOP("calls", "添加失败") },
    "inspection/history": { args: null, fixed: { "page_size": 20 }, need: { "inspect_list": "list", "all_size": "number" },
                            fail: QT_TRANSLATE_NOOP("calls", "数据获取失败") },
    "spotcheck/history": { args: null, fixed: { "page_size": 20 }, need: { "spot_check_list": "list", "all_size": "number" },
                           fail: QT_TRANSLATE_NOOP("calls", "数据获取失败") },
    "spotcheck/post": { args: ["chan_id", "spot_check_id", "state"], fixed: { "content": "" },
                        fail: QT_TRANSLATE_NOOP("calls", "提交失败") },
    "spotcheck/plan": { args: null, fixed: { "page_size": 20 } },
    "spotcheck/set": { args: null },
    "spotcheck/update": { args: null, fail: QT_TRANSLATE_NOOP("calls", "修改点检失败") },
    "spotcheck/del": { args: ["spot_check_id_list"] },

    // face recognition
    "face/devlist": { args: ["page_index", "page_size"], need: { "dev_list": "list" } },
    "face/identify": { args: null },
    "face/statistic": { args: null, need: { "all_size": "number" } }
}

function isKind(v, kind) {
    if (v === undefined || v === null)
        return false
    switch (kind) {
    case "list": return Array.isArray(v)
    case "object": return typeof v === "object" && !Array.isArray(v)
    case "text": return typeof v === "string" || typeof v === "number"
    case "nonempty": return typeof v === "string" && v !== ""
    case "number": return (typeof v === "number" && isFinite(v))
                          || (typeof v === "string" && v.trim() !== "" && isFinite(Number(v)))
    default: return true
    }
}

function failure(op, code, kind) {
    var text = op && op.codes && kind === "ret" && op.codes[String(code)] !== undefined ? op.codes[String(code)]
                                                                                         : (op && op.fail) || ""
    return { "code": code, "kind": kind, "message": text }
}

// The request body of operation `name` from the named function's arguments (or the prepared
// object when the operation takes one). Undefined arguments are left out.
function request(name, args) {
    var op = ops[name]
    var body = {}
    var k
    if (op.args === null) {
        var given = args[0]
        if (given !== null && typeof given === "object")
            for (k in given)
                body[k] = given[k]
    } else {
        for (var i = 0; i < op.args.length; ++i)
            if (args[i] !== undefined)
                body[op.args[i]] = args[i]
    }
    if (op.fixed)
        for (k in op.fixed)
            if (body[k] === undefined)
                body[k] = op.fixed[k]
    return body
}

// A reply of operation `name`: { result: the parsed body } or { failure: {code, kind, message} }
// (a refusal also carries `said`, the platform's `msg`)
// where kind is "transport" (no usable answer), "body" (not a JSON object with `ret`), "ret"
// (the platform refused) or "member" (a member the screens need is missing). Never both.
function answer(name, transport, text) {
    var op = ops[name]
    if (transport !== 0)
        return { "failure": failure(op, Number(transport), "transport") }
    var o = null
    try {
        o = JSON.parse(text)
    } catch (e) {
        o = null
    }
    if (o === null || typeof o !== "object" || Array.isArray(o) || !isKind(o.ret, "number"))
        return { "failure": failure(op, NotAnObject, "body") }
    var ret = Number(o.ret)
    if (ret !== 0) {
        var f = failure(op, ret, "ret")
        // The platform's own words, for the few screens that show them (plain text, capped).
        f.said = typeof o.msg === "string" ? o.msg.substring(0, 200) : ""
        return { "failure": f }
    }
    var need = (op && op.need) || {}
    for (var m in need)
        if (!isKind(o[m], need[m]))
            return { "failure": failure(op, Incomplete, "member") }
    return { "result": o }
}

// Area name -> operation names, for the catalogue to build one object of functions per area.
function areas() {
    var out = {}
    for (var name in ops) {
        var parts = name.split("/")
        if (!out[parts[0]])
            out[parts[0]] = []
        out[parts[0]].push(parts[1])
    }
    return out
}
