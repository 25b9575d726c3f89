import QtQuick 2.12
import QtTest 1.2
import Tavisen 3.2

// The operation-log module against the simulator: each filter kind on a log of known
// records, the time check, the order both ways, paging, viewing, export and a log kept in
// the older form.
TestCase {
    id: testCase
    name: "UiLog"
    when: windowShown

    property var root: null
    property var view: null

    SLApplication { id: store }
    OpLog { id: opLog }

    function initTestCase() {
        if (typeof testSim === "undefined" || testSim === null || !testSim.running)
            skip("the simulator is not available")
    }

    function cleanup() {
        if (view) {
            view.messageBox.close()
            view.moreDialog.close()
            view.fileViewer.close()
        }
        view = null
        if (root) {
            root.destroy()
            root = null
        }
        tryVerify(function() {
            return JSON.parse(testSim.control(JSON.stringify({ "cmd": "sessions" }))).sessions.length === 0
        }, 5000)
    }

    // Logs in as admin and opens the log module for a log of its own (`account`).
    function openLog(account) {
        store.setTableUserName("")
        store.store("server_ip", "127.0.0.1")
        store.store("server_port", String(testSim.entryPort))
        store.store("autoLogin", "false")
        store.store("user_store_list", "[]")
        // As the control panel's log button leaves it: newest first.
        store.setTableUserName("admin")
        store.store("ascOrDes", "true")
        store.setTableUserName("")
        var component = Qt.createComponent("qrc:/main.qml")
        compare(component.status, Component.Ready, component.errorString())
        root = component.createObject(null)
        var form = root.page.form
        form.accountField.text = "admin"
        form.passwordField.text = "admin123"
        form.startLogin(0)
        tryCompare(root, "sysStatus", 1, 10000)
        root.page.width = 1200
        root.page.height = 800
        var tab = root.page.openModule("log")
        tryVerify(function() { return tab.page !== null && tab.page.objectName === "logInfoView" }, 5000)
        view = tab.page
        compare(view.account, "admin")
        view.account = account
        view.setCurrent("0", {})
        return view
    }

    function fresh(prefix) {
        return prefix + Date.now() + Math.floor(Math.random() * 1000)
    }

    // 2025-01-01 08:00:00 local time + 10 s per record.
    function at(i) {
        return Math.floor(new Date(2025, 0, 1, 8, 0, 0).getTime() / 1000) + 10 * i
    }
    function timeText(i) {
        return Qt.formatDateTime(new Date(at(i) * 1000), "yyyy-MM-dd hh:mm:ss")
    }

    function knownLog() {
        var spec = [
            ["admin", "系统日志", "用户登录", "", 0, ""],
            ["admin", "操作日志", "开始预览", "大厅摄像机", 0, ""],
            ["admin", "操作日志", "预览截图", "大厅摄像机", 1, "/tmp/ruvo-ui-log-shot.jpg"],
            ["operator7", "操作日志", "开始录像", "仓库门口", 2, "/tmp/ruvo-ui-log-rec.mp4"],
            ["admin", "操作日志", "停止录像", "仓库门口", 0, ""],
            ["admin", "操作日志", "日志搜索", "", 0, ""],
            ["admin", "操作日志", "云台控制", "停车场", 0, ""],
            ["admin", "系统日志", "用户登录", "", 0, ""]
        ]
        var out = []
        for (var i = 0; i < spec.length; ++i)
            out.push({ "timeStamp": at(i), "operateTime": timeText(i), "userName": spec[i][0], "logType": spec[i][1],
                       "operateType": spec[i][2], "operateObj": spec[i][3], "checkInfo": spec[i][4],
                       "imagePath": spec[i][5] })
        return out
    }

    function fill(account, records) {
        for (var i = 0; i < records.length; ++i)
            verify(opLog.append(account, records[i]))
        view.setCurrent("0", {})
    }

    // Record numbers (0-7) of the rows shown.
    function shown() {
        var out = []
        for (var i = 0; i < view.rows.length; ++i)
            out.push((view.rows[i].timeStamp - at(0)) / 10)
        return out
    }

    function openFilterPanel() {
        if (!view.filterPanel.visible)
            mouseClick(findChild(view, "filterButton"))
        tryVerify(function() { return view.filterPanel.visible })
    }

    function test_filters_data() {
        return [
            { tag: "time search from a start only", kind: "search", start: timeText(5), end: "", expect: [7, 6, 5], cond: "1" },
            { tag: "time search in a range", kind: "search", start: timeText(1), end: timeText(3), expect: [3, 2, 1], cond: "1" },
            { tag: "time search with both empty", kind: "search", start: "", end: "", expect: [7, 6, 5, 4, 3, 2, 1, 0], cond: "0" },
            { tag: "log type", kind: "panel", logType: 2, ops: [], keyword: "", expect: [7, 0], cond: "2" },
            { tag: "both log types ticked", kind: "panel", logType: 3, ops: [], keyword: "", expect: [7, 6, 5, 4, 3, 2, 1, 0], cond: "0" },
            { tag: "operation types", kind: "panel", logType: 0, ops: ["开始录像", "停止录像"], keyword: "", expect: [4, 3], cond: "2" },
            { tag: "log and operation type", kind: "panel", logType: 1, ops: ["日志搜索", "用户登录"], keyword: "", expect: [5], cond: "2" },
            { tag: "keyword in the user name only", kind: "panel", logType: 0, ops: [], keyword: "operator", expect: [3], cond: "3" },
            { tag: "keyword in the object", kind: "panel", logType: 0, ops: [], keyword: "大厅", expect: [2, 1], cond: "3" },
            { tag: "nothing chosen", kind: "panel", logType: 0, ops: [], keyword: "", expect: [7, 6, 5, 4, 3, 2, 1, 0], cond: "0" },
            { tag: "more: objects and type", kind: "more", logType: 1, ops: [], objects: ["仓库门口", "停车场"], start: "", end: "", expect: [6, 4, 3], cond: "4" },
            { tag: "more: operation and time", kind: "more", logType: 0, ops: ["预览"], objects: [], start: timeText(2), end: timeText(7), expect: [2], cond: "4" },
            { tag: "more: no condition", kind: "more", logType: 0, ops: [], objects: [], start: "", end: "", expect: [7, 6, 5, 4, 3, 2, 1, 0], cond: "0" }
        ]
    }

    function test_filters(data) {
        openLog(fresh("uilog"))
        fill(view.account, knownLog())
        compare(view.total, 8)
        if (data.kind === "search") {
            view.startField.text = data.start
            view.endField.text = data.end
            mouseClick(findChild(view, "searchButton"))
        } else if (data.kind === "panel") {
            openFilterPanel()
            view.filterPanel.keywordField.text = data.keyword
            view.filterPanel.logTypeBox.checkedItems = [[], ["操作日志"], ["系统日志"], ["操作日志", "系统日志"]][data.logType]
            view.filterPanel.operateTypeList.checkedItems = data.ops
            mouseClick(findChild(view.filterPanel, "startFilter"))
        } else {
            openFilterPanel()
            mouseClick(findChild(view.filterPanel, "moreConditions"))
            tryVerify(function() { return view.moreDialog.visible })
            view.moreDialog.logTypeBox.currentIndex = data.logType
            view.moreDialog.operateTypeList.checkedItems = data.ops
            view.moreDialog.objectList.checkedItems = data.objects
            view.moreDialog.startField.text = data.start
            view.moreDialog.endField.text = data.end
            view.moreDialog.accept()
            verify(!view.moreDialog.visible)
        }
        compare(shown(), data.expect)
        compare(view.total, data.expect.length)
        compare(view.cond, data.cond)
        store.setTableUserName("admin")
        compare(store.load("logExportCond"), data.cond)
        store.setTableUserName("")
    }

    // The object names come from the platform's device list.
    function test_objectNamesFromDevices() {
        openLog(fresh("uilog"))
        tryVerify(function() { return view.objectNames.length > 0 }, 5000)
        var reply = JSON.parse(testSim.control(JSON.stringify({ "cmd": "last_request", "path": "/sdk/v4/device/alllist" })))
        verify(JSON.stringify(reply).indexOf("page_size") >= 0, JSON.stringify(reply))
    }

    function test_endBeforeStartRefused() {
        openLog(fresh("uilog"))
        fill(view.account, knownLog())
        view.startField.text = timeText(5)
        view.endField.text = timeText(4)
        mouseClick(findChild(view, "searchButton"))
        tryVerify(function() { return view.messageBox.visible })
        compare(view.messageBox.msgText, "截止时间不能早于开始时间！")
        compare(view.cond, "0")
        compare(view.total, 8)
        view.messageBox.close()
        view.startField.text = "2025-13-01 00:00:00"
        view.endField.text = ""
        verify(!view.search())
        compare(view.messageBox.msgText, "时间格式不正确")
    }

    // Switching the order after a keyword filter shows the same records reversed, and the
    // choice is stored.
    function test_orderBothWays() {
        openLog(fresh("uilog"))
        fill(view.account, knownLog())
        openFilterPanel()
        view.filterPanel.keywordField.text = "admin"
        mouseClick(findChild(view.filterPanel, "startFilter"))
        compare(shown(), [7, 6, 5, 4, 2, 1, 0])
        openFilterPanel()
        view.filterPanel.orderBox.currentIndex = 1
        view.filterPanel.orderBox.activated(1)
        store.setTableUserName("admin")
        compare(store.load("ascOrDes"), "false")
        compare(shown(), [0, 1, 2, 4, 5, 6, 7])
        compare(view.cond, "3")
        view.filterPanel.orderBox.activated(0)
        compare(store.load("ascOrDes"), "true")
        compare(shown(), [7, 6, 5, 4, 2, 1, 0])
        store.setTableUserName("")
    }

    // Clicks a button of the page bar once the bar has laid out its buttons.
    function clickPage(name) {
        waitForItemPolished(view.pageBar)
        mouseClick(findChild(view.pageBar, name))
    }

    function test_paging() {
        openLog(fresh("uilog"))
        compare(view.total, 0)
        compare(view.pageCount, 1)
        compare(view.rows.length, 0)
        var records = []
        for (var i = 0; i < 21; ++i)
            records.push({ "timeStamp": at(i), "operateTime": timeText(i), "userName": "admin", "logType": "操作日志",
                           "operateType": "开始预览", "operateObj": "cam" + i, "checkInfo": 0, "imagePath": "" })
        fill(view.account, records)
        compare(view.pageCount, 2)
        compare(view.rows.length, 20)
        clickPage("nextPage")
        compare(view.currentPage, 2)
        compare(shown(), [0])
        clickPage("firstPage")
        compare(view.rows.length, 20)
        compare(shown()[0], 20)
        clickPage("lastPage")
        compare(view.currentPage, 2)
        clickPage("page_1")
        compare(view.currentPage, 1)
    }

    // "查看" opens the snapshot viewer or the recording viewer on the record's file.
    function test_viewRecordFile() {
        openLog(fresh("uilog"))
        fill(view.account, knownLog())
        var rows = findChild(view.table, "logRows")
        waitForItemPolished(rows)
        // Newest first: record 2 (snapshot) is row 5, record 3 (recording) row 4; others have no link.
        verify(!findChild(rows.itemAtIndex(0), "view_0").visible)
        var link = findChild(rows.itemAtIndex(5), "view_5")
        verify(link.visible)
        mouseClick(link)
        tryVerify(function() { return view.fileViewer.visible })
        compare(view.fileViewer.kind, 1)
        compare(view.fileViewer.source, "file:///tmp/ruvo-ui-log-shot.jpg")
        view.fileViewer.close()
        mouseClick(findChild(rows.itemAtIndex(4), "view_4"))
        tryVerify(function() { return view.fileViewer.visible })
        compare(view.fileViewer.kind, 2)
        compare(view.fileViewer.source, "file:///tmp/ruvo-ui-log-rec.mp4")
    }

    function utf8Base64(text) {
        var bytes = []
        for (var i = 0; i < text.length; ++i) {
            var c = text.charCodeAt(i)
            if (c < 0x80) bytes.push(c)
            else if (c < 0x800) bytes.push(0xc0 | (c >> 6), 0x80 | (c & 63))
            else bytes.push(0xe0 | (c >> 12), 0x80 | ((c >> 6) & 63), 0x80 | (c & 63))
        }
        var abc = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/"
        var out = ""
        for (var j = 0; j < bytes.length; j += 3) {
            var n = (bytes[j] << 16) | ((bytes[j + 1] || 0) << 8) | (bytes[j + 2] || 0)
            out += abc[(n >> 18) & 63] + abc[(n >> 12) & 63]
            out += j + 1 < bytes.length ? abc[(n >> 6) & 63] : "="
            out += j + 2 < bytes.length ? abc[n & 63] : "="
        }
        return out
    }

    // The export holds exactly the current list in the current order, in the operation-log
    // layout.
    function test_exportCurrentList() {
        openLog(fresh("uilog"))
        fill(view.account, knownLog())
        openFilterPanel()
        view.filterPanel.keywordField.text = "仓库"
        mouseClick(findChild(view.filterPanel, "startFilter"))
        var path = store.getTmpDir() + "/ui-log-export.csv"
        view.exportTo(path)
        tryVerify(function() { return store.getFileSize(path) > 0 }, 5000)
        var expected = "操作时间,用户名,日志类型,操作类型,操作对象\r\n"
            + "\"" + timeText(4) + "\",\"admin\",\"操作日志\",\"停止录像\",\"仓库门口\"\r\n"
            + "\"" + timeText(3) + "\",\"operator7\",\"操作日志\",\"开始录像\",\"仓库门口\"\r\n\r\n"
        compare(store.image_To_Base64(path), utf8Base64(expected))
    }

    // A log kept in the older form is shown whole and moved out of the settings value.
    function test_olderFormIsRead() {
        var account = fresh("uiold")
        var old = knownLog().slice(0, 3)
        store.setTableUserName(account)
        store.store("behaveLogAsc", JSON.stringify(old))
        store.store("behaveLogDes", JSON.stringify(old.slice().reverse()))
        store.setTableUserName("")
        openLog(account)
        compare(shown(), [2, 1, 0])
        compare(view.rows[0].imagePath, old[2].imagePath)
        compare(view.rows[0].checkInfo, 1)
        store.setTableUserName(account)
        compare(store.load("behaveLogAsc"), "[]")
        compare(store.load("behaveLogDes"), "[]")
        store.setTableUserName("")
    }
}
