import QtQuick 2.12
import QtTest 1.2
import Tavisen 3.2
import "qrc:/res/js/weekplan.js" as WeekPlan

// Alarm settings against the simulator: the detection grid (cells and the mouse), the
// interval, the arming-time templates and a motion configuration sent and read back.
TestCase {
    id: testCase
    name: "UiAlarmSet"
    when: windowShown

    property var root: null
    property var frame: null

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
        frame.height = 900
    }

    function cleanupTestCase() {
        if (root)
            root.destroy()
    }

    function openModule(storedTemplates) {
        var tabs = frame.tabView
        var i = tabs.indexOfModule("alarmset")
        if (i >= 0)
            tabs.closeItem(i)
        store.setTableUserName("admin")
        store.store("TimePlan", storedTemplates)
        frame.openModule("alarmset")
        var m = tabs.tabs[tabs.currentIndex].page
        compare(m.objectName, "eventManage")
        tryVerify(function() { return m.tree.rootGid !== "" && !m.tree.loading }, 10000)
        return m
    }

    // An online channel of a device of this account (not shared).
    function onlineChannel(skip) {
        var list = callSim("/sdk/v4/device/alllist", { "page_index": 1, "page_size": 500, "condition": "" }).dev_list
        var seen = 0
        for (var i = 0; i < list.length; ++i) {
            var d = list[i]
            if (d.dev_onlie !== "1" || Number(d.is_share) !== 0 || Number(d.is_sub_platform) === 1)
                continue
            for (var k = 0; k < d.chan_list.length; ++k)
                if (Number(d.chan_list[k].status) === 1 && seen++ === (skip || 0))
                    return { "dev": d, "chan": d.chan_list[k] }
        }
        fail("no online channel")
    }

    // ------------------------------------------------------------------ cells

    function test_cellPoints_data() {
        return [
            { tag: "first cell", cell: 0, x: 0, y: 1 },
            { tag: "first row, third column", cell: 2, x: 2, y: 1 },
            { tag: "end of the first row", cell: 19, x: 19, y: 1 },
            { tag: "start of the second row", cell: 20, x: 0, y: 2 },
            { tag: "middle", cell: 125, x: 5, y: 7 },
            { tag: "last cell", cell: 239, x: 19, y: 12 },
        ]
    }

    function test_cellPoints(data) {
        compare(WeekPlan.cellToPoint(data.cell), { "x": data.x, "y": data.y })
        compare(WeekPlan.pointToCell({ "x": data.x, "y": data.y }), data.cell)
    }

    function test_pointsOutsideTheGrid_data() {
        return [
            { tag: "the none entry", point: { "x": 0, "y": 0 } },
            { tag: "column 20", point: { "x": 20, "y": 1 } },
            { tag: "row 13", point: { "x": 0, "y": 13 } },
            { tag: "negative", point: { "x": -1, "y": 1 } },
            { tag: "text", point: { "x": "1", "y": 1 } },
            { tag: "fraction", point: { "x": 1.5, "y": 1 } },
            { tag: "null", point: null },
        ]
    }

    function test_pointsOutsideTheGrid(data) {
        compare(WeekPlan.pointToCell(data.point), -1)
    }

    function test_regionOfNoCellIsAllZero() {
        var none = WeekPlan.regionOf(WeekPlan.chosenOf([]))
        compare(none.length, 240)
        for (var i = 0; i < none.length; ++i)
            compare(none[i], { "x": 0, "y": 0 })
        compare(WeekPlan.chosenOf(none).indexOf(true), -1)
        var some = WeekPlan.chosenOf([{ "x": 2, "y": 1 }, { "x": 19, "y": 12 }, { "x": 0, "y": 0 }, { "x": 30, "y": 2 }])
        compare(WeekPlan.regionOf(some), [{ "x": 2, "y": 1 }, { "x": 19, "y": 12 }])
    }

    // Pressing toggles a cell; dragging gives every cell passed the first cell's new state.
    function test_dragPaintsAndErases() {
        var m = openModule("")
        var grid = m.alarmPage.grid
        grid.setAll(false)
        var cw = grid.cellWidth, ch = grid.cellHeight
        function centre(col, row) { return { "x": (col + 0.5) * cw, "y": (row + 0.5) * ch } }
        // Paint row 0 from column 1 to column 6 in one fast move.
        var a = centre(1, 0), b = centre(6, 0)
        mousePress(grid, a.x, a.y)
        mouseMove(grid, b.x, b.y)
        mouseRelease(grid, b.x, b.y)
        compare(WeekPlan.regionOf(grid.chosen), [1, 2, 3, 4, 5, 6].map(function(x) { return { "x": x, "y": 1 } }))
        // Starting on a chosen cell erases: columns 3 to 4 down to row 2.
        a = centre(3, 0)
        b = centre(4, 2)
        mousePress(grid, a.x, a.y)
        mouseMove(grid, centre(3, 1).x, centre(3, 1).y)
        mouseMove(grid, b.x, b.y)
        mouseRelease(grid, b.x, b.y)
        compare(WeekPlan.regionOf(grid.chosen), [{ "x": 1, "y": 1 }, { "x": 2, "y": 1 }, { "x": 4, "y": 1 },
                                                { "x": 5, "y": 1 }, { "x": 6, "y": 1 }])
        // A click toggles one cell, the last one included.
        var last = centre(19, 11)
        mouseClick(grid, last.x, last.y)
        verify(grid.chosen[239])
        mouseClick(grid, last.x, last.y)
        verify(!grid.chosen[239])
        // All and none.
        mouseClick(findChild(m.alarmPage, "chooseAllCells"))
        compare(grid.chosenCount, 240)
        mouseClick(findChild(m.alarmPage, "clearCells"))
        compare(grid.chosenCount, 0)
    }

    function test_intervalStaysWithinBounds() {
        var m = openModule("")
        var spin = m.alarmPage.intervalBox
        spin.value = 255
        spin.increase()
        compare(spin.value, 255)
        spin.value = 1
        spin.decrease()
        compare(spin.value, 1)
        compare(spin.valueFromText("300 秒"), 255)
        compare(spin.valueFromText("0"), 1)
        // Typed text beyond the bound is not taken.
        spin.value = 30
        spin.contentItem.forceActiveFocus()
        keySequence("ctrl+a")
        keyClick(Qt.Key_3)
        keyClick(Qt.Key_0)
        keyClick(Qt.Key_0)
        keyClick(Qt.Key_Return)
        verify(spin.value >= 1 && spin.value <= 255)
        verify(spin.value !== 300)
    }

    // ------------------------------------------------------------------ templates

    function test_armingTemplates() {
        var m = openModule("")
        compare(JSON.parse(store.load("TimePlan")), WeekPlan.defaultTemplates())
        var page = m.alarmPage
        compare(page.templateBox.textAt(2), "布防模板1")
        compare(page.templateBox.textAt(7), "布防模板6")
        // The fixed templates are shown but not editable.
        page.templateBox.currentIndex = 1
        mouseClick(findChild(page, "editTemplate"))
        var editor = m.editor
        verify(editor.visible)
        verify(editor.fixedTemplate)
        verify(!editor.rows.editor(0).enabled)
        compare(editor.rows.days()[5], [])
        compare(editor.rows.days()[4], [{ "startTime": "00:00", "endTime": "24:00" }])
        mouseClick(findChild(editor, "leaveTemplate"))
        // Another one is edited and saved under "TimePlan".
        page.templateBox.currentIndex = 3
        mouseClick(findChild(page, "editTemplate"))
        verify(!editor.fixedTemplate)
        mouseClick(findChild(editor, "addPlan"))
        var day = editor.rows.editor(6)
        var h = Math.floor((day.width - 20) / 24)
        mousePress(day, 10 + 20 * h, 20)
        mouseMove(day, 10 + 24 * h, 20)
        mouseRelease(day, 10 + 24 * h, 20)
        mouseClick(findChild(editor, "saveTemplate"))
        verify(!editor.visible)
        compare(JSON.parse(store.load("TimePlan"))[3]["6"], [{ "startTime": "20:00", "endTime": "24:00" }])
        compare(page.templateBox.currentIndex, 3)
        // A malformed stored text is replaced by the defaults with a message.
        m = openModule("{not json")
        compare(JSON.parse(store.load("TimePlan")), WeekPlan.defaultTemplates())
        compare(m.alarmPage.resultText, "模板数据已损坏,已恢复为默认模板")
        store.store("TimePlan", "[]")
        m.alarmPage.chooseTemplate(0)
        compare(m.alarmPage.resultText, "模板数据有误,已修复为安全的计划")
    }

    // ------------------------------------------------------------------ platform

    // A configuration saved from the page is what the platform then holds, and what the
    // page shows when the channel is chosen again.
    function test_motionConfigRoundTrip() {
        var target = onlineChannel(1)
        var plans = WeekPlan.defaultTemplates()
        plans[4]["6"] = [{ "startTime": "08:00", "endTime": "20:30" }]
        var m = openModule(JSON.stringify(plans))
        var page = m.alarmPage
        page.select(target.chan.chan_id, target.chan.chan_name)
        tryVerify(function() { return !page.busy }, 10000)
        // The snapshot is a real picture (a JPEG the platform serves over HTTP).
        tryCompare(page.grid, "pictureStatus", Image.Ready, 10000)
        page.grid.setAll(false)
        var cw = page.grid.cellWidth, ch = page.grid.cellHeight
        mouseClick(page.grid, 2.5 * cw, 0.5 * ch)
        mouseClick(page.grid, 19.5 * cw, 11.5 * ch)
        page.enableBox.checked = true
        page.intervalBox.value = 77
        mouseClick(findChild(page, "sensitive1"))
        page.templateBox.currentIndex = 4
        mouseClick(findChild(page, "saveConfig"))
        tryCompare(page, "resultText", "布防成功", 10000)
        var sent = sim({ "cmd": "last_request", "path": "/sdk/v4/alarm/setconfig" }).request
        compare(sent.dp_id, target.chan.chan_id)
        compare(sent.alarm_config.region, [{ "x": 2, "y": 1 }, { "x": 19, "y": 12 }])
        compare(sent.alarm_config.alarm_plan[6], { "week": 0, "plan_time": [{ "start_ts": 28800, "end_ts": 73800 }] })
        compare(sent.alarm_config.alarm_plan[0], { "week": 1, "plan_time": [{ "start_ts": 0, "end_ts": 0 }] })
        var got = callSim("/sdk/v4/alarm/getconfig", { "dp_id": target.chan.chan_id }).config
        compare(got.region, sent.alarm_config.region)
        compare(got.sensitive, 1)
        compare(got.interval, 77)
        compare(got.move_enable, 1)
        compare(got.curindex, 4)
        compare(got.alarm_plan, WeekPlan.templateToPlan(plans[4]))

        // Disarming with no cell: 240 zero entries, and "撤防成功".
        page.enableBox.checked = false
        mouseClick(findChild(page, "clearCells"))
        mouseClick(findChild(page, "saveConfig"))
        tryCompare(page, "resultText", "撤防成功", 10000)
        got = callSim("/sdk/v4/alarm/getconfig", { "dp_id": target.chan.chan_id }).config
        compare(got.region.length, 240)
        compare(got.move_enable, 0)

        // Chosen again on a fresh page, the channel shows what it holds.
        got.region = [{ "x": 0, "y": 1 }, { "x": 7, "y": 3 }]
        compare(callSim("/sdk/v4/alarm/setconfig", { "dp_id": target.chan.chan_id, "alarm_config": got }).ret, 0)
        m = openModule(JSON.stringify(plans))
        page = m.alarmPage
        page.select(target.chan.chan_id, target.chan.chan_name)
        tryVerify(function() { return !page.busy }, 10000)
        verify(!page.enableBox.checked)
        compare(page.intervalBox.value, 77)
        compare(page.sensitive, 1)
        compare(page.templateBox.currentIndex, 4)
        compare(WeekPlan.regionOf(page.grid.chosen), [{ "x": 0, "y": 1 }, { "x": 7, "y": 3 }])
        // The result text clears itself.
        page.showResult("x")
        tryCompare(page, "resultText", "", 7000)
    }

    // Double clicks in the tree choose online channels only.
    function test_treeChoosesOnlineChannels() {
        var m = openModule("")
        var tree = m.tree
        var page = m.alarmPage
        var target = onlineChannel(0)
        var devNode = target.dev.dev_id
        // Open organisation nodes, breadth first, until the device shows up.
        var loaded = {}
        var guard = 0
        while (tree.item.getItemname(devNode) === "" && guard++ < 80) {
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
        verify(tree.item.getItemname(devNode) !== "")
        var chanNode = "_" + target.chan.chan_id + "_" + devNode
        tree.report(devNode, tree.item.getItemContext(devNode))
        compare(page.chanId, "")
        tree.report(chanNode, tree.item.getItemContext(chanNode))
        compare(page.chanId, target.chan.chan_id)
    }

    function test_refusedChannel() {
        var target = onlineChannel(2)
        var m = openModule("")
        var page = m.alarmPage
        compare(sim({ "cmd": "set_device", "dev_id": target.dev.dev_id, "online": 0 }).ret, 0)
        page.select(target.chan.chan_id, target.chan.chan_name)
        // Both the configuration and the picture are refused; the page says so.
        tryVerify(function() { return !page.busy }, 10000)
        compare(page.readError, "获取报警配置失败")
        tryCompare(page, "resultText", "获取图片失败", 5000)
        compare(String(page.grid.source), "")
        // Nothing was read: the save is off and no setconfig is sent.
        var before = sim({ "cmd": "last_request", "path": "/sdk/v4/alarm/setconfig" }).count || 0
        page.enableBox.checked = true
        verify(!findChild(page, "saveConfig").enabled)
        page.save()
        verify(!page.saving)
        compare(sim({ "cmd": "last_request", "path": "/sdk/v4/alarm/setconfig" }).count || 0, before)
        compare(sim({ "cmd": "set_device", "dev_id": target.dev.dev_id, "online": 1 }).ret, 0)
        // A malformed configuration from the platform leaves out what does not fit.
        compare(sim({ "cmd": "set_channel_config", "chan_id": target.chan.chan_id,
                      "motion": { "move_enable": 1, "curindex": 99, "sensitive": "high", "interval": 999,
                                  "region": [{ "x": 3, "y": 2 }, { "x": 25, "y": 1 }, "cell", { "x": 0, "y": 0 }] } }).ret, 0)
        page.templateBox.currentIndex = 2
        page.sensitive = 3
        page.select(target.chan.chan_id, target.chan.chan_name)
        tryVerify(function() { return !page.busy }, 10000)
        verify(page.enableBox.checked)
        // Values that do not fit are left at the form's own defaults, never at what was shown.
        compare(page.templateBox.currentIndex, -1)
        compare(page.sensitive, 2)
        compare(page.intervalBox.value, 255)
        compare(WeekPlan.regionOf(page.grid.chosen), [{ "x": 3, "y": 2 }])
    }

    // Reading another channel's configuration fails: nothing of the channel shown before
    // stays under the new id, the save is off and no setconfig reaches the platform; a good
    // read of that channel then shows only its own values.
    function test_refusedReadKeepsNothing() {
        var first = onlineChannel(0)
        var second = onlineChannel(1)
        var plan = WeekPlan.templateToPlan(WeekPlan.defaultTemplate(0))
        compare(callSim("/sdk/v4/alarm/setconfig", { "dp_id": first.chan.chan_id, "alarm_config": {
            "region": [{ "x": 4, "y": 2 }], "sensitive": 0, "move_enable": 1, "interval": 77,
            "alarm_plan": plan, "curindex": 3 } }).ret, 0)
        compare(callSim("/sdk/v4/alarm/setconfig", { "dp_id": second.chan.chan_id, "alarm_config": {
            "region": [{ "x": 1, "y": 1 }], "sensitive": 1, "move_enable": 0, "interval": 9,
            "alarm_plan": plan, "curindex": 1 } }).ret, 0)
        var m = openModule("")
        var page = m.alarmPage
        page.select(first.chan.chan_id, first.chan.chan_name)
        tryVerify(function() { return !page.busy && page.readOk }, 10000)
        compare(page.intervalBox.value, 77)
        var save = findChild(page, "saveConfig")
        verify(save.enabled)

        var before = sim({ "cmd": "last_request", "path": "/sdk/v4/alarm/setconfig" }).count || 0
        var refusals = [{ "ret": -1 }, { "result": -8 }, { "body": "<html/>" }, { "body": "{\"ret\":0}" }]
        for (var i = 0; i < refusals.length; ++i) {
            var d = { "cmd": "refuse_next", "path": "/sdk/v4/alarm/getconfig" }
            for (var k in refusals[i])
                d[k] = refusals[i][k]
            compare(sim(d).ret, 0)
            page.select(second.chan.chan_id, second.chan.chan_name)
            tryVerify(function() { return !page.busy }, 10000)
            compare(page.readError, "获取报警配置失败", JSON.stringify(refusals[i]))
            compare(findChild(page, "readError").text, "获取报警配置失败")
            verify(!page.readOk)
            verify(!save.enabled)
            verify(!page.enableBox.checked)
            compare(page.templateBox.currentIndex, -1)
            compare(page.intervalBox.value, 1)
            compare(page.sensitive, 2)
            compare(WeekPlan.regionOf(page.grid.chosen).length, 240)
            page.templateBox.currentIndex = 0
            mouseClick(save)
            page.save()
            verify(!page.saving)
        }
        compare(sim({ "cmd": "last_request", "path": "/sdk/v4/alarm/setconfig" }).count || 0, before)

        page.select(second.chan.chan_id, second.chan.chan_name)
        tryVerify(function() { return !page.busy && page.readOk }, 10000)
        compare(page.readError, "")
        compare(page.intervalBox.value, 9)
        compare(page.templateBox.currentIndex, 1)
        compare(page.sensitive, 1)
        verify(!page.enableBox.checked)
        compare(WeekPlan.regionOf(page.grid.chosen), [{ "x": 1, "y": 1 }])
        verify(save.enabled)
    }
}
