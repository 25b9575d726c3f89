import QtQuick 2.12
import QtTest 1.2
import Tavisen 3.2
import "qrc:/res/js/alarm.js" as Alarm

// Alarm notification against the simulator: the event bar and its notice, the pop-up
// decision with suppression, the pop-up's countdown, reopening, linked pictures and
// output devices, and the alarm message module's requests.
TestCase {
    id: testCase
    name: "UiAlarm"
    when: windowShown

    property var root: null
    property string folder: ""

    SLApplication { id: store }

    function sim(command) {
        return JSON.parse(testSim.control(JSON.stringify(command)))
    }

    function initTestCase() {
        if (typeof testSim === "undefined" || testSim === null || !testSim.running)
            skip("the simulator is not available")
        folder = store.getTmpDir() + "/ruvo-alarm-test-" + Date.now()
    }

    function cleanup() {
        if (root) {
            root.destroy()
            root = null
        }
        tryVerify(function() { return sim({ "cmd": "sessions" }).sessions.length === 0 }, 5000)
    }

    // Settings of the account's table before it logs in.
    function prepare(account, settings) {
        store.setTableUserName(account)
        var defaults = { "ifOpenAlarmDialog": "false", "AlarmSelfClose": "false", "autoCloseTime": "30",
                         "AlarmLineTip": "false", "openAlarmVoice": "true", "splitMode": "2",
                         "AlarmFrontShow": "false", "AlarmLinkRecord_Path": folder + "/pictures",
                         "AlarmLinkVideo_Path": folder + "/records", "Record_Path": folder + "/exports" }
        for (var k in defaults)
            store.store(k, settings && settings.hasOwnProperty(k) ? settings[k] : defaults[k])
        store.setTableUserName("")
    }

    function loginAs(account, password, settings) {
        prepare(account, settings)
        store.setTableUserName("")
        store.store("server_ip", "127.0.0.1")
        store.store("server_port", String(testSim.entryPort))
        store.store("autoLogin", "false")
        store.store("user_store_list", "[]")
        var component = Qt.createComponent("qrc:/main.qml")
        compare(component.status, Component.Ready, component.errorString())
        root = component.createObject(null)
        var form = root.page.form
        if (account === "live") {
            form.startLogin(1)
        } else {
            form.accountField.text = account
            form.passwordField.text = password
            form.startLogin(0)
        }
        tryCompare(root, "sysStatus", 1, 10000)
        root.page.width = 1024
        root.page.height = 768
        tryVerify(function() { return root.page.eventBar !== null })
        return root.page
    }

    function golbalObject() {
        for (var i = 0; i < root.data.length; ++i)
            if (root.data[i].hasOwnProperty("bUpdateTip"))
                return root.data[i]
        return null
    }

    function sessionObject() {
        for (var i = 0; i < root.data.length; ++i)
            if (typeof root.data[i].dail === "function")
                return root.data[i]
        return null
    }

    function pushRaw(account, body) {
        var text = typeof body === "string" ? body : JSON.stringify(body)
        compare(sim({ "cmd": "push_raw", "msg_id": 1817000, "body": text, "account": account }).sent, 1)
    }

    function alarmBody(dev, type, name) {
        return { "ret": 0, "type": type, "sensorType": 0, "dpName": name, "alarmTime": "2026-12-14 10:00:0" + type,
                 "subDeviceId": dev, "chnList": [], "image": [], "video": [] }
    }

    // ------------------------------------------------------------------ pure logic
    function test_parsePush_data() {
        var big = []
        for (var i = 0; i < 100000; ++i)
            big.push(i % 7)
        return [
            { tag: "not JSON", text: "alarm!", ok: false },
            { tag: "empty", text: "", ok: false },
            { tag: "array", text: "[1,2]", ok: false },
            { tag: "no ret", text: JSON.stringify({ "type": 1 }), ok: false },
            { tag: "ret not 0", text: JSON.stringify({ "ret": 3, "type": 1 }), ok: false },
            { tag: "missing fields", text: JSON.stringify({ "ret": 0 }), ok: true, type: -1, text2: "未知类型", channels: [] },
            { tag: "unknown type", text: JSON.stringify({ "ret": 0, "type": 99, "subDeviceId": "1" }), ok: true,
              type: 99, text2: "未知类型", channels: ["1"] },
            { tag: "sensor with channels", text: JSON.stringify({ "ret": 0, "type": 11, "sensorType": 1, "subDeviceId": "30",
              "chnList": [1, 2, 2, "x", -1] }), ok: true, type: 11, text2: "温度传感器", channels: ["301", "302"] },
            { tag: "huge channel list", text: JSON.stringify({ "ret": 0, "type": 11, "sensorType": 0, "subDeviceId": "9",
              "chnList": big }), ok: true, type: 11, text2: "有线传感器", channels: ["90", "91", "92", "93", "94", "95", "96"] },
            { tag: "fields of the wrong kind", text: JSON.stringify({ "ret": "0", "type": "1", "dpName": { "a": 1 },
              "subDeviceId": ["x"], "image": "http://x/y.jpg" }), ok: true, type: 1, text2: "移动侦测", channels: [] },
        ]
    }

    function test_parsePush(data) {
        var a = Alarm.parseAlarm(data.text)
        compare(a !== null, data.ok)
        if (!data.ok)
            return
        compare(a.type, data.type)
        compare(Alarm.popupTypeText(a.type, a.sensorType), data.text2)
        compare(Alarm.alarmChannels(a), data.channels)
        compare(typeof a.dpName, "string")
        verify(a.images.length <= Alarm.maxLinks)
    }

    function test_linkKeys_data() {
        return [
            { tag: "http address", key: "http://127.0.0.1:4000/alarm/12.jpg", ok: true },
            { tag: "https address", key: "https://host.example:8443/a/b.h264?t=1", ok: true },
            { tag: "relative path", key: "../../etc/passwd", ok: false },
            { tag: "absolute path", key: "/etc/passwd", ok: false },
            { tag: "file address", key: "file:///etc/passwd", ok: false },
            { tag: "other scheme", key: "ftp://host/a.jpg", ok: false },
            { tag: "spaces", key: "http://host/a b.jpg", ok: false },
            { tag: "not text", key: 12, ok: false },
        ]
    }

    function test_linkKeys(data) {
        compare(Alarm.linkAddress(data.key) !== "", data.ok)
        // Whatever the key, the file goes to <folder>/<account>/<ms>.<ext>.
        var paths = Alarm.downloadPaths("/data/pics", "../ad min", 1000, 2, "jpg")
        compare(paths, ["/data/pics/.._ad_min/1000.jpg", "/data/pics/.._ad_min/1001.jpg"])
        compare(Alarm.accountFolder(".."), "_")
        compare(Alarm.accountFolder("a/b\\c"), "a_b_c")
    }

    function test_decision_data() {
        var a = { type: 1, subDeviceId: "301" }
        var open = { openDialog: true, demo: false, ignoring: false, last: null, dialogOpen: false }
        function s(over) {
            var o = {}
            for (var k in open) o[k] = open[k]
            for (var j in over) o[j] = over[j]
            return o
        }
        return [
            { tag: "pop-up", alarm: a, s: s({}), want: "create" },
            { tag: "open pop-up takes it", alarm: a, s: s({ dialogOpen: true }), want: "add" },
            { tag: "setting off", alarm: a, s: s({ openDialog: false }), want: "none" },
            { tag: "demo account", alarm: a, s: s({ demo: true }), want: "none" },
            { tag: "same device and type suppressed", alarm: a, s: s({ ignoring: true, last: { type: 1, subDeviceId: "301" } }), want: "none" },
            { tag: "same type other device shown", alarm: a, s: s({ ignoring: true, last: { type: 1, subDeviceId: "302" } }), want: "create" },
            { tag: "same device other type shown", alarm: a, s: s({ ignoring: true, last: { type: 2, subDeviceId: "301" } }), want: "create" },
            { tag: "suppression off", alarm: a, s: s({ ignoring: false, last: { type: 1, subDeviceId: "301" } }), want: "create" },
        ]
    }

    function test_decision(data) {
        compare(Alarm.popupDecision(data.alarm, data.s), data.want)
    }

    function test_listTexts() {
        var table = [
            [11, 1, "2350", "温度23.5", "℃"], [11, 2, "1000", "烟雾浓度10", "%"], [11, 3, "150", "可燃气体浓度1.5", "ppm"],
            [11, 4, "200", "有害气体浓度2", "μg/m3"], [11, 5, "1", "门被开启", ""], [11, 5, "0", "门被关闭", ""],
            [11, 8, "250", "水位2.5", "米"], [11, 10, "4500", "湿度45", "%HR"], [11, 11, "300", "光强300", "Lx"],
            [11, 0, "有线输入触发", "有线输入触发", ""], [1, 0, "", "", ""]
        ]
        for (var i = 0; i < table.length; ++i) {
            var c = Alarm.listContent(table[i][0], table[i][1], table[i][2])
            compare(c.text, table[i][3], "row " + i)
            compare(c.unit, table[i][4], "row " + i)
        }
        compare(Alarm.listTypeText(0, 0), "其他报警")
        compare(Alarm.listTypeText(11, 3), "通用传感器报警")
        compare(Alarm.listTypeText(13, 0), "婴儿哭声报警")
        compare(Alarm.typeText(8, 0), "博聪报警")
        compare(Alarm.popupTypeText(8, 0), "未知类型")
        compare(Alarm.pages(0), 0)
        compare(Alarm.pages(20), 1)
        compare(Alarm.pages(21), 2)
    }

    // ------------------------------------------------------------------ event bar
    function test_alarmReachesBarNotPopUp() {
        var frame = loginAs("admin", "admin123", { "ifOpenAlarmDialog": "false" })
        var bar = frame.eventBar
        var asked = bar.soundRequests
        var sent = sim({ "cmd": "push_alarm", "type": 1, "account": "admin" }).body
        tryCompare(bar.alarmModel, "count", 1, 5000)
        var row = bar.alarmModel.get(0)
        compare(row.time, sent.alarmTime)
        compare(row.source, sent.dpName)
        compare(row.description, "移动侦测")
        compare(bar.noticeText, sent.dpName + " 移动侦测")
        verify(bar.blinking)
        compare(bar.soundRequests, asked + 1)
        compare(frame.alarmCenter.dialog, null)
        compare(frame.alarmCenter.opened, 0)

        // Expanding shows the list and stops the blinking.
        mouseClick(findChild(bar, "expander"))
        verify(bar.expanded)
        verify(!bar.blinking)
        verify(findChild(bar, "barPanel").visible)
    }

    function test_sensorSwitches_data() {
        var on = function() { return "" }
        var off = function(k) { return function(key) { return key === k ? "false" : "" } }
        var door = { type: 11, sensorType: 5, subDeviceId: "D1", sensorAddr: "A1" }
        var climate = { type: 11, sensorType: 1, subDeviceId: "D1", sensorAddr: "A2" }
        var motion = { type: 1, sensorType: 0, subDeviceId: "C1", sensorAddr: "" }
        return [
            { tag: "nothing switched off", alarm: door, load: on, want: true },
            { tag: "device pop-ups off", alarm: door, load: off("alarmDialogSensor_D1"), want: false },
            { tag: "sensor pop-up off", alarm: door, load: off("sensorPopup_D1_A1"), want: false },
            { tag: "another sensor off", alarm: door, load: off("sensorPopup_D1_A2"), want: true },
            { tag: "environment off, a door", alarm: door, load: off("sensorEnvironment_D1_A1"), want: true },
            { tag: "environment off, a climate sensor", alarm: climate, load: off("sensorEnvironment_D1_A2"), want: false },
            { tag: "not a sensor alarm", alarm: motion, load: off("alarmDialogSensor_C1"), want: true }
        ]
    }

    function test_sensorSwitches(data) {
        var wanted = Alarm.sensorPopupWanted(data.alarm, data.load)
        compare(wanted, data.want)
        var s = { openDialog: true, demo: false, ignoring: false, last: null, dialogOpen: false, sensorWanted: wanted }
        compare(Alarm.popupDecision(data.alarm, s), data.want ? "create" : "none")
    }

    // A sensor whose "报警弹窗" is off reaches the bar but opens no pop-up; another does.
    function test_sensorPopUpSwitchHonoured() {
        var frame = loginAs("admin", "admin123", { "ifOpenAlarmDialog": "true" })
        store.setTableUserName("admin")
        store.store("sensorPopup_D9_Z1", "false")
        store.setTableUserName("")
        var bar = frame.eventBar
        var quiet = alarmBody("D9", 11, "安静传感器")
        quiet.sensorAddr = "Z1"
        pushRaw("admin", quiet)
        tryCompare(bar.alarmModel, "count", 1, 5000)
        compare(frame.alarmCenter.dialog, null)
        var loud = alarmBody("D9", 11, "响亮传感器")
        loud.sensorAddr = "Z2"
        pushRaw("admin", loud)
        tryVerify(function() { return frame.alarmCenter.dialog !== null }, 5000)
        frame.alarmCenter.dialog.finish(true)
        store.setTableUserName("admin")
        store.store("sensorPopup_D9_Z1", "")
        store.setTableUserName("")
    }

    function test_demoAccountGetsNothing() {
        var frame = loginAs("live", "", { "ifOpenAlarmDialog": "true" })
        var bar = frame.eventBar
        pushRaw("live", alarmBody("301", 1, "demo"))
        compare(sim({ "cmd": "push_chan_online", "state": 1, "account": "live" }).ret, 0)
        // Pushes reach the screens before the answer of a later call.
        var answered = false
        sessionObject().call("/sdk/v4/user/info", JSON.stringify({ "flag": 0 }), testCase, function() { answered = true })
        tryVerify(function() { return answered }, 5000)
        compare(bar.alarmModel.count, 0)
        compare(bar.eventModel.count, 0)
        compare(frame.alarmCenter.dialog, null)
        verify(!frame.eventNotice.visible)
    }

    function test_malformedPushes() {
        var frame = loginAs("admin", "admin123", { "ifOpenAlarmDialog": "true" })
        var bar = frame.eventBar
        var bad = ["not json", "", "[]", "{\"type\":1}", "{\"ret\":1,\"type\":1}", "{\"ret\":0,\"type\":1,"]
        for (var i = 0; i < bad.length; ++i)
            pushRaw("admin", bad[i])
        // A push over the session's 8 KiB cap never reaches the screens; one under it with
        // more channels and links than an alarm may carry is cut to the bounds.
        var huge = []
        for (var k = 0; k < 3000; ++k)
            huge.push({ "key": "../../../../etc/passwd" + k })
        pushRaw("admin", { "ret": 0, "type": 99, "dpName": "X", "alarmTime": "t", "subDeviceId": "301",
                           "chnList": huge, "image": huge, "video": huge })
        var many = huge.slice(0, 70).map(function(e, n) { return { "key": "../" + n } })
        pushRaw("admin", { "ret": 0, "type": 99, "dpName": "X", "alarmTime": "t", "subDeviceId": "301",
                           "chnList": many, "image": many, "video": many })
        tryCompare(bar.alarmModel, "count", 1, 5000)
        compare(bar.alarmModel.get(0).description, "未知类型")
        var dialog = frame.alarmCenter.dialog
        verify(dialog !== null)
        compare(findChild(dialog.contentItem, "alarmType").text, "报警类型: 未知类型")
        compare(dialog.images.length, 0)
        compare(dialog.videos.length, 0)
        dialog.finish(true)
    }

    function test_onlineChangesAndNotice() {
        var frame = loginAs("admin", "admin123", { "AlarmLineTip": "false" })
        var bar = frame.eventBar
        var dev = sim({ "cmd": "push_dev_online", "account": "admin" }).body.deviceId
        tryCompare(bar.eventModel, "count", 1, 5000)
        tryVerify(function() { return !frame.eventNotice.visible }, 5000)
        bar.eventModel.clear()
        var body = sim({ "cmd": "push_dev_online", "dev_id": dev, "state": 0, "account": "admin" }).body
        tryCompare(bar.eventModel, "count", 1, 5000)
        var text = body.dpName + " 设备离线(当前设备离线了,请检查设备的电源和网络)"
        compare(bar.eventModel.get(0).description, text)
        verify(frame.eventNotice.visible)
        compare(frame.eventNotice.text, text)
        compare(frame.eventNotice.width, 280)
        compare(frame.eventNotice.height, 140)
        // It closes by itself after three seconds.
        tryVerify(function() { return !frame.eventNotice.visible }, 5000)

        // Ticking "下次不再显示" keeps later changes listed but silent.
        sim({ "cmd": "push_dev_online", "dev_id": dev, "state": 1, "account": "admin" })
        tryCompare(bar.eventModel, "count", 2, 5000)
        compare(bar.eventModel.get(1).description, body.dpName + " 设备上线(当前设备上线了,可以查看视频)")
        verify(frame.eventNotice.visible)
        mouseClick(findChild(frame.eventNotice, "dontShowAgain"))
        verify(frame.eventNotice.dontShowAgain)
        mouseClick(findChild(frame.eventNotice, "noticeClose"))
        verify(!frame.eventNotice.visible)
        sim({ "cmd": "push_dev_online", "dev_id": dev, "state": 1, "account": "admin" })
        tryCompare(bar.eventModel, "count", 3, 5000)
        verify(!frame.eventNotice.visible)
    }

    function test_lineTipSilences() {
        var frame = loginAs("admin", "admin123", { "AlarmLineTip": "true" })
        var bar = frame.eventBar
        var asked = bar.soundRequests
        var body = sim({ "cmd": "push_chan_online", "state": 0, "account": "admin" }).body
        tryCompare(bar.eventModel, "count", 1, 5000)
        verify(!frame.eventNotice.visible)
        compare(bar.soundRequests, asked)
        // Trees mark the node by this.
        compare(golbalObject().curChnidOnline, body.subDeviceId + "_0")
    }

    function test_clearAsksFirst() {
        var frame = loginAs("admin", "admin123")
        var bar = frame.eventBar
        sim({ "cmd": "push_alarm", "type": 2, "account": "admin" })
        tryCompare(bar.alarmModel, "count", 1, 5000)
        mouseClick(findChild(bar, "expander"))
        mouseClick(findChild(bar, "clearButton"))
        var q = bar.clearQuestion
        verify(q.visible)
        compare(q.msgText, "确定清除报警信息?")
        mouseClick(findChild(q.contentItem, "boxCancel"))
        compare(bar.alarmModel.count, 1)
        mouseClick(findChild(bar, "clearButton"))
        mouseClick(findChild(q.contentItem, "boxOk"))
        compare(bar.alarmModel.count, 0)

        // The sound button stores the switch.
        mouseClick(findChild(bar, "soundButton"))
        verify(!bar.soundOn)
        store.setTableUserName("admin")
        compare(store.load("openAlarmVoice"), "false")
    }

    // The lists keep the newest rows up to their bound, however many alarms come.
    function test_listsStayBounded() {
        var frame = loginAs("admin", "admin123")
        var bar = frame.eventBar
        var a = Alarm.parseAlarm(JSON.stringify(alarmBody("301", 1, "row")))
        for (var i = 0; i < Alarm.maxRows + 50; ++i) {
            a.alarmTime = String(i)
            bar.addAlarm(a)
        }
        compare(bar.alarmModel.count, Alarm.maxRows)
        compare(bar.alarmModel.get(0).time, String(Alarm.maxRows + 49))
        compare(bar.alarmModel.get(Alarm.maxRows - 1).time, "50")
    }

    // ------------------------------------------------------------------ pop-up
    function test_popupTakesLaterAlarmsNewestFirst() {
        var frame = loginAs("admin", "admin123", { "ifOpenAlarmDialog": "true", "splitMode": "1" })
        pushRaw("admin", alarmBody("30000011", 1, "门口"))
        tryVerify(function() { return frame.alarmCenter.dialog !== null }, 5000)
        var dialog = frame.alarmCenter.dialog
        compare(dialog.width, 750)
        compare(dialog.height, 610)
        compare(findChild(dialog.contentItem, "alarmType").text, "报警类型: 移动侦测")
        compare(findChild(dialog.contentItem, "alarmDevice").text, "报警设备: 门口")
        compare(findChild(dialog.contentItem, "alarmTime").text, "报警时间: 2026-12-14 10:00:01")
        pushRaw("admin", alarmBody("30000012", 2, "仓库"))
        pushRaw("admin", alarmBody("30000013", 3, "大厅"))
        tryCompare(dialog.messages, "count", 2, 5000)
        compare(dialog.messages.get(0).text, "大厅:视频丢失")
        compare(dialog.messages.get(1).text, "仓库:遮盖报警")
        compare(dialog.channels, ["30000011", "30000012", "30000013"])
        compare(frame.alarmCenter.opened, 1)
        // One window a page: three pages.
        compare(dialog.pages, 3)
        compare(findChild(dialog.contentItem, "pageText").text, "1/3")
        mouseClick(findChild(dialog.contentItem, "pageNext"))
        compare(findChild(dialog.contentItem, "alarmVideo0").chanId, "30000012")

        // The pop-up's sound: its own button, and the bar's switch silences it.
        verify(dialog.soundPlaying)
        var toggle = findChild(dialog.contentItem, "soundToggle")
        compare(toggle.text, "关闭报警音")
        mouseClick(toggle)
        verify(!dialog.soundPlaying)
        compare(toggle.text, "开启报警音")
        mouseClick(toggle)
        verify(dialog.soundPlaying)
        mouseClick(findChild(frame.eventBar, "soundButton"))
        verify(!dialog.soundPlaying)
        verify(!toggle.enabled)
        dialog.finish(true)
    }

    function test_suppressionByDeviceAndType() {
        var frame = loginAs("admin", "admin123", { "ifOpenAlarmDialog": "true" })
        var center = frame.alarmCenter
        pushRaw("admin", alarmBody("30000011", 1, "A"))
        tryVerify(function() { return center.dialog !== null }, 5000)
        // Switched on through the title's drop-down.
        frame.ignorePeriod = 1500
        mouseClick(findChild(center.dialog.contentItem, "optionsButton"))
        verify(center.dialog.optionsMenu.opened)
        mouseClick(findChild(center.dialog.optionsMenu.contentItem, "option_ignore"))
        verify(frame.isIgnore)
        center.dialog.finish(true)
        compare(center.dialog, null)

        // The same device and type: not popped up (the bar still lists it).
        var bar = frame.eventBar
        var rows = bar.alarmModel.count
        pushRaw("admin", alarmBody("30000011", 1, "A again"))
        tryCompare(bar.alarmModel, "count", rows + 1, 5000)
        compare(center.dialog, null)
        // The same type from another device pops up.
        pushRaw("admin", alarmBody("30000021", 1, "B"))
        tryVerify(function() { return center.dialog !== null }, 5000)
        compare(center.dialog.firstAlarm.dpName, "B")
        center.dialog.finish(true)
        // After the period suppression ends by itself.
        tryVerify(function() { return !frame.isIgnore }, 5000)
        pushRaw("admin", alarmBody("30000021", 1, "B again"))
        tryVerify(function() { return center.dialog !== null }, 5000)
        center.dialog.finish(true)
    }

    function test_selfCloseCountdown() {
        var frame = loginAs("admin", "admin123", { "ifOpenAlarmDialog": "true", "AlarmSelfClose": "true", "autoCloseTime": "2" })
        pushRaw("admin", alarmBody("30000011", 1, "A"))
        tryVerify(function() { return frame.alarmCenter.dialog !== null }, 5000)
        var dialog = frame.alarmCenter.dialog
        verify(dialog.selfClose)
        compare(findChild(dialog.contentItem, "countdownText").text, "2秒后自动关闭")
        tryVerify(function() { return frame.alarmCenter.dialog === null }, 5000)
        // Closed without a question.
        compare(frame.alarmCenter.opened, 1)
    }

    function test_reopenWithLatestAlarm() {
        var frame = loginAs("admin", "admin123", { "ifOpenAlarmDialog": "true" })
        var center = frame.alarmCenter
        pushRaw("admin", alarmBody("30000011", 1, "A"))
        tryVerify(function() { return center.dialog !== null }, 5000)
        var first = center.dialog
        pushRaw("admin", alarmBody("30000021", 2, "B"))
        tryCompare(first.messages, "count", 1, 5000)

        // "取消" keeps it open.
        mouseClick(findChild(first.contentItem, "closeButton"))
        var confirm = first.closeConfirm
        verify(confirm.visible)
        verify(confirm.clearTips)
        mouseClick(findChild(confirm.contentItem, "confirmCancel"))
        compare(center.dialog, first)

        // Unticked: a new pop-up opens with the latest alarm.
        mouseClick(findChild(first.contentItem, "closeButton"))
        mouseClick(findChild(confirm.contentItem, "clearTips"))
        verify(!confirm.clearTips)
        mouseClick(findChild(confirm.contentItem, "confirmOk"))
        verify(center.dialog !== null)
        verify(center.dialog !== first)
        compare(center.dialog.firstAlarm.dpName, "B")
        compare(center.opened, 2)

        // Ticked: it just closes.
        var second = center.dialog
        mouseClick(findChild(second.contentItem, "dialogClose"))
        mouseClick(findChild(second.closeConfirm.contentItem, "confirmOk"))
        compare(center.dialog, null)
    }

    function fetchSize(url) {
        var xhr = new XMLHttpRequest()
        var size = -1
        xhr.responseType = "arraybuffer"
        xhr.onreadystatechange = function() {
            if (xhr.readyState === XMLHttpRequest.DONE)
                size = xhr.status === 200 ? xhr.response.byteLength : -2
        }
        xhr.open("GET", url)
        xhr.send()
        tryVerify(function() { return size !== -1 }, 5000)
        return size
    }

    // "查看截图" and "查看录像": every linked file into <folder>/<account>/<ms>.<ext>, read back.
    function test_linkedDownloads_data() {
        return [
            { tag: "pictures", button: "viewPictures", list: "images", links: "image", folder: "pictures", ext: "jpg" },
            { tag: "recordings", button: "viewRecords", list: "videos", links: "video", folder: "records", ext: "h264" },
        ]
    }

    function test_linkedDownloads(data) {
        var frame = loginAs("admin", "admin123", { "ifOpenAlarmDialog": "true" })
        testShell.clear()
        // Motion alarms link a picture and a recording.
        var body = sim({ "cmd": "push_alarm", "type": 1, "account": "admin" }).body
        tryVerify(function() { return frame.alarmCenter.dialog !== null }, 5000)
        var dialog = frame.alarmCenter.dialog
        compare(body[data.links].length, 1)
        compare(dialog[data.list], [body[data.links][0].key])
        mouseClick(findChild(dialog.contentItem, data.button))
        compare(dialog.lastDownloads.length, 1)
        var path = dialog.lastDownloads[0]
        verify(path.indexOf(folder + "/" + data.folder + "/admin/") === 0, path)
        verify(new RegExp("/[0-9]{13}\\." + data.ext + "$").test(path), path)
        var want = fetchSize(body[data.links][0].key)
        verify(want > 0)
        tryVerify(function() { return store.getFileSize(path) === want }, 10000)
        compare(testShell.opened[testShell.opened.length - 1], folder + "/" + data.folder + "/admin")
        // What arrived is a picture or a recording that decodes.
        if (data.ext === "jpg") {
            var image = JSON.parse(testSim.probeImage(path))
            verify(image.ok, path)
            compare(image.format, "jpeg")
        } else {
            var media = JSON.parse(testSim.mediaInfo(path))
            verify(media.ok, path)
            compare(media.codec, "h264")
            verify(media.frames > 0)
        }
        dialog.finish(true)
    }

    function test_sensorOutputs() {
        var frame = loginAs("admin", "admin123", { "ifOpenAlarmDialog": "true" })
        var body = sim({ "cmd": "push_alarm", "type": 11, "sensor_type": 0, "account": "admin" }).body
        tryVerify(function() { return frame.alarmCenter.dialog !== null }, 5000)
        var dialog = frame.alarmCenter.dialog
        compare(dialog.channels, [body.subDeviceId + "1"])
        // One channel in two panes: the second says there is nothing to show.
        var empty = findChild(dialog.contentItem, "emptySlot1")
        verify(empty.visible)
        compare(empty.text, "无报警视频")
        verify(!findChild(dialog.contentItem, "emptySlot0").visible)
        tryCompare(dialog.outputs, "count", 1, 5000)
        mouseClick(findChild(dialog.contentItem, "output0"))
        verify(dialog.touchQuestion.visible)
        // The question comes above the pop-up that stays on top, framed.
        tryVerify(function() { return dialog.touchQuestion.active }, 3000)
        compare(findChild(dialog.touchQuestion.contentItem, "boxFrame").border.width, 1)
        compare(dialog.touchQuestion.msgText, "确定触发 " + dialog.outputs.get(0).name + "?")
        mouseClick(findChild(dialog.touchQuestion.contentItem, "boxOk"))
        tryCompare(dialog, "touchResult", "触发设备成功！", 5000)
        var req = sim({ "cmd": "last_request", "path": "/sdk/v4/sensor/touch" }).request
        compare(req.dev_id, body.subDeviceId)
        compare(typeof req.dev_id, "string")
        tryCompare(dialog, "touchResult", "", 5000)
        dialog.finish(true)
    }

    function test_offlineChannelRetries() {
        var frame = loginAs("admin", "admin123", { "ifOpenAlarmDialog": "true", "splitMode": "1" })
        var body = sim({ "cmd": "push_alarm", "type": 1, "account": "admin" }).body
        tryVerify(function() { return frame.alarmCenter.dialog !== null }, 5000)
        frame.alarmCenter.dialog.finish(true)
        compare(sim({ "cmd": "push_dev_online", "dev_id": body.deviceId, "state": 0, "account": "admin" }).ret, 0)
        sim({ "cmd": "push_alarm", "dev_id": body.deviceId, "chan_id": body.subDeviceId, "type": 2, "account": "admin" })
        tryVerify(function() { return frame.alarmCenter.dialog !== null }, 5000)
        var dialog = frame.alarmCenter.dialog
        var errors = sessionObject().handlerErrors
        dialog.retryDelay = 200
        var video = findChild(dialog.contentItem, "alarmVideo0")
        compare(video.chanId, body.subDeviceId)
        tryCompare(video, "statusText", "正在连接中...", 5000)
        // Asked again and again while the device is offline, the text staying.
        var asked = video.viewRequest
        tryVerify(function() { return video.viewRequest >= asked + 2 }, 5000)
        compare(video.statusText, "正在连接中...")
        sim({ "cmd": "push_dev_online", "dev_id": body.deviceId, "state": 1, "account": "admin" })
        tryCompare(video, "statusText", "", 5000)
        // Then it plays.
        tryCompare(video.player, "status", 3, 10000)
        dialog.finish(true)
        answersDrained(errors)
    }

    // Every answer still pending has come in, and none of them made a handler throw (as
    // one to a video window whose dialog has closed would).
    function answersDrained(errors) {
        var session = sessionObject()
        tryVerify(function() { return Object.keys(session.syncCall).length === 0 }, 5000)
        compare(session.handlerErrors, errors, "answer handlers that threw")
    }

    // The dialog closed while its video asks again for an offline device's stream: the
    // answer arriving afterwards goes nowhere.
    function test_closedWhileAsking() {
        var frame = loginAs("admin", "admin123", { "ifOpenAlarmDialog": "true", "splitMode": "1" })
        var errors = sessionObject().handlerErrors
        var body = sim({ "cmd": "push_alarm", "type": 1, "account": "admin" }).body
        tryVerify(function() { return frame.alarmCenter.dialog !== null }, 5000)
        frame.alarmCenter.dialog.finish(true)
        compare(sim({ "cmd": "push_dev_online", "dev_id": body.deviceId, "state": 0, "account": "admin" }).ret, 0)
        sim({ "cmd": "push_alarm", "dev_id": body.deviceId, "chan_id": body.subDeviceId, "type": 2, "account": "admin" })
        tryVerify(function() { return frame.alarmCenter.dialog !== null }, 5000)
        var dialog = frame.alarmCenter.dialog
        dialog.retryDelay = 100
        var video = findChild(dialog.contentItem, "alarmVideo0")
        tryCompare(video, "statusText", "正在连接中...", 5000)
        // Closed right after the next request has left, before its answer.
        var closing = false
        video.viewRequestChanged.connect(function() {
            if (!closing) {
                closing = true
                Qt.callLater(dialog.finish, true)
            }
        })
        tryVerify(function() { return frame.alarmCenter.dialog === null }, 5000)
        answersDrained(errors)
    }

    // ------------------------------------------------------------------ alarm messages
    function openMessages() {
        var frame = loginAs("admin", "admin123")
        var tab = frame.openModule("alarm")
        var page = null
        tryVerify(function() {
            page = findChild(frame.tabView, "alarmMsg")
            return page !== null && page.rows.count > 0
        }, 10000)
        return page
    }

    function lastHistory() {
        return sim({ "cmd": "last_request", "path": "/sdk/v4/alarm/history" })
    }

    // A node's refresh: children counted give a leaf an expander; a node shown open gets its
    // children again; none make it a leaf.
    function test_treeNodeRefresh() {
        var page = openMessages()
        var tree = findChild(page, "alarmTree")
        var m = tree.item
        var root = page.node
        tryVerify(function() { return m.getAllItemInfoByParentID(root).length > 0 }, 5000)
        var kid = m.getAllItemInfoByParentID(root)[0].id
        // Shown as a leaf although it has children (as after a change on the platform).
        m.setItemExpand(kid, 0)
        page.refreshNode(kid)
        tryVerify(function() { return page.expandOf(kid) === 1 }, 5000)
        // Open: its children are asked again and shown.
        m.setItemExpand(kid, 3)
        compare(m.getAllItemInfoByParentID(kid).length, 0)
        var lists = sim({ "cmd": "last_request", "path": "/sdk/v4/group/list" }).count
        page.refreshNode(kid)
        tryVerify(function() { return page.expandOf(kid) === 3 && m.getAllItemInfoByParentID(kid).length > 0 }, 5000)
        verify(sim({ "cmd": "last_request", "path": "/sdk/v4/group/list" }).count > lists)
        // No children any more: a leaf.
        compare(sim({ "cmd": "refuse_next", "path": "/sdk/v4/group/getsubnodecount",
                      "body": "{\"ret\":0,\"sub_node_count\":0}" }).ret, 0)
        page.refreshNode(kid)
        tryVerify(function() { return page.expandOf(kid) === 0 }, 5000)
        compare(m.getAllItemInfoByParentID(kid).length, 0)
    }

    // A node whose children could not be read can be opened again.
    function test_treeFailedOpenRetries() {
        var page = openMessages()
        var tree = findChild(page, "alarmTree")
        var m = tree.item
        var root = page.node
        tryVerify(function() { return m.getAllItemInfoByParentID(root).length > 0 }, 5000)
        var kid = m.getAllItemInfoByParentID(root)[0].id
        m.setItemExpand(kid, 2)
        compare(sim({ "cmd": "refuse_next", "path": "/sdk/v4/group/list", "ret": -1 }).ret, 0)
        page.loadGroups(kid)
        tryVerify(function() { return page.expandOf(kid) === 1 }, 5000)
        compare(m.getAllItemInfoByParentID(kid).length, 0)
        page.loadGroups(kid)
        tryVerify(function() { return page.expandOf(kid) === 3 && m.getAllItemInfoByParentID(kid).length > 0 }, 5000)
        sim({ "cmd": "forget_next" })
    }

    function test_messageSearchAndPaging() {
        var page = openMessages()
        var first = lastHistory()
        compare(first.request.page_size, 20)
        compare(first.request.page_index, 1)
        compare(first.request.dev_id_list, [page.node])
        verify(!first.request.hasOwnProperty("start_ts"))
        compare(page.rows.count, 20)
        compare(page.rows.get(0).no, 1)
        verify(page.pageTotal >= 2)
        compare(findChild(page, "pageText").text, "1/" + page.pageTotal)

        var count = first.count
        mouseClick(findChild(page, "nextPage"))
        tryVerify(function() { return lastHistory().count === count + 1 && !page.loading }, 5000)
        compare(lastHistory().request.page_index, 2)
        compare(page.rows.get(0).no, 21)

        // A search that finds nothing.
        page.searchText = "没有这样的设备"
        mouseClick(findChild(page, "searchButton"))
        tryCompare(page, "emptyText", "未搜索到相关内容", 5000)
        compare(lastHistory().request.conditions, "没有这样的设备")
        compare(lastHistory().request.page_index, 1)
    }

    function test_messageFilterTable() {
        var page = openMessages()
        mouseClick(findChild(page, "advancedButton"))
        verify(page.advanced)
        compare(findChild(page, "advancedButton").text, "关闭高级搜索")
        page.startText = "2020-01-01 00:00:00"
        page.endText = "2030-01-01 00:00:00"
        var want = [["全部", null, null], ["移动侦测", 1, 0], ["遮盖报警", 2, 0], ["有线报警", 11, 0],
                    ["温度报警", 11, 1], ["烟感报警", 11, 2], ["可燃气体", 11, 3], ["有害气体", 11, 4],
                    ["门磁报警", 11, 5], ["红外报警", 11, 6], ["水位报警", 11, 8], ["湿度报警", 11, 10],
                    ["光强报警", 11, 11]]
        var box = page.filterBoxItem
        compare(box.count, want.length)
        for (var i = 0; i < want.length; ++i) {
            box.currentIndex = i
            compare(box.currentText, want[i][0])
            var before = lastHistory().count
            mouseClick(findChild(page, "searchButton"))
            tryVerify(function() { return lastHistory().count === before + 1 && !page.loading }, 5000)
            var req = lastHistory().request
            compare(req.start_ts, page.parseTime("2020-01-01 00:00:00"), want[i][0])
            compare(req.end_ts, page.parseTime("2030-01-01 00:00:00"), want[i][0])
            if (want[i][1] === null) {
                verify(!req.hasOwnProperty("alarm_type_list"), want[i][0])
                verify(!req.hasOwnProperty("sensor_type_list"), want[i][0])
            } else {
                compare(req.alarm_type_list, [want[i][1]], want[i][0])
                compare(req.sensor_type_list, [want[i][2]], want[i][0])
                // The simulator applies the filter: every row is of that kind.
                for (var r = 0; r < page.rows.count; ++r)
                    compare(page.rows.get(r).typeText, want[i][1] === 11 ? "通用传感器报警" : want[i][0])
            }
        }
        // A bad time is refused before asking.
        var n = lastHistory().count
        page.startText = "yesterday"
        mouseClick(findChild(page, "searchButton"))
        verify(findChild(page, "timeError").visible)
        compare(lastHistory().count, n)
    }

    function test_messageExport() {
        var page = openMessages()
        testShell.clear()
        var path = store.getTmpDir() + "/alarm-export-" + Date.now() + ".csv"
        page.exportRows(path)
        // The header and 20 rows of five fields.
        verify(store.getFileSize(path) > 20 * 5 * 2, store.getFileSize(path))
        compare(testShell.opened[testShell.opened.length - 1], page.lastExport)
    }
}
