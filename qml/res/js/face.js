.pragma library

// Rules of the face-recognition module, free of page state so they can be tested alone.

var captureLimit = 15
var identifyLimit = 10
var areaLimit = 5
var statisticInterval = 3000
// The platform's age sections; the chart adds the third and the fourth.
var ageSections = [{ "min": 1, "max": 18 }, { "min": 19, "max": 30 }, { "min": 31, "max": 40 },
                   { "min": 41, "max": 50 }, { "min": 50, "max": 100 }]
var ageLabels = ["1-18", "19-30", "31-50", "50-100"]

// A count the platform sent: a finite whole number of at least 0, otherwise -1.
function count(v) {
    if (typeof v === "string" && v.trim() !== "")
        v = Number(v)
    if (typeof v !== "number" || !isFinite(v) || v < 0 || Math.floor(v) !== v)
        return -1
    return v
}

// A new list with item in front of list, cut to limit entries (the oldest go).
function pushHead(list, item, limit) {
    var out = [item]
    for (var i = 0; i < list.length && out.length < limit; ++i)
        out.push(list[i])
    return out
}

// Shares in whole percent of each count in the sum, or null when a count is not a count
// or the sum is 0.
function shares(counts) {
    var sum = 0
    for (var i = 0; i < counts.length; ++i) {
        var n = count(counts[i])
        if (n < 0)
            return null
        sum += n
    }
    if (sum === 0)
        return null
    var out = []
    for (var j = 0; j < counts.length; ++j)
        out.push(Math.round(count(counts[j]) / sum * 100))
    return out
}

// Women and men in whole percent: { women, men }, or null without usable counts.
function sexShares(manNum, womanNum) {
    var s = shares([womanNum, manNum])
    return s === null ? null : { "women": s[0], "men": s[1] }
}

// The four age shares of the chart from the platform's five sections (the third and the
// fourth added), or null unless there are five usable counts.
function ageShares(list) {
    if (!Array.isArray(list) || list.length !== ageSections.length)
        return null
    var s = shares(list)
    if (s === null)
        return null
    // Each section is rounded alone, as the platform's figures are read, then the two
    // middle ones are shown together.
    return [s[0], s[1], s[2] + s[3], s[4]]
}

function statisticRequest(chanId) {
    return { "chan_id": chanId, "age_sec_list": ageSections, "start_ts": 0, "end_ts": 0 }
}

// What the statistics show for an answer: null for "no data" (failed request, a total of
// 0 or a total that is not a count), otherwise { total, sex, ages } where sex or ages are
// null when their counts are missing or broken.
function statisticView(ret, body) {
    if (ret !== 0 || body === null || typeof body !== "object" || Number(body.ret) !== 0)
        return null
    var total = count(body.all_size)
    if (total <= 0)
        return null
    var sex = sexShares(body.man_num, body.woman_num)
    var ages = ageShares(body.age_list)
    if (sex === null && ages === null)
        return null
    return { "total": total, "sex": sex, "ages": ages }
}

function identifyRequest(chanId, base64) {
    return { "chan_id": chanId, "image": base64, "image_type": "Base64", "face_field": "age,sex" }
}

// A row of the identification list for an answer, or null when it adds nothing (failure,
// no face id). Sex and age show "--" when the age is 0 or missing.
function identifyRow(ret, body, capturedPath) {
    if (ret !== 0 || body === null || typeof body !== "object" || Number(body.ret) !== 0)
        return null
    var faceId = body.face_id
    if (faceId === undefined || faceId === null || String(faceId) === "")
        return null
    var age = count(body.age)
    var known = age > 0
    var match = Number(body.match)
    return {
        "faceId": String(faceId),
        "name": body.name === undefined || body.name === null ? "" : String(body.name),
        "sex": known ? (Number(body.sex) === 0 ? qsTranslate("face", "女") : qsTranslate("face", "男")) : "--",
        "age": known ? String(age) : "--",
        "captured": capturedPath,
        "matched": typeof body.path === "string" ? body.path : "",
        "match": isFinite(match) ? match : 0
    }
}

// The rectangles to draw for a face-area text: at most `limit` of them, scaled from the
// picture (picW x picH) onto the shown video (x, y, w, h). Broken text or sizes give [].
function faceRects(text, picW, picH, x, y, w, h, limit) {
    var o = null
    try { o = JSON.parse(text) } catch (e) { o = null }
    if (o === null || typeof o !== "object" || !Array.isArray(o.area) || !(picW > 0) || !(picH > 0))
        return []
    var sx = w / picW, sy = h / picH
    var out = []
    for (var i = 0; i < o.area.length && out.length < limit; ++i) {
        var a = o.area[i]
        if (a === null || typeof a !== "object")
            continue
        var l = Number(a.left), t = Number(a.top), aw = Number(a.width), ah = Number(a.height)
        if (!isFinite(l) || !isFinite(t) || !(aw > 0) || !(ah > 0))
            continue
        out.push({ "x": x + l * sx, "y": y + t * sy, "width": aw * sx, "height": ah * sy })
    }
    return out
}

// Text of a device in the tree: shared devices show their state in front of the name.
function deviceName(dev) {
    var name = dev.dev_name === undefined || dev.dev_name === null ? "" : String(dev.dev_name)
    var share = Number(dev.is_share)
    if (share === 1 || share === 2)
        return qsTranslate("face", "(已失效)") + name
    if (share === 3)
        return qsTranslate("face", "(已删除)") + name
    return name
}
