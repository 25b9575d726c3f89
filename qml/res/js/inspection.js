.pragma library

// Inspection and spot-check messages: the star score, list rows, requests and export rows.
// Pure functions, tested with tables.

// Score from the pointer's distance in pixels from the left end of the first star.
var scoreSteps = [[5, 0], [10, 10], [20, 20], [25, 30], [35, 40], [40, 50], [50, 60], [55, 70], [65, 80], [70, 90]]

function scoreAt(x) {
    for (var i = 0; i < scoreSteps.length; ++i)
        if (x <= scoreSteps[i][0])
            return scoreSteps[i][1]
    return 100
}

// Picture of star i (0..4) for a score: 2 whole, 1 half, 0 empty.
function starFill(score, i) {
    var rest = score - i * 20
    return rest >= 20 ? 2 : (rest >= 10 ? 1 : 0)
}

// The most pictures one reply carries.
var MAX_PICTURES = 9

function str(v) {
    return v === undefined || v === null ? "" : String(v)
}

function stringList(v) {
    var out = []
    if (v instanceof Array)
        for (var i = 0; i < v.length; ++i)
            if (v[i] !== null && v[i] !== undefined)
                out.push(String(v[i]))
    return out
}

// Picture addresses of `img_url_list`: plain texts or {url} objects.
function urlList(v) {
    var out = []
    if (v instanceof Array)
        for (var i = 0; i < v.length; ++i) {
            var u = v[i] !== null && typeof v[i] === "object" ? v[i].url : v[i]
            if (u !== undefined && u !== null && String(u) !== "")
                out.push(String(u))
        }
    return out
}

// A row of the inspection list; index counts from 0 on the page.
function inspectionRow(item, index, page) {
    var handled = Number(item.reply_state) === 1
    var reply = item.reply_info !== null && typeof item.reply_info === "object" ? item.reply_info : {}
    return {
        ID: index + 1 + (page - 1) * 20,
        id: str(item.inspec_id),
        chanId: str(item.chan_id),
        device: str(item.dp_name),
        time: str(item.inspect_time),
        grade: Number(item.grade) || 0,
        labels: stringList(item.label_name_list),
        label: stringList(item.label_name_list).join(","),
        mustReply: Number(item.reply_must) === 1,
        isMustRet: Number(item.reply_must) === 1 ? qsTranslate("inspection", "是") : qsTranslate("inspection", "否"),
        handled: handled,
        msgStatu: handled ? qsTranslate("inspection", "已处理") : qsTranslate("inspection", "未处理"),
        content: str(item.content),
        pictures: urlList(item.img_url_list),
        replyContent: str(reply.content),
        replyNick: str(reply.nick_name)
    }
}

// A row of the spot-check list.
function spotCheckRow(item, index, page) {
    var state = item.state === undefined || item.state === null ? -1 : Number(item.state)
    return {
        ID: index + 1 + (page - 1) * 20,
        id: str(item.spot_check_id),
        chanId: str(item.chan_id),
        device: str(item.dp_name),
        time: str(item.spot_check_time),
        state: state,
        score: state === 1 ? qsTranslate("inspection", "合格") : (state === 0 ? qsTranslate("inspection", "不合格") : "--"),
        handled: state === 0 || state === 1,
        msgStatu: state === 0 || state === 1 ? qsTranslate("inspection", "已处理") : qsTranslate("inspection", "未处理"),
        content: str(item.content),
        pictures: urlList(item.img_url_list)
    }
}

// Export rows: kind 2 for inspections, kind 1 for spot checks.
function exportRows(kind, rows) {
    var out = []
    for (var i = 0; i < rows.length; ++i) {
        var r = rows[i]
        if (kind === "inspection")
            out.push({ ID: r.ID, device: r.device, time: r.time, grade: r.grade, label: r.label,
                       isMustRet: r.isMustRet, msgStatu: r.msgStatu })
        else
            out.push({ ID: r.ID, device: r.device, time: r.time, score: r.score, msgStatu: r.msgStatu })
    }
    return out
}

// The history request of a list.
//   filter: {keyword, startTs, endTs, replyState, replyMust, label, dispState, orgId}
function historyRequest(kind, filter, page) {
    var req = { page_index: page, page_size: 20,
                start_ts: filter.startTs === undefined ? 0 : filter.startTs,
                end_ts: filter.endTs === undefined ? 0 : filter.endTs,
                conditions: filter.keyword === undefined ? "" : filter.keyword }
    if (kind === "inspection") {
        req.reply_state = filter.replyState === undefined ? -1 : filter.replyState
        req.reply_must = filter.replyMust === undefined ? -1 : filter.replyMust
        req.org_id_list = filter.orgId ? [filter.orgId] : []
        req.label_name = !filter.label || filter.label === "全部" ? "" : filter.label
    } else {
        req.disp_state = filter.dispState === undefined ? -1 : filter.dispState
        // -1 every message, 1 "合格", 0 "不合格", -2 not judged yet.
        req.eva_state = filter.evaState === undefined ? -1 : filter.evaState
        req.org_id_list = filter.orgId ? [filter.orgId] : []
    }
    return req
}

// Adds chosen pictures to a list, refusing what would go past nine. Returns
// {list, refused}.
function addPictures(list, chosen) {
    var out = list.slice()
    var refused = false
    for (var i = 0; i < chosen.length; ++i) {
        if (out.length >= MAX_PICTURES) {
            refused = true
            break
        }
        out.push(chosen[i])
    }
    return { list: out, refused: refused }
}

// A local path of a "file://" address (the picture chooser answers those).
function localPath(url) {
    url = String(url)
    if (url.indexOf("file:///") === 0) {
        var p = decodeURIComponent(url.substring(7))
        // "file:///C:/x" on Windows.
        return /^\/[A-Za-z]:\//.test(p) ? p.substring(1) : p
    }
    return url
}
