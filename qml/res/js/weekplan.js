.pragma library

// Weekly time plans: the eight local templates ("videoPlanTem" for recording,
// "TimePlan" for arming) and the plans the platform keeps.
//
// A template is an object with the day keys "0" (Monday) to "6" (Sunday), each a list
// of periods {"startTime": "hh:mm", "endTime": "hh:mm"}; "24:00" is the end of the day.
// The platform's plan is a list of seven {week, plan_time} with week 0 Sunday, 1 Monday
// ... 6 Saturday and plan_time a list of {start_ts, end_ts} in seconds from midnight.

var templateCount = 8
var dayCount = 7
// Periods a day can hold (the day editor's limit).
var maxPeriods = 5
var daySeconds = 86400

// Templates 0 (all day) and 1 (working days) are fixed.
function isFixed(index) {
    return index === 0 || index === 1
}

// Platform week number of a template day: Monday ("0") is 1, Sunday ("6") is 0.
function weekOfDay(day) {
    return day === 6 ? 0 : day + 1
}

// Template day of a platform week number, -1 for an unknown one.
function dayOfWeek(week) {
    if (typeof week !== "number" || week !== Math.floor(week) || week < 0 || week > 6)
        return -1
    return week === 0 ? 6 : week - 1
}

function twoDigits(n) {
    return n < 10 ? "0" + n : String(n)
}

// Seconds from midnight of an "hh:mm" text (00:00 to 24:00), or -1 when it is none.
function timeToSeconds(text) {
    if (typeof text !== "string")
        return -1
    var m = /^\s*(\d{1,2}):(\d{2})\s*$/.exec(text)
    if (!m)
        return -1
    var h = Number(m[1]), min = Number(m[2])
    if (min > 59)
        return -1
    var s = h * 3600 + min * 60
    return s > daySeconds ? -1 : s
}

// "hh:mm" of seconds from midnight, by whole hours and whole minutes; 86400 is "24:00".
// "" for a value outside 0 to 86400 or not a whole number.
function secondsToTime(seconds) {
    if (typeof seconds !== "number" || seconds !== Math.floor(seconds) || seconds < 0 || seconds > daySeconds)
        return ""
    return twoDigits(Math.floor(seconds / 3600)) + ":" + twoDigits(Math.floor((seconds % 3600) / 60))
}

// The eight default templates: 0 every day all day, 1 Monday to Friday all day,
// 2 to 7 nothing (a day without recording holds one empty period "00:00"-"00:00").
function defaultTemplate(index) {
    var t = {}
    for (var day = 0; day < dayCount; ++day) {
        var full = index === 0 || (index === 1 && day <= 4)
        t[String(day)] = [{ "startTime": "00:00", "endTime": full ? "24:00" : "00:00" }]
    }
    return t
}

function defaultTemplates() {
    var list = []
    for (var i = 0; i < templateCount; ++i)
        list.push(defaultTemplate(i))
    return list
}

// Sorts periods given as [start, end] seconds, merges the overlapping and touching ones
// and drops empty ones. Returns { periods, merged } where merged tells that two or more
// periods had to be joined.
function normalise(spans) {
    var list = spans.filter(function(p) { return p[1] > p[0] })
    list.sort(function(a, b) { return a[0] - b[0] || a[1] - b[1] })
    var out = []
    var merged = false
    for (var i = 0; i < list.length; ++i) {
        var last = out.length > 0 ? out[out.length - 1] : null
        if (last && list[i][0] <= last[1]) {
            if (list[i][0] < last[1])
                merged = true
            last[1] = Math.max(last[1], list[i][1])
        } else {
            out.push([list[i][0], list[i][1]])
        }
    }
    return { periods: out, merged: merged }
}

function spansToPeriods(spans) {
    return spans.map(function(p) {
        return { "startTime": secondsToTime(p[0]), "endTime": secondsToTime(p[1]) }
    })
}

