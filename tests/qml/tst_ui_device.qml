import QtQuick 2.12
import QtTest 1.2
import Tavisen 3.2
import "qrc:/res/js/device.js" as Dev

// Device management against the simulator: adding by serial and share code, batch import
// from a workbook made here, removal, the information tabs, and binding cameras.
TestCase {
    id: testCase
    name: "UiDevice"
    when: windowShown

    property var root: null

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

    // A child of a list that was rebuilt: the rows it replaced are deleted first, so the
    // click lands on the row shown.
    function freshChild(item, name) {
        wait(20)
        return findChild(item, name)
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
        return sim({ "cmd": "last_request", "path": path }).count || 0
    }

    function lastRequest(path) {
        var r = sim({ "cmd": "last_request", "path": path }).request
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

    // Logs in and opens device management; returns the page once the tree and the user
    // information are in.
    function openManager(account, password) {
        store.setTableUserName("")
        store.store("server_ip", "127.0.0.1")
        store.store("server_port", String(testSim.entryPort))
        store.store("autoLogin", "false")
        store.store("user_store_list", "[]")
        var component = Qt.createComponent("qrc:/main.qml")
        compare(component.status, Component.Ready, component.errorString())
        root = component.createObject(null)
        var form = root.page.form
        form.accountField.text = account
        form.passwordField.text = password
        form.startLogin(0)
        tryCompare(root, "sysStatus", 1, 10000)
        var frame = root.page
        frame.width = 1280
        frame.height = 860
        var tab = frame.openModule("device")
        var page = tab.page
        verify(page !== null)
        compare(page.objectName, "deviceManager")
        tryVerify(function() { return page.userKnown && page.tree.rootId !== "" && !page.tree.loading }, 10000)
        return page
    }

    function typeText(field, text) {
        mouseClick(field)
        field.selectAll()
        keyClick(Qt.Key_Delete)
        for (var i = 0; i < text.length; ++i)
            keyClick(text.charAt(i))
    }

    function serial(model, n) {
        return model + String(20000000 + n)
    }

    // Opens the add dialog, fills it and confirms; returns the message shown ("" none).
    function addThroughDialog(page, id, name, orgId) {
        page.lastMessage = ""
        mouseClick(findChild(page, "btnAdd"))
        var dlg = page.addDialog
        tryVerify(function() { return dlg.opened })
        typeText(dlg.idField, id)
        if (!Dev.isShareCode(id))
            tryVerify(function() { return dlg.answeredFor === id }, 5000)
        dlg.nameField.text = name
        if (orgId !== undefined)
            dlg.org.preset(orgId, orgId === "" ? "" : page.tree.item.getItemname(orgId) || "x")
        mouseClick(findChild(dlg.contentItem, "addOk"))
        tryVerify(function() { return !dlg.busy }, 5000)
        return page.lastMessage
    }

    function childIds(page, gid) {
        var list = page.tree.item.getAllItemInfoByParentID(gid)
        return list.map(function(x) { return x.id })
    }

    function childNamed(page, gid, name) {
        var list = page.tree.item.getAllItemInfoByParentID(gid)
        for (var i = 0; i < list.length; ++i)
            if (list[i].text === name)
                return list[i].id
        return ""
    }

    // ------------------------------------------------------------ rules without a screen

    function test_rules_data() {
        return [
            { tag: "two Chinese characters count 6", fn: "textLength", arg: "两字", want: 6 },
            { tag: "ab counts 2", fn: "textLength", arg: "ab", want: 2 },
            { tag: "KBX family", fn: "family", arg: "KBX-N4", want: 0 },
            { tag: "RMT family", fn: "family", arg: "RMT-Z2", want: 1 },
            { tag: "other family", fn: "family", arg: "FCE-F1", want: 2 },
            { tag: "ZZ share code", fn: "isShareCode", arg: "ZZ100001", want: true },
            { tag: "zz share code", fn: "isShareCode", arg: "zz100001", want: true },
            { tag: "Zz is a serial", fn: "isShareCode", arg: "Zz100001", want: false },
            { tag: "name pattern", fn: "nameMatches", arg: "门店-01", want: true },
            { tag: "name with underscore", fn: "nameMatches", arg: "a_b", want: false },
            { tag: "mail", fn: "validMail", arg: "ops@example.com", want: true },
            { tag: "mail upper case", fn: "validMail", arg: "Ops@example.com", want: false },
            { tag: "mobile", fn: "validMobile", arg: "13800138000", want: true },
            { tag: "mobile short", fn: "validMobile", arg: "1380013800", want: false },
        ]
    }

    function test_rules(data) {
        compare(Dev[data.fn](data.arg), data.want)
    }

    function test_addChecks_data() {
        var ok = { id: "KBXC100000001", name: "前台相机", active: 1, max: 1, org: "1" }
        function with_(changes) {
            var f = JSON.parse(JSON.stringify(ok))
            for (var k in changes)
                f[k] = changes[k]
            return f
        }
        return [
            { tag: "passes", f: ok, want: "" },
            { tag: "empty id", f: with_({ id: "" }), want: "请输入设备序列号" },
            { tag: "share code with a space", f: with_({ id: "ZZ 100001" }), want: "设备序列号,不能包含空格" },
            { tag: "empty name", f: with_({ name: "" }), want: "请输入设备名" },
            { tag: "forbidden characters", f: with_({ name: "门店#1" }), want: "请输入正确的格式,特殊字符只能输入-" },
            { tag: "id above 45", f: with_({ id: "K".repeat(46) }), want: "设备ID/分享码不能超过45个字符!" },
            { tag: "name of 34", f: with_({ name: "a".repeat(34) }), want: "超出最大字符" },
            { tag: "name of 33", f: with_({ name: "a".repeat(33) }), want: "" },
            { tag: "name ab", f: with_({ name: "ab" }), want: "设备名称小于4个字符,请重新输入!" },
            { tag: "two Chinese characters", f: with_({ name: "两字" }), want: "" },
            { tag: "active 0", f: with_({ active: 0 }), want: "请输入正确的激活通道数" },
            { tag: "active above max", f: with_({ active: 2 }), want: "请输入正确的激活通道数" },
            { tag: "no organisation", f: with_({ org: "" }), want: "请选择组织架构" },
        ]
    }

    function test_addChecks(data) {
        compare(Dev.checkAdd(data.f), data.want)
    }

    function test_importPlan() {
        compare(Dev.planImport([], "9").error, "导入失败")
        compare(Dev.planImport([{ "devID": "KBXC100000001", "devName": "abcd" }, { "devError": "1" }], "9").error, "文件格式错误")
        var p = Dev.planImport([
            { "devID": "KBXC100000001", "devName": "正常设备", "ActionCHN": "3", "devOrgId": "77" },
            { "devID": "KBXC100000002", "devName": "空通道" },
            { "devID": "KBXC100000003", "devName": "零通道", "ActionCHN": "0" },
            { "devID": "KBXC100000004", "devName": "ab" },
            { "devID": "K", "devName": "短序列号" },
            { "devName": "无序列号" },
            { "devID": "KBXC100000005", "devName": "a".repeat(34) },
            { "devID": "zz100001", "devName": "分享设备" },
        ], "9")
        compare(p.error, "")
        compare(p.devices.length, 3)
        compare(p.devices[0].active, 3)
        compare(p.devices[0].org, "77")
        compare(p.devices[1].active, null)
        compare(p.devices[1].org, "9")
        compare(p.devices[2].active, 0)
        compare(p.devices[2].disable, 1)
        compare(p.shares.length, 1)
        // Without a default organisation a row without one is skipped; nothing left is a failure.
        var q = Dev.planImport([{ "devID": "KBXC100000001", "devName": "正常设备" },
                                { "devID": "KBXC100000002", "devName": "有组织设备", "devOrgId": "5" }], "")
        compare(q.devices.length, 1)
        compare(q.devices[0].org, "5")
        compare(Dev.planImport([{ "devID": "KBXC100000001", "devName": "正常设备" }], "").error, "导入失败")
        compare(Dev.cappedActive(null, 4), 4)
        compare(Dev.cappedActive(8, 4), 4)
        compare(Dev.cappedActive(0, 4), 0)
        compare(Dev.importFailure("甲", -20002, false), "甲(设备已经存在),")
        compare(Dev.importFailure("乙", -3, false), "乙(设备导入失败),")
        compare(Dev.importFailure("丙", -20014, true), "丙(该分享码已失效),")
        compare(Dev.importFailure("丁", 0, false), "")
    }

    function test_infoTexts() {
        compare(Dev.runTimeParts(90061).map(function(p) { return p[0] }), [1, 1, 1])
        compare(Dev.speedKb(1536), "1.50")
        compare(Dev.coded(Dev.diskStates, 4), "正常")
        compare(Dev.coded(Dev.fsTypes, 3), "ext4")
        compare(Dev.coded(Dev.fsTypes, "FAT32"), "FAT32")
        compare(Dev.netType(2), "无线")
    }

    // ------------------------------------------------------------ against the simulator

    function test_onlyAdministratorsAndEmployeesChange() {
        var page = openManager("admin", "admin123")
        compare(page.typeCode, 1)
        var names = ["btnAdd", "btnImport"]
        for (var i = 0; i < names.length; ++i) {
            page.lastMessage = ""
            mouseClick(findChild(page, names[i]))
            compare(page.lastMessage, "没有权限进行此操作!")
        }
        verify(!page.addDialog.opened)
        // "删除设备" asks for a selection first, whoever presses it; then for the right.
        page.lastMessage = ""
        mouseClick(findChild(page, "btnRemove"))
        compare(page.lastMessage, "请先选择设备!")
        page.devId = "3000005"
        mouseClick(findChild(page, "btnRemove"))
        compare(page.lastMessage, "没有权限进行此操作!")
        verify(!page.confirm.opened)
    }

    function test_addResults_data() {
        return [
            { tag: "serial", id: serial("KBXC1", 1), name: "新前台相机", message: "" },
            { tag: "serial again", id: serial("KBXC1", 1), name: "新前台相机二", message: "该设备已存在" },
            { tag: "unknown serial", id: "ABCDE12345678", name: "未知设备", message: "请输入正确的激活通道数" },
            { tag: "share code", id: "ZZ100001", name: "分享来的相机", message: "" },
            { tag: "share code again", id: "ZZ100001", name: "分享来的相机", message: "该分享设备已存在" },
            { tag: "unknown share code", id: "ZZ123456", name: "分享来的相机", message: "该分享码不存在" },
            { tag: "expired share code", id: "ZZ900001", name: "分享来的相机", message: "该分享码已失效" },
            { tag: "share without permission", id: "ZZ900002", name: "分享来的相机", message: "没有权限操作分享通道" },
            { tag: "share into a missing group", id: "ZZ100002", name: "分享来的相机", org: "999999", message: "组织结构ID不存在" },
            { tag: "no organisation", id: "ZZ100002", name: "分享来的相机", org: "", message: "请选择组织架构" },
            { tag: "share code with a space", id: "ZZ 100002", name: "分享来的相机", message: "设备序列号,不能包含空格" },
        ]
    }

    function test_addResults(data) {
        var page = openManager("company", "company123")
        var rootId = page.tree.rootId
        var queried = requestCount("/sdk/v4/device/querytype")
        var message = addThroughDialog(page, data.id, data.name, data.org === undefined ? rootId : data.org)
        compare(message, data.message)
        if (Dev.isShareCode(data.id)) {
            // A share code is never asked for its type.
            compare(requestCount("/sdk/v4/device/querytype"), queried)
            verify(page.addDialog.share)
            compare(findChild(page.addDialog.contentItem, "addMax").text, "1")
            verify(!page.addDialog.addrField.visible)
        }
        if (data.message === "") {
            verify(!page.addDialog.opened)
            tryVerify(function() { return childNamed(page, rootId, data.name) !== "" }, 5000)
            if (!Dev.isShareCode(data.id)) {
                var sent = lastRequest("/sdk/v4/device/add")
                compare(sent.dev_serial, data.id)
                compare(sent.dev_type, "KBX-C1")
                compare(sent.active_chan, 1)
                compare(sent.org_id, rootId)
                compare(sent.language, 0)
            }
        } else {
            verify(page.addDialog.opened)
        }
    }

    function test_exportOpensTheTemplate() {
        var page = openManager("company", "company123")
        page.lastMessage = ""
        testShell.clear()
        mouseClick(findChild(page, "btnExport"))
        verify(page.exporting)
        verify(!findChild(page, "btnExport").enabled)
        tryVerify(function() { return !page.exporting }, 5000)
        compare(page.lastMessage, "")
        compare(lastRequest("/sdk/v4/group/export").flag, 0)
        compare(lastRequest("/sdk/v4/group/export").language, 0)
        // The system browser gets the template's page on the stored server.
        compare(testShell.opened.length, 1)
        compare(testShell.opened[0], "http://127.0.0.1:18081/monitor-platform/export/organization?language=0")
        // A refused request says so and opens nothing.
        sim({ "cmd": "refuse_next", "result": 5 })
        mouseClick(findChild(page, "btnExport"))
        tryCompare(page, "lastMessage", "导出组织架构失败", 5000)
        compare(testShell.opened.length, 1)
    }

    function test_rootRefusedForLimitedEmployee() {
        var page = openManager("branch", "branch123")
        compare(page.typeCode, 3)
        mouseClick(findChild(page, "btnAdd"))
        var org = page.addDialog.org
        verify(!org.choose(page.tree.rootId, "root"))
        compare(page.lastMessage, "该账号无法选择根目录")
        compare(org.orgId, "")
    }

    function workbookPath(name) {
        return store.getTmpDir() + "/ruvo-device-" + name + ".xlsx"
    }

    function header() {
        return [["注：1.设备不可重复添加"], ["设备序列号(必填)", "设备名称(必填)", "激活通道数", "所属组织架构ID"]]
    }

    function test_batchImport() {
        var page = openManager("company", "company123")
        var rootId = page.tree.rootId
        // The module keeps the account's top node for rows without an organisation.
        store.setTableUserName("company")
        compare(store.load("getCurrGrantGid"), rootId)
        store.setTableUserName("")
        var rows = header().concat([
            [serial("KBXC1", 101), "批量相机一", 1, rootId],
            [serial("KBXC1", 101), "批量相机重复", 1, rootId],
            ["KBXC1-0000001", "坏序列号相机", null, null],
            [serial("KBXC1", 102), "ab", null, null],
            [serial("KBXC1", 103), "名字有感叹号!", null, null],
            ["ZZ100004", "批量分享", null, null],
            ["ZZ900001", "过期分享", null, null],
            [serial("KBXN4", 104), "零通道录像机", 0, null],
        ])
        verify(testFiles.writeWorkbook(workbookPath("batch"), rows))
        var adds = requestCount("/sdk/v4/device/add")
        page.batch.runFile(workbookPath("batch"))
        tryVerify(function() { return !page.batch.running }, 20000)
        compare(page.batch.outcome, "failed")
        verify(page.batch.failWindow.opened)
        compare(page.batch.failWindow.text,
                "批量相机重复(设备已经存在),坏序列号相机(设备导入失败),过期分享(该分享码已失效)")
        // Four device rows reach the platform (the short name and the "!" are dropped).
        compare(requestCount("/sdk/v4/device/add") - adds, 4)
        var zero = lastRequest("/sdk/v4/device/add")
        compare(zero.dev_serial, serial("KBXN4", 104))
        compare(zero.active_chan, 0)
        compare(zero.disable, 1)
        tryVerify(function() {
            return childNamed(page, rootId, "批量相机一") !== "" && childNamed(page, rootId, "批量分享") !== ""
                    && childNamed(page, rootId, "零通道录像机") !== ""
        }, 5000)

        // A foreign sheet and a sheet without rows.
        verify(testFiles.writeWorkbook(workbookPath("foreign"), [["注：1.设备不可重复添加"], ["a", "b", "c", "d"]]))
        page.batch.runFile(workbookPath("foreign"))
        compare(page.lastMessage, "文件格式错误")
        verify(testFiles.writeWorkbook(workbookPath("empty"), header()))
        page.batch.runFile(workbookPath("empty"))
        compare(page.lastMessage, "导入失败")

        // Every row skipped: nothing goes out and nothing was added.
        verify(testFiles.writeWorkbook(workbookPath("skipped"), header().concat([
            [serial("KBXC1", 105), "ab", null, null], ["K", "短序列号设备", null, null]])))
        var queries = requestCount("/sdk/v4/device/querytype")
        page.lastMessage = ""
        page.batch.runFile(workbookPath("skipped"))
        compare(page.lastMessage, "导入失败")
        compare(page.batch.outcome, "导入失败")
        compare(requestCount("/sdk/v4/device/querytype"), queries)
    }

    function test_batchImportStops() {
        var page = openManager("company", "company123")
        var rootId = page.tree.rootId
        store.store("getCurrGrantGid", rootId)
        var rows = header()
        for (var i = 0; i < 60; ++i)
            rows.push([serial("KBXC1", 300 + i), "停止测试" + i, 1, null])
        verify(testFiles.writeWorkbook(workbookPath("stop"), rows))
        var types = requestCount("/sdk/v4/device/querytype")
        page.batch.runFile(workbookPath("stop"))
        verify(page.batch.progress.opened)
        tryVerify(function() { return page.batch.done >= 3 }, 10000)
        mouseClick(findChild(page.batch.progress.contentItem, "importStop"))
        tryVerify(function() { return !page.batch.running }, 10000)
        compare(page.batch.outcome, "stopped")
        verify(!page.batch.progress.opened)
        var asked = requestCount("/sdk/v4/device/querytype") - types
        verify(asked < 60, "asked " + asked)
        // Nothing more goes out after the stop.
        wait(200)
        compare(requestCount("/sdk/v4/device/querytype") - types, asked)
    }

    // A new serial never keeps the channel maximum of the one typed before: not while its
    // type is asked, not when the question fails.
    function test_newSerialForgetsTheOldMaximum() {
        var page = openManager("company", "company123")
        var dlg = page.addDialog
        mouseClick(findChild(page, "btnAdd"))
        tryVerify(function() { return dlg.opened })
        var eight = serial("KBXN8", 771)
        typeText(dlg.idField, eight)
        tryVerify(function() { return dlg.answeredFor === eight }, 5000)
        compare(dlg.maxChan, 8)
        compare(dlg.activeField.text, "8")
        // Pending: the question for the next serial is held by the platform.
        compare(sim({ "cmd": "delay_next", "path": "/sdk/v4/device/querytype", "ms": -1 }).ret, 0)
        var other = serial("KBXC1", 772)
        dlg.idField.text = other
        dlg.idEdited()
        compare(dlg.maxChan, 0)
        compare(dlg.activeField.text, "")
        compare(dlg.devType, "")
        var released = 0
        tryVerify(function() {
            if (released === 0)
                released += sim({ "cmd": "release" }).released
            return released === 1
        }, 5000)
        tryVerify(function() { return dlg.answeredFor === other }, 5000)
        compare(dlg.maxChan, 1)
        // Failed: the question for a third serial is refused.
        dlg.idField.text = eight
        dlg.idEdited()
        tryVerify(function() { return dlg.answeredFor === eight }, 5000)
        compare(dlg.maxChan, 8)
        compare(sim({ "cmd": "refuse_next", "path": "/sdk/v4/device/querytype", "result": -8 }).ret, 0)
        var third = serial("KBXC2", 773)
        dlg.idField.text = third
        dlg.idEdited()
        tryVerify(function() { return dlg.answeredFor === third }, 5000)
        compare(dlg.maxChan, 0)
        compare(dlg.activeField.text, "0")
        dlg.nameField.text = "第三台设备"
        dlg.activeField.text = "4"
        mouseClick(findChild(dlg.contentItem, "addOk"))
        compare(page.lastMessage, "请输入正确的激活通道数")
        dlg.close()
    }

    function test_removeDeviceAndShare() {
        var page = openManager("company", "company123")
        var rootId = page.tree.rootId
        compare(addThroughDialog(page, serial("KBXC1", 401), "待删除相机", rootId), "")
        compare(addThroughDialog(page, "ZZ100005", "待删除分享", rootId), "")
        var dev
        tryVerify(function() { dev = childNamed(page, rootId, "待删除相机"); return dev !== "" }, 5000)

        // Nothing selected.
        page.resetTabs()
        mouseClick(findChild(page, "btnRemove"))
        compare(page.lastMessage, "请先选择设备!")

        // A device the account does not own (-20001) leaves tree and tabs as they were.
        page.selectDevice(dev)
        var serialNo = page.devSerial
        page.devSerial = "KBXC199999999"
        mouseClick(findChild(page, "btnRemove"))
        tryVerify(function() { return page.confirm.opened })
        compare(page.confirm.text, "确实要删除设备吗?")
        var removes = requestCount("/sdk/v4/device/remove")
        answerYes(page.confirm)
        tryVerify(function() { return requestCount("/sdk/v4/device/remove") === removes + 1 }, 5000)
        wait(100)
        verify(childIds(page, rootId).indexOf(dev) >= 0)
        compare(page.devId, dev)

        page.devSerial = serialNo
        mouseClick(findChild(page, "btnRemove"))
        answerYes(page.confirm)
        tryVerify(function() { return childIds(page, rootId).indexOf(dev) < 0 }, 5000)
        compare(page.devId, "")

        var share
        tryVerify(function() { share = childNamed(page, rootId, "待删除分享"); return share !== "" }, 5000)
        page.selectDevice(share)
        verify(page.devShared)
        verify(!findChild(page, "tab2").visible)
        mouseClick(findChild(page, "btnRemove"))
        answerYes(page.confirm)
        tryVerify(function() { return childIds(page, rootId).indexOf(share) < 0 }, 5000)
        compare(lastRequest("/sdk/v4/channel/delete_share_channel").chan_id !== undefined, true)
    }

    function test_informationTabs() {
        var page = openManager("company", "company123")
        var rootId = page.tree.rootId
        var sn = serial("KBXC2", 501)
        compare(addThroughDialog(page, sn, "信息页相机", rootId), "")
        var dev
        tryVerify(function() { dev = childNamed(page, rootId, "信息页相机"); return dev !== "" }, 5000)
        page.selectDevice(dev)
        tryCompare(page, "devFamily", 0)
        for (var t = 1; t <= 6; ++t)
            verify(findChild(page, "tab" + t).visible, "tab " + t)

        openTab(page, 2)
        tryVerify(function() { var t = page.tabLoader.item; return t && t.objectName !== "platformInfo" && t.info !== null }, 5000)
        compare(findChild(page.tabLoader.item, "hardSerial").value, sn)
        verify(findChild(page.tabLoader.item, "runTime").value.indexOf("天") > 0)

        openTab(page, 3)
        tryVerify(function() { var t = page.tabLoader.item; return t && t.objectName !== "platformInfo" && t.info !== null }, 5000)
        verify(/^192\.168\./.test(findChild(page.tabLoader.item, "netIp0").value))
        compare(findChild(page.tabLoader.item, "tcpPort").value, "8000")

        openTab(page, 4)
        tryVerify(function() { return page.tabLoader.item && page.tabLoader.item.loaded }, 5000)
        verify(page.tabLoader.item.disks.length > 0)

        // The device goes offline: each tab says so.
        sim({ "cmd": "set_device", "dev_id": dev, "online": 0 })
        var failures = [["tab2", "获取设备信息失败"], ["tab3", "获取设备网络信息失败"], ["tab4", "获取设备存储信息失败"]]
        for (var i = 0; i < failures.length; ++i) {
            page.lastMessage = ""
            openTab(page, Number(failures[i][0].substring(3)))
            tryCompare(page, "lastMessage", failures[i][1], 5000)
        }
        sim({ "cmd": "set_device", "dev_id": dev, "online": 1 })

        // Platform information: rename and lower the active channels.
        openTab(page, 1)
        var info
        tryVerify(function() { info = page.tabLoader.item; return info && info.loaded }, 5000)
        compare(info.activeField.text, "2")
        info.nameField.text = "信息页相机改"
        info.activeField.text = "1"
        mouseClick(findChild(info, "infoSave"))
        tryVerify(function() { return page.confirm.opened })
        answerYes(page.confirm)
        tryCompare(page, "lastMessage", "修改成功", 5000)
        compare(lastRequest("/sdk/v4/device/setdetail").active_chan, 1)
        compare(page.tree.item.getItemname(dev), "信息页相机改")
    }

    function test_bindAndUnbind() {
        var page = openManager("company", "company123")
        var rootId = page.tree.rootId
        compare(addThroughDialog(page, serial("KBXN4", 601), "绑定录像机", rootId), "")
        var dev
        tryVerify(function() { dev = childNamed(page, rootId, "绑定录像机"); return dev !== "" }, 5000)
        page.selectDevice(dev)
        tryCompare(page, "devFamily", 0)
        openTab(page, 5)
        var chans
        tryVerify(function() { chans = page.tabLoader.item; return chans && chans.rows.length === 4 && !chans.loading }, 5000)
        verify(chans.rows[0].addr !== "")

        // Unbind channel 1: the list reloads without its address.
        mouseClick(freshChild(chans, "bind0"))
        tryVerify(function() { return page.confirm.opened })
        compare(page.confirm.text, "确定解绑?")
        answerYes(page.confirm)
        tryVerify(function() { return !chans.loading && chans.rows.length === 4 && chans.rows[0].addr === "" }, 5000)
        compare(lastRequest("/sdk/v4/config/unbindipc").unbind_list[0].chan_no, 1)

        // Bind it again: empty address, wrong password, then right.
        mouseClick(freshChild(chans, "bind0"))
        var dlg = chans.bindDialog
        tryVerify(function() { return dlg.opened })
        // The first camera found and not bound (the one just unbound) is offered.
        compare(dlg.ipField.editText, "192.168.1.100")
        dlg.ipField.editText = ""
        mouseClick(findChild(dlg.contentItem, "bindOk"))
        compare(page.lastMessage, "IP地址不能为空")
        dlg.ipField.editText = "192.168.1.100"
        dlg.passField.text = "wrong"
        mouseClick(findChild(dlg.contentItem, "bindOk"))
        tryCompare(page, "lastMessage", "用户名或密码错误", 5000)
        mouseClick(findChild(dlg.contentItem, "modeOther"))
        dlg.rtspField.text = "http://x"
        mouseClick(findChild(dlg.contentItem, "bindOk"))
        compare(page.lastMessage, "添加失败，请填写正确的RTSP地址")
        mouseClick(findChild(dlg.contentItem, "modeOnvif"))
        dlg.passField.text = "admin123"
        mouseClick(findChild(dlg.contentItem, "bindOk"))
        tryVerify(function() { return !dlg.opened }, 5000)
        tryVerify(function() { return !chans.loading && chans.rows.length === 4 && chans.rows[0].addr !== "" }, 5000)
        compare(lastRequest("/sdk/v4/config/bindipc").ipc_info.ipc_ip, "192.168.1.100")

        // Name and label.
        mouseClick(freshChild(chans, "edit1"))
        var edit = chans.editDialog
        tryVerify(function() { return edit.opened })
        edit.nameField.text = ""
        mouseClick(findChild(edit.contentItem, "chanSave"))
        compare(page.lastMessage, "通道名称不能为空")
        edit.nameField.text = "仓库通道"
        edit.labelBox.editText = "仓库"
        mouseClick(findChild(edit.contentItem, "chanSave"))
        tryVerify(function() { return !chans.loading && chans.rows.length === 4 && chans.rows[1].chan_name === "仓库通道" }, 5000)
        compare(chans.rows[1].label_name, "仓库")
    }

    // Loads a group's children into the tree and returns the id of the child called name.
    function childOfGroup(page, gid, name) {
        tryVerify(function() { return !page.tree.loading }, 5000)
        if (childNamed(page, gid, name) === "")
            page.tree.reloadGroup(gid)
        var id = ""
        tryVerify(function() { id = childNamed(page, gid, name); return id !== "" && !page.tree.loading }, 5000)
        return id
    }

    function test_sharedDeviceStates_data() {
        return [
            { tag: "valid", name: "共享摄像机1", notice: "" },
            { tag: "state 1", name: "共享摄像机2", notice: "该分享已失效" },
            { tag: "state 2", name: "共享摄像机3", notice: "该分享已失效" },
            { tag: "original removed", name: "共享摄像机4", notice: "原设备已删除" },
        ]
    }

    // A shared device shows its platform tab only, with the notice of its share state.
    function test_sharedDeviceStates(data) {
        var page = openManager("company", "company123")
        var folder = childNamed(page, page.tree.rootId, "共享设备")
        verify(folder !== "")
        var dev = childOfGroup(page, folder, data.name)
        page.lastMessage = ""
        var details = requestCount("/sdk/v4/device/detail")
        page.selectDevice(dev)
        verify(page.devShared)
        compare(page.lastMessage, data.notice)
        compare(page.currentTab, 1)
        for (var t = 2; t <= 6; ++t)
            verify(!findChild(page, "tab" + t).visible, "tab " + t)
        var info
        tryVerify(function() { info = page.tabLoader.item; return info && info.loaded }, 5000)
        compare(findChild(info, "infoName").text, data.name)
        // A shared device is read through its channel, never as a device.
        compare(requestCount("/sdk/v4/device/detail"), details)
        compare(lastRequest("/sdk/v4/channel/get_share_channel_info").chan_id, page.shareChanId)
    }

    // The platform tab of a shared device: what the share says, renaming and moving it, and
    // the failure text.
    function test_sharedDeviceInformation() {
        var page = openManager("company", "company123")
        var rootId = page.tree.rootId
        compare(addThroughDialog(page, "ZZ100003", "分享信息相机", rootId), "")
        var dev = childOfGroup(page, rootId, "分享信息相机")
        page.selectDevice(dev)
        verify(page.devShared)
        var info
        tryVerify(function() { info = page.tabLoader.item; return info && info.loaded }, 5000)
        compare(findChild(info, "infoCode").value, "ZZ100003")
        compare(findChild(info, "infoType").value, "KBX-C1")
        compare(findChild(info, "infoHint").text, "来自(partner)")
        compare(info.org.orgId, rootId)
        verify(!findChild(info, "infoActive").visible)
        verify(!findChild(info, "infoAddr").visible)

        // A name below four counted characters never leaves the client.
        var edits = requestCount("/sdk/v4/channel/edit_share_channel")
        info.nameField.text = "ab"
        mouseClick(findChild(info, "infoSave"))
        compare(page.lastMessage, "设备名称小于4个字符,请重新输入!")
        compare(requestCount("/sdk/v4/channel/edit_share_channel"), edits)

        // Renamed and moved into another group: the platform keeps it, the tree follows.
        var region = page.tree.item.getAllItemInfoByParentID(rootId).filter(function(x) {
            return x.id !== dev && JSON.parse(page.tree.item.getItemContext(x.id)).gtype !== 3
        })[0]
        info.nameField.text = "分享信息相机改"
        info.org.preset(region.id, region.text)
        mouseClick(findChild(info, "infoSave"))
        tryCompare(page, "lastMessage", "修改成功", 5000)
        var sent = lastRequest("/sdk/v4/channel/edit_share_channel")
        compare(sent.chan_id, page.shareChanId)
        compare(sent.chan_name, "分享信息相机改")
        compare(sent.group_id, region.id)
        tryVerify(function() {
            return !page.tree.loading && page.tree.item.getparentid(dev) === region.id
                    && page.tree.item.getItemname(dev) === "分享信息相机改"
        }, 5000)
        compare(page.devParent, region.id)
        var moved = dev

        // Read back from the platform.
        page.selectDevice(moved)
        tryVerify(function() { info = page.tabLoader.item; return info && info.loaded }, 5000)
        compare(info.nameField.text, "分享信息相机改")
        compare(info.org.orgId, region.id)

        // The platform refuses the read.
        page.lastMessage = ""
        sim({ "cmd": "refuse_next", "result": 5 })
        page.selectDevice(moved)
        tryVerify(function() { var t = page.tabLoader.item; return t && t.objectName === "platformInfo" && t.failed }, 5000)
        verify(!page.tabLoader.item.loaded)
        // Said once, on a line that stays.
        compare(page.lastMessage, "")
        var line = findChild(page.tabLoader.item, "infoReadError")
        verify(line.visible)
        compare(line.text, "获取平台信息失败")
        verify(!findChild(page.tabLoader.item, "infoSave").enabled)
    }

    function test_networkSpeedTest_data() {
        return [
            { tag: "measured", set: { "last_speed": 1536, "speed_test": 1 },
              message: "      网络连接成功        \n\n当前上行带宽：1.50 KB/S" },
            { tag: "large", set: { "last_speed": 4718592, "speed_test": 1 },
              message: "      网络连接成功        \n\n当前上行带宽：4608.00 KB/S" },
            { tag: "not supported", set: { "speed_test": 0 }, message: "当前设备不支持网络测试功能！" },
            { tag: "offline", set: { "online": 0, "speed_test": 1 }, message: "网络连接失败" },
            { tag: "refused", set: { "speed_test": 1 }, refuse: true, message: "网络连接失败" },
            { tag: "cancelled", set: { "speed_test": 1 }, cancel: true, message: "" },
        ]
    }

    // "网络测试" warns first, then asks the device for its upload bandwidth.
    function test_networkSpeedTest(data) {
        var page = openManager("company", "company123")
        var rootId = page.tree.rootId
        var name = "测速相机" + data.tag.replace(/ /g, "")
        compare(addThroughDialog(page, serial("KBXC1", 700 + test_networkSpeedTest_data().map(function(x) {
            return x.tag }).indexOf(data.tag)), name, rootId), "")
        var dev = childOfGroup(page, rootId, name)
        page.selectDevice(dev)
        tryCompare(page, "devFamily", 0)
        openTab(page, 3)
        var net
        tryVerify(function() { net = page.tabLoader.item; return net && net.objectName === "deviceNetwork" && net.info !== null }, 5000)
        var set = { "cmd": "set_device", "dev_id": dev }
        for (var k in data.set)
            set[k] = data.set[k]
        compare(sim(set).ret, 0)

        var speeds = requestCount("/sdk/v4/device/speed")
        page.lastMessage = ""
        mouseClick(findChild(net, "speedTest"))
        tryVerify(function() { return page.confirm.opened })
        compare(page.confirm.text, "网络测速期间，视频观看会处于\n\n卡顿状态，请确认是否继续？")
        if (data.cancel) {
            mouseClick(findChild(page.confirm.contentItem, "confirmNo"))
            tryVerify(function() { return !page.confirm.visible })
            wait(100)
            compare(requestCount("/sdk/v4/device/speed"), speeds)
            compare(page.lastMessage, "")
            return
        }
        if (data.refuse)
            sim({ "cmd": "refuse_next", "result": 5 })
        answerYes(page.confirm)
        tryCompare(page, "lastMessage", data.message, 5000)
        verify(!net.testing)
        // A refused call never reaches the platform's handler.
        compare(requestCount("/sdk/v4/device/speed"), speeds + (data.refuse ? 0 : 1))
        if (!data.refuse) {
            var sent = lastRequest("/sdk/v4/device/speed")
            compare(sent.dev_id, dev)
            compare(sent.force_update, 0)
        }
    }

    // A camera search that fails leaves the binding unknown: bound channels are not offered
    // "绑定", and "一键绑定" binds nothing.
    function test_failedSearchBindsNothing() {
        var page = openManager("company", "company123")
        var rootId = page.tree.rootId
        compare(addThroughDialog(page, serial("KBXN4", 811), "搜索失败录像机", rootId), "")
        var dev = childOfGroup(page, rootId, "搜索失败录像机")
        page.selectDevice(dev)
        tryCompare(page, "devFamily", 0)
        compare(sim({ "cmd": "refuse_next", "path": "/sdk/v4/config/searchipc", "result": -8 }).ret, 0)
        openTab(page, 5)
        var chans
        tryVerify(function() { chans = page.tabLoader.item; return chans && chans.objectName === "channelConfig" && chans.rows.length === 4 && !chans.loading }, 5000)
        verify(!chans.bindingKnown)
        compare(chans.emptyText, "获取绑定信息失败")
        verify(!freshChild(chans, "bind0").visible)
        var binds = requestCount("/sdk/v4/config/bindipc")
        compare(sim({ "cmd": "refuse_next", "path": "/sdk/v4/config/searchipc", "ret": -1 }).ret, 0)
        mouseClick(findChild(chans, "bindAll"))
        tryVerify(function() { return page.confirm.opened })
        answerYes(page.confirm)
        tryVerify(function() { return !chans.loading && page.lastMessage === "绑定失败" }, 5000)
        compare(requestCount("/sdk/v4/config/bindipc"), binds)
        // "刷新" with a good search shows the bound channels again.
        mouseClick(findChild(chans, "refreshChannels"))
        tryVerify(function() { return !chans.loading && chans.bindingKnown && chans.rows.length === 4 }, 5000)
        compare(chans.emptyText, "")
        verify(chans.rows[0].addr !== "")
        compare(freshChild(chans, "bind0").text, "解绑")
    }

    // "一键绑定" searches the recorder's network and binds the cameras found to the free
    // channels, one request each; with nothing free it sends none.
    function test_bindAllFound() {
        var page = openManager("company", "company123")
        var rootId = page.tree.rootId
        compare(addThroughDialog(page, serial("KBXN4", 801), "一键绑定录像机", rootId), "")
        var dev = childOfGroup(page, rootId, "一键绑定录像机")
        page.selectDevice(dev)
        tryCompare(page, "devFamily", 0)
        openTab(page, 5)
        var chans
        tryVerify(function() { chans = page.tabLoader.item; return chans && chans.objectName === "channelConfig" && chans.rows.length === 4 && !chans.loading }, 5000)

        // Free the first two channels with "通道解绑".
        mouseClick(freshChild(chans, "check0"))
        mouseClick(freshChild(chans, "check1"))
        mouseClick(findChild(chans, "unbindChecked"))
        tryVerify(function() { return page.confirm.opened })
        compare(page.confirm.text, "确定解绑?")
        answerYes(page.confirm)
        tryVerify(function() { return !chans.loading && chans.rows.length === 4 && chans.rows[0].addr === "" && chans.rows[1].addr === "" }, 5000)
        var unbound = lastRequest("/sdk/v4/config/unbindipc")
        compare(unbound.dev_id, dev)
        compare(unbound.mode, 0)
        compare(unbound.unbind_list.map(function(x) { return x.chan_no }), [1, 2])
        var ids = [chans.rows[0].chan_id, chans.rows[1].chan_id]

        var binds = requestCount("/sdk/v4/config/bindipc")
        var searches = requestCount("/sdk/v4/config/searchipc")
        page.lastMessage = ""
        mouseClick(findChild(chans, "bindAll"))
        tryVerify(function() { return page.confirm.opened })
        compare(page.confirm.text, "是否一键绑定?")
        answerYes(page.confirm)
        tryVerify(function() { return requestCount("/sdk/v4/config/bindipc") === binds + 2 }, 5000)
        tryVerify(function() { return !chans.loading && chans.rows.length === 4 && chans.rows[0].addr !== "" && chans.rows[1].addr !== "" }, 5000)
        verify(requestCount("/sdk/v4/config/searchipc") > searches)
        compare(lastRequest("/sdk/v4/config/searchipc").time, 1)
        compare(chans.rows[0].addr, "rtsp://192.168.1.100:554/stream1")
        compare(chans.rows[1].addr, "rtsp://192.168.1.101:554/stream1")
        var last = lastRequest("/sdk/v4/config/bindipc")
        compare(last.chan_id, ids[1])
        compare(last.ipc_info.ipc_ip, "192.168.1.101")
        compare(last.ipc_info.ipc_account, "admin")
        compare(last.ipc_info.ipc_passwd, "admin123")
        compare(last.ipc_info.ipc_name, "")
        compare(page.lastMessage, "")

        // Every channel bound: the search runs, nothing is bound.
        binds = requestCount("/sdk/v4/config/bindipc")
        searches = requestCount("/sdk/v4/config/searchipc")
        mouseClick(findChild(chans, "bindAll"))
        answerYes(page.confirm)
        tryVerify(function() { return requestCount("/sdk/v4/config/searchipc") >= searches + 2 && !chans.loading }, 5000)
        compare(requestCount("/sdk/v4/config/bindipc"), binds)
        compare(page.lastMessage, "")
    }

    // Adding under the top node shows the new device and leaves the folders the operator
    // opened as they were.
    function test_addingKeepsOpenedFolders() {
        var page = openManager("company", "company123")
        var rootId = page.tree.rootId
        var region = page.tree.item.getAllItemInfoByParentID(rootId).filter(function(x) {
            return JSON.parse(page.tree.item.getItemContext(x.id)).gtype !== 3 && page.tree.item.getparentid(x.id) === rootId
        })[0]
        page.tree.loadChildren(region.id)
        var opened
        tryVerify(function() {
            opened = page.tree.item.getAllItemInfoByParentID(region.id).length
            return !page.tree.loading && opened > 0
        }, 5000)
        var rows = page.tree.item.rowCount()
        compare(addThroughDialog(page, serial("KBXC1", 901), "保留展开相机", rootId), "")
        tryVerify(function() { return !page.tree.loading && childNamed(page, rootId, "保留展开相机") !== "" }, 5000)
        compare(page.tree.item.getAllItemInfoByParentID(region.id).length, opened)
        // The rows shown: the region's stay open, one more under the top node.
        tryVerify(function() { return page.tree.item.rowCount() === rows + 1 }, 5000)
    }

    // A folder whose children cannot be read stays a folder that can be opened again; the
    // next open shows its children.
    function test_failedFolderOpensAgain() {
        var page = openManager("company", "company123")
        var tree = page.tree
        var m = tree.item
        var rootId = tree.rootId
        var region = m.getAllItemInfoByParentID(rootId).filter(function(x) {
            return m.getparentid(x.id) === rootId && JSON.parse(m.getItemContext(x.id)).gtype !== 3
                    && m.getAllItemInfoByParentID(x.id).length === 0
        })[0]
        verify(region !== undefined)
        var expandOf = function(id) {
            for (var i = 0; i < m.rowCount(); ++i)
                if (m.data(m.index(i, 0), 356) === id)
                    return m.data(m.index(i, 0), 360)
            return -1
        }
        compare(sim({ "cmd": "refuse_next", "path": "/sdk/v4/group/list", "result": -8 }).ret, 0)
        tree.loadChildren(region.id)
        tryVerify(function() { return !tree.loading }, 5000)
        compare(expandOf(region.id), 1)
        compare(m.getAllItemInfoByParentID(region.id).length, 0)
        tree.loadChildren(region.id)
        tryVerify(function() { return !tree.loading && expandOf(region.id) === 3 }, 5000)
        verify(m.getAllItemInfoByParentID(region.id).length > 0)
    }
}
