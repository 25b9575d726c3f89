import QtQuick 2.12
import QtTest 1.2
import Tavisen 3.2
import "qrc:/res/js/common.js" as Common
import "qrc:/res/js/updatecheck.js" as UpdateCheck

// The login page, the update check and the server settings against the simulator.
TestCase {
    id: testCase
    name: "UiLogin"
    when: windowShown

    property var root: null

    SLApplication { id: store }
    OpLog { id: opLog }

    function sim(command) {
        return JSON.parse(testSim.control(JSON.stringify(command)))
    }

    // Common-table settings of a fresh client pointed at the simulator.
    function prepare(extra) {
        store.setTableUserName("")
        var settings = {
            "server_ip": "127.0.0.1",
            "server_port": String(testSim.entryPort),
            "autoLogin": "false",
            "user_store_list": "[]",
            "user_login": "",
            "user_passwd": ""
        }
        for (var k in extra)
            settings[k] = extra[k]
        for (var key in settings)
            store.store(key, settings[key])
    }

    function createRoot() {
        var component = Qt.createComponent("qrc:/main.qml")
        compare(component.status, Component.Ready, component.errorString())
        root = component.createObject(null)
        verify(root !== null)
        return root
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
        wait(0)
        sim({ "cmd": "hold_version", "on": false })
        sim({ "cmd": "set_version", "cur_ver": "3.7.3.51", "min_ver": "3.0.0.0" })
    }

    function form() {
        return root.page.form
    }

    function typeLogin(account, password) {
        form().accountField.text = account
        form().passwordField.text = password
        form().startLogin(0)
    }

    function test_loginResults_data() {
        return [
            { tag: "wrong password", account: "admin", password: "wrong1", message: "密码输入错误,请再次输入", emptied: true },
            { tag: "unknown account", account: "nobody", password: "nobody123", message: "账号不存在", emptied: true },
            { tag: "suspended", account: "suspended", password: "suspended123", message: "账号被停用,请换个账号", emptied: false },
            { tag: "no login right", account: "nologin", password: "nologin123", message: "该账号没有权限登录", emptied: false },
            { tag: "empty password", account: "admin", password: "", message: "账号密码不能为空", emptied: true },
            { tag: "no platform", account: "admin", password: "admin123", message: "网络连接失败", emptied: false, port: "1" },
        ]
    }

    function test_loginResults(data) {
        prepare(data.port ? { "server_port": data.port } : {})
        createRoot()
        typeLogin(data.account, data.password)
        tryCompare(form(), "messageText", data.message, 10000)
        compare(form().passwordField.text === "", data.emptied)
        compare(form().buttonText, "登  录")
        verify(form().formEnabled)
        compare(root.sysStatus, 0)
    }

    // Logged in elsewhere: the page offers a forced login; "否" leaves the form usable.
    function test_loggedInElsewhereOffersForcedLogin() {
        var other = Qt.createComponent("qrc:/Session.qml").createObject(null)
        var owner = {}
        var result = []
        other.dail("127.0.0.1", testSim.entryPort, owner, function(ret) {
            other.login("staff", Qt.md5("staff123"), false, "other-machine", owner, function(r) { result.push(r) })
        })
        tryCompare(result, "length", 1, 10000)
        compare(result[0], 0)

        prepare({})
        createRoot()
        typeLogin("staff", "staff123")
        tryCompare(form().forcePanel, "visible", true, 10000)
        compare(form().buttonText, "登录中...")
        verify(!form().formEnabled)
        mouseClick(findChild(form().forcePanel, "forceNo"))
        compare(form().buttonText, "登录")
        verify(form().formEnabled)
        compare(root.sysStatus, 0)

        form().startLogin(0)
        tryCompare(form().forcePanel, "visible", true, 10000)
        mouseClick(findChild(form().forcePanel, "forceYes"))
        tryCompare(root, "sysStatus", 1, 10000)
        // The other session was put offline.
        tryVerify(function() { return sim({ "cmd": "sessions" }).sessions.length === 1 }, 5000)
        other.close()
        other.destroy()
    }

    function test_liveTypedAsAccountIsRefused() {
        prepare({})
        createRoot()
        typeLogin("live", "live123")
        compare(form().messageText, "该账号被禁用")
        compare(form().accountField.text, "")
        compare(root.sysStatus, 0)
        compare(sim({ "cmd": "sessions" }).sessions.length, 0)
    }

    function test_successStoresAccountAndLog() {
        prepare({})
        createRoot()
        form().accountField.text = "admin"
        form().passwordField.text = "admin123"
        mouseClick(form().rememberBox)
        verify(form().rememberBox.checked)
        form().startLogin(0)
        tryCompare(root, "sysStatus", 1, 10000)
        compare(root.page.objectName, "viewFrame")

        store.setTableUserName("")
        var list = JSON.parse(store.load("user_store_list"))
        compare(list.length, 1)
        compare(list[0].user, "admin")
        compare(list[0].passwd, Qt.md5("admin123"))
        compare(list[0].keep, true)
        compare(store.load("user_login"), "admin")
        compare(store.load("user_passwd"), Qt.md5("admin123"))

        store.setTableUserName("admin")
        compare(store.load("password"), Qt.md5("admin123"))
        compare(store.load("server_port"), String(testSim.entryPort))
        var log = opLog.records("admin", {}, false)
        var last = log[log.length - 1]
        compare(last.operateType, "用户登录")
        compare(last.logType, "系统日志")
        compare(last.userName, "admin")
        var newestFirst = opLog.page("admin", {}, true, 0, 20)
        compare(newestFirst[0].timeStamp, last.timeStamp)
        // The Windows default folder as this platform keeps it (under the home folder on Linux).
        var shots = store.load("ScreenShot_Path")
        compare(shots, store.localFolder("C:/monitoring system/"))
        verify(Qt.platform.os === "windows" || shots.indexOf("C:") !== 0)
        store.setTableUserName("")
    }

    // Without "记住密码" the digest stays in memory only; digests stored earlier for
    // accounts that are not remembered are removed at the login.
    function test_digestStoredOnlyWhenRemembered() {
        var entries = [
            { "user": "root", "passwd": Qt.md5("root123"), "keep": false, "auto": false },
            { "user": "staff", "passwd": Qt.md5("staff123"), "keep": true, "auto": false },
        ]
        prepare({ "user_store_list": JSON.stringify(entries), "password": Qt.md5("old") })
        store.setTableUserName("admin")
        store.store("password", Qt.md5("admin123"))
        store.setTableUserName("")
        createRoot()
        form().accountField.text = "admin"
        form().passwordField.text = "admin123"
        verify(!form().rememberBox.checked)
        form().startLogin(0)
        tryCompare(root, "sysStatus", 1, 10000)

        var app = null
        for (var i = 0; i < root.data.length; ++i)
            if (root.data[i] && typeof root.data[i].sessionDigest === "function")
                app = root.data[i]
        verify(app !== null)
        compare(app.sessionDigest(), Qt.md5("admin123"))
        store.setTableUserName("")
        compare(store.load("password"), "")
        compare(store.load("user_passwd"), "")
        var list = JSON.parse(store.load("user_store_list"))
        compare(list.length, 3)
        compare(list[0].user, "root")
        compare(list[0].passwd, "")
        compare(list[1].passwd, Qt.md5("staff123"))
        compare(list[2].user, "admin")
        compare(list[2].passwd, "")
        compare(list[2].keep, false)
        store.setTableUserName("admin")
        compare(store.load("password"), "")
        store.setTableUserName("")
    }

    // The remembered digest goes out unchanged (hashing it again would be refused); an
    // edited field is typed text and is hashed.
    function test_rememberedPassword_data() {
        return [
            { tag: "remembered digest", edit: null, status: 1 },
            { tag: "edited to the password", edit: "admin123", status: 1 },
            { tag: "edited to something else", edit: "admin12", status: 0 },
        ]
    }

    function test_rememberedPassword(data) {
        var entry = { "user": "admin", "passwd": Qt.md5("admin123"), "keep": true, "auto": false }
        prepare({ "user_store_list": JSON.stringify([entry]) })
        createRoot()
        compare(form().accountField.text, "admin")
        compare(form().passwordField.text, Qt.md5("admin123"))
        // Shown as a few dots inside the field rather than 32 bullets.
        var dots = findChild(form().passwordField, "rememberedDots")
        verify(dots.visible)
        compare(String(form().passwordField.color), "#00000000")
        verify(dots.width > 0 && dots.width < 80)
        verify(form().rememberBox.checked)
        compare(form().accountCombo.entries.length, 1)
        if (data.edit !== null)
            form().passwordField.text = data.edit
        form().startLogin(0)
        if (data.status === 1)
            tryCompare(root, "sysStatus", 1, 10000)
        else
            tryCompare(form(), "messageText", "密码输入错误,请再次输入", 10000)
    }

    function test_accountFieldFillsFromRememberedEntry() {
        var entries = [
            { "user": "staff", "passwd": Qt.md5("staff123"), "keep": true, "auto": true },
            { "user": "root", "passwd": Qt.md5("root123"), "keep": false, "auto": false },
            { "user": "admin", "passwd": Qt.md5("admin123"), "keep": true, "auto": false },
        ]
        prepare({ "user_store_list": JSON.stringify(entries) })
        createRoot()
        // Only entries that keep their password, most recent first.
        compare(form().accountCombo.entries.length, 2)
        compare(form().accountCombo.entries[0].user, "admin")
        compare(form().accountCombo.height, 2 * 24 + 2)
        form().accountField.text = "staff"
        compare(form().passwordField.text, Qt.md5("staff123"))
        verify(form().autoBox.checked)
        verify(form().rememberBox.checked)
        form().accountField.text = "root"
        compare(form().passwordField.text, "")
        verify(!form().rememberBox.checked)
        // Removing the first row also empties the fields.
        form().accountField.text = "admin"
        form().removeAccount(0, form().accountCombo.entries[0])
        compare(form().accountField.text, "")
        compare(form().accountCombo.entries.length, 1)
        store.setTableUserName("")
        compare(JSON.parse(store.load("user_store_list")).length, 2)
    }

    function test_checkBoxCoupling() {
        prepare({})
        createRoot()
        var remember = form().rememberBox
        var auto = form().autoBox
        mouseClick(auto)
        verify(auto.checked)
        verify(remember.checked)
        store.setTableUserName("")
        compare(store.load("autoLogin"), "true")
        mouseClick(remember)
        verify(!remember.checked)
        verify(!auto.checked)
        compare(store.load("rememberPwd"), "false")
        compare(store.load("autoLogin"), "false")
        mouseClick(remember)
        verify(remember.checked)
        verify(!auto.checked)
        compare(store.load("rememberPwd"), "true")
    }

    function test_noAutoLoginAfterLogout() {
        var entry = { "user": "admin", "passwd": Qt.md5("admin123"), "keep": true, "auto": true }
        prepare({ "user_store_list": JSON.stringify([entry]), "autoLogin": "true",
                  "user_login": "admin", "user_passwd": Qt.md5("admin123") })
        createRoot()
        // The page logs in by itself.
        tryCompare(root, "sysStatus", 1, 10000)
        var userInfo = root.page.titleBar.userInfo
        userInfo.open()
        var logout = findChild(userInfo.contentItem, "logoutItem")
        verify(logout !== null)
        mouseClick(logout)
        compare(root.sysStatus, 0)
        compare(root.page.objectName, "loginWindow")
        verify(form().autoBox.checked)
        compare(form().buttonText, "登  录")
        tryVerify(function() { return sim({ "cmd": "sessions" }).sessions.length === 0 }, 5000)
        compare(root.sysStatus, 0)
    }

    function test_updateCheckRunsOnce() {
        sim({ "cmd": "set_version", "cur_ver": "3.7.4.0", "min_ver": "3.0.0.0", "up_url": "" })
        prepare({})
        createRoot()
        var update = form().updateWindow
        typeLogin("admin", "wrong1")
        tryCompare(update, "visible", true, 10000)
        compare(update.version, "3.7.4.0")
        verify(!update.mandatory)
        // Declining goes on with the login, which fails.
        update.decline()
        tryCompare(form(), "messageText", "密码输入错误,请再次输入", 10000)
        // No second check in this run.
        typeLogin("admin", "admin123")
        tryCompare(root, "sysStatus", 1, 10000)
        verify(!update.visible)
    }

    function test_updateBelowMinimumCannotBeDeclined() {
        sim({ "cmd": "set_version", "cur_ver": "3.8.0", "min_ver": "3.7.3.52" })
        prepare({})
        createRoot()
        typeLogin("admin", "admin123")
        var update = form().updateWindow
        tryCompare(update, "visible", true, 10000)
        verify(update.mandatory)
        verify(!findChild(update.contentItem, "updateCancel").visible)
        verify(!findChild(update.contentItem, "updateClose").visible)
        compare(root.sysStatus, 0)
    }

    function test_versionOrder_data() {
        return [
            { tag: "numeric parts", a: "3.7.3.51", b: "3.7.3.6", sign: 1 },
            { tag: "fewer parts", a: "3.7.3", b: "3.7.3.0", sign: -1 },
            { tag: "equal", a: "3.7.3.51", b: "3.7.3.51", sign: 0 },
            { tag: "first part", a: "2.9.9.9", b: "3.0.0.0", sign: -1 },
            { tag: "fifth part ignored", a: "3.7.3.51.9", b: "3.7.3.51.1", sign: 0 },
            { tag: "longer and newer", a: "3.8", b: "3.7.3.51", sign: 1 },
            { tag: "suffix before its release", a: "3.7.4-beta", b: "3.7.4", sign: -1 },
            { tag: "release after its suffix", a: "3.7.4", b: "3.7.4-beta", sign: 1 },
            { tag: "suffix above a lower number", a: "3.7.4-beta", b: "3.7.3.51", sign: 1 },
            { tag: "suffix below a higher number", a: "3.7.4-beta", b: "3.7.5", sign: -1 },
            { tag: "two suffixes as texts", a: "4-beta", b: "4-alpha", sign: 1 },
            { tag: "same suffix", a: "3.7.4-beta", b: "3.7.4-beta", sign: 0 },
            { tag: "letters only count as 0", a: "3.x", b: "3.0", sign: -1 },
            { tag: "leading zeros", a: "3.07", b: "3.7", sign: 0 },
            { tag: "very long numbers", a: "3.12345678901234567890", b: "3.12345678901234567891", sign: -1 },
        ]
    }

    function test_versionOrder(data) {
        var r = Common.versionCompare(data.a, data.b)
        verify(typeof r === "number" && isFinite(r), "result " + r)
        compare(r < 0 ? -1 : (r > 0 ? 1 : 0), data.sign)
    }

    // What the version answer means for this build, also with versions that carry a suffix.
    function test_updateOutcome_data() {
        function reply(cur, min) {
            return { "ret": 0, "cur_ver": cur, "min_ver": min, "up_url": "http://127.0.0.1/u.exe" }
        }
        return [
            { tag: "newer beta offered", version: "3.7.3.51", reply: reply("3.7.4-beta", "3.0.0.0"), kind: "offer", mandatory: false },
            { tag: "beta minimum is mandatory", version: "3.7.3.51", reply: reply("3.7.4", "3.7.4-beta"), kind: "offer", mandatory: true },
            { tag: "running the release of a beta", version: "3.7.4", reply: reply("3.7.4-beta", "3.0.0.0"), kind: "latest" },
            { tag: "running a beta, release out", version: "3.7.4-beta", reply: reply("3.7.4", "3.7.4-beta"), kind: "offer", mandatory: false },
            { tag: "running a beta below the minimum", version: "3.7.4-beta", reply: reply("3.7.4", "3.7.4"), kind: "offer", mandatory: true },
            { tag: "refused", version: "3.7.3.51", reply: { "ret": -1 }, kind: "none" },
        ]
    }

    function test_updateOutcome(data) {
        var out = UpdateCheck.outcome(0, data.reply, data.version)
        compare(out.kind, data.kind)
        if (data.kind === "offer")
            compare(out.mandatory, data.mandatory)
    }

    // While the update check before the first login runs, the form takes no second login:
    // the button and the password field are disabled and a login asked meanwhile starts
    // nothing; the check then resumes its own login.
    function test_noSecondLoginDuringUpdateCheck() {
        sim({ "cmd": "hold_version", "on": true })
        prepare({})
        createRoot()
        typeLogin("admin", "admin123")
        compare(form().buttonText, "登录中...")
        verify(form().updateChecking)
        verify(!form().formEnabled)
        verify(!form().passwordField.enabled)
        mouseClick(findChild(form(), "loginButton"))
        form().startLogin(0)
        // Nothing dials while the check is held.
        wait(300)
        compare(sim({ "cmd": "sessions" }).sessions.length, 0)
        compare(root.sysStatus, 0)
        compare(sim({ "cmd": "hold_version", "on": false }).answered, 1)
        tryCompare(root, "sysStatus", 1, 10000)
        compare(sim({ "cmd": "sessions" }).sessions.length, 1)
    }

    // Typed passwords hold 4 to 18 letters, digits and underscores; a remembered digest (32)
    // goes as it is.
    function test_passwordLength_data() {
        return [
            { tag: "3 characters", password: "adm", message: "*密码由4-18位数字/字母/下划线组成", dialled: false },
            { tag: "4 characters reach the platform", password: "adm1", message: "密码输入错误,请再次输入", dialled: true },
            { tag: "18 characters reach the platform", password: "abcdefghij_1234567", message: "密码输入错误,请再次输入", dialled: true },
            { tag: "19 characters", password: "abcdefghij_12345678", message: "*密码由4-18位数字/字母/下划线组成", dialled: false },
            { tag: "other characters", password: "admin 123", message: "*密码由4-18位数字/字母/下划线组成", dialled: false },
        ]
    }

    function test_passwordLength(data) {
        prepare({})
        createRoot()
        typeLogin("admin", data.password)
        tryCompare(form(), "messageText", data.message, 10000)
        compare(form().buttonText, "登  录")
        verify(form().formEnabled)
        compare(root.sysStatus, 0)
        if (!data.dialled)
            compare(sim({ "cmd": "sessions" }).sessions.length, 0)
    }

    // The field itself takes no 19th character.
    function test_passwordFieldStopsAt18() {
        prepare({})
        createRoot()
        var field = form().passwordField
        field.text = "abcdefghij_1234567"
        field.forceActiveFocus()
        field.cursorPosition = field.text.length
        keyClick(Qt.Key_A)
        compare(field.text, "abcdefghij_1234567")
        field.text = "abc"
        verify(!field.acceptableInput)
        field.text = "abcd"
        verify(field.acceptableInput)
    }

    function test_bannerGestureOpensServerSettings() {
        prepare({})
        createRoot()
        var centre = findChild(root.page.contentItem, "bannerCentre")
        mouseClick(centre)
        mouseClick(centre)
        compare(root.sysStatus, 0)
        mouseClick(centre)
        compare(root.sysStatus, 5)
        compare(root.page.objectName, "ipConfigWindow")
    }

    function test_serverSettingsRefuseEmptyFields_data() {
        return [
            { tag: "empty address", ip: "", port: "39100", ipMessage: "*请填写IP", portMessage: "" },
            { tag: "empty port", ip: "10.0.0.9", port: "", ipMessage: "", portMessage: "*请填写端口" },
            { tag: "both empty", ip: "", port: "", ipMessage: "*请填写IP", portMessage: "*请填写端口" },
        ]
    }

    function test_serverSettingsRefuseEmptyFields(data) {
        prepare({})
        createRoot()
        root.sysStatus = 5
        var page = root.page
        compare(page.ipField.text, "127.0.0.1")
        compare(page.portField.text, String(testSim.entryPort))
        page.ipField.text = data.ip
        page.portField.text = data.port
        mouseClick(findChild(page.contentItem, "okButton"))
        compare(page.ipMessage, data.ipMessage)
        compare(page.portMessage, data.portMessage)
        compare(root.sysStatus, 5)
        store.setTableUserName("")
        compare(store.load("server_ip"), "127.0.0.1")
        compare(store.load("server_port"), String(testSim.entryPort))
    }

    function test_serverSettingsStoreAndDefaults() {
        prepare({})
        createRoot()
        root.sysStatus = 5
        var page = root.page
        mouseClick(findChild(page.contentItem, "defaultButton"))
        compare(page.ipField.text, "127.0.0.1")
        compare(page.portField.text, "39100")
        page.portField.text = String(testSim.entryPort)
        page.ipField.text = "localhost"
        mouseClick(findChild(page.contentItem, "okButton"))
        compare(root.sysStatus, 0)
        store.setTableUserName("")
        compare(store.load("server_ip"), "localhost")
    }

    function test_machineCodeWindow() {
        prepare({})
        createRoot()
        mouseClick(findChild(root.page.contentItem, "machineCodeIcon"))
        var box = root.page.machineCodeBox
        tryCompare(box, "visible", true)
        var code = store.deviceUnique()
        compare(box.copyText, code)
        verify(box.msgText.indexOf("机器唯一码：" + code + "\n\n\n") === 0)
        verify(findChild(box.contentItem, "boxCopy").visible)
        verify(!findChild(box.contentItem, "boxOk").visible)
        mouseClick(findChild(box.contentItem, "boxCopy"))
        verify(!box.visible)
    }
}
