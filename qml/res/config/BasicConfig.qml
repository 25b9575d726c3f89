import QtQuick 2.12
import QtQuick.Controls 2.12
import "../js/common.js" as Common
import "../js/sysconfig.js" as SysConfig
import "../js/updatecheck.js" as UpdateCheck
import "../login"
import "../qml"

// "基本设置": account and password, auto-login, preview cache, automatic stream quality,
// wall expansion, language, update check and release notes.
Item {
    id: basic
    required property var store
    required property var catalogue
    // The update check asks the server through it.
    required property var session
    objectName: "basicConfig"
    property alias autoLoginBox: autoLoginBox
    property alias cacheBox: cacheBox
    property alias autoViewBox: autoViewBox
    property alias autoQualityBox: autoQualityBox
    property alias languageBox: languageBox
    property alias passwordDialog: passwordDialog
    property alias languageQuestion: languageQuestion
    property alias versionBox: versionBox
    property alias updateWindow: updateWindow
    property alias updateLog: updateLog

    // The owner of the common-table helpers (the module page).
    readonly property var module: Common.findOwner(basic, "storeCommon")

    function flag(value) { return value ? "true" : "false" }

    // Logging in by itself needs the password: ticking auto-login remembers this run's
    // digest for the account, as 自动登录 on the login page ticks 记住密码.
    function rememberForAutoLogin() {
        var digest = basic.store.sessionDigest()
        var user = module.loadCommon("user")
        if (digest === "" || user === "" || user === "live")
            return
        var list = Common.parseArray(module.loadCommon("user_store_list")).filter(function(e) {
            return e && e.user !== user
        })
        list.push({ "user": user, "passwd": digest, "keep": true, "auto": true })
        module.storeCommon("user_store_list", JSON.stringify(list))
        module.storeCommon("user_login", user)
        module.storeCommon("user_passwd", digest)
        module.storeCommon("password", digest)
        basic.store.store("password", digest)
    }

    // The version query of the login page, with the outcome shown here.
    function checkUpdate() {
        var ip = module.loadCommon("server_ip")
        var port = module.loadCommon("server_port")
        if (ip === "" || port === "") {
            ip = config.serverip
            port = config.serverport
        }
        UpdateCheck.query(basic.session, ip, port, basic, config.version, function(outcome) {
            if (outcome.kind === "offer") {
                updateWindow.offer(outcome.version, outcome.url, outcome.mandatory)
                return
            }
            versionBox.msgText = outcome.kind === "none" ? qsTr("暂无更新") : qsTr("当前已是最新版本")
            versionBox.show()
        })
    }

    Flickable {
        anchors.fill: parent
        anchors.margins: 20
        contentHeight: content.implicitHeight
        clip: true

        Column {
            id: content
            width: parent.width
            spacing: 16

            PageHeading { text: qsTr("配置客户端常用参数") }

            Row {
                spacing: 12
                Text { height: 30; verticalAlignment: Text.AlignVCenter; text: qsTr("用户名 ："); font.pixelSize: 13 }
                Text {
                    objectName: "userName"
                    height: 30
                    verticalAlignment: Text.AlignVCenter
                    textFormat: Text.PlainText
                    text: basic.store.load("user")
                    font.pixelSize: 13
                    color: "#333333"
                }
                FlatButton {
                    objectName: "changePassword"
                    text: qsTr("修改密码")
                    onClicked: passwordDialog.open()
                }
            }

            ConfigCheck {
                id: autoLoginBox
                objectName: "autoLoginBox"
                text: qsTr("开启自动登录")
                checked: basic.module ? basic.module.loadCommon("autoLogin") === "true" : false
                onToggled: {
                    basic.module.storeCommon("autoLogin", basic.flag(checked))
                    if (checked)
                        basic.rememberForAutoLogin()
                }
            }

            Column {
                spacing: 4
                ConfigCheck {
                    id: cacheBox
                    objectName: "cacheBox"
                    text: qsTr("开启预览缓存")
                    checked: basic.store.load("autoCache") === "true"
                    onToggled: {
                        basic.store.store("autoCache", basic.flag(checked))
                        golbal.isCache = checked
                    }
                }
                Text {
                    objectName: "cacheNote"
                    leftPadding: 28
                    textFormat: Text.PlainText
                    text: cacheBox.checked ? qsTr("开启预览缓存，观看预览画面可能会出现延时情况")
                                           : qsTr("关闭预览缓存，网络不稳定时，观看预览画面可能会出现卡顿情况")
                    font.pixelSize: 12
                    color: "#888888"
                }
            }

            Column {
                spacing: 4
                ConfigCheck {
                    id: autoQualityBox
                    objectName: "autoQualityBox"
                    text: qsTr("开启自动画质")
                    checked: basic.store.load("autoQuality") !== "false"
                    onToggled: {
                        basic.store.store("autoQuality", basic.flag(checked))
                        golbal.autoQuality = checked
                    }
                }
                Text {
                    leftPadding: 28
                    text: qsTr("小窗口播放流畅画质，最大化或大窗口播放清晰画质；窗口菜单中手动选择的画质优先")
                    font.pixelSize: 12
                    color: "#888888"
                }
            }

            ConfigCheck {
                id: autoViewBox
                objectName: "autoViewBox"
                text: qsTr("自动拓展播放窗口")
                checked: basic.store.load("autoView") === "true"
                onToggled: basic.store.store("autoView", basic.flag(checked))
            }

            Row {
                spacing: 12
                visible: config.isEnglish
                Text { height: 30; verticalAlignment: Text.AlignVCenter; text: qsTr("语言设置:"); font.pixelSize: 13 }
                ComboBox {
                    id: languageBox
                    objectName: "languageBox"
                    width: 160; height: 30
                    font.pixelSize: 13
                    model: ["简体中文", "English"]
                    currentIndex: golbal.languagetype
                    onActivated: {
                        if (index === golbal.languagetype)
                            return
                        languageQuestion.chosen = index
                        languageQuestion.show()
                    }
                }
            }

            Row {
                spacing: 12
                FlatButton {
                    objectName: "checkUpdate"
                    text: qsTr("检查更新")
                    onClicked: basic.checkUpdate()
                }
                Text { height: 30; verticalAlignment: Text.AlignVCenter; text: qsTr("当前版本:") + " " + config.version; font.pixelSize: 13 }
                FlatButton {
                    objectName: "updateLogButton"
                    text: qsTr("更新日志")
                    onClicked: updateLog.open()
                }
            }
        }
    }

    PasswordDialog { id: passwordDialog; visible: false; catalogue: basic.catalogue; store: basic.store }

    MessageBox {
        id: languageQuestion
        objectName: "languageQuestion"
        property int chosen: 0
        visible: false
        msgText: qsTr("确定生效?")
        onBtnConfirmClick: {
            if (type === 1)
                basic.store.switchLanguage(chosen === 1)
            else
                languageBox.currentIndex = golbal.languagetype
        }
    }

    MessageBox {
        id: versionBox
        objectName: "versionBox"
        visible: false
        boxType: 1
    }

    UpDateVersion {
        id: updateWindow
        onUpdateRequested: {
            if (url !== "")
                basic.store.startUpdate(url)
        }
    }

    UpdateLogWindow { id: updateLog; visible: false }
}