// Checks one stored day (a list of periods) and gives back a safe one.
// Problems: "missing" (not a list), "time" (a period with a bad or impossible time),
// "reversed" (end before start), "overlap" (periods joined), "tooMany" (more than five,
// the latest dropped).
function repairDay(value) {
    var problems = []
    if (!Array.isArray(value))
        return { periods: [{ "startTime": "00:00", "endTime": "00:00" }], problems: ["missing"] }
    var spans = []
    for (var i = 0; i < value.length; ++i) {
        var p = value[i]
        var s = p !== null && typeof p === "object" ? timeToSeconds(p.startTime) : -1
        var e = p !== null && typeof p === "object" ? timeToSeconds(p.endTime) : -1
        if (s < 0 || e < 0) {
            problems.push("time")
            continue
        }
        if (e < s) {
            problems.push("reversed")
            continue
        }
        spans.push([s, e])
    }
    var n = normalise(spans)
    if (n.merged)
        problems.push("overlap")
    if (n.periods.length > maxPeriods) {
        problems.push("tooMany")
        n.periods = n.periods.slice(0, maxPeriods)
    }
    var periods = spansToPeriods(n.periods)
    // Keep an emptied or empty day in the stored form of a day without periods.
    if (periods.length === 0)
        periods = [{ "startTime": "00:00", "endTime": "00:00" }]
    return { periods: periods, problems: problems }
}

// Checks one stored template. Returns { template, problems } with a list of
// "day N: problem" texts (N the template day 0-6, "template" for a non-object).
function repairTemplate(value) {
    var problems = []
    if (value === null || typeof value !== "object" || Array.isArray(value))
        return { template: defaultTemplate(2), problems: ["template"] }
    var t = {}
    for (var day = 0; day < dayCount; ++day) {
        var r = repairDay(value[String(day)])
        t[String(day)] = r.periods
        for (var i = 0; i < r.problems.length; ++i)
            problems.push("day " + day + ": " + r.problems[i])
    }
    return { template: t, problems: problems }
}

function sameTemplate(a, b) {
    return JSON.stringify(a) === JSON.stringify(b)
}

// Reads the stored templates text. Always gives eight usable templates:
//   { templates, reset, repaired, problems }
//   reset: the text was empty, not JSON or not a list, so the defaults are used;
//   repaired: the indexes of templates that had to be mended (or filled in);
//   problems: readable details for the log.
// The fixed templates 0 and 1 are always the defaults.
function readTemplates(text) {
    var out = { templates: defaultTemplates(), reset: false, repaired: [], problems: [] }
    if (typeof text !== "string" || text.trim() === "") {
        out.reset = true
        out.problems.push("empty")
        return out
    }
    var value
    try {
        value = JSON.parse(text)
    } catch (e) {
        out.reset = true
        out.problems.push("not JSON")
        return out
    }
    if (!Array.isArray(value)) {
        out.reset = true
        out.problems.push("not a list")
        return out
    }
    for (var i = 0; i < templateCount; ++i) {
        if (i >= value.length) {
            out.repaired.push(i)
            out.problems.push("template " + i + ": missing")
            continue
        }
        if (isFixed(i)) {
            if (!sameTemplate(repairTemplate(value[i]).template, out.templates[i])) {
                out.repaired.push(i)
                out.problems.push("template " + i + ": fixed template changed")
            }
            continue
        }
        var r = repairTemplate(value[i])
        out.templates[i] = r.template
        if (r.problems.length > 0) {
            out.repaired.push(i)
            for (var k = 0; k < r.problems.length; ++k)
                out.problems.push("template " + i + ": " + r.problems[k])
        }
    }
    if (value.length > templateCount)
        out.problems.push("extra templates dropped")
    return out
}

// The template days as the day editor shows them: seven lists, Monday first, without
// the empty "00:00"-"00:00" placeholders.
function templateDays(template) {
    var days = []
    var t = repairTemplate(template).template
    for (var day = 0; day < dayCount; ++day)
        days.push(t[String(day)].filter(function(p) { return p.startTime !== p.endTime }))
    return days
}

// Builds the platform plan from seven day lists (Monday first) of "hh:mm" periods:
// Monday to Saturday as weeks 1-6, Sunday last as week 0. A day without periods is sent
// as one period {0, 0}. Bad periods are left out (the days come from the editor or from
// a repaired template, so there are none in practice).
function daysToPlan(days) {
    var plan = []
    for (var day = 0; day < dayCount; ++day) {
        var list = Array.isArray(days[day]) ? days[day] : []
        var times = []
        for (var i = 0; i < list.length; ++i) {
            var s = timeToSeconds(list[i].startTime)
            var e = timeToSeconds(list[i].endTime)
            if (s < 0 || e < 0 || e <= s)
                continue
            times.push({ "start_ts": s, "end_ts": e })
        }
        if (times.length === 0)
            times.push({ "start_ts": 0, "end_ts": 0 })
        plan.push({ "week": weekOfDay(day), "plan_time": times })
    }
    return plan
}

