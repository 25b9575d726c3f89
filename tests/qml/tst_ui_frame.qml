import QtQuick 2.12
import QtTest 1.2
import Tavisen 3.2
import "qrc:/res/js/common.js" as Common

// The main frame against the simulator: modules by account, tabs, masked dialogs, exit
// question, and reconnection after the platform drops the link.
TestCase {
    id: testCase
    name: "UiFrame"
    when: windowShown

    property var root: null
    property var otherSession: null

    SLApplication { id: store }
    OpLog { id: opLog }

    function sim(command) {
        return JSON.parse(testSim.control(JSON.stringify(command)))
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
        if (otherSession) {
            otherSession.close()
            otherSession.destroy()
            otherSession = null
        }
        sim({ "cmd": "set_gateway_reply", "body": "" })
        tryVerify(function() { return sim({ "cmd": "sessions" }).sessions.length === 0 }, 5000)
    }

    // Logs in through the login page and returns the main frame.
    function loginAs(account, password) {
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
        compare(root.page.objectName, "viewFrame")
        // The offscreen screen is small; give the frame its size on a common desktop.
        root.page.width = 1024
        root.page.height = 768
        return root.page
    }

    function panelOf(frame) {
        return frame.tabView.tabs[0].page
    }

    // Module buttons shown on the control panel, in order.
    function shownButtons(item, out) {
        for (var i = 0; i < item.children.length; ++i) {
            var child = item.children[i]
            if (String(child.objectName).indexOf("module_") === 0 && child.visible)
                out.push(child.moduleKey)
            else if (child.visible)
                shownButtons(child, out)
        }
        return out
    }

    function test_modulesByAccount_data() {
        return [
            { tag: "administrator", account: "admin", password: "admin123",
              keys: ["preview", "playback", "cloud", "alarm", "spotcheckmsg", "inspection", "log", "videoplan", "device",
                     "alarmset", "spotconfig", "config", "face"] },
            { tag: "enterprise administrator", account: "company", password: "company123",
              keys: ["preview", "playback", "cloud", "alarm", "spotcheckmsg", "inspection", "log", "videoplan", "device",
                     "alarmset", "spotconfig", "config", "face"] },
            { tag: "employee lacking HF and SHBGL", account: "staff", password: "staff123",
              keys: ["preview", "cloud", "alarm", "spotcheckmsg", "inspection", "log", "videoplan", "alarmset", "spotconfig",
                     "config", "face"] },
            { tag: "employee without inspections", account: "branch", password: "branch123",
              keys: ["preview", "playback", "cloud", "alarm", "log", "videoplan", "device", "alarmset", "config"] },
            { tag: "demo account", account: "live", password: "",
              keys: ["preview"] },
        ]
    }

    function test_modulesByAccount(data) {
        var frame = loginAs(data.account, data.password)
        var panel = panelOf(frame)
        tryVerify(function() { return panel.rolesKnown }, 10000)
        compare(shownButtons(panel, []), data.keys)
        compare(findGolbal().isGolbalLogin, data.account === "live")
        compare(findGolbal().isAdminType, data.account === "company")
        if (data.account === "staff") {
            verify(findGolbal().unfunc.indexOf("HF") >= 0)
            verify(findGolbal().unfunc.indexOf("SHBGL") >= 0)
        }
        compare(frame.titleBar.userInfo.account, data.account === "live" ? "全球演示点" : data.account)
    }
    // Module buttons in both languages: titles of one and of two lines leave the icons on one
    // line and stay inside their buttons.
    function test_moduleIconsLineUp() {
        var frame = loginAs("admin", "admin123")
        var panel = panelOf(frame)
        tryVerify(function() { return panel.rolesKnown }, 10000)
        var g = findGolbal()
        for (var lang = 1; lang >= 0; --lang) {
            g.languagetype = lang
            var keys = shownButtons(panel, [])
            verify(keys.length > 5)
            var lines = {}
            for (var i = 0; i < keys.length; ++i) {
                var b = findChild(panel, "module_" + keys[i])
                var icon = findChild(b, "moduleIcon"), title = findChild(b, "moduleTitle")
                compare(icon.y, findChild(findChild(panel, "module_" + keys[0]), "moduleIcon").y, keys[i])
                verify(title.y + title.height <= b.height, keys[i] + ": " + title.text)
                lines[title.lineCount] = true
            }
            if (lang === 1)
                verify(lines[2], "an English title of two lines")
        }
    }

    function findGolbal() {
        for (var i = 0; i < root.data.length; ++i)
            if (root.data[i].hasOwnProperty("bUpdateTip"))
                return root.data[i]
        return null
    }

    function test_tabsOpenAndClose() {
        var frame = loginAs("admin", "admin123")
        var panel = panelOf(frame)
        tryVerify(function() { return panel.rolesKnown }, 10000)
        var tabs = frame.tabView
        compare(tabs.tabs.length, 1)
        compare(tabs.tabs[0].title, "控制面板")
        verify(!tabs.tabs[0].closeable)

        mouseClick(findChild(panel, "module_preview"))
        compare(tabs.tabs.length, 2)
        compare(tabs.currentIndex, 1)
        compare(tabs.tabs[1].title, "主预览")
        verify(tabs.tabs[1].page !== null)
        // The strip lays its heads out before the next frame.
        tryVerify(function() { return findChild(tabs, "tabHead1").x > 0 })
        mouseClick(findChild(tabs, "tabHead0"))
        compare(tabs.currentIndex, 0)
        mouseClick(findChild(panel, "module_config"))
        compare(tabs.tabs.length, 3)
        // Opening a module again makes its tab current.
        frame.openModule("preview")
        compare(tabs.tabs.length, 3)
        compare(tabs.currentIndex, 1)

        // With no players open the preview closes without a question.
        tabs.closeItem(1)
        compare(tabs.tabs.length, 2)
        compare(tabs.currentIndex, 0)

        // With a player open it asks first.
        frame.openModule("preview")
        var g = findGolbal()
        g.playerNum = 1
        g.isOpenVedioPoll = true
        g.curVedioIndex = 3
        tabs.closeItem(2)
        var question = findChild(tabs, "stopQuestion")
        verify(question.visible)
        compare(tabs.tabs.length, 3)
        mouseClick(findChild(question.contentItem, "boxCancel"))
        compare(tabs.tabs.length, 3)
        tabs.closeItem(2)
        mouseClick(findChild(question.contentItem, "boxOk"))
        compare(tabs.tabs.length, 2)
        verify(!g.isOpenVedioPoll)
        compare(g.curVedioIndex, -1)
        g.playerNum = 0

        // The control panel never closes; titles follow the language.
        tabs.closeItem(0)
        compare(tabs.tabs.length, 2)
        g.languagetype = 1
        compare(tabs.tabs[0].title, "Control panel")
        compare(tabs.tabs[1].title, "System configuration")
        g.languagetype = 0
        compare(tabs.tabs[1].title, "系统设置")
    }

    function test_tabWidthRule() {
        var frame = loginAs("admin", "admin123")
        var tabs = frame.tabView
        frame.openModule("preview")
        var need = tabs.need(tabs.tabs[1].title)
        verify(need > 35 + 10 + 36)
        compare(tabs.tabWidth(1), need)
        var many = ["playback", "alarm", "log", "videoplan", "device", "alarmset", "config"]
        for (var i = 0; i < many.length; ++i)
            frame.openModule(many[i])
        for (var k = 0; k < 8; ++k)
            tabs.addTab("一个很长很长很长的标签标题" + k, "", "x" + k, true, "")
        // Many tabs keep a readable width; the strip then scrolls with its arrows and shows
        // the current tab, and a resting pointer shows the whole title.
        verify(tabs.width / tabs.tabs.length < tabs.minTabWidth)
        compare(tabs.tabWidth(3), tabs.minTabWidth)
        verify(tabs.minTabWidth >= 35 + 10 + 36 + 4 * 14)
        verify(tabs.overflowing)
        var flick = findChild(tabs, "tabScroll")
        var right = findChild(tabs, "tabsRight")
        verify(right.visible)
        tabs.currentIndex = tabs.tabs.length - 1
        var last = findChild(tabs, "tabHead" + (tabs.tabs.length - 1))
        tryVerify(function() { return Math.abs(last.x + last.width - flick.contentX - flick.width) < 1 })
        mouseClick(findChild(tabs, "tabsLeft"))
        tryVerify(function() { return last.x + last.width > flick.contentX + flick.width + 1 })
        var before = flick.contentX
        mouseClick(findChild(tabs, "tabsLeft"))
        verify(flick.contentX < before)
        mouseClick(right)
        compare(flick.contentX, before)
        tabs.currentIndex = 0
        tryCompare(flick, "contentX", 0)
        var head = findChild(tabs, "tabHead2")
        var tip = findChild(head, "tabTip")
        verify(!tip.visible)
        mouseMove(head, head.width / 2, head.height / 2)
        tryVerify(function() { return tip.visible }, 3000)
        compare(tip.text, tabs.tabs[2].title)
        mouseMove(frame, 5, frame.height - 5)
        tryVerify(function() { return !tip.visible }, 3000)
        // With room again the tabs take their own widths and the arrows go.
        while (tabs.tabs.length > 2)
            tabs.removeTab(tabs.tabs[tabs.tabs.length - 1])
        verify(!tabs.overflowing)
        verify(!right.visible)
    }

    // The user menu's "快捷键" shows the keys of the wall and of playback.
    function test_shortcutList() {
        var frame = loginAs("admin", "admin123")
        var info = frame.titleBar.userInfo
        info.open()
        tryVerify(function() { return info.opened }, 3000)
        mouseClick(findChild(info.contentItem, "shortcutsItem"))
        var help = frame.titleBar.shortcutHelp
        tryVerify(function() { return help.visible }, 3000)
        verify(!info.visible)
        var keys = help.rows.map(function(r) { return r.keys })
        compare(keys, ["← → ↑ ↓", "Enter", "Esc", "F11", "1 – 8", "Alt+1 – 8", "PgUp / PgDn", "Ctrl+S", "空格"])
        compare(help.rows[8].playback, "暂停/继续")
        compare(help.rows[8].wall, "")
        mouseClick(findChild(help.contentItem, "helpClose"))
        verify(!help.visible)
    }

    function test_logButtonRecordsTheSearch() {
        var frame = loginAs("admin", "admin123")
        var panel = panelOf(frame)
        tryVerify(function() { return panel.rolesKnown }, 10000)
        store.setTableUserName("admin")
        store.store("logExportCond", "2")
        store.store("ascOrDes", "false")
        mouseClick(findChild(panel, "module_log"))
        compare(frame.tabView.tabs[frame.tabView.currentIndex].title, "日志")
        compare(store.load("logExportCond"), "0")
        compare(store.load("ascOrDes"), "true")
        var newest = opLog.page("admin", {}, true, 0, 1)[0]
        compare(newest.logType, "操作日志")
        compare(newest.operateType, "日志搜索")
        compare(newest.userName, "admin")
        store.setTableUserName("")
    }

    // While reconnection is offered, releasing the button on the status text opens the
    // prompt with its countdown.
    function test_statusTextOffersReconnection() {
        var frame = loginAs("admin", "admin123")
        var status = findChild(frame.titleBar, "statusText")
        mouseClick(status)
        verify(!frame.reconnectPrompt.visible)
        frame.reconnectEnabled = true
        mouseClick(status)
        verify(!frame.reconnectEnabled)
        verify(frame.reconnectPrompt.visible)
        verify(frame.reconnectPrompt.counting)
        frame.reconnectPrompt.stopCountdown()
        frame.reconnectPrompt.hide()
    }

    function test_maskedDialog() {
        var frame = loginAs("admin", "admin123")
        var panel = panelOf(frame)
        var answers = []
        Common.showWinodwDlg(panel, "qrc:/res/qml/ModulePlaceholder.qml", null, function(p) { answers.push(p) })
        verify(frame.dialogBackup.visible)
        verify(frame.dialogBackup.page !== null)
        Common.cleanWindowDlg(panel, 7)
        verify(!frame.dialogBackup.visible)
        compare(answers, [7])
    }

    function test_exitQuestionCancelled() {
        var frame = loginAs("admin", "admin123")
        mouseClick(findChild(frame.titleBar, "closeButton"))
        var question = frame.titleBar.exitQuestion
        verify(question.visible)
        compare(question.msgText, "确定退出客户端?")
        mouseClick(findChild(question.contentItem, "boxCancel"))
        verify(!question.visible)
        compare(root.sysStatus, 1)
    }

    // The link drops and the first dial fails: offline with the prompt; the retry of the
    // countdown (at 8 s left) brings the session back.
    function test_reconnectAfterDrop() {
        var frame = loginAs("admin", "admin123")
        var g = findGolbal()
        compare(g.titleBarStatus, " [已在线]")
        sim({ "cmd": "set_gateway_reply", "body": "{\"ret\":0,\"ip\":\"127.0.0.1\"}" })
        compare(sim({ "cmd": "drop", "account": "admin" }).dropped, 1)
        tryCompare(g, "titleBarStatus", " [已离线]", 10000)
        var prompt = frame.reconnectPrompt
        verify(prompt.visible)
        verify(prompt.counting)
        verify(!prompt.failedForm)
        verify(frame.reconnectEnabled)
        sim({ "cmd": "set_gateway_reply", "body": "" })
        tryCompare(g, "titleBarStatus", " [已在线]", 12000)
        verify(!prompt.visible)
        verify(!prompt.counting)
        verify(!frame.reconnectEnabled)
        compare(sim({ "cmd": "sessions" }).sessions.length, 1)
        compare(root.sysStatus, 1)
    }

    function test_reconnectRightAway() {
        var frame = loginAs("admin", "admin123")
        var g = findGolbal()
        compare(sim({ "cmd": "drop", "account": "admin" }).dropped, 1)
        tryVerify(function() { return sim({ "cmd": "sessions" }).sessions.length === 1 }, 10000)
        compare(g.titleBarStatus, " [已在线]")
        verify(!frame.reconnectPrompt.visible)
    }

    // The account logs in elsewhere: the frame is told and goes back to the login page.
    function test_loggedInElsewhere() {
        var frame = loginAs("admin", "admin123")
        var g = findGolbal()
        otherSession = Qt.createComponent("qrc:/Session.qml").createObject(null)
        var owner = {}
        var result = []
        otherSession.dail("127.0.0.1", testSim.entryPort, owner, function(ret) {
            otherSession.login("admin", Qt.md5("admin123"), true, "other-machine", owner, function(r) { result.push(r) })
        })
        tryCompare(result, "length", 1, 10000)
        compare(result[0], 0)
        tryVerify(function() { return frame.passiveNotify.visible }, 10000)
        compare(g.titleBarStatus, " [已离线]")
        mouseClick(findChild(frame.passiveNotify.contentItem, "noticeOk"))
        compare(root.sysStatus, 0)
    }

    function test_reconnectPromptGiveUp() {
        var frame = loginAs("admin", "admin123")
        var prompt = frame.reconnectPrompt
        prompt.startCountdown()
        compare(prompt.secondsLeft, 15)
        prompt.failedForm = true
        prompt.stopCountdown()
        verify(findChild(prompt.contentItem, "promptCancel").visible)
        mouseClick(findChild(prompt.contentItem, "promptCancel"))
        compare(root.sysStatus, 0)
    }
}
