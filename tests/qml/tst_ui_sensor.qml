import QtQuick 2.12
import QtTest 1.2
import Tavisen 3.2
import "qrc:/res/js/device.js" as Dev

// The sensor tab of device management against the simulator: lists, renaming, thresholds,
// links, copying settings, arming and the search switch.
TestCase {
    id: testCase
    name: "UiSensor"
    when: windowShown

    property var root: null
    property int serialNo: 0

    SLApplication { id: store }

    function sim(command) {
        return JSON.parse(testSim.control(JSON.stringify(command)))
    }

    // Answers a question with "确定" and waits until it has gone (its modal cover takes clicks
    // while it closes).
    function answerYes(box) {
        tryVerify(function() { return box.opened })
        mouseClick(findChild(box.contentItem, "confirmYes"))
        tryVerify(function() { return !box.visible })
    }

    // Clicks a tab head once the row has laid it out.
    function openTab(page, n) {
        var head = findChild(page, "tab" + n)
        tryVerify(function() { return head.visible && head.width > 0 })
        waitForRendering(page)
        mouseClick(head)
        tryCompare(page, "currentTab", n)
    }

    function requestCount(path) {
        return sim({ "cmd": "last_request", "path": "/sdk/v4/sensor/" + path }).count || 0
    }

    function lastRequest(path) {
        var r = sim({ "cmd": "last_request", "path": "/sdk/v4/sensor/" + path }).request
        return typeof r === "string" ? JSON.parse(r || "{}") : (r || {})
    }

    function initTestCase() {
        if (typeof testSim === "undefined" || testSim === null || !testSim.running)
            skip("the simulator is not available")
    }

    function cleanup() {
        if (root) {
            root.destroy()
            root = null
        }
        tryVerify(function() { return sim({ "cmd": "sessions" }).sessions.length === 0 }, 5000)
    }

    function test_dataText_data() {
        var labels = { "temperature": "温度:", "humidity": "湿度:", "intensity": "光照强度:" }
        return [
            { tag: "all zero", t: 0, h: 0, i: 0, labels: labels, want: "" },
            { tag: "reading", t: 2550, h: 6000, i: 30, labels: labels, want: "温度:25.5℃,湿度:60% RH,光照强度:30Lx" },
            { tag: "light only", t: 0, h: 0, i: 5, labels: labels, want: "温度:0℃,湿度:0% RH,光照强度:5Lx" },
        ]
    }

    function test_dataText(data) {
        compare(Dev.sensorData(data.t, data.h, data.i, data.labels), data.want)
    }

    function test_split() {
        var parts = Dev.splitSensors([{ "type": 1 }, { "type": 10 }, { "type": 5 }, null, "x"])
        compare(parts.outputs.length, 1)
        compare(parts.outputs[0].no, 1)
        compare(parts.inputs.map(function(x) { return x.no }), [1, 2])
        compare(Dev.splitSensors(undefined).inputs.length, 0)
        compare(Dev.sensorTypeName(10), "湿度传感器")
        compare(Dev.sensorTypeName(42), "42")
    }

    // Logs in, adds a fresh sensor hub (a two-channel KBX camera) and opens its sensor tab.
    function openSensors() {
        store.setTableUserName("")
        store.store("server_ip", "127.0.0.1")
        store.store("server_port", String(testSim.entryPort))
        store.store("autoLogin", "false")
        store.store("user_store_list", "[]")
        var component = Qt.createComponent("qrc:/main.qml")
        compare(component.status, Component.Ready, component.errorString())
        root = component.createObject(null)
        root.page.form.accountField.text = "company"
        root.page.form.passwordField.text = "company123"
        root.page.form.startLogin(0)
        tryCompare(root, "sysStatus", 1, 10000)
        root.page.width = 1280
        root.page.height = 860
        var page = root.page.openModule("device").page
        tryVerify(function() { return page.userKnown && page.tree.rootId !== "" && !page.tree.loading }, 10000)
        var rootId = page.tree.rootId
        serialNo += 1
        var name = "传感主机" + serialNo
        var dlg = page.addDialog
        mouseClick(findChild(page, "btnAdd"))
        tryVerify(function() { return dlg.opened })
        mouseClick(dlg.idField)
        var sn = "KBXC2" + String(30000000 + serialNo)
        for (var i = 0; i < sn.length; ++i)
            keyClick(sn.charAt(i))
        tryVerify(function() { return dlg.answeredFor === sn }, 5000)
        compare(dlg.activeField.text, "2")
        dlg.nameField.text = name
        dlg.org.preset(rootId, "root")
        mouseClick(findChild(dlg.contentItem, "addOk"))
        tryVerify(function() { return !dlg.opened }, 5000)
        var dev = ""
        tryVerify(function() {
            var list = page.tree.item.getAllItemInfoByParentID(rootId)
            for (var k = 0; k < list.length; ++k)
                if (list[k].text === name)
                    dev = list[k].id
            return dev !== ""
        }, 5000)
        page.selectDevice(dev)
        tryCompare(page, "devFamily", 0)
        openTab(page, 6)
        var tab
        tryVerify(function() { tab = page.tabLoader.item; return tab && tab.objectName === "sensorList" && !tab.loading && tab.all.length > 0 }, 5000)
        return tab
    }

    function test_listsRenameAndDelete() {
        var tab = openSensors()
        compare(tab.outputs.length, 1)
        compare(tab.inputs.length, 11)
        compare(tab.inputs[10].no, 11)
        // The climate sensor shows its reading.
        var climate = tab.inputs[1].sensor
        compare(Number(climate.type), 1)
        verify(Dev.sensorData(climate.temperature, climate.humidity, climate.intensity, tab.dataLabels).indexOf("温度:") === 0)

        // The relay is renamed through its dialog and the list comes back with the name.
        mouseClick(findChild(tab, "modifyOutput0"))
        var dlg = tab.renameDialog
        tryVerify(function() { return dlg.opened })
        dlg.nameField.text = "ab"
        mouseClick(findChild(dlg.contentItem, "renameOk"))
        compare(tab.manager.lastMessage, "设备名称小于4个字符,请重新输入!")
        dlg.nameField.text = "大门警铃"
        mouseClick(findChild(dlg.contentItem, "renameOk"))
        tryCompare(tab.manager, "lastMessage", "修改成功", 5000)
        tryVerify(function() { return !tab.loading && tab.outputs.length === 1 && tab.outputs[0].sensor.name === "大门警铃" }, 5000)
        compare(lastRequest("setzigbeename").zig_type, 10)

        // Deleting the water sensor asks first and reloads.
        var water = tab.inputs[8].sensor
        tab.remove(water)
        tryVerify(function() { return tab.manager.confirm.opened })
        compare(tab.manager.confirm.text, "确定删除该设备?")
        answerYes(tab.manager.confirm)
        tryVerify(function() { return !tab.loading && tab.inputs.length === 10 }, 5000)
        compare(lastRequest("delete").addr, String(water.addr))
    }

    function test_thresholdsAndLinksRoundTrip() {
        var tab = openSensors()
        var s = tab.inputs[1].sensor
        var dlg = tab.configDialog
        dlg.configure(s)
        tryVerify(function() { return dlg.opened && !dlg.busy }, 5000)
        compare(dlg.tUpper.text, "40")
        dlg.bar.currentIndex = 1
        dlg.tUpper.text = "35.5"
        dlg.tLower.text = "-5"
        dlg.hUpper.text = "80"
        dlg.iUpper.text = "600"
        // A push target that is not an address is refused.
        dlg.pushes = [{ "addr": "not-a-mail", "type": 1 }]
        mouseClick(findChild(dlg.contentItem, "cfgSave"))
        compare(tab.manager.lastMessage, "填写正确的邮箱账号")
        dlg.pushes = [{ "addr": "1380013800", "type": 2 }]
        mouseClick(findChild(dlg.contentItem, "cfgSave"))
        compare(tab.manager.lastMessage, "填写正确的手机号码")
        dlg.pushes = [{ "addr": "ops@example.com", "type": 1 }, { "addr": "13800138000", "type": 2 }]
        dlg.dataChans = [1, 2]
        dlg.links = [{ "chn": 2, "snap_num": 3, "rec_time": 5, "snap_enable": 1, "rec_enable": 1 }]
        dlg.outputs = []
        mouseClick(findChild(dlg.contentItem, "cfgSave"))
        tryCompare(tab.manager, "lastMessage", "保存成功", 5000)
        verify(!dlg.opened)
        var t = lastRequest("setzigbeethreshold")
        compare(t.temperature.upper, 3550)
        compare(t.temperature.lower, -500)
        compare(t.humidity.upper, 8000)
        compare(t.intensity.upper, 600)

        // Opened again, the dialog shows what the simulator kept.
        dlg.configure(s)
        tryVerify(function() { return dlg.opened && !dlg.busy }, 5000)
        compare(dlg.tUpper.text, "35.5")
        compare(dlg.tLower.text, "-5")
        compare(dlg.dataChans, [1, 2])
        compare(dlg.links.length, 1)
        compare(Number(dlg.links[0].chn), 2)
        compare(Number(dlg.links[0].snap_num), 3)
        compare(dlg.pushes.length, 2)
        compare(dlg.pushes[0].addr, "ops@example.com")
        compare(dlg.outputs.length, 0)
        dlg.close()
    }

    function test_copySettingsToTwoSensors() {
        var tab = openSensors()
        var from = tab.inputs[0].sensor
        var a = tab.inputs[2].sensor
        var b = tab.inputs[3].sensor
        var dlg = tab.syncDialog
        dlg.start(from)
        tryVerify(function() { return dlg.opened })
        mouseClick(findChild(dlg.contentItem, "syncOk"))
        compare(tab.manager.lastMessage, "请选择需要同步的传感器")
        dlg.choose(String(a.addr), true)
        dlg.choose(String(b.addr), true)
        var ops = ["setzigbeethreshold", "setzigbeechan", "setzigbeelinkchan", "setinputbind", "setzigbeelinkpush"]
        var before = ops.map(requestCount)
        mouseClick(findChild(dlg.contentItem, "syncOk"))
        tryCompare(tab.manager, "lastMessage", "同步成功", 10000)
        for (var i = 0; i < ops.length; ++i)
            compare(requestCount(ops[i]) - before[i], 2, ops[i])
        // The second target was written last, with the source's values.
        compare(lastRequest("setzigbeethreshold").zig_addr, String(b.addr))
        compare(lastRequest("setinputbind").addr, String(b.addr))
        compare(lastRequest("setinputbind").info_list.length, 1)
        compare(Number(lastRequest("setzigbeelinkchan").zig_type), Number(b.type))
    }

    function test_armingAndSearch() {
        // A table where the tip was never answered.
        store.setTableUserName("company")
        store.store("defSearchSensorTip", "")
        store.setTableUserName("")
        var tab = openSensors()
        tryVerify(function() { return tab.armed })
        // Unchecking asks, then disarms.
        mouseClick(tab.armBox)
        tryVerify(function() { return tab.manager.confirm.opened })
        compare(tab.manager.confirm.text, "确认关闭报警弹框?")
        answerYes(tab.manager.confirm)
        tryVerify(function() { return !tab.armed }, 5000)
        compare(lastRequest("setdisarmstatu").statu, 0)
        verify(!tab.armBox.checked)

        // The search switches itself off when its time is up. The first time, a tip says how
        // sensors join.
        tab.searchTimer.interval = 300
        mouseClick(tab.searchBox)
        verify(tab.searching)
        tryVerify(function() { return tab.manager.confirm.opened })
        compare(tab.manager.confirm.titleText, "请长按传感器上的开关")
        answerYes(tab.manager.confirm)
        tryVerify(function() { return lastRequest("setzigbeeaddmode").zig_switch === 1 }, 5000)
        tryVerify(function() { return !tab.searching && lastRequest("setzigbeeaddmode").zig_switch === 0 }, 5000)
        verify(!tab.searchBox.checked)
    }

    // One of the reads behind the dialog fails: the form is empty, says so and cannot be saved
    // (not even to rename); nothing is written. A refused save keeps the dialog and the input.
    function test_refusedReadNeverWrites_data() {
        return [
            { tag: "thresholds", path: "/sdk/v4/sensor/getzigbeethreshold", how: { "ret": -3 } },
            { tag: "data channels", path: "/sdk/v4/sensor/getzigbeechan", how: { "result": -8 } },
            { tag: "linked channels", path: "/sdk/v4/sensor/getzigbeelinkchan", how: { "body": "{\"ret\":0}" } },
            { tag: "pushes", path: "/sdk/v4/sensor/getzigbeelinkpush", how: { "body": "garbage" } },
            { tag: "outputs", path: "/sdk/v4/sensor/getinputbind", how: { "ret": -1 } },
            { tag: "channel list", path: "/sdk/v4/channel/list", how: { "ret": -1 } }
        ]
    }

    function test_refusedReadNeverWrites(data) {
        var tab = openSensors()
        var s = tab.inputs[1].sensor
        var dlg = tab.configDialog
        // A good read first, so the form has something of its own to lose.
        dlg.configure(s)
        tryVerify(function() { return dlg.opened && !dlg.busy && dlg.readOk }, 5000)
        compare(dlg.tUpper.text, "40")
        dlg.close()

        var ops = ["setzigbeethreshold", "setzigbeechan", "setzigbeelinkchan", "setinputbind", "setzigbeelinkpush", "setzigbeename"]
        var before = ops.map(requestCount)
        var d = { "cmd": "refuse_next", "path": data.path }
        for (var k in data.how)
            d[k] = data.how[k]
        compare(sim(d).ret, 0)
        dlg.configure(s)
        tryVerify(function() { return dlg.readError !== "" }, 5000)
        tryVerify(function() { return !dlg.busy }, 5000)
        compare(dlg.readError, "读取传感器配置失败")
        compare(findChild(dlg.contentItem, "cfgReadError").text, "读取传感器配置失败")
        verify(!dlg.readOk)
        var save = findChild(dlg.contentItem, "cfgSave")
        verify(!save.enabled)
        compare(dlg.tUpper.text, "")
        compare(dlg.hLower.text, "")
        compare(dlg.dataChans, [])
        compare(dlg.links, [])
        dlg.nameField.text = "改名传感器"
        mouseClick(save)
        dlg.save()
        verify(dlg.opened)
        wait(50)
        for (var i = 0; i < ops.length; ++i)
            compare(requestCount(ops[i]), before[i], ops[i])
        dlg.close()
        sim({ "cmd": "forget_next" })
    }

    function test_refusedSaveKeepsInput() {
        var tab = openSensors()
        var s = tab.inputs[1].sensor
        var dlg = tab.configDialog
        dlg.configure(s)
        tryVerify(function() { return dlg.opened && !dlg.busy && dlg.readOk }, 5000)
        dlg.tUpper.text = "33"
        compare(sim({ "cmd": "refuse_next", "path": "/sdk/v4/sensor/setzigbeechan", "ret": -1 }).ret, 0)
        mouseClick(findChild(dlg.contentItem, "cfgSave"))
        tryCompare(tab.manager, "lastMessage", "保存失败", 5000)
        verify(dlg.opened)
        compare(dlg.tUpper.text, "33")
        dlg.close()
    }

    // Copying from a sensor whose settings cannot be read writes nothing anywhere.
    function test_copyFromUnreadSensorWritesNothing() {
        var tab = openSensors()
        var dlg = tab.syncDialog
        dlg.start(tab.inputs[0].sensor)
        tryVerify(function() { return dlg.opened })
        dlg.choose(String(tab.inputs[2].sensor.addr), true)
        var ops = ["setzigbeethreshold", "setzigbeechan", "setzigbeelinkchan", "setinputbind", "setzigbeelinkpush"]
        var before = ops.map(requestCount)
        compare(sim({ "cmd": "refuse_next", "path": "/sdk/v4/sensor/getzigbeelinkpush", "ret": -1 }).ret, 0)
        mouseClick(findChild(dlg.contentItem, "syncOk"))
        tryCompare(tab.manager, "lastMessage", "读取传感器配置失败", 10000)
        for (var i = 0; i < ops.length; ++i)
            compare(requestCount(ops[i]), before[i], ops[i])
        dlg.close()
    }

    // Outputs written back: the chosen ones and every one linked when read, once by address.
    function test_keptOutputs_data() {
        var relay = { "name": "继电器", "type": 10, "addr": "Z1" }
        var siren = { "name": "警笛", "type": 10, "addr": "Z2" }
        return [
            { tag: "nothing", bound: [], chosen: [], want: [] },
            { tag: "linked stays when unticked", bound: [siren], chosen: [], want: ["Z2"] },
            { tag: "new one added", bound: [siren], chosen: [relay], want: ["Z1", "Z2"] },
            { tag: "once by address", bound: [siren], chosen: [{ "name": "x", "type": 10, "addr": "z2" }], want: ["z2"] },
            { tag: "bad entries skipped", bound: [null, 3, { "name": "n" }, siren], chosen: "x", want: ["Z2"] },
            { tag: "not a list", bound: undefined, chosen: [relay], want: ["Z1"] }
        ]
    }

    function test_keptOutputs(data) {
        compare(Dev.keptOutputs(data.bound, data.chosen).map(function(o) { return o.addr }), data.want)
    }

    function wiredInput(tab) {
        for (var i = 0; i < tab.inputs.length; ++i)
            if (Number(tab.inputs[i].sensor.type) === 0)
                return tab.inputs[i].sensor
        return null
    }

    // The output linked to a sensor when its settings are read (a default-linked siren cannot
    // be told from another output) cannot be unticked, and a save or a copy keeps it linked.
    function test_linkedOutputStays() {
        var tab = openSensors()
        var wired = wiredInput(tab)
        verify(wired !== null)
        var relay = tab.outputs[0].sensor
        var dlg = tab.configDialog
        dlg.configure(wired)
        tryVerify(function() { return dlg.opened && !dlg.busy && dlg.readOk }, 5000)
        compare(dlg.outputs.length, 1)
        var box = findChild(dlg.contentItem, "linkOutput0")
        verify(box !== null)
        verify(box.checked)
        verify(!box.enabled)
        dlg.chooseOutput(relay, false)
        compare(dlg.outputs.length, 1)
        dlg.outputs = []
        mouseClick(findChild(dlg.contentItem, "cfgSave"))
        tryCompare(tab.manager, "lastMessage", "保存成功", 5000)
        var sent = lastRequest("setinputbind")
        compare(sent.addr, String(wired.addr))
        compare(sent.info_list.map(function(o) { return o.addr }), [String(relay.addr)])

        // Copying from a sensor without outputs leaves the target's own link in place.
        var sync = tab.syncDialog
        var climate = tab.inputs.filter(function(x) { return Number(x.sensor.type) === 1 })[0].sensor
        sync.start(climate)
        tryVerify(function() { return sync.opened })
        sync.choose(String(wired.addr), true)
        mouseClick(findChild(sync.contentItem, "syncOk"))
        tryCompare(tab.manager, "lastMessage", "同步成功", 10000)
        sent = lastRequest("setinputbind")
        compare(sent.addr, String(wired.addr))
        compare(sent.info_list.map(function(o) { return o.addr }), [String(relay.addr)])

        // A target whose outputs cannot be read gets nothing.
        var ops = ["setzigbeethreshold", "setzigbeechan", "setzigbeelinkchan", "setinputbind", "setzigbeelinkpush"]
        sync.start(climate)
        tryVerify(function() { return sync.opened })
        sync.choose(String(wired.addr), true)
        var before = ops.map(requestCount)
        compare(sim({ "cmd": "refuse_next", "path": "/sdk/v4/sensor/getinputbind", "after": 1, "ret": -1 }).ret, 0)
        mouseClick(findChild(sync.contentItem, "syncOk"))
        tryCompare(tab.manager, "lastMessage", "同步失败", 10000)
        for (var i = 0; i < ops.length; ++i)
            compare(requestCount(ops[i]), before[i], ops[i])
        sim({ "cmd": "forget_next" })
    }
}
