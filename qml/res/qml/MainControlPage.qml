import QtQuick 2.12
import QtQuick.Controls 2.12
import "../js/common.js" as Common
import "../js/modules.js" as Modules

// The control panel: one button per module the account may use, in three groups.
Rectangle {
    id: mainControlPage
    objectName: "mainControlPage"
    color: "#d6d6d6"

    // Set when the user information and role functions have been read.
    property bool rolesKnown: false
    // type_code of the account (-1 until known).
    property int typeCode: -1

    function visibleModules(group) {
        var out = []
        for (var i = 0; i < Modules.list.length; ++i) {
            var m = Modules.list[i]
            if (m.group === group && Modules.visible(m, config, golbal.unfunc, golbal.isGolbalLogin))
                out.push(m)
        }
        return out
    }

    // Keys of the modules shown now, in panel order.
    function shownKeys() {
        var keys = []
        for (var g = 0; g < 3; ++g) {
            if (g === 2 && !config.isShowFace)
                continue
            var list = visibleModules(g)
            for (var i = 0; i < list.length; ++i)
                keys.push(list[i].key)
        }
        return keys
    }

    function startModule(m) {
        if (m.key === "log") {
            app.store("logExportCond", "0")
            app.store("ascOrDes", "true")
            app.appendBehaveLog(app.load("user"), "操作日志", "日志搜索", "")
        }
        var frame = Common.findOwner(mainControlPage, "openModule")
        if (frame)
            frame.openModule(m.key)
    }

    // The account's kind decides the modules: the demo account sees the preview only, an
    // enterprise administrator everything the flags allow, other accounts what their role
    // has.
    function readRoles() {
        api.user.info(mainControlPage, function(info, failure) {
            if (failure)
                return
            typeCode = Common.num(info.type_code)
            if (info.name === "全球演示点") {
                golbal.isGolbalLogin = true
                rolesKnown = true
                return
            }
            if (typeCode === 2) {
                golbal.isAdminType = true
                rolesKnown = true
                return
            }
            api.user.rolefunc(mainControlPage, function(roles, failure2) {
                if (failure2)
                    return
                var lacking = []
                for (var i = 0; i < roles.role_detail.length; ++i) {
                    var r = roles.role_detail[i]
                    if (r && Common.str(r.status) === "")
                        lacking.push(Common.str(r.func))
                }
                golbal.rolefunc = roles.role_detail
                golbal.unfunc = lacking
                rolesKnown = true
            })
        })
    }

    Component.onCompleted: {
        app.setTableUserName(app.load("user"))
        golbal.unfunc = []
        golbal.rolefunc = []
        golbal.isGolbalLogin = false
        golbal.isAdminType = false
        readRoles()
        if (config.def_openpage === 1)
            startModule(Modules.byKey("preview"))
    }

    ScrollView {
        anchors.fill: parent
        contentWidth: availableWidth
        clip: true
        Column {
            id: groups
            x: 30
            width: mainControlPage.width - 60
            topPadding: 24
            bottomPadding: 24
            spacing: 14
            Repeater {
                model: [
                    { "group": 0, "title": qsTr("基础功能") },
                    { "group": 1, "title": qsTr("管理功能") },
                    { "group": 2, "title": qsTr("增值功能") }
                ]
                delegate: Column {
                    readonly property var modules: mainControlPage.visibleModules(modelData.group)
                    visible: modelData.group !== 2 || config.isShowFace
                    width: groups.width
                    spacing: 12
                    Row {
                        spacing: 8
                        Rectangle { width: 4; height: 18; color: "#2d8cf0"; anchors.verticalCenter: parent.verticalCenter }
                        Text {
                            textFormat: Text.PlainText
                            text: modelData.title
                            color: "#333333"
                            font.pixelSize: 16
                            font.bold: true
                        }
                    }
                    Flow {
                        width: parent.width
                        spacing: 16
                        Repeater {
                            model: modules
                            delegate: ModularButton {
                                objectName: "module_" + modelData.key
                                moduleKey: modelData.key
                                title: Modules.title(modelData, golbal.languagetype, config.previewName)
                                icon: "qrc:/res/images/module/" + modelData.icon + ".svg"
                                onClicked: mainControlPage.startModule(Modules.byKey(moduleKey))
                            }
                        }
                    }
                }
            }
        }
    }
}
