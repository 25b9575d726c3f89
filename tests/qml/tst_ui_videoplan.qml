import QtQuick 2.12
import QtTest 1.2
import Tavisen 3.2
import "qrc:/res/js/weekplan.js" as WeekPlan

// Recording plans against the simulator: template and platform plan conversions,
// default and mended templates, the template editor, and plans read from and written to
// channels and devices.
TestCase {
    id: testCase
    name: "UiVideoPlan"
    when: windowShown

    property var root: null
    property var frame: null
    property var module: null

    SLApplication { id: store }

    function sim(command) {
        return JSON.parse(testSim.control(JSON.stringify(command)))
    }

    function findSession() {
        for (var i = 0; i < root.data.length; ++i)
            if (typeof root.data[i].doCall === "function" && typeof root.data[i].call === "function")
                return root.data[i]
        return null
    }

    // One platform call through the client's session; returns the parsed answer.
    function callSim(path, req) {
        var answers = []
        findSession().call(path, JSON.stringify(req), testCase, function(ret, msg) { answers.push([ret, msg]) })
        tryCompare(answers, "length", 1, 10000)
        compare(answers[0][0], 0)
        return JSON.parse(answers[0][1])
    }

    function initTestCase() {
        if (typeof testSim === "undefined" || testSim === null || !testSim.running)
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
        frame = root.page
        frame.width = 1280
        frame.height = 860
    }

    function cleanupTestCase() {
        if (root)
            root.destroy()
    }

    // Opens the module afresh (its tab closed first) with the given stored templates.
    function openModule(storedTemplates) {
        var tabs = frame.tabView
        var i = tabs.indexOfModule("videoplan")
        if (i >= 0)
            tabs.closeItem(i)
        store.setTableUserName("admin")
        store.store("videoPlanTem", storedTemplates)
        frame.openModule("videoplan")
        module = tabs.tabs[tabs.currentIndex].page
        compare(module.objectName, "videoPlan")
        tryVerify(function() { return module.tree.rootGid !== "" && !module.tree.loading }, 10000)
        return module
    }

    function dayList(day, periods) {
        var days = [[], [], [], [], [], [], []]
        days[day] = periods
        return days
    }

    function p(s, e) {
        return { "startTime": s, "endTime": e }
    }

    // ------------------------------------------------------------------ pure conversions

    function test_templateToPlan_data() {
        var five = [p("00:00", "01:00"), p("02:00", "03:00"), p("04:00", "05:00"), p("06:00", "07:00"), p("22:30", "24:00")]
        var fiveTs = [{ "start_ts": 0, "end_ts": 3600 }, { "start_ts": 7200, "end_ts": 10800 },
                      { "start_ts": 14400, "end_ts": 18000 }, { "start_ts": 21600, "end_ts": 25200 },
                      { "start_ts": 81000, "end_ts": 86400 }]
        return [
            { tag: "Monday all day is week 1, first", day: 0, periods: [p("00:00", "24:00")], index: 0, week: 1,
              times: [{ "start_ts": 0, "end_ts": 86400 }] },
            { tag: "Saturday is week 6", day: 5, periods: [p("08:15", "17:45")], index: 5, week: 6,
              times: [{ "start_ts": 29700, "end_ts": 63900 }] },
            { tag: "Sunday is week 0, sent last", day: 6, periods: [p("00:30", "01:30")], index: 6, week: 0,
              times: [{ "start_ts": 1800, "end_ts": 5400 }] },
            { tag: "five periods", day: 2, periods: five, index: 2, week: 3, times: fiveTs },
            { tag: "empty day is one zero period", day: 6, periods: [], index: 6, week: 0,
              times: [{ "start_ts": 0, "end_ts": 0 }] },
            { tag: "placeholder 00:00-00:00 is an empty day", day: 1, periods: [p("00:00", "00:00")], index: 1, week: 2,
              times: [{ "start_ts": 0, "end_ts": 0 }] },
        ]
    }

    function test_templateToPlan(data) {
        var plan = WeekPlan.daysToPlan(dayList(data.day, data.periods))
        compare(plan.length, 7)
        compare(plan.map(function(d) { return d.week }), [1, 2, 3, 4, 5, 6, 0])
        compare(plan[data.index].week, data.week)
        compare(plan[data.index].plan_time, data.times)
        for (var i = 0; i < 7; ++i)
            if (i !== data.index)
                compare(plan[i].plan_time, [{ "start_ts": 0, "end_ts": 0 }])
        // And back: the platform plan shows the same periods on the same day.
        var back = WeekPlan.planToDays(plan)
        compare(back.problems, [])
        compare(back.days[data.day], data.periods.filter(function(x) { return x.startTime !== x.endTime }))
        // The stored default templates convert as the fixed plans.
        compare(WeekPlan.templateToPlan(WeekPlan.defaultTemplate(1))[5].plan_time, [{ "start_ts": 0, "end_ts": 0 }])
        compare(WeekPlan.templateToPlan(WeekPlan.defaultTemplate(1))[4].plan_time, [{ "start_ts": 0, "end_ts": 86400 }])
    }

    function test_platformPlanToDays_data() {
        return [
            { tag: "half past midnight to half past one on Sunday",
              plan: [{ "week": 0, "plan_time": [{ "start_ts": 1800, "end_ts": 5400 }] }],
              day: 6, periods: [p("00:30", "01:30")], problems: [] },
            { tag: "seconds within a minute are cut to the minute",
              plan: [{ "week": 3, "plan_time": [{ "start_ts": 3659, "end_ts": 86400 }] }],
              day: 2, periods: [p("01:00", "24:00")], problems: [] },
            { tag: "zero periods are not shown",
              plan: [{ "week": 1, "plan_time": [{ "start_ts": 0, "end_ts": 0 }] }],
              day: 0, periods: [], problems: [] },
            { tag: "out-of-range seconds are left out",
              plan: [{ "week": 2, "plan_time": [{ "start_ts": -5, "end_ts": 600 }, { "start_ts": 0, "end_ts": 90000 },
                                                 { "start_ts": 600, "end_ts": 1200 }] }],
              day: 1, periods: [p("00:10", "00:20")], problems: ["seconds", "seconds"] },
            { tag: "unknown week values are left out",
              plan: [{ "week": 7, "plan_time": [{ "start_ts": 0, "end_ts": 600 }] },
                     { "week": "1", "plan_time": [{ "start_ts": 0, "end_ts": 600 }] },
                     { "plan_time": [] }, null,
                     { "week": 1, "plan_time": [{ "start_ts": 60, "end_ts": 120 }] }],
              day: 0, periods: [p("00:01", "00:02")], problems: ["week", "week", "week", "week"] },
            { tag: "reversed and overlapping periods",
              plan: [{ "week": 5, "plan_time": [{ "start_ts": 7200, "end_ts": 3600 }, { "start_ts": 0, "end_ts": 3600 },
                                                 { "start_ts": 1800, "end_ts": 5400 }] }],
              day: 4, periods: [p("00:00", "01:30")], problems: ["seconds", "overlap"] },
            { tag: "not a list", plan: "everything", day: 0, periods: [], problems: ["plan"] },
        ]
    }

    function test_platformPlanToDays(data) {
        var r = WeekPlan.planToDays(data.plan)
        compare(r.days.length, 7)
        compare(r.days[data.day], data.periods)
        compare(r.problems, data.problems)
    }

    function test_timeTexts_data() {
        return [
            { tag: "midnight", text: "00:00", seconds: 0 },
            { tag: "nine oh five", text: "09:05", seconds: 32700 },
            { tag: "end of day", text: "24:00", seconds: 86400 },
            { tag: "25:00", text: "25:00", seconds: -1 },
            { tag: "24:01", text: "24:01", seconds: -1 },
            { tag: "minutes 60", text: "10:60", seconds: -1 },
            { tag: "not a time", text: "noon", seconds: -1 },
            { tag: "number", text: 3600, seconds: -1 },
        ]
    }

    function test_timeTexts(data) {
        compare(WeekPlan.timeToSeconds(data.text), data.seconds)
        if (data.seconds >= 0)
            compare(WeekPlan.secondsToTime(data.seconds), data.text)
    }

    // ------------------------------------------------------------------ stored templates

    function test_malformedTemplates_data() {
        var defaults = WeekPlan.defaultTemplates()
        var good = WeekPlan.defaultTemplates()
        good[3]["2"] = [p("08:00", "12:00"), p("13:00", "18:00")]
        var missingDay = WeekPlan.defaultTemplates()
        delete missingDay[4]["3"]
        var overlap = WeekPlan.defaultTemplates()
        overlap[2]["0"] = [p("10:00", "12:00"), p("08:00", "11:00")]
        var reversed = WeekPlan.defaultTemplates()
        reversed[5]["6"] = [p("18:00", "08:00"), p("01:00", "02:00")]
        var late = WeekPlan.defaultTemplates()
        late[6]["1"] = [p("23:00", "25:00"), p("07:00", "07:30")]
        var fixedChanged = WeekPlan.defaultTemplates()
        fixedChanged[0]["0"] = [p("01:00", "02:00")]
        var six = WeekPlan.defaultTemplates()
        six[7]["4"] = [p("00:00", "01:00"), p("02:00", "03:00"), p("04:00", "05:00"), p("06:00", "07:00"),
                       p("08:00", "09:00"), p("10:00", "11:00")]
        return [
            { tag: "valid", text: JSON.stringify(good), reset: false, repaired: [], index: 3, day: "2",
              periods: [p("08:00", "12:00"), p("13:00", "18:00")] },
            { tag: "not JSON", text: "[{\"0\": [", reset: true, repaired: [], index: 2, day: "0",
              periods: defaults[2]["0"] },
            { tag: "not a list", text: "{\"0\": []}", reset: true, repaired: [], index: 0, day: "0",
              periods: defaults[0]["0"] },
            { tag: "only three templates", text: JSON.stringify(defaults.slice(0, 3)), reset: false,
              repaired: [3, 4, 5, 6, 7], index: 7, day: "6", periods: defaults[7]["6"] },
            { tag: "missing day", text: JSON.stringify(missingDay), reset: false, repaired: [4], index: 4,
              day: "3", periods: [p("00:00", "00:00")] },
            { tag: "overlapping periods joined", text: JSON.stringify(overlap), reset: false, repaired: [2],
              index: 2, day: "0", periods: [p("08:00", "12:00")] },
            { tag: "reversed period left out", text: JSON.stringify(reversed), reset: false, repaired: [5],
              index: 5, day: "6", periods: [p("01:00", "02:00")] },
            { tag: "25:00 left out", text: JSON.stringify(late), reset: false, repaired: [6], index: 6, day: "1",
              periods: [p("07:00", "07:30")] },
            { tag: "a changed fixed template is the fixed one again", text: JSON.stringify(fixedChanged),
              reset: false, repaired: [0], index: 0, day: "0", periods: [p("00:00", "24:00")] },
            { tag: "six periods keep the first five", text: JSON.stringify(six), reset: false, repaired: [7],
              index: 7, day: "4", periods: six[7]["4"].slice(0, 5) },
            { tag: "a template that is no object", text: JSON.stringify(defaults.slice(0, 2).concat([5, "x"]).concat(defaults.slice(4))),
              reset: false, repaired: [2, 3], index: 3, day: "0", periods: [p("00:00", "00:00")] },
        ]
    }

    function test_malformedTemplates(data) {
        var r = WeekPlan.readTemplates(data.text)
        compare(r.reset, data.reset)
        compare(r.repaired, data.repaired)
        compare(r.templates.length, 8)
        compare(r.templates[data.index][data.day], data.periods)
        // Whatever was stored, every template converts to a valid platform plan.
        for (var i = 0; i < 8; ++i) {
            var plan = WeekPlan.templateToPlan(r.templates[i])
            compare(plan.length, 7)
            for (var d = 0; d < 7; ++d)
                for (var k = 0; k < plan[d].plan_time.length; ++k)
                    verify(plan[d].plan_time[k].end_ts >= plan[d].plan_time[k].start_ts
                           && plan[d].plan_time[k].end_ts <= 86400)
        }
        // The screen shows the mended templates, says so, and stores them.
        var m = openModule(data.text)
        var page = m.planPage
        page.templateBox.currentIndex = data.index
        page.chooseTemplate(data.index)
        compare(page.noticeText, data.reset ? "模板数据已损坏,已恢复为默认模板"
                                            : data.repaired.length > 0 ? "模板数据有误,已修复为安全的计划" : "")
        compare(page.rows.days()[Number(data.day)], data.periods.filter(function(x) { return x.startTime !== x.endTime }))
        compare(WeekPlan.readTemplates(store.load("videoPlanTem")).repaired, [])
        compare(JSON.parse(store.load("videoPlanTem")), r.templates)
    }

    function test_defaultsWrittenOnFirstEntry() {
        var m = openModule("")
        compare(JSON.parse(store.load("videoPlanTem")), WeekPlan.defaultTemplates())
        compare(m.planPage.templateBox.count, 8)
        compare(m.planPage.templateBox.textAt(0), "全天模板")
        compare(m.planPage.templateBox.textAt(7), "录像模板6")
        // An edited template survives the next entry.
        var edited = WeekPlan.defaultTemplates()
        edited[2]["0"] = [p("06:00", "18:00")]
        store.store("videoPlanTem", JSON.stringify(edited))
        frame.tabView.closeItem(frame.tabView.indexOfModule("videoplan"))
        frame.openModule("videoplan")
        compare(JSON.parse(store.load("videoPlanTem")), edited)
    }

    // ------------------------------------------------------------------ the editor

    function test_fixedTemplatesNotEditable_data() {
        return [{ tag: "all day", index: 0 }, { tag: "working days", index: 1 }]
    }

    function test_fixedTemplatesNotEditable(data) {
        var m = openModule("")
        var page = m.planPage
        page.templateBox.currentIndex = data.index
        mouseClick(findChild(page, "editTemplate"))
        var editor = m.editor
        verify(editor.visible)
        verify(editor.fixedTemplate)
        verify(findChild(editor, "fixedNote").visible)
        verify(!findChild(editor, "addPlan").enabled)
        verify(!editor.rows.editor(0).enabled)
        // Mouse and clearing do nothing; saving keeps the fixed template.
        var before = store.load("videoPlanTem")
        var day = editor.rows.editor(5)
        mouseDrag(day, 100, 20, 200, 0)
        mouseClick(findChild(editor, "clearPlan"))
        editor.rows.setFlag(true, true, false)
        mouseClick(findChild(editor, "saveTemplate"))
        verify(!editor.visible)
        compare(store.load("videoPlanTem"), before)
        compare(page.rows.days()[0], [p("00:00", "24:00")])
        compare(page.rows.days()[6], data.index === 0 ? [p("00:00", "24:00")] : [])
    }

    function test_editorDrawsAndSavesTemplate() {
        var m = openModule("")
        var page = m.planPage
        page.templateBox.currentIndex = 4
        mouseClick(findChild(page, "editTemplate"))
        var editor = m.editor
        verify(editor.visible)
        compare(editor.templateIndex, 4)
        verify(!editor.fixedTemplate)
        mouseClick(findChild(editor, "addPlan"))
        var day = editor.rows.editor(2)
        var h = Math.floor((day.width - 20) / 24)
        verify(h > 10)
        // Draw 06:00 to 12:00 on Wednesday with the mouse.
        mousePress(day, 10 + 6 * h, 20)
        mouseMove(day, 10 + 9 * h, 20)
        mouseMove(day, 10 + 12 * h, 20)
        mouseRelease(day, 10 + 12 * h, 20)
        compare(editor.rows.days()[2], [p("06:00", "12:00")])
        // Leaving does not save.
        mouseClick(findChild(editor, "leaveTemplate"))
        compare(WeekPlan.readTemplates(store.load("videoPlanTem")).templates[4]["2"], [p("00:00", "00:00")])
        mouseClick(findChild(page, "editTemplate"))
        compare(editor.rows.days()[2], [])
        mouseClick(findChild(editor, "addPlan"))
        mousePress(day, 10 + 6 * h, 20)
        mouseMove(day, 10 + 12 * h, 20)
        mouseRelease(day, 10 + 12 * h, 20)
        mouseClick(findChild(editor, "saveTemplate"))
        verify(!editor.visible)
        compare(JSON.parse(store.load("videoPlanTem"))[4]["2"], [p("06:00", "12:00")])
        compare(page.templateBox.currentIndex, 4)
        compare(page.rows.days()[2], [p("06:00", "12:00")])
        compare(page.rows.days()[0], [])
        // Delete mode removes it again; clearing empties every day.
        mouseClick(findChild(page, "editTemplate"))
        mouseClick(findChild(editor, "deletePlan"))
        mouseClick(day, 10 + 9 * h, 20)
        compare(editor.rows.days()[2], [])
    }

    // ------------------------------------------------------------------ platform

    // An online device with at least `n` channels, from the simulator.
    function deviceWithChannels(n) {
        var list = callSim("/sdk/v4/device/alllist", { "page_index": 1, "page_size": 500, "condition": "" }).dev_list
        for (var i = 0; i < list.length; ++i)
            if (list[i].dev_onlie === "1" && list[i].chan_list.length >= n && Number(list[i].is_sub_platform) !== 1
                    && Number(list[i].is_share) === 0
                    && list[i].chan_list.every(function(c) { return Number(c.status) === 1 }))
                return list[i]
        fail("no device with " + n + " channels")
    }

    // A double click on a device in the tree chooses it (with its channels); the fold button
    // hides the tree.
    function test_treeDoubleClickChoosesDevice() {
        var dev = deviceWithChannels(2)
        var m = openModule("")
        var tree = m.tree
        var loaded = {}
        for (var guard = 0; guard < 80 && tree.item.getItemname(dev.dev_id) === ""; ++guard) {
            var ids = tree.item.getALLItemChecked()
            var next = ""
            for (var i = 0; i < ids.length && next === ""; ++i)
                if (!loaded[ids[i]] && tree.item.getItemContext(ids[i]) === "" && tree.item.getItemIcon(ids[i]) === 0)
                    next = ids[i]
            if (next === "")
                break
            loaded[next] = true
            tree.loadChildren(next)
            tryVerify(function() { return !tree.loading }, 10000)
        }
        var list = findChild(tree, "treeList")
        var row = null
        for (var k = 0; k < list.count && row === null; ++k) {
            list.positionViewAtIndex(k, ListView.Contain)
            var item = list.itemAtIndex(k)
            if (item && item.nodeId === dev.dev_id)
                row = item
        }
        verify(row !== null, "the device's row")
        mouseDoubleClickSequence(row, 60, row.height / 2)
        var page = m.planPage
        compare(page.dpId, dev.dev_id)
        compare(page.dpType, 2)
        tryVerify(function() { return !page.busy && page.channelsReady }, 10000)
        compare(page.channels.map(function(c) { return c.chan_id }), dev.chan_list.map(function(c) { return c.chan_id }))
        mouseClick(findChild(m, "foldTree"))
        verify(!tree.visible)
        mouseClick(findChild(m, "foldTree"))
        verify(tree.visible)
    }

    function test_channelPlanReadAndShown() {
        var dev = deviceWithChannels(1)
        var chan = dev.chan_list[0].chan_id
        var plan = WeekPlan.daysToPlan(dayList(6, [p("00:30", "01:30")]))
        compare(callSim("/sdk/v4/record/setplan", { "dp_id": chan, "record_enable": 0, "record_type": 0,
                                                     "cur_index": 5, "plan": plan }).ret, 0)
        var m = openModule("")
        var page = m.planPage
        page.select("channel", chan, "c")
        tryVerify(function() { return !page.busy }, 10000)
        compare(page.rows.days()[6], [p("00:30", "01:30")])
        compare(page.rows.days()[0], [])
        compare(page.templateBox.currentIndex, 5)
        verify(!page.enableBox.checked)
        compare(page.noticeText, "")
    }

    // Saving for a device sends one setplan per channel, one after the other, and each
    // channel then holds the plan.
    function test_devicePlanAppliedToEachChannel() {
        var dev = deviceWithChannels(3)
        var before = sim({ "cmd": "last_request", "path": "/sdk/v4/record/setplan" }).count
        var m = openModule("")
        var page = m.planPage
        page.select("device", dev.dev_id, dev.dev_name)
        tryVerify(function() { return !page.busy && page.channelsReady }, 10000)
        compare(page.channels.length, dev.chan_list.length)
        page.templateBox.currentIndex = 1
        page.chooseTemplate(1)
        page.enableBox.checked = true
        mouseClick(findChild(page, "savePlan"))
        verify(page.saving)
        tryVerify(function() { return !page.saving }, 15000)
        compare(page.results.length, dev.chan_list.length)
        for (var i = 0; i < page.results.length; ++i) {
            compare(page.results[i].dp_id, dev.chan_list[i].chan_id)
            verify(page.results[i].ok)
        }
        compare(page.resultText, "设置录像配置成功 (" + dev.chan_list.length + "/" + dev.chan_list.length + ")")
        compare(sim({ "cmd": "last_request", "path": "/sdk/v4/record/setplan" }).count - before, dev.chan_list.length)
        var expected = WeekPlan.templateToPlan(WeekPlan.defaultTemplate(1))
        for (var k = 0; k < dev.chan_list.length; ++k) {
            var got = callSim("/sdk/v4/record/getplan", { "dp_id": dev.chan_list[k].chan_id, "record_type": 0 })
            compare(got.ret, 0)
            compare(got.record_enable, 1)
            compare(got.cur_index, 1)
            compare(got.plan, expected)
        }
        // The result text clears itself.
        tryCompare(page, "resultText", "", 5000)
    }

    function test_refusedChannel() {
        var dev = deviceWithChannels(2)
        var m = openModule("")
        var page = m.planPage
        // An offline device: reading fails with the message and an empty plan.
        compare(sim({ "cmd": "set_device", "dev_id": dev.dev_id, "online": 0 }).ret, 0)
        page.select("channel", dev.chan_list[0].chan_id, "c")
        tryVerify(function() { return !page.busy }, 10000)
        compare(page.readError, "获取录像计划失败")
        compare(page.templateBox.currentIndex, -1)
        compare(page.rows.days(), [[], [], [], [], [], [], []])
        // Nothing was read, so nothing can be written.
        var before = sim({ "cmd": "last_request", "path": "/sdk/v4/record/setplan" }).count || 0
        verify(!findChild(page, "savePlan").enabled)
        mouseClick(findChild(page, "savePlan"))
        page.save()
        verify(!page.saving)
        compare(page.results, [])
        compare(sim({ "cmd": "last_request", "path": "/sdk/v4/record/setplan" }).count || 0, before)
        compare(sim({ "cmd": "set_device", "dev_id": dev.dev_id, "online": 1 }).ret, 0)
        // A channel shared by another account is refused as well.
        var list = callSim("/sdk/v4/device/alllist", { "page_index": 1, "page_size": 500, "condition": "" }).dev_list
        var shared = list.filter(function(d) { return Number(d.is_share) !== 0 && d.chan_list.length > 0 })[0]
        verify(shared !== undefined)
        page.templateBox.currentIndex = 3
        page.select("channel", shared.chan_list[0].chan_id, "s")
        tryVerify(function() { return !page.busy }, 10000)
        compare(page.readError, "获取录像计划失败")
        compare(page.templateBox.currentIndex, -1)
    }

    // A plan the platform sends with bad values is shown without them, with a message.
    function test_badPlatformPlanShownSafely() {
        var dev = deviceWithChannels(1)
        var chan = dev.chan_list[0].chan_id
        var bad = { "record_enable": 1, "cur_index": 42, "plan": [
            { "week": 9, "plan_time": [{ "start_ts": 0, "end_ts": 600 }] },
            { "week": 2, "plan_time": [{ "start_ts": 3600, "end_ts": 99999 }, { "start_ts": 7200, "end_ts": 10800 }] }] }
        compare(sim({ "cmd": "set_channel_config", "chan_id": chan, "record_plan": bad }).ret, 0)
        var m = openModule("")
        var page = m.planPage
        page.select("channel", chan, "c")
        tryVerify(function() { return !page.busy }, 10000)
        compare(page.rows.days()[1], [p("02:00", "03:00")])
        compare(page.templateBox.currentIndex, -1)
        compare(page.noticeText, "平台返回的录像计划有误,已忽略无效的时间段")
    }

    // A refused read empties the page of everything the previous channel showed and keeps the
    // save off; no setplan reaches the platform. A good read of the next channel shows only it.
    function test_refusedReadNeverWrites() {
        var dev = deviceWithChannels(2)
        var first = dev.chan_list[0].chan_id
        var second = dev.chan_list[1].chan_id
        var plan = WeekPlan.daysToPlan(dayList(6, [p("00:30", "01:30")]))
        compare(callSim("/sdk/v4/record/setplan", { "dp_id": first, "record_enable": 1, "record_type": 0,
                                                     "cur_index": 5, "plan": plan }).ret, 0)
        compare(callSim("/sdk/v4/record/setplan", { "dp_id": second, "record_enable": 0, "record_type": 0,
                                                     "cur_index": 2, "plan": WeekPlan.daysToPlan(dayList(0, [])) }).ret, 0)
        var m = openModule("")
        var page = m.planPage
        page.select("channel", first, "a")
        tryVerify(function() { return !page.busy }, 10000)
        verify(page.readOk)
        compare(page.templateBox.currentIndex, 5)
        verify(page.enableBox.checked)
        var save = findChild(page, "savePlan")
        verify(save.enabled)

        var before = sim({ "cmd": "last_request", "path": "/sdk/v4/record/setplan" }).count || 0
        var refusals = [{ "ret": -1 }, { "result": -8 }, { "body": "not json" }, { "body": "{\"ret\":0,\"cur_index\":1}" }]
        for (var i = 0; i < refusals.length; ++i) {
            var d = { "cmd": "refuse_next", "path": "/sdk/v4/record/getplan" }
            for (var k in refusals[i])
                d[k] = refusals[i][k]
            compare(sim(d).ret, 0)
            page.select("channel", second, "b")
            tryVerify(function() { return !page.busy }, 10000)
            compare(page.readError, "获取录像计划失败", JSON.stringify(refusals[i]))
            verify(!page.readOk)
            verify(!save.enabled)
            compare(page.rows.days(), [[], [], [], [], [], [], []])
            compare(page.templateBox.currentIndex, -1)
            verify(!page.enableBox.checked)
            // A template chosen by hand does not make the unread plan savable.
            page.templateBox.currentIndex = 0
            page.chooseTemplate(0)
            verify(!save.enabled)
            mouseClick(save)
            page.save()
            verify(!page.saving)
        }
        compare(sim({ "cmd": "last_request", "path": "/sdk/v4/record/setplan" }).count || 0, before)
        compare(findChild(page, "readError").text, "获取录像计划失败")

        page.select("channel", second, "b")
        tryVerify(function() { return !page.busy }, 10000)
        verify(page.readOk)
        compare(page.readError, "")
        compare(page.templateBox.currentIndex, 2)
        verify(!page.enableBox.checked)
        compare(page.rows.days()[6], [])
        verify(save.enabled)
    }
}
