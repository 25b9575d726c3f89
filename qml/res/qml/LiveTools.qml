import QtQuick 2.15
import QtQml 2.15
import QtQuick.Controls 2.12
import "../js/common.js" as Common
import "../js/preview.js" as Preview

// The tools of a live window beyond the stream, talk and captures: picture flips, arming
// the device, the channel's label and its menu, messages to the device, adding an
// inspection, and the right-click menu (which offers what the tool bar offers).
Item {
    id: tools
    required property var catalogue
    required property var store

    // The window (chanId, chnName, parentDevId, toolList, statusText, notice(), warn()),
    // its player, captures, quality and statistics overlay.
    property var view: null
    property var player: null
    property var capture: null
    property var quality: null
    property var stats: null

    // The channel's label ("" none) and the device's arm state.
    property string chnLabel: ""
    property bool armed: false
    readonly property alias contextMenu: contextMenu
    readonly property alias labelMenu: labelMenu
    readonly property alias wordPopup: wordPopup

    function flip(which) {
        catalogue.preview.getimgscene(view.chanId, tools, function(o, failure) {
            if (!o)
                return
            var s = o.cur_scene
            var p = { "scene": Common.num(s.scene), "infrared": Common.num(s.infrared),
                      "horizontal": Common.num(s.horizontal), "vertical": Common.num(s.vertical) }
            p[which] = p[which] ? 0 : 1
            catalogue.preview.setimgscene(view.chanId, p, tools, null)
        })
    }

    // Arm state of the device.
    function getProtected(id) {
        catalogue.alarm.getdisarmstatu(id, tools, function(o, failure) {
            if (o)
                tools.armed = Common.num(o.statu) !== 0
        })
    }

    function setArm(arm) {
        if (view.parentDevId === "")
            return
        catalogue.alarm.setdisarmstatu(view.parentDevId, arm ? 1 : 0, tools, function(o, failure) {
            if (o) {
                tools.armed = arm
                view.notice(arm ? qsTr("布防成功") : qsTr("撤防成功"))
            }
        })
    }

    function getChnLabel(id) {
        catalogue.channel.getlabelname(Preview.channelId(id), tools, function(o, failure) {
            if (o)
                tools.chnLabel = Common.str(o.label_name)
        })
    }

    function openLabelMenu() {
        catalogue.user.labelname(0, tools, function(o, failure) {
            if (!o)
                return
            labelMenu.names = o.name_list
            tools.getChnLabel(view.chanId)
            labelMenu.popup()
        })
    }

    // A label chosen in the menu: the label dialog confirms it and stores it.
    function openLabelDialog(name) {
        Common.showWinodwDlg(view, "qrc:/res/preview/LabelDialog.qml",
                             { "chanId": view.chanId, "chanName": view.chnName, "names": labelMenu.names, "label": name },
                             function(result) {
            if (result && typeof result.label === "string")
                tools.chnLabel = result.label
        }, { "catalogue": tools.catalogue })
    }

    // "添加巡检": a snapshot, then the account's catalogue and the channel's site are
    // checked before the add-inspection page opens.
    function addInspection() {
        var path = capture.picture(false)
        if (path === "")
            return
        catalogue.user.authcatalog(tools, function(o, failure) {
            if (!o) {
                view.warn(qsTr("获取该员工账号授权目录失败"))
                return
            }
            if (Common.num(o.is_auth) === 0) {
                view.warn(qsTr("未获取组织架构,请联系上级账号"))
                return
            }
            catalogue.channel.info(view.chanId, tools, function(info, failure) {
                if (!info)
                    return
                if (Common.num(info.is_store) !== 1) {
                    view.warn(config.storeName)
                    return
                }
                Common.showWinodwDlg(view, "qrc:/res/inspection/AddInspection.qml",
                                     { "chanId": view.chanId, "chanName": view.chnName, "snapshot": path }, null,
                                     { "catalogue": tools.catalogue, "store": tools.store })
            })
        })
    }

    // The right-click menu offers what the tool bar offers (roles and tags alike), then
    // every quality of the channel, then the statistics.
    readonly property var menuGate: Preview.menuEntries(view.toolList)

    Menu {
        id: contextMenu
        objectName: "contextMenu"
        // A press outside closes it and still reaches the window (a right double click).
        modal: false
        MenuItem {
            objectName: "snapshotMenuItem"
            text: qsTr("截图")
            visible: tools.menuGate.snapshot
            height: visible ? implicitHeight : 0
            onTriggered: tools.capture.snapshot()
        }
        MenuItem {
            objectName: "recordMenuItem"
            text: qsTr("录像")
            visible: tools.menuGate.record
            height: visible ? implicitHeight : 0
            onTriggered: tools.capture.toggleRecord()
        }
        MenuItem {
            objectName: "statsMenuItem"
            text: qsTr("统计信息")
            checkable: true
            checked: tools.stats.shown
            onTriggered: tools.stats.toggle()
        }
        Instantiator {
            model: tools.menuGate.quality ? tools.quality.entries : []
            delegate: MenuItem {
                objectName: "menuQuality_" + modelData.quality
                text: tools.quality.name(modelData.rank)
                checkable: true
                checked: tools.quality.current === modelData.quality
                onTriggered: tools.quality.choose(modelData.quality)
            }
            onObjectAdded: contextMenu.insertItem(2 + index, object)
            onObjectRemoved: contextMenu.removeItem(object)
        }
    }

    Menu {
        id: labelMenu
        objectName: "labelMenu"
        property var names: []
        Instantiator {
            model: labelMenu.names
            delegate: MenuItem {
                objectName: "label_" + modelData
                text: modelData
                checkable: true
                checked: modelData === tools.chnLabel
                onTriggered: tools.openLabelDialog(modelData)
            }
            onObjectAdded: labelMenu.insertItem(index, object)
            onObjectRemoved: labelMenu.removeItem(object)
        }
    }

    // "发送信息": a text to the device.
    Popup {
        id: wordPopup
        anchors.centerIn: parent
        width: Math.min(260, tools.width - 10)
        modal: false
        focus: true
        contentItem: Row {
            spacing: 6
            TextField {
                id: wordField
                width: wordPopup.width - sendButton.width - 30
                selectByMouse: true
                maximumLength: 64
            }
            Button {
                id: sendButton
                text: qsTr("发送")
                onClicked: {
                    if (wordField.text !== "")
                        tools.player.sendWord(wordField.text)
                    wordField.text = ""
                    wordPopup.close()
                }
            }
        }
    }
}
