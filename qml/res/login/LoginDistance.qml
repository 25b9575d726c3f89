import QtQuick 2.12
import QtQuick.Controls 2.12
import "../qml"
import "../js/common.js" as Common
import "../js/updatecheck.js" as UpdateCheck

// The login form and what a login does: remembered accounts, the update check before the
// first login of a run, dial and login, the result messages and the steps after success.
Item {
    id: form
    objectName: "loginForm"

    property alias accountField: account
    property alias passwordField: password
    property alias rememberBox: remember
    property alias autoBox: autoLogin
    property alias messageText: message.text
    property alias buttonText: loginButton.text
    property alias accountCombo: combo
    property alias forcePanel: forcePanel
    property alias updateWindow: updateWindow
    // False while a login is under way.
    property bool formEnabled: true
    // True while the update check before the first login runs: the form is disabled and
    // no second login starts; the check resumes the login it holds.
    property bool updateChecking: false

    // Emitted when the machine-code icon was clicked.
    signal machineCodeRequested()

    readonly property string idleText: qsTr("登  录")

    function truthy(v) {
        return v === true || v === "true" || v === 1 || v === "1"
    }

    // Remembered accounts, oldest first (common table).
    function storedAccounts() {
        return Common.parseArray(app.load("user_store_list"))
    }

    // Entries of the drop-down: those that keep their password, most recent first.
    function comboEntries() {
        var list = storedAccounts()
        var out = []
        for (var i = list.length - 1; i >= 0; --i)
            if (list[i] && truthy(list[i].keep))
                out.push(list[i])
        return out
    }

    function refillCombo() {
        combo.entries = comboEntries()
    }

    function comboEntryFor(user) {
        for (var i = 0; i < combo.entries.length; ++i)
            if (combo.entries[i].user === user)
                return combo.entries[i]
        return null
    }

    function fillFrom(entry) {
        account.text = entry.user
        password.text = Common.str(entry.passwd)
        remember.checked = truthy(entry.keep)
        autoLogin.checked = truthy(entry.auto)
    }

    function removeAccount(row, entry) {
        var list = storedAccounts().filter(function(e) { return !e || e.user !== entry.user })
        app.store("user_store_list", JSON.stringify(list))
        refillCombo()
        if (row === 0) {
            account.text = ""
            password.text = ""
        }
    }

    function restoreButton() {
        loginButton.text = idleText
        formEnabled = true
    }

    // Fills the form when the page opens and starts the auto-login when it is ticked.
    function open() {
        refillCombo()
        var list = storedAccounts()
        var last = list.length > 0 ? list[list.length - 1] : null
        if (last) {
            account.text = Common.str(last.user)
            password.text = truthy(last.keep) ? Common.str(last.passwd) : ""
            remember.checked = truthy(last.keep)
        }
        autoLogin.checked = app.load("autoLogin") === "true"
        if (!golbal.logout && autoLogin.checked)
            startAutoLogin()
    }

    function startAutoLogin() {
        loginButton.text = qsTr("登录中...")
        if (!golbal.bUpdateTip) {
            golbal.bUpdateTip = true
            checkUpdate(loginWithStored)
            return
        }
        loginWithStored()
    }

    function loginWithStored() {
        formEnabled = false
        doLogin(app.load("user_login"), app.load("user_passwd"), false, false)
    }

    // type 0 normal, 1 demo account, 2 forced.
    function startLogin(type) {
        if (updateChecking)
            return
        if (account.text === "live") {
            account.text = ""
            message.text = qsTr("该账号被禁用")
            return
        }
        loginButton.text = qsTr("登录中...")
        if (!golbal.bUpdateTip) {
            golbal.bUpdateTip = true
            checkUpdate(function() { startLogin(type) })
            return
        }
        message.text = ""
        var digest = Common.passwordDigest(password.text)
        if (type === 1) {
            formEnabled = false
            doLogin("live", Qt.md5(app.demoPassword()), false, true)
        } else if (type === 2) {
            formEnabled = false
            doLogin(account.text, digest, true, false)
        } else {
            if (account.text === "" || password.text === "") {
                message.text = qsTr("账号密码不能为空")
                restoreButton()
                return
            }
            if (!Common.passwordAcceptable(password.text)) {
                message.text = qsTr("*密码由4-18位数字/字母/下划线组成")
                restoreButton()
                return
            }
            formEnabled = false
            doLogin(account.text, digest, false, false)
        }
    }

    // One-shot version query; resume() continues the login unless an update is offered.
    function checkUpdate(resume) {
        updateChecking = true
        formEnabled = false
        var ip = app.load("server_ip")
        var port = app.load("server_port")
        if (ip === "" || port === "") {
            ip = config.serverip
            port = config.serverport
        }
        UpdateCheck.query(session, ip, port, form, config.version, function(outcome) {
            updateChecking = false
            if (outcome.kind !== "offer") {
                resume()
                return
            }
            updateWindow.offer(outcome.version, outcome.url, outcome.mandatory)
        })
    }

    function doLogin(name, digest, force, demo) {
        var ip = app.load("server_ip")
        var port = app.load("server_port")
        session.dail(ip, Number(port), form, function(ret) {
            if (ret !== 0) {
                message.text = qsTr("网络连接失败")
                restoreButton()
                return
            }
            session.login(name, digest, force, app.deviceUnique(), form, function(result) {
                loginResult(result, name, digest, demo, ip, port)
            })
        })
    }

    function loginResult(ret, name, digest, demo, ip, port) {
        if (ret === 0) {
            loginSucceeded(name, digest, demo, ip, port)
            return
        }
        if (ret === -10003) {
            if (demo)
                doLogin("live", digest, true, true)
            else
                forcePanel.visible = true
            return
        }
        if (ret === -10000 || ret === -3) {
            message.text = qsTr("账号不存在")
            if (ret === -10000)
                password.text = ""
        } else if (ret === -10001) {
            message.text = qsTr("密码输入错误,请再次输入")
            password.text = ""
        } else if (ret === -10002) {
            message.text = qsTr("账号被停用,请换个账号")
        } else if (ret === -10010) {
            message.text = qsTr("该账号没有权限登录")
        } else {
            message.text = qsTr("登录失败")
        }
        restoreButton()
    }

    function loginSucceeded(name, digest, demo, ip, port) {
        app.setTableUserName(name)
        app.initData()
        golbal.titleBarStatus = qsTr(" [已在线]")
        app.appendBehaveLog(name, "系统日志", "用户登录", "")
        // The digest is the login credential: it stays in memory for the run and is
        // stored only when "记住密码" is ticked.
        app.setSessionDigest(digest)
        var kept = (!demo && remember.checked) ? digest : ""
        app.store("user", name)
        app.store("password", kept)
        app.store("server_ip", ip)
        app.store("server_port", port)

        app.setTableUserName("")
        app.store("user", name)
        app.store("password", kept)
        if (!demo) {
            app.store("autoLogin", String(autoLogin.checked))
            // Digests stored for accounts that are not remembered go as well.
            var list = storedAccounts().filter(function(e) { return e && e.user !== name })
            for (var i = 0; i < list.length; ++i)
                if (!truthy(list[i].keep))
                    list[i].passwd = ""
            list.push({ "user": name, "passwd": kept, "keep": remember.checked, "auto": autoLogin.checked })
            app.store("user_store_list", JSON.stringify(list))
            app.store("user_login", name)
            app.store("user_passwd", kept)
        }
        windows.sysStatus = 1
        refillCombo()
    }

    // ---------------------------------------------------------------- the form
    Rectangle {
        id: accountBox
        x: 60; y: 16
        width: parent.width - 120; height: 32
        radius: 3
        border.color: account.activeFocus ? "#2d8cf0" : "#c5ccd4"
        Image {
            id: userIcon
            anchors { left: parent.left; leftMargin: 8; verticalCenter: parent.verticalCenter }
            source: "qrc:/res/images/login/user.svg"
        }
        TextInput {
            id: account
            objectName: "account"
            anchors { left: userIcon.right; leftMargin: 8; right: arrow.left; rightMargin: 4; verticalCenter: parent.verticalCenter }
            enabled: form.formEnabled
            clip: true
            selectByMouse: true
            font.pixelSize: 13
            color: "#333333"
            KeyNavigation.tab: password
            onTextChanged: {
                password.text = ""
                message.text = ""
                remember.checked = false
                autoLogin.checked = false
                var entry = form.comboEntryFor(text)
                if (entry) {
                    password.text = Common.str(entry.passwd)
                    remember.checked = form.truthy(entry.keep)
                    autoLogin.checked = form.truthy(entry.auto)
                }
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                visible: account.text === ""
                text: qsTr("账号")
                color: "#aab2bd"
                font.pixelSize: 13
            }
        }
        Image {
            id: arrow
            anchors { right: parent.right; rightMargin: 8; verticalCenter: parent.verticalCenter }
            source: "qrc:/res/images/login/arrow_down.svg"
            rotation: combo.visible ? 180 : 0
            MouseArea {
                anchors.fill: parent
                anchors.margins: -8
                enabled: form.formEnabled
                cursorShape: Qt.PointingHandCursor
                onClicked: combo.visible ? combo.close() : combo.open()
            }
        }
        LoginComboBox {
            id: combo
            y: accountBox.height
            width: accountBox.width
            onPicked: {
                form.fillFrom(entry)
                close()
            }
            onRemoveRequested: form.removeAccount(row, entry)
        }
    }

    Rectangle {
        id: passwordBox
        x: accountBox.x; y: accountBox.y + 40
        width: accountBox.width; height: 32
        radius: 3
        border.color: password.activeFocus ? "#2d8cf0" : "#c5ccd4"
        Image {
            id: lockIcon
            anchors { left: parent.left; leftMargin: 8; verticalCenter: parent.verticalCenter }
            source: "qrc:/res/images/login/password.svg"
        }
        TextInput {
            id: password
            objectName: "password"
            anchors { left: lockIcon.right; leftMargin: 8; right: parent.right; rightMargin: 8; verticalCenter: parent.verticalCenter }
            enabled: form.formEnabled
            clip: true
            echoMode: TextInput.Password
            font.pixelSize: 13
            // A remembered digest (32 characters) shows as a few dots, not 32 of them.
            readonly property bool remembered: text.length === 32
            color: remembered ? "transparent" : "#333333"
            cursorVisible: activeFocus && !remembered
            // Typed passwords: 4 to 18 letters, digits and underscores.
            validator: RegExpValidator { regExp: /[0-9A-Za-z_]{4,18}/ }
            Keys.onReturnPressed: form.startLogin(0)
            Keys.onEnterPressed: form.startLogin(0)
            // A remembered digest is not edited in place: the first key that changes
            // the field starts a new typed password.
            Keys.onPressed: {
                if (text.length === 32 && event.text !== "" && event.key !== Qt.Key_Return
                        && event.key !== Qt.Key_Enter && event.key !== Qt.Key_Tab)
                    text = ""
            }
            Text {
                objectName: "rememberedDots"
                anchors.verticalCenter: parent.verticalCenter
                visible: password.remembered
                text: "\u25cf\u25cf\u25cf\u25cf\u25cf\u25cf\u25cf\u25cf"
                color: "#333333"
                font.pixelSize: 9
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                visible: password.text === ""
                text: qsTr("密码")
                color: "#aab2bd"
                font.pixelSize: 13
            }
        }
    }

    LoginCheck {
        id: remember
        objectName: "rememberBox"
        x: accountBox.x; y: passwordBox.y + 42
        enabled: form.formEnabled
        text: qsTr("记住密码")
        onCheckedChanged: if (!checked) autoLogin.checked = false
        onToggled: {
            app.store("rememberPwd", String(checked))
            app.store("autoLogin", String(autoLogin.checked))
        }
    }
    LoginCheck {
        id: autoLogin
        objectName: "autoBox"
        anchors { right: accountBox.right; verticalCenter: remember.verticalCenter }
        enabled: form.formEnabled
        text: qsTr("自动登录")
        onCheckedChanged: if (checked) remember.checked = true
        onToggled: app.store("autoLogin", String(checked))
    }

    Text {
        id: message
        objectName: "message"
        x: accountBox.x; y: remember.y + 20
        width: accountBox.width
        horizontalAlignment: Text.AlignHCenter
        elide: Text.ElideRight
        color: "#e03c3c"
        font.pixelSize: 12
    }

    Rectangle {
        id: loginButtonBox
        x: accountBox.x; y: message.y + 18
        width: accountBox.width; height: 34
        radius: 3
        opacity: form.formEnabled ? 1 : 0.7
        color: loginMouse.pressed ? "#1f6fc4" : loginMouse.containsMouse ? "#4a9ff5" : "#2d8cf0"
        Text {
            id: loginButton
            objectName: "loginButton"
            anchors.centerIn: parent
            textFormat: Text.PlainText
            text: form.idleText
            color: "white"
            font.pixelSize: 15
        }
        MouseArea {
            id: loginMouse
            anchors.fill: parent
            hoverEnabled: true
            enabled: form.formEnabled
            cursorShape: Qt.PointingHandCursor
            onClicked: form.startLogin(0)
        }
    }

    Row {
        anchors { left: parent.left; leftMargin: 10; bottom: parent.bottom; bottomMargin: 6 }
        spacing: 8
        Image {
            id: keyIcon
            objectName: "machineCodeIcon"
            source: "qrc:/res/images/login/key.svg"
            MouseArea {
                id: keyMouse
                anchors.fill: parent
                hoverEnabled: true
                cursorShape: Qt.PointingHandCursor
                onClicked: form.machineCodeRequested()
            }
            ToolTip.visible: keyMouse.containsMouse
            ToolTip.text: qsTr("获取机器唯一码")
        }
        Image {
            objectName: "demoIcon"
            visible: config.isShowEarth
            source: "qrc:/res/images/login/earth.svg"
            MouseArea {
                id: earthMouse
                anchors.fill: parent
                hoverEnabled: true
                enabled: form.formEnabled
                cursorShape: Qt.PointingHandCursor
                onClicked: form.startLogin(1)
            }
            ToolTip.visible: earthMouse.containsMouse
            ToolTip.text: qsTr("全球演示点")
        }
    }

    Text {
        anchors { right: parent.right; rightMargin: 12; bottom: parent.bottom; bottomMargin: 8 }
        visible: config.isFindPwd
        text: qsTr("找回密码")
        color: "#2d8cf0"
        font.pixelSize: 12
        font.underline: findMouse.containsMouse
        MouseArea {
            id: findMouse
            anchors.fill: parent
            hoverEnabled: true
            cursorShape: Qt.PointingHandCursor
            onClicked: app.openUrl("http://" + app.load("server_ip") + ":18081/monitor-platform/login?type=1")
        }
    }

    // Logged in elsewhere: offer a forced login.
    Rectangle {
        id: forcePanel
        objectName: "forcePanel"
        anchors.fill: parent
        visible: false
        color: "#f5f7fa"
        MouseArea { anchors.fill: parent }
        Column {
            anchors.centerIn: parent
            spacing: 22
            Text {
                anchors.horizontalCenter: parent.horizontalCenter
                text: qsTr("账号已登录,是否强制其下线?")
                color: "#333333"
                font.pixelSize: 15
            }
            Row {
                anchors.horizontalCenter: parent.horizontalCenter
                spacing: 30
                FlatButton {
                    objectName: "forceYes"
                    text: qsTr("是")
                    primary: true
                    onClicked: {
                        forcePanel.visible = false
                        form.startLogin(2)
                    }
                }
                FlatButton {
                    objectName: "forceNo"
                    text: qsTr("否")
                    onClicked: {
                        forcePanel.visible = false
                        loginButton.text = qsTr("登录")
                        message.text = ""
                        form.formEnabled = true
                    }
                }
            }
        }
    }

    UpDateVersion {
        id: updateWindow
        onUpdateRequested: {
            if (url !== "")
                app.startUpdate(url)
        }
        onDeclined: form.startLogin(0)
    }
}
