import QtQuick 2.12
import QtTest 1.2
import Tavisen 3.2
import "qrc:/res/js/common.js" as Common

// The tour dialogs against the simulator: the period with its limits, and the window
// assignment stored as "TourConfig" with one window per channel.
TestCase {
    id: testCase
    name: "UiTour"
    when: windowShown

    property var root: null
    property var frame: null

    SLApplication { id: store }

    function sim(command) {
        return JSON.parse(testSim.control(JSON.stringify(command)))
    }

    function cleanup() {
        frame = null
        if (root) {
            root.destroy()
            root = null
            // Let the old frame go before the next test builds a new one.
            wait(0)
        }
        store.setTableUserName("admin")
        store.store("TourConfig", "[]")
        store.setTableUserName("")
        if (typeof testSim !== "undefined" && testSim && testSim.running)
            tryVerify(function() { return sim({ "cmd": "sessions" }).sessions.length === 0 }, 5000)
    }

    function golbalOf() {
        for (var i = 0; i < root.data.length; ++i)
            if (root.data[i].hasOwnProperty("bUpdateTip"))
                return root.data[i]
        return null
    }

    // Logs in, sets the stored assignment, opens the preview and the time dialog.
    function openTimeDialog(tourConfig) {
        if (typeof testSim === "undefined" || !testSim || !testSim.running)
            skip("the simulator is not available")
        store.setTableUserName("")
        store.store("server_ip", "127.0.0.1")
        store.store("server_port", String(testSim.entryPort))
        store.store("autoLogin", "false")
        store.store("user_store_list", "[]")
        store.setTableUserName("admin")
        store.store("TourConfig", tourConfig || "[]")
        store.setTableUserName("")
        root = Qt.createComponent("qrc:/main.qml").createObject(null)
        root.page.form.accountField.text = "admin"
        root.page.form.passwordField.text = "admin123"
        root.page.form.startLogin(0)
        tryCompare(root, "sysStatus", 1, 10000)
        frame = root.page
        frame.width = 1280
        frame.height = 860
        var tab = frame.openModule("preview")
        tryVerify(function() { return tab.page !== null && tab.page.objectName === "previewPage" }, 5000)
        tryVerify(function() { return tab.page.width > 1000 && tab.page.height > 700 }, 5000)
        mouseClick(findChild(tab.page.bottomBar, "tourSettingsButton"))
        verify(frame.dialogBackup.visible)
        var dlg = frame.dialogBackup.page
        compare(dlg.objectName, "tourTimeDialog")
        return dlg
    }

    function test_period_data() {
        return [
            { tag: "default 40 s", custom: false, box: 1, text: "", type: 0, time: 40, closed: true },
            { tag: "default 3 min", custom: false, box: 3, text: "", type: 0, time: 180, closed: true },
            { tag: "custom 7", custom: true, box: -1, text: "7", type: 1, time: 7, closed: true },
            { tag: "custom 3", custom: true, box: -1, text: "3", type: 1, time: 3, closed: true },
            { tag: "custom empty", custom: true, box: -1, text: "", notice: "请设置轮巡时间", closed: false },
            { tag: "no default box", custom: false, box: -1, text: "", notice: "请设置轮巡时间", closed: false }
        ]
    }

    function test_period(data) {
        var dlg = openTimeDialog()
        var g = golbalOf()
        compare(g.tourTime, 20)
        // The dialog opens with the current period: 20 s checked.
        verify(findChild(dlg, "period_0").checked)
        if (data.custom) {
            mouseClick(findChild(dlg, "rdCustTime"))
            dlg.customText = data.text
        } else if (data.box >= 0) {
            mouseClick(findChild(dlg, "period_" + data.box))
        } else {
            mouseClick(findChild(dlg, "period_0"))
        }
        mouseClick(findChild(dlg, "okButton"))
        compare(frame.dialogBackup.visible, !data.closed)
        if (data.closed) {
            compare(g.tourType, data.type)
            compare(g.tourTime, data.time)
        } else {
            compare(dlg.noticeText, data.notice)
            compare(g.tourTime, 20)
            tryCompare(dlg, "noticeText", "", 3000)
        }
    }

    // A custom period of 2 is refused; the confirmation makes it 3.
    function test_periodBelowThree() {
        var dlg = openTimeDialog()
        mouseClick(findChild(dlg, "rdCustTime"))
        dlg.customText = "2"
        mouseClick(findChild(dlg, "okButton"))
        verify(frame.dialogBackup.visible)
        var box = dlg.lastBox
        verify(box !== null && box.visible)
        compare(box.msgText, "轮巡时间不小于3秒")
        box.answer(1)
        compare(dlg.customText, "3")
        compare(golbalOf().tourTime, 20)
        mouseClick(findChild(dlg, "okButton"))
        compare(golbalOf().tourTime, 3)
        compare(golbalOf().tourType, 1)
    }

    function channelItems(dlg) {
        var m = dlg.tree.item
        return m.getALLItemChecked().filter(function(id) { return m.getItemContext(id) === "CHN" })
    }

    // Assignment: configure window 1 with two channels and save; window 2 cannot take
    // them; saving window 2 with nothing chosen stores nothing for it; delete removes it.
    function test_assignment() {
        var dlg = openTimeDialog()
        mouseClick(findChild(dlg, "cbStartTour"))
        mouseClick(findChild(dlg, "modifyLink"))
        var win = frame.dialogBackup.page
        compare(win.objectName, "tourWindowDialog")
        compare(win.rows.count, 64)
        compare(win.rows.get(0).winNum, "窗口1")
        compare(win.rows.get(0).conCtrl, "3")
        var m = win.tree.item
        // Load a site with devices and channels.
        tryVerify(function() { return !win.tree.loading && m.getALLItemChecked().length > 1 }, 10000)
        var guard = 0
        while (channelItems(win).length < 3 && guard++ < 20) {
            var closed = m.getALLItemChecked().filter(function(id) { return m.getItemContext(id) === "" && m.getItemIcon(id) === 0 })
            var next = null
            for (var i = 0; i < closed.length && next === null; ++i)
                if (m.getAllItemInfoByParentID(closed[i]).length === 0 && m.getItemname(closed[i]) !== "空文件夹")
                    next = closed[i]
            if (next === null)
                break
            win.loadGroup(next, next)
            tryVerify(function() { return !win.tree.loading }, 10000)
            wait(0)
        }
        var chans = channelItems(win)
        verify(chans.length >= 3)
        mouseClick(findChild(win, "configure_0"))
        compare(win.rows.get(0).conCtrl, "1")
        verify(win.saveEnabled)
        m.setItemChecked(chans[0], 2)
        m.setItemChecked(chans[1], 2)
        mouseClick(findChild(win, "saveButton"))
        var stored = function() {
            store.setTableUserName("admin")
            var t = JSON.parse(store.load("TourConfig"))
            store.setTableUserName("")
            return t
        }
        compare(stored().length, 1)
        compare(stored()[0].winId, 0)
        compare(stored()[0].treedata.sort(), [chans[0], chans[1]].sort())
        compare(win.rows.get(0).conCtrl, "2")
        compare(win.rows.get(0).conInfo, "已选2个监控点")
        verify(!win.saveEnabled)

        // Window 2: the channels of window 1 are checked and locked.
        mouseClick(findChild(win, "configure_1"))
        verify(m.getItemChecked(chans[0]))
        compare(m.getEnableState(chans[0]), 0)
        compare(m.getEnableState(chans[2]), 1)
        // Saving with nothing chosen stores nothing for window 2.
        mouseClick(findChild(win, "saveButton"))
        compare(stored().length, 1)
        compare(stored()[0].winId, 0)

        // Modify window 1: its channels are live; drop one.
        mouseClick(findChild(win, "modify_0"))
        compare(m.getEnableState(chans[0]), 1)
        m.setItemChecked(chans[1], 0)
        mouseClick(findChild(win, "saveButton"))
        compare(stored()[0].treedata, [chans[0]])
        compare(win.rows.get(0).conInfo, "已选1个监控点")

        // Delete asks first.
        mouseClick(findChild(win, "delete_0"))
        compare(win.lastBox.msgText, "确认清除当前窗口1的配置?")
        win.lastBox.answer(1)
        compare(stored().length, 0)
        compare(win.rows.get(0).conCtrl, "3")

        // The title reopens the time dialog with the choices kept.
        mouseClick(findChild(win, "timeTitle"))
        var back = frame.dialogBackup.page
        compare(back.objectName, "tourTimeDialog")
        verify(back.startTour)
    }

    // A folder of the channel tree that could not be read can be opened again.
    function test_failedFolderOpensAgain() {
        var dlg = openTimeDialog()
        mouseClick(findChild(dlg, "cbStartTour"))
        mouseClick(findChild(dlg, "modifyLink"))
        var win = frame.dialogBackup.page
        compare(win.objectName, "tourWindowDialog")
        var m = win.tree.item
        tryVerify(function() { return !win.tree.loading && m.getALLItemChecked().length > 1 }, 10000)
        var closed = m.getALLItemChecked().filter(function(id) {
            return m.getItemContext(id) === "" && m.getItemIcon(id) === 0 && m.getparentid(id) !== ""
                    && m.getAllItemInfoByParentID(id).length === 0
        })
        verify(closed.length > 0)
        var folder = closed[0]
        var expandOf = function(id) {
            for (var i = 0; i < m.rowCount(); ++i)
                if (m.data(m.index(i, 0), 356) === id)
                    return m.data(m.index(i, 0), 360)
            return -1
        }
        m.setItemExpand(folder, 2)
        compare(sim({ "cmd": "refuse_next", "path": "/sdk/v4/group/list", "ret": -1 }).ret, 0)
        win.loadGroup(folder, folder)
        tryVerify(function() { return expandOf(folder) === 1 }, 5000)
        win.loadGroup(folder, folder)
        tryVerify(function() { return expandOf(folder) === 3 }, 5000)
        sim({ "cmd": "forget_next" })
    }
}
