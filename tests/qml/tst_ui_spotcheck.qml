import QtQuick 2.12
import QtTest 1.2
import Tavisen 3.2
import "qrc:/res/js/spotcheck.js" as Spot

// Spot-check plans: the time rules as tables (this file runs once in UTC+8 and once in a zone
// west of UTC), and the plan page against the simulator: create in every repeat mode, the
// dialog's refusals, edit, batch delete, search and export.
TestCase {
    id: testCase
    name: "UiSpotCheck"
    when: windowShown

    property var root: null
    readonly property int zoneMinutes: -new Date(2016, 2, 20).getTimezoneOffset()

    SLApplication { id: store }

    function sim(command) {
        return JSON.parse(testSim.control(JSON.stringify(command)))
    }

    readonly property bool simRunning: typeof testSim !== "undefined" && testSim !== null && testSim.running

    function cleanup() {
        if (root) {
            root.destroy()
            root = null
        }
        if (simRunning) {
            sim({ "cmd": "page_limit", "rows": 0 })
            tryVerify(function() { return sim({ "cmd": "sessions" }).sessions.length === 0 }, 5000)
        }
    }

    // Logs in as the administrator and opens the spot-check configuration tab.
    function openCenter() {
        if (!simRunning)
            skip("the simulator is not available")
        store.setTableUserName("")
        store.store("server_ip", "127.0.0.1")
        store.store("server_port", String(testSim.entryPort))
        store.store("autoLogin", "false")
        store.store("user_store_list", "[]")
        var component = Qt.createComponent("qrc:/main.qml")
        compare(component.status, Component.Ready, component.errorString())
        root = component.createObject(null)
        var form = root.page.form
        form.accountField.text = "admin"
        form.passwordField.text = "admin123"
        form.startLogin(0)
        tryCompare(root, "sysStatus", 1, 10000)
        var frame = root.page
        frame.width = 1280
        frame.height = 800
        var tab = frame.openModule("spotconfig")
        verify(tab)
        tryVerify(function() { return tab.page && tab.page.objectName === "spotCheckCenter" }, 5000)
        var center = tab.page
        tryVerify(function() { return !center.busy }, 10000)
        return center
    }

    function lastRequest(path) {
        return sim({ "cmd": "last_request", "path": path }).request
    }

    function findChild(item, name) {
        if (!item)
            return null
        if (item.objectName === name)
            return item
        var kids = item.children || []
        for (var i = 0; i < kids.length; ++i) {
            var hit = findChild(kids[i], name)
            if (hit)
                return hit
        }
        return null
    }

    // ---------------------------------------------------------------- pure rules
    function test_displayTime_data() {
        return [
            { tag: "monthly day 31 last second", mode: 0, second: 57599, day: 31, week: 0, text: "每月31日23:59:59", shownDay: 31 },
            { tag: "monthly day 32 is the 1st", mode: 0, second: 57600, day: 32, week: 0, text: "每月1日00:00:00", shownDay: 1 },
            { tag: "weekly Saturday crossing to Sunday", mode: 1, second: 79200, day: 1, week: 6, text: "每周日06:00:00", shownWeek: 0 },
            { tag: "weekly Monday morning", mode: 1, second: 0, day: 1, week: 1, text: "每周一08:00:00", shownWeek: 1 },
            { tag: "daily midnight", mode: 2, second: 57600, day: 1, week: 0, text: "每天00:00:00" },
            { tag: "missing mode is monthly", mode: undefined, second: 3600, day: 5, week: 0, text: "每月5日09:00:00", shownDay: 5 },
        ]
    }

    function test_displayTime(data) {
        var shown = Spot.displayTime(data.mode, data.second, data.day, data.week, false)
        compare(shown.text, data.text)
        if (data.shownDay !== undefined)
            compare(shown.day, data.shownDay)
        if (data.shownWeek !== undefined)
            compare(shown.week, data.shownWeek)
    }

    // Display time to platform time: the same fixed offset as the list, in every zone.
    function test_platformTime_data() {
        return [
            { tag: "Sunday 06:00", t: [6, 0, 0, 1, 0], second: 79200, day: 32, week: 6 },
            { tag: "daily midnight", t: [0, 0, 0, 15, 3], second: 57600, day: 14, week: 2 },
            { tag: "monthly 1st midnight", t: [0, 0, 0, 1, 0], second: 57600, day: 32, week: 6 },
            { tag: "afternoon stays", t: [15, 30, 5, 9, 2], second: 27005, day: 9, week: 2 },
            { tag: "late evening stays", t: [22, 0, 0, 31, 6], second: 50400, day: 31, week: 6 },
            { tag: "08:00 is UTC midnight", t: [8, 0, 0, 3, 3], second: 0, day: 3, week: 3 },
            { tag: "last second before 08:00", t: [7, 59, 59, 3, 3], second: 86399, day: 2, week: 2 },
        ]
    }

    function test_platformTime(data) {
        var out = Spot.platformTime(data.t[0], data.t[1], data.t[2], data.t[3], data.t[4])
        compare(out.second, data.second)
        compare(out.day, data.day)
        compare(out.week, data.week)
        verify(out.second >= 0 && out.second < 86400)
    }

    // A plan opened for editing and saved unchanged sends its own time, in every zone: the
    // dialog is filled and read back through the same rule.
    function test_editRoundTrip_data() {
        return [
            { tag: "daily UTC 16:00", plan: { mode: 2, second: 57600 } },
            { tag: "daily last second", plan: { mode: 2, second: 86399 } },
            { tag: "weekly Saturday 22:00 UTC", plan: { mode: 1, second: 79200, week: 6 } },
            { tag: "weekly Monday UTC midnight", plan: { mode: 1, second: 0, week: 1 } },
            { tag: "monthly day 32", plan: { mode: 0, second: 57600, day: 32 } },
            { tag: "monthly day 31 last second", plan: { mode: 0, second: 57599, day: 31 } },
            { tag: "monthly 15th morning", plan: { mode: 0, second: 3600, day: 15 } },
            { tag: "once", plan: { mode: 3, second: 1798761845 } },
        ]
    }

    function test_editRoundTrip(data) {
        var plan = { spot_check_id: "p1", name: "n", chan_info_list: [{ chan_id: "c1", dp_name: "d" }], state: 1,
                     mode: data.plan.mode, second: data.plan.second, day: data.plan.day, week: data.plan.week }
        var row = Spot.planRow(plan, 0, 1, false)
        var fields = Spot.editFields(row)
        var form = { name: row.taskName, chanCount: 1, mode: row.mode, dateTime: fields.dateTime || "",
                     hour: fields.hour || "", minute: fields.minute || "", second: fields.second || "",
                     day: fields.day || 0, week: fields.week === undefined ? -1 : fields.week, content: "" }
        compare(Spot.checkPlan(form), "")
        var req = Spot.planRequest(form, ["c1"])
        compare(req.second, data.plan.second)
        if (data.plan.mode === 0)
            compare(req.day, data.plan.day)
        if (data.plan.mode === 1)
            compare(req.week, data.plan.week)
        // Saved again from what it now shows, it stays.
        var again = Spot.planRow({ mode: req.mode, second: req.second, day: req.day, week: req.week }, 0, 1, false)
        compare(again.time, row.time)
    }

    function test_checkPlan_data() {
        var daily = { chanCount: 1, mode: 2, dateTime: "", hour: "01", minute: "02", second: "03", day: 0, week: -1 }
        function form(name, extra) {
            var f = JSON.parse(JSON.stringify(daily))
            f.name = name
            for (var k in extra)
                f[k] = extra[k]
            return f
        }
        return [
            { tag: "12 ideographs", form: form("点检任务名称十二个字符号"), message: "" },
            { tag: "13 ideographs", form: form("点检任务名称十二个字符号多"), message: "任务名称超出最大字符" },
            { tag: "36 latin letters", form: form("abcdefghijabcdefghijabcdefghijabcdef"), message: "" },
            { tag: "37 latin letters", form: form("abcdefghijabcdefghijabcdefghijabcdefg"), message: "任务名称超出最大字符" },
            { tag: "empty name", form: form(""), message: "填写的信息不完整，请补充完整" },
            { tag: "no channel", form: form("a", { chanCount: 0 }), message: "填写的信息不完整，请补充完整" },
            { tag: "spaces only", form: form("   "), message: "任务名称不能全为空格" },
            { tag: "empty minute", form: form("a", { minute: "" }), message: "填写的信息不完整，请补充完整" },
            { tag: "monthly without day", form: form("a", { mode: 0 }), message: "填写的信息不完整，请补充完整" },
            { tag: "weekly without weekday", form: form("a", { mode: 1 }), message: "填写的信息不完整，请补充完整" },
            { tag: "weekly Sunday", form: form("a", { mode: 1, week: 0 }), message: "" },
            { tag: "once without date", form: form("a", { mode: 3 }), message: "填写的信息不完整，请补充完整" },
            { tag: "once with date", form: form("a", { mode: 3, dateTime: "2027-01-02 03:04:05" }), message: "" },
        ]
    }

    function test_checkPlan(data) {
        compare(Spot.checkPlan(data.form), data.message)
    }

    // ---------------------------------------------------------------- against the simulator
    // Every device of the account in one answer, through the client's call catalogue.
    function allDevices() {
        var api = null
        for (var i = 0; i < root.data.length && api === null; ++i)
            if (root.data[i].device && root.data[i].device.alllist)
                api = root.data[i]
        verify(api !== null, "the call catalogue")
        var out = null
        api.device.alllist(1, 5000, "", testCase, function(r) { out = r ? r.dev_list : [] })
        tryVerify(function() { return out !== null }, 5000)
        return out
    }

    function channelIds(center, count) {
        var ids = []
        var devices = allDevices()
        for (var i = 0; i < devices.length && ids.length < count; ++i) {
            var chans = devices[i].chan_list || []
            for (var j = 0; j < chans.length && ids.length < count; ++j)
                ids.push(String(chans[j].chan_id))
        }
        compare(ids.length, count)
        return ids
    }

    function findPlanDialog(center) {
        return center.planDialog
    }

    function createPlan(center, name, modeIndex, fill) {
        var dialog = findPlanDialog(center)
        center.openNew()
        verify(dialog.visible)
        dialog.chanIds = channelIds(center, 2)
        findChild(dialog.contentItem, "planName").text = name
        var modeBox = findChild(dialog.contentItem, "planMode")
        modeBox.currentIndex = modeIndex
        dialog.modeChosen()
        fill(dialog)
        dialog.confirm()
        compare(dialog.message, "")
        tryVerify(function() { return !dialog.visible }, 5000)
        tryVerify(function() { return !center.busy && center.rows.length > 0 }, 5000)
        return lastRequest("/sdk/v4/spotcheck/set")
    }

    function rowNamed(center, name) {
        for (var i = 0; i < center.rows.length; ++i)
            if (center.rows[i].taskName === name)
                return center.rows[i]
        return null
    }

    function test_plansRoundTrip() {
        if (zoneMinutes !== 480)
            skip("the round trip is checked in UTC+8")
        var center = openCenter()
        // Daily at local midnight.
        var req = createPlan(center, "每日零点", 1, function(d) {
            findChild(d.contentItem, "planHour").text = "00"
            findChild(d.contentItem, "planMinute").text = "00"
            findChild(d.contentItem, "planSecond").text = "00"
        })
        compare(req.mode, 2)
        compare(req.second, 57600)
        compare(req.chan_id_list.length, 2)
        compare(req.content, "")
        tryVerify(function() { return rowNamed(center, "每日零点") !== null }, 5000)
        compare(rowNamed(center, "每日零点").time, "每天00:00:00")
        compare(rowNamed(center, "每日零点").reType, "每天")
        // Weekly, Sunday 06:00.
        req = createPlan(center, "周日早班", 2, function(d) {
            findChild(d.contentItem, "planHour").text = "06"
            findChild(d.contentItem, "planMinute").text = "00"
            findChild(d.contentItem, "planSecond").text = "00"
            findChild(d.contentItem, "planWeek").currentIndex = 6
        })
        compare(req.week, 6)
        compare(req.second, 79200)
        tryVerify(function() { return rowNamed(center, "周日早班") !== null }, 5000)
        compare(rowNamed(center, "周日早班").time, "每周日06:00:00")
        // Monthly on the 1st at midnight: the platform's day 32.
        req = createPlan(center, "月初检查", 3, function(d) {
            findChild(d.contentItem, "planHour").text = "00"
            findChild(d.contentItem, "planMinute").text = "00"
            findChild(d.contentItem, "planSecond").text = "00"
            findChild(d.contentItem, "planDay").currentIndex = 0
        })
        compare(req.day, 32)
        compare(req.second, 57600)
        tryVerify(function() { return rowNamed(center, "月初检查") !== null }, 5000)
        compare(rowNamed(center, "月初检查").time, "每月1日00:00:00")
        // Once, at a local date and time.
        req = createPlan(center, "单次", 0, function(d) {
            findChild(d.contentItem, "planDate").text = "2027-01-02 03:04:05"
        })
        compare(req.mode, 3)
        compare(req.second, Math.floor(new Date(2027, 0, 2, 3, 4, 5).getTime() / 1000))
        tryVerify(function() { return rowNamed(center, "单次") !== null }, 5000)
        compare(rowNamed(center, "单次").time, "2027年1月2日 03:04:05")

        // Edit keeps the plan's own values and sends its id.
        var row = rowNamed(center, "周日早班")
        var dialog = findPlanDialog(center)
        center.openEdit(row)
        verify(dialog.visible)
        compare(findChild(dialog.contentItem, "planName").text, "周日早班")
        compare(findChild(dialog.contentItem, "planHour").text, "06")
        compare(findChild(dialog.contentItem, "planWeek").currentIndex, 6)
        compare(dialog.chanIds.length, 2)
        findChild(dialog.contentItem, "planName").text = "周日晚班"
        findChild(dialog.contentItem, "planHour").text = "20"
        dialog.confirm()
        tryVerify(function() { return !dialog.visible }, 5000)
        req = lastRequest("/sdk/v4/spotcheck/update")
        compare(req.spot_check_id, row.strId)
        compare(req.week, 0)
        compare(req.second, 43200)
        tryVerify(function() { return rowNamed(center, "周日晚班") !== null }, 5000)
        compare(rowNamed(center, "周日晚班").time, "每周日20:00:00")

        // Batch delete sends both ticked ids in one request.
        var a = rowNamed(center, "每日零点").strId, b = rowNamed(center, "单次").strId
        center.setTick(a, true)
        center.setTick(b, true)
        center.deleteTicked()
        var box = center.confirmBox
        compare(box.pendingIds.length, 2)
        box.answer(1)
        tryVerify(function() { return rowNamed(center, "每日零点") === null && !center.busy }, 5000)
        var del = lastRequest("/sdk/v4/spotcheck/del")
        compare(del.spot_check_id_list.sort(), [a, b].sort())
        verify(rowNamed(center, "单次") === null)
    }

    function test_dialogRefusals() {
        var center = openCenter()
        var dialog = findPlanDialog(center)
        center.openNew()
        dialog.chanIds = channelIds(center, 1)
        findChild(dialog.contentItem, "planName").text = "点检任务名称十二个字符号多"
        var before = sim({ "cmd": "last_request", "path": "/sdk/v4/spotcheck/set" })
        dialog.confirm()
        compare(dialog.message, "任务名称超出最大字符")
        findChild(dialog.contentItem, "planName").text = "夜间"
        // Another repeat mode empties the time, so the plan is incomplete until it is filled.
        findChild(dialog.contentItem, "planMode").currentIndex = 1
        dialog.modeChosen()
        dialog.confirm()
        compare(dialog.message, "填写的信息不完整，请补充完整")
        verify(dialog.visible)
        compare(JSON.stringify(sim({ "cmd": "last_request", "path": "/sdk/v4/spotcheck/set" })), JSON.stringify(before))
        dialog.close()
    }

    // The picker: a search shows site devices with their channels; ">>" moves exactly the
    // ticked channels, in tree order, and keeps them in "SelectObj".
    function test_channelPicker() {
        var center = openCenter()
        var picker = center.planDialog.picker
        center.openNew()
        picker.openPicker()
        var devices = allDevices()
        var dev = null
        for (var i = 0; i < devices.length && dev === null; ++i)
            if (Number(devices[i].org_type) === 1 && Number(devices[i].is_share) === 0
                    && Number(devices[i].is_sub_platform) === 0 && (devices[i].chan_list || []).length >= 2)
                dev = devices[i]
        verify(dev, "a device with two channels outside the sites")
        picker.search(dev.dev_name)
        tryVerify(function() { return !picker.searching }, 5000)
        compare(picker.topIds.indexOf(String(dev.dev_id)) >= 0, true)
        var tree = findChild(picker.contentItem, "pickerTree")
        var second = String(dev.chan_list[1].chan_id), first = String(dev.chan_list[0].chan_id)
        tree.item.setItemChecked(second, 2)
        tree.item.setItemChecked(first, 2)
        picker.moveTicked()
        compare(picker.chosen.length, 2)
        compare(picker.chosen[0].id, first)
        compare(picker.chosen[1].id, second)
        compare(picker.chosen[0].name, dev.dev_name + "-" + dev.chan_list[0].chan_name)
        compare(picker.readSelected().length, 2)
        picker.removeChosen(0)
        compare(picker.chosen.length, 1)
        picker.confirm()
        compare(center.planDialog.chanIds, [second])
        center.planDialog.close()
    }

    // A search takes every page, sized as the answer says: with pages of two rows, every
    // site device whose name matches is shown.
    function test_pickerSearchTakesEveryPage() {
        var center = openCenter()
        var picker = center.planDialog.picker
        center.openNew()
        picker.openPicker()
        var site = allDevices().filter(function(d) {
            return Number(d.org_type) === 1 && Number(d.is_share) === 0 && Number(d.is_sub_platform) === 0
        })
        var counts = {}
        var cond = ""
        for (var k = 0; k < site.length && cond === ""; ++k) {
            var key = String(site[k].dev_name).substring(0, 1)
            counts[key] = (counts[key] || 0) + 1
            if (counts[key] >= 3)
                cond = key
        }
        verify(cond !== "", "a name start shared by three site devices")
        sim({ "cmd": "page_limit", "rows": 2 })
        picker.search(cond)
        tryVerify(function() { return !picker.searching }, 10000)
        sim({ "cmd": "page_limit", "rows": 0 })
        var missing = site.filter(function(d) {
            return String(d.dev_name).toLowerCase().indexOf(cond.toLowerCase()) >= 0
                   && picker.topIds.indexOf(String(d.dev_id)) < 0
        })
        compare(missing.map(function(d) { return d.dev_name }), [])
        center.planDialog.close()
    }

    // The keyword search sends the plain list request; the page bar counts pages of 20.
    function test_searchAndExport() {
        var center = openCenter()
        center.search("没有这个任务")
        tryVerify(function() { return !center.busy }, 5000)
        var req = lastRequest("/sdk/v4/spotcheck/plan")
        compare(req.conditions, "没有这个任务")
        compare(req.mode, -1)
        compare(req.state, -1)
        compare(req.page_size, 20)
        compare(center.rows.length, 0)
        center.search("")
        tryVerify(function() { return !center.busy && center.rows.length > 0 }, 5000)
        verify(center.pageCount >= 1)

        // Export of the current page, kind 4, read back.
        var path = "/tmp/ruvo-spotcheck-export-" + Date.now() + ".csv"
        center.exportTo(path)
        var xhr = new XMLHttpRequest()
        xhr.open("GET", "file://" + path, false)
        xhr.send()
        var lines = xhr.responseText.split("\r\n")
        compare(lines[0], "序号,任务名称,点检设备,点检时间,任务要求,重复方式,创建时间,状态")
        var first = center.rows[0]
        // Every field is one quoted cell.
        compare(lines[1].split("\",\"")[0], "\"1")
        compare(lines[1].split("\",\"")[1], first.taskName)
    }
}
