import QtQuick 2.12
import QtTest 1.2
import Tavisen 3.2
import "qrc:/"
import "qrc:/res/js/preview.js" as Preview

// The system settings module against the simulator: pages, every stored setting and where
// it takes effect, folder checks, the password change, the language switch and the update
// check.
TestCase {
    id: testCase
    name: "UiSettings"
    when: windowShown

    property var root: null
    property var scene: null
    // Account keys a test changed that other test files expect as they were: key -> value.
    property var restore: ({})

    SLApplication { id: store }

    function sim(command) {
        return JSON.parse(testSim.control(JSON.stringify(command)))
    }

    function initTestCase() {
        if (typeof testSim === "undefined" || testSim === null || !testSim.running)
            skip("the simulator is not available")
    }

    function cleanup() {
        store.setTableUserName("admin")
        for (var key in restore)
            store.store(key, restore[key])
        restore = {}
        if (scene) {
            scene.destroy()
            scene = null
        }
        if (root) {
            root.destroy()
            root = null
        }
        store.setTableUserName("")
        store.store("autoLogin", "false")
        store.store("isEn", "0")
        sim({ "cmd": "set_version", "cur_ver": "3.7.3.51", "min_ver": "3.0.0.0", "ret": 0 })
        tryVerify(function() { return sim({ "cmd": "sessions" }).sessions.length === 0 }, 5000)
    }

    function createRoot() {
        var component = Qt.createComponent("qrc:/main.qml")
        compare(component.status, Component.Ready, component.errorString())
        root = component.createObject(null)
        return root
    }

    readonly property var touchedKeys: ["autoCache", "autoView", "AlarmSelfClose", "autoCloseTime", "AlarmFrontShow",
        "ifOpenAlarmDialog", "AlarmLineTip", "splitMode", "AlarmVoicePath", "talkVoice", "ScreenShot_Path"]

    // Logs in through the login page and opens the settings module; the account keys the
    // tests change are put back afterwards.
    function openSettings(account, password, remember) {
        store.setTableUserName("admin")
        var before = {}
        for (var i = 0; i < touchedKeys.length; ++i)
            before[touchedKeys[i]] = store.load(touchedKeys[i])
        restore = before
        store.setTableUserName("")
        store.store("server_ip", "127.0.0.1")
        store.store("server_port", String(testSim.entryPort))
        store.store("autoLogin", "false")
        store.store("user_store_list", "[]")
        createRoot()
        var form = root.page.form
        form.accountField.text = account
        form.passwordField.text = password
        form.rememberBox.checked = remember === true
        form.startLogin(0)
        tryCompare(root, "sysStatus", 1, 10000)
        root.page.width = 1200
        root.page.height = 800
        var tab = root.page.openModule("config")
        tryVerify(function() { return tab.page !== null && tab.page.objectName === "systemConfig" }, 5000)
        return tab.page
    }

    function showPage(module, name, objectName) {
        mouseClick(findChild(module, name))
        tryVerify(function() { return module.page !== null && module.page.objectName === objectName })
        return module.page
    }

    function test_pageButtons() {
        var module = openSettings("admin", "admin123")
        compare(module.page.objectName, "basicConfig")
        compare(String(findChild(module, "basicButton").color), "#666666")
        compare(String(findChild(module, "pathButton").color), "#dcdcdc")
        showPage(module, "pathButton", "pathConfig")
        compare(String(findChild(module, "pathButton").color), "#666666")
        showPage(module, "alarmButton", "alarmConfig")
        store.setTableUserName("admin")
        compare(findChild(module.page, "secondsField").text, store.load("autoCloseTime"))
        store.setTableUserName("")
    }

    // Each check box stores its key in its table and sets the shared flag it drives; a new
    // page shows the stored state.
    function test_checkBoxes_data() {
        return [
            { tag: "auto-login (common table)", page: "basicButton", name: "basicConfig", box: "autoLoginBox", key: "autoLogin", common: true },
            { tag: "preview cache", page: "basicButton", name: "basicConfig", box: "cacheBox", key: "autoCache", flag: "isCache" },
            { tag: "wall expansion", page: "basicButton", name: "basicConfig", box: "autoViewBox", key: "autoView" },
            { tag: "automatic stream quality", page: "basicButton", name: "basicConfig", box: "autoQualityBox", key: "autoQuality", flag: "autoQuality" },
            { tag: "alarm pop-up closes itself", page: "alarmButton", name: "alarmConfig", box: "selfCloseBox", key: "AlarmSelfClose", flag: "alarmDialogClose" },
            { tag: "alarm pop-up on top", page: "alarmButton", name: "alarmConfig", box: "frontBox", key: "AlarmFrontShow", flag: "isOpenStaysOnTop" },
            { tag: "online notices", page: "alarmButton", name: "alarmConfig", box: "lineTipBox", key: "AlarmLineTip" }
        ]
    }

    function test_checkBoxes(data) {
        var module = openSettings("admin", "admin123")
        var page = showPage(module, data.page, data.name)
        var box = findChild(page, data.box)
        for (var round = 0; round < 2; ++round) {
            var before = box.checked
            mouseClick(box)
            compare(box.checked, !before)
            if (data.common)
                store.setTableUserName("")
            else
                store.setTableUserName("admin")
            compare(store.load(data.key), box.checked ? "true" : "false")
            store.setTableUserName("")
            if (data.flag)
                compare(rootObject("isOpenStaysOnTop")[data.flag], box.checked)
            // The module keeps working in the user table.
            compare(module.page.objectName, data.name)
        }
        // A new page reads the stored state.
        var shown = box.checked
        showPage(module, data.page === "basicButton" ? "pathButton" : "basicButton",
                 data.page === "basicButton" ? "pathConfig" : "basicConfig")
        page = showPage(module, data.page, data.name)
        compare(findChild(page, data.box).checked, shown)
    }

    // Online channels of the preview's tree, loaded folder by folder (breadth first).
    function wallChannels(preview, wanted) {
        var model = preview.treePanel.model
        tryVerify(function() { return model.rowCount() > 1 }, 10000)
        var queue = [model.data(model.index(1, 0), 356)]
        var out = []
        while (queue.length > 0 && out.length < wanted) {
            var id = queue.shift()
            preview.treePanel.loadChildren(id, model.getItemContext(id))
            tryVerify(function() { return !preview.treePanel.tree.loading }, 10000)
            var kids = model.getAllItemInfoByParentID(id).filter(function(r) { return model.getparentid(r.id) === id })
            for (var j = 0; j < kids.length; ++j) {
                var info = Preview.nodeInfo(kids[j].context)
                if (info && Number(info.isChan) === 1) {
                    if (kids[j].iconIndex === 4 && Number(info.isSubPlatform) !== 1)
                        out.push(kids[j])
                } else if (!(info && Number(info.isSubPlatform) === 1) && kids[j].iconIndex !== 8) {
                    queue.push(kids[j].id)
                }
            }
        }
        verify(out.length >= wanted, "enough online channels in the tree")
        return out.slice(0, wanted)
    }

    // "autoView" set on this page decides whether the wall grows past four windows.
    function test_autoViewOnTheWall_data() {
        return [
            { tag: "ticked: 4 grows to 9", ticked: true, layout: 9 },
            { tag: "unticked: the fifth window turns the page", ticked: false, layout: 4 }
        ]
    }

    function test_autoViewOnTheWall(data) {
        var module = openSettings("admin", "admin123")
        var box = findChild(module.page, "autoViewBox")
        if (box.checked !== data.ticked)
            mouseClick(box)
        compare(box.checked, data.ticked)
        var tab = root.page.openModule("preview")
        tryVerify(function() { return tab.page !== null && tab.page.objectName === "previewPage" }, 5000)
        var preview = tab.page
        var rows = wallChannels(preview, 5)
        compare(preview.wall.layout, 4)
        for (var i = 0; i < rows.length; ++i) {
            var info = Preview.nodeInfo(rows[i].context)
            compare(preview.createPlayer(rows[i].id, rows[i].text, rows[i].context, -1, rows[i].text,
                                         Number(info.isSJCJ) === 1), i)
        }
        compare(preview.wall.layout, data.layout)
        compare(preview.wall.page, data.layout === 9 ? 0 : 1)
        for (i = 0; i < rows.length; ++i)
            preview.closeWindow(i)
    }

    // One of the root's shared objects (golbal, config), known by one of its members.
    function rootObject(member) {
        for (var i = 0; i < root.resources.length; ++i)
            if (root.resources[i][member] !== undefined)
                return root.resources[i]
        return null
    }

    // Auto-login ticked here logs in by itself on the next start.
    function test_autoLoginOnNextStart() {
        var module = openSettings("admin", "admin123")
        var box = findChild(module.page, "autoLoginBox")
        if (box.checked)
            mouseClick(box)
        mouseClick(box)
        verify(box.checked)
        // The account logged in without 记住密码: ticking auto-login remembers it.
        store.setTableUserName("")
        compare(store.load("user_passwd"), Qt.md5("admin123"))
        compare(JSON.parse(store.load("user_store_list"))[0].keep, true)
        root.destroy()
        root = null
        tryVerify(function() { return sim({ "cmd": "sessions" }).sessions.length === 0 }, 5000)
        createRoot()
        tryCompare(root, "sysStatus", 1, 10000)
    }

    function test_closeSeconds() {
        var module = openSettings("admin", "admin123")
        var page = showPage(module, "alarmButton", "alarmConfig")
        var field = findChild(page, "secondsField")
        field.forceActiveFocus()
        field.selectAll()
        keyClick(Qt.Key_3)
        keyClick(Qt.Key_0)
        keyClick(Qt.Key_1)
        compare(field.text, "30")
        store.setTableUserName("admin")
        compare(store.load("autoCloseTime"), "30")
        field.selectAll()
        keyClick(Qt.Key_0)
        compare(field.text, "0")
        compare(store.load("autoCloseTime"), "0")
        field.selectAll()
        keyClick(Qt.Key_3)
        keyClick(Qt.Key_0)
        keyClick(Qt.Key_0)
        compare(store.load("autoCloseTime"), "300")
        store.setTableUserName("")
    }

    // Unticking the pop-up asks first: refusing ticks it again, confirming stores "false".
    function test_alarmDialogQuestion() {
        var module = openSettings("admin", "admin123")
        var page = showPage(module, "alarmButton", "alarmConfig")
        var box = findChild(page, "dialogBox")
        if (!box.checked)
            mouseClick(box)
        verify(box.checked)
        store.setTableUserName("admin")
        compare(store.load("ifOpenAlarmDialog"), "true")
        mouseClick(box)
        tryVerify(function() { return page.closeQuestion.visible })
        compare(page.closeQuestion.msgText, "确认关闭报警弹框？")
        page.closeQuestion.answer(0)
        verify(box.checked)
        compare(store.load("ifOpenAlarmDialog"), "true")
        mouseClick(box)
        tryVerify(function() { return page.closeQuestion.visible })
        page.closeQuestion.answer(1)
        verify(!box.checked)
        compare(store.load("ifOpenAlarmDialog"), "false")
        store.setTableUserName("")
    }

    function test_choices() {
        var module = openSettings("admin", "admin123")
        var page = showPage(module, "alarmButton", "alarmConfig")
        store.setTableUserName("admin")
        mouseClick(findChild(page, "oneSplit"))
        compare(store.load("splitMode"), "1")
        mouseClick(findChild(page, "twoSplit"))
        compare(store.load("splitMode"), "2")
        page.talkBox.currentIndex = 1
        page.talkBox.activated(1)
        compare(store.load("talkVoice"), "pcm")
        page.soundField.forceActiveFocus()
        page.soundField.selectAll()
        keyClick(Qt.Key_A)
        compare(store.load("AlarmVoicePath"), "a")
        // A file that is not there says so; no file chosen plays the program's own sound.
        var state = findChild(page, "soundState")
        mouseClick(findChild(page, "playSound"))
        compare(state.text, "声音文件不存在")
        page.soundField.selectAll()
        keyClick(Qt.Key_Delete)
        compare(store.load("AlarmVoicePath"), "")
        compare(state.text, "")
        compare(page.soundField.placeholderText, "内置报警音")
        mouseClick(findChild(page, "playSound"))
        compare(String(page.sound.source), "qrc:/res/alarm/alarm.wav")
        verify(state.text !== "声音文件不存在")
        page.sound.stop()
        store.setTableUserName("")
    }

    // A usable folder is stored with a slash appended; one that cannot be created or written
    // is refused with a message and the old value stays.
    function test_folders() {
        var module = openSettings("admin", "admin123")
        var page = showPage(module, "pathButton", "pathConfig")
        var folder = store.getTmpDir() + "/shots " + Date.now()
        verify(page.chooseFolder("ScreenShot_Path", "file://" + folder))
        store.setTableUserName("admin")
        compare(store.load("ScreenShot_Path"), folder + "/")
        compare(findChild(page, "field_ScreenShot_Path").text, folder + "/")
        // A folder below a file can be neither created nor written.
        var file = store.getTmpDir() + "/plain-file"
        store.exprotData(file, [], 3)
        tryVerify(function() { return store.checkFileExist(file) }, 5000)
        verify(!page.chooseFolder("ScreenShot_Path", "file://" + file + "/sub"))
        tryVerify(function() { return page.messageBox.visible })
        compare(page.messageBox.msgText, "无法创建该文件夹，请重新选择")
        compare(store.load("ScreenShot_Path"), folder + "/")
        compare(findChild(page, "field_ScreenShot_Path").text, folder + "/")
        page.messageBox.close()
        store.setTableUserName("")
    }

    function test_passwordChecks_data() {
        return [
            { tag: "a field empty", old: "admin123", now: "", again: "", message: "" },
            { tag: "old too short", old: "adm", now: "newpass1", again: "newpass1", message: "旧密码长度不符" },
            { tag: "old too long", old: "a234567890123456789", now: "newpass1", again: "newpass1", message: "旧密码长度不符" },
            { tag: "old wrong", old: "admin124", now: "newpass1", again: "newpass1", message: "原密码错误" },
            { tag: "new too long", old: "admin123", now: "n234567890123456789", again: "n234567890123456789", message: "新密码长度不符" },
            { tag: "new too short", old: "admin123", now: "n23", again: "n23", message: "新密码长度不符" },
            { tag: "repeat differs", old: "admin123", now: "newpass1", again: "newpass2", message: "两次密码不同" },
            { tag: "same as old", old: "admin123", now: "admin123", again: "admin123", message: "新旧密码一致" }
        ]
    }

    // Refused changes show their message, keep the dialog and send nothing.
    function test_passwordChecks(data) {
        var module = openSettings("admin", "admin123")
        var before = sim({ "cmd": "last_request", "path": "/sdk/v4/user/passwd" }).count || 0
        mouseClick(findChild(module.page, "changePassword"))
        var dialog = module.page.passwordDialog
        tryVerify(function() { return dialog.visible })
        dialog.oldField.text = data.old
        dialog.newField.text = data.now
        dialog.repeatField.text = data.again
        mouseClick(findChild(dialog.contentItem, "passwordOk"))
        compare(dialog.message.text, data.message)
        verify(dialog.visible)
        compare(sim({ "cmd": "last_request", "path": "/sdk/v4/user/passwd" }).count || 0, before)
        mouseClick(findChild(dialog.contentItem, "passwordCancel"))
        verify(!dialog.visible)
        compare(dialog.oldField.text, "")
    }

    function changePassword(module, oldPassword, newPassword) {
        mouseClick(findChild(module.page, "changePassword"))
        var dialog = module.page.passwordDialog
        tryVerify(function() { return dialog.visible })
        dialog.oldField.text = oldPassword
        dialog.newField.text = newPassword
        dialog.repeatField.text = newPassword
        mouseClick(findChild(dialog.contentItem, "passwordOk"))
        verify(!dialog.visible)
        tryVerify(function() { return dialog.resultBox.visible }, 10000)
        return dialog
    }

    // The client's SLApplication (the one the pages call "app").
    function rootApp() {
        for (var i = 0; i < root.data.length; ++i)
            if (root.data[i] && typeof root.data[i].sessionDigest === "function")
                return root.data[i]
        return null
    }

    // The platform verifies the old password: its refusal shows "修改失败" and changes
    // nothing; a change sends digests only, keeps the new digest in memory (nothing is
    // stored for an account that is not remembered) and returns to the login.
    function test_passwordChange() {
        var module = openSettings("root", "root123")
        var app = rootApp()
        compare(app.sessionDigest(), Qt.md5("root123"))
        // The old password is checked against the login's digest, not a stored one.
        store.setTableUserName("root")
        compare(store.load("password"), "")
        store.store("password", Qt.md5("stored12"))
        mouseClick(findChild(module.page, "changePassword"))
        var dialog = module.page.passwordDialog
        tryVerify(function() { return dialog.visible })
        dialog.oldField.text = "stored12"
        dialog.newField.text = "Root_456"
        dialog.repeatField.text = "Root_456"
        mouseClick(findChild(dialog.contentItem, "passwordOk"))
        compare(dialog.message.text, "原密码错误")
        mouseClick(findChild(dialog.contentItem, "passwordCancel"))
        store.setTableUserName("root")
        store.store("password", "")

        // The login's digest agrees with a password the platform does not know.
        app.setSessionDigest(Qt.md5("notroot9"))
        dialog = changePassword(module, "notroot9", "Root_456")
        compare(dialog.resultBox.msgText, "修改失败")
        compare(app.sessionDigest(), Qt.md5("notroot9"))
        store.setTableUserName("root")
        compare(store.load("password"), "")
        dialog.resultBox.answer(1)
        compare(root.sysStatus, 1)

        app.setSessionDigest(Qt.md5("root123"))
        dialog = changePassword(module, "root123", "Root_456")
        compare(dialog.resultBox.msgText, "修改成功")
        var last = sim({ "cmd": "last_request", "path": "/sdk/v4/user/passwd" })
        var request = typeof last.request === "string" ? JSON.parse(last.request) : last.request
        compare(request.old_passwd, Qt.md5("root123"))
        compare(request.new_passwd, Qt.md5("Root_456"))
        compare(app.sessionDigest(), Qt.md5("Root_456"))
        store.setTableUserName("root")
        compare(store.load("password"), "")
        store.setTableUserName("")
        compare(store.load("user_passwd"), "")
        compare(JSON.parse(store.load("user_store_list"))[0].passwd, "")
        dialog.resultBox.answer(1)
        tryCompare(root, "sysStatus", 0)
        store.setTableUserName("")

        // The platform took the change: the new password logs in, then it is put back.
        var form = root.page.form
        form.accountField.text = "root"
        form.passwordField.text = "Root_456"
        form.startLogin(0)
        tryCompare(root, "sysStatus", 1, 10000)
        var tab = root.page.openModule("config")
        tryVerify(function() { return tab.page !== null && tab.page.objectName === "systemConfig" }, 5000)
        dialog = changePassword(tab.page, "Root_456", "root123")
        compare(dialog.resultBox.msgText, "修改成功")
        dialog.resultBox.answer(1)
        tryCompare(root, "sysStatus", 0)
    }

    // A remembered account: the new digest replaces the remembered one everywhere, so the
    // next auto-login goes through; the change back is remembered as well.
    function test_passwordChangeRemembered() {
        var module = openSettings("root", "root123", true)
        store.setTableUserName("")
        compare(store.load("user_passwd"), Qt.md5("root123"))
        var dialog = changePassword(module, "root123", "Root_456")
        compare(dialog.resultBox.msgText, "修改成功")
        store.setTableUserName("")
        compare(store.load("user_passwd"), Qt.md5("Root_456"))
        compare(store.load("password"), Qt.md5("Root_456"))
        var list = JSON.parse(store.load("user_store_list"))
        compare(list.length, 1)
        compare(list[0].user, "root")
        compare(list[0].passwd, Qt.md5("Root_456"))
        store.setTableUserName("root")
        compare(store.load("password"), Qt.md5("Root_456"))
        dialog.resultBox.answer(1)
        tryCompare(root, "sysStatus", 0)

        // The stored login of the auto-login.
        var form = root.page.form
        form.loginWithStored()
        tryCompare(root, "sysStatus", 1, 10000)
        compare(rootApp().sessionDigest(), Qt.md5("Root_456"))
        var tab = root.page.openModule("config")
        tryVerify(function() { return tab.page !== null && tab.page.objectName === "systemConfig" }, 5000)
        dialog = changePassword(tab.page, "Root_456", "root123")
        compare(dialog.resultBox.msgText, "修改成功")
        store.setTableUserName("")
        compare(store.load("user_passwd"), Qt.md5("root123"))
        compare(JSON.parse(store.load("user_store_list"))[0].passwd, Qt.md5("root123"))
        dialog.resultBox.answer(1)
        tryCompare(root, "sysStatus", 0)
        store.setTableUserName("root")
        store.store("password", "")
        store.setTableUserName("")
        store.store("user_store_list", "[]")
        store.store("user_passwd", "")
        store.store("password", "")
    }

    // Refusing the language question changes nothing; the client keeps running.
    function test_languageRefused() {
        var module = openSettings("admin", "admin123")
        var page = module.page
        page.languageBox.currentIndex = 1
        page.languageBox.activated(1)
        tryVerify(function() { return page.languageQuestion.visible })
        compare(page.languageQuestion.msgText, "确定生效?")
        page.languageQuestion.answer(0)
        compare(page.languageBox.currentIndex, 0)
        store.setTableUserName("")
        compare(store.load("isEn"), "0")
        compare(root.sysStatus, 1)
        verify(!rootObject("switchLanguage").getLanguageType())
    }

    // Confirming stores "isEn" in the common table, marks the restart and ends this copy
    // (page state -1); a scene of its own stands in for the root, so the run goes on.
    Component {
        id: sceneComponent
        Item {
            id: windows
            property int sysStatus: 1
            property alias loader: loader
            property alias golbal: golbal
            App { id: app }
            Config { id: config }
            Session { id: session }
            Golbal { id: golbal }
            Loader { id: loader; source: "qrc:/res/config/SystemConfig.qml" }
        }
    }

    function test_languageConfirmed() {
        store.setTableUserName("")
        store.store("user", "admin")
        scene = sceneComponent.createObject(testCase)
        tryVerify(function() { return scene.loader.item !== null && scene.loader.item.page !== null })
        var page = scene.loader.item.page
        page.languageBox.currentIndex = 1
        page.languageBox.activated(1)
        tryVerify(function() { return page.languageQuestion.visible })
        page.languageQuestion.answer(1)
        compare(scene.sysStatus, -1)
        compare(scene.golbal.languagetype, 1)
        store.setTableUserName("")
        compare(store.load("isEn"), "1")
        // The module's own store returned to the user table.
        store.setTableUserName("admin")
        verify(store.load("user") === "admin" || store.load("user") === "")
        store.setTableUserName("")
    }

    function test_updateCheck_data() {
        return [
            { tag: "refused", version: { "ret": 1 }, text: "暂无更新" },
            { tag: "up to date", version: { "ret": 0, "cur_ver": "3.7.3.51" }, text: "当前已是最新版本" },
            { tag: "newer", version: { "ret": 0, "cur_ver": "3.7.4", "min_ver": "3.0.0.0", "up_url": "http://127.0.0.1/x.exe" }, offer: true, mandatory: false },
            { tag: "below minimum", version: { "ret": 0, "cur_ver": "3.8.0", "min_ver": "3.7.3.52" }, offer: true, mandatory: true }
        ]
    }

    function test_updateCheck(data) {
        var module = openSettings("admin", "admin123")
        var command = { "cmd": "set_version" }
        for (var k in data.version)
            command[k] = data.version[k]
        sim(command)
        mouseClick(findChild(module.page, "checkUpdate"))
        if (data.offer) {
            tryVerify(function() { return module.page.updateWindow.visible }, 10000)
            compare(module.page.updateWindow.version, data.version.cur_ver)
            compare(module.page.updateWindow.mandatory, data.mandatory)
            module.page.updateWindow.hide()
        } else {
            tryVerify(function() { return module.page.versionBox.visible }, 10000)
            compare(module.page.versionBox.msgText, data.text)
            module.page.versionBox.answer(1)
        }
    }

    function test_updateLog() {
        var module = openSettings("admin", "admin123")
        mouseClick(findChild(module.page, "updateLogButton"))
        var log = module.page.updateLog
        tryVerify(function() { return log.visible })
        compare(log.selected, 0)
        var text = findChild(log.contentItem, "updateLogText")
        var config = rootObject("updatelogInfo")
        compare(text.text, config.updatelogInfo[0])
        var list = findChild(log.contentItem, "versionList")
        tryVerify(function() { return list.itemAtIndex(2) !== null })
        waitForItemPolished(list)
        mouseClick(list.itemAtIndex(2))
        compare(log.selected, 2)
        compare(text.text, config.updatelogInfo[2])
        log.hide()
    }
}