function templateToPlan(template) {
    return daysToPlan(templateDays(template))
}

// Reads a platform plan into seven day lists (Monday first). Periods with both values 0
// are "no recording" and not shown. Returns { days, problems }; problems name what was
// left out or mended: "plan" (not a list), "week" (an entry without a known week),
// "seconds" (a value that is not a whole number from 0 to 86400, or an end before its
// start), "overlap", "tooMany".
function planToDays(plan) {
    var days = [[], [], [], [], [], [], []]
    var problems = []
    if (!Array.isArray(plan))
        return { days: days, problems: plan === undefined || plan === null ? [] : ["plan"] }
    var spans = [[], [], [], [], [], [], []]
    for (var i = 0; i < plan.length; ++i) {
        var entry = plan[i]
        var day = entry !== null && typeof entry === "object" ? dayOfWeek(entry.week) : -1
        if (day < 0) {
            problems.push("week")
            continue
        }
        var times = Array.isArray(entry.plan_time) ? entry.plan_time : []
        for (var k = 0; k < times.length; ++k) {
            var p = times[k]
            var s = p !== null && typeof p === "object" ? p.start_ts : undefined
            var e = p !== null && typeof p === "object" ? p.end_ts : undefined
            if (s === 0 && e === 0)
                continue
            if (secondsToTime(s) === "" || secondsToTime(e) === "" || e < s) {
                problems.push("seconds")
                continue
            }
            spans[day].push([s, e])
        }
    }
    for (var d = 0; d < dayCount; ++d) {
        var n = normalise(spans[d])
        if (n.merged)
            problems.push("overlap")
        if (n.periods.length > maxPeriods) {
            problems.push("tooMany")
            n.periods = n.periods.slice(0, maxPeriods)
        }
        days[d] = spansToPeriods(n.periods)
    }
    return { days: days, problems: problems }
}

// A template made of seven day lists (Monday first), in the stored form.
function daysToTemplate(days) {
    var t = {}
    for (var day = 0; day < dayCount; ++day) {
        var list = Array.isArray(days[day]) ? days[day] : []
        t[String(day)] = list.length > 0 ? list : [{ "startTime": "00:00", "endTime": "00:00" }]
    }
    return repairTemplate(t).template
}

// The detection grid: 20 columns by 12 rows, cells counted row by row from 0. The
// platform names a cell by x (column 0-19) and y (row 1-12).
var gridColumns = 20
var gridRows = 12
var gridCells = gridColumns * gridRows

function cellToPoint(index) {
    var y = Math.floor(index / gridColumns) + 1
    return { "x": index - (y - 1) * gridColumns, "y": y }
}

// Cell index of a platform point, -1 for a point outside the grid (such as the
// {0, 0} entries that stand for "no cell chosen").
function pointToCell(point) {
    if (point === null || typeof point !== "object")
        return -1
    var x = point.x, y = point.y
    if (typeof x !== "number" || typeof y !== "number" || x !== Math.floor(x) || y !== Math.floor(y))
        return -1
    if (x < 0 || x >= gridColumns || y < 1 || y > gridRows)
        return -1
    return x + (y - 1) * gridColumns
}

// The region sent for a list of chosen flags (one per cell): the chosen cells, or 240
// entries {0, 0} when none is chosen.
function regionOf(chosen) {
    var region = []
    for (var i = 0; i < gridCells; ++i)
        if (chosen[i])
            region.push(cellToPoint(i))
    if (region.length === 0)
        for (var k = 0; k < gridCells; ++k)
            region.push({ "x": 0, "y": 0 })
    return region
}

// Chosen flags of a platform region; points outside the grid are ignored.
function chosenOf(region) {
    var chosen = []
    for (var i = 0; i < gridCells; ++i)
        chosen.push(false)
    if (!Array.isArray(region))
        return chosen
    for (var k = 0; k < region.length; ++k) {
        var c = pointToCell(region[k])
        if (c >= 0)
            chosen[c] = true
    }
    return chosen
}
