import QtQuick 2.12
import QtQuick.Controls 2.12
import "../js/common.js" as Common
import "../js/device.js" as Dev
import "../control"
import "../qml"

// Device management: the organisation tree on the left, the button row and the tabs of
// the selected device on the right.
Rectangle {
    id: page
    objectName: "deviceManager"
    color: "#e9ebee"

    // The account's kind from user/info (0 until it arrives) and its organisation rule.
    property int typeCode: 0
    property int groupType: 0
    property bool userKnown: false
    // The selected device: platform id, parent group, online, shared, family (-1 none).
    property string devId: ""
    property string devParent: ""
    property string devSerial: ""
    property string shareChanId: ""
    property int devOnline: 0
    property bool devShared: false
    property int shareState: 0
    property int devFamily: -1
    // 1..6: the tab shown.
    property int currentTab: 1
    property bool exporting: false
    // The last message shown to the operator (tests read it).
    property string lastMessage: ""
    readonly property alias tree: tree
    readonly property alias addDialog: addDialog
    readonly property alias batch: batch
    readonly property alias tabLoader: tabLoader
    readonly property alias confirm: confirm

    function tr(text) { return qsTranslate("device", text) }

    function notify(text) {
        lastMessage = text
        notice.show(text)
    }

    // The tabs shown for the selection.
    function tabShown(n) {
        if (n === 1)
            return true
        if (devId === "" || devShared)
            return false
        if (n <= 4)
            return true
        if (n === 5)
            return devFamily === 0 || devFamily === 1
        return devFamily === 0
    }

    function selectTab(n) {
        if (!tabShown(n))
            return
        currentTab = n
        tabLoader.source = ""
        tabLoader.setSource(tabFiles[n - 1], { "manager": page, "catalogue": api, "store": app })
    }

    function resetTabs() {
        devId = ""
        devParent = ""
        devSerial = ""
        shareChanId = ""
        devShared = false
        devFamily = -1
        tree.selectId = ""
        selectTab(1)
    }

    // A device of the tree was chosen.
    function selectDevice(id) {
        var ctx = Common.parseObject(tree.item.getItemContext(id)) || {}
        devId = id
        devParent = tree.item.getparentid(id)
        devSerial = ctx.dev_serial || ""
        devShared = Number(ctx.is_share) === 1
        shareState = Number(ctx.share_state) || 0
        shareChanId = ctx.chan_id || ""
        devOnline = Number(ctx.status) === 1 ? 1 : 0
        devFamily = Dev.family(ctx.dev_type)
        tree.selectId = id
        selectTab(1)
        if (devShared) {
            if (shareState === 1 || shareState === 2)
                notify(qsTr("该分享已失效"))
            else if (shareState === 3)
                notify(qsTr("原设备已删除"))
            return
        }
        api.device.detail(id, page, function(o, failure) {
            if (failure || page.devId !== id)
                return
            devFamily = Dev.family(o.dev_type)
            devOnline = String(o.dev_onlie) === "1" ? 1 : 0
            if (!tabShown(currentTab))
                selectTab(1)
        })
    }

    function denied() {
        if (Dev.mayManage(typeCode))
            return false
        notify(qsTr("没有权限进行此操作!"))
        return true
    }

    // Without a selection every account hears that first; the right to remove comes next.
    function removeSelected() {
        if (devId === "") {
            notify(qsTr("请先选择设备!"))
            return
        }
        if (denied())
            return
        var id = devId
        var shared = devShared
        var chan = shareChanId
        var serial = devSerial
        confirm.ask(qsTr("确认删除"), qsTr("确实要删除设备吗?"), function() {
            var removed = function(o, failure) {
                if (failure)
                    return
                tree.removeNode(id)
                if (page.devId === id)
                    resetTabs()
            }
            if (shared)
                api.channel.delete_share_channel(chan, page, removed)
            else
                api.device.remove(id, serial, page, removed)
        })
    }

    function exportOrganisation() {
        if (exporting)
            return
        exporting = true
        var req = { "flag": 0, "language": golbal.languagetype === 1 ? 1 : 0 }
        api.group["export"](req.language, page, function(o, failure) {
            exporting = false
            if (failure) {
                notify(qsTr("导出组织架构失败"))
                return
            }
            var uri = o.uri.charAt(0) === "/" ? o.uri.substring(1) : o.uri
            app.openUrl("http://" + app.load("server_ip") + ":18081/" + uri)
        })
    }

    // Online pushes come as device id, "_" and 0 or 1.
    Connections {
        target: golbal
        ignoreUnknownSignals: true
        function onCurDevidOnlineChanged() {
            var text = String(golbal.curDevidOnline)
            var cut = text.lastIndexOf("_")
            if (cut <= 0)
                return
            var id = text.substring(0, cut)
            var on = text.substring(cut + 1) === "1" ? 1 : 0
            tree.setOnline(id, on)
            if (id === page.devId)
                page.devOnline = on
        }
    }

    Component.onCompleted: {
        app.setTableUserName(app.load("user"))
        app.initDevice()
        api.user.info(page, function(o, failure) {
            if (failure)
                return
            typeCode = Number(o.type_code) || 0
            groupType = Number(o.group_type) || 0
            userKnown = true
        })
        tree.loadTop()
        selectTab(1)
    }

    DeviceTree {
        id: tree
        objectName: "deviceTree"
        catalogue: api
        anchors { left: parent.left; top: parent.top; bottom: parent.bottom }
        width: 260
        onDeviceChosen: page.selectDevice(id)
        // The account's top node is where imported rows without an organisation go.
        onRootIdChanged: if (rootId !== "") app.store("getCurrGrantGid", rootId)
    }

    Item {
        id: right
        anchors { left: tree.right; right: parent.right; top: parent.top; bottom: parent.bottom; leftMargin: 1 }

        Rectangle {
            id: buttonRow
            anchors { left: parent.left; right: parent.right; top: parent.top }
            height: 48
            color: "white"
            Row {
                anchors { left: parent.left; leftMargin: 12; verticalCenter: parent.verticalCenter }
                spacing: 10
                FlatButton {
                    objectName: "btnRemove"
                    text: qsTr("删除设备")
                    onClicked: page.removeSelected()
                }
                FlatButton {
                    objectName: "btnAdd"
                    primary: true
                    text: qsTr("添加设备")
                    onClicked: if (!page.denied()) addDialog.openFor(page.devParent)
                }
                FlatButton {
                    objectName: "btnImport"
                    text: qsTr("批量导入")
                    onClicked: if (!page.denied()) batch.pickFile()
                }
                FlatButton {
                    objectName: "btnExport"
                    text: qsTr("导出组织架构")
                    enabled: !page.exporting
                    onClicked: page.exportOrganisation()
                }
            }
        }

        Row {
            id: tabRow
            anchors { left: parent.left; right: parent.right; top: buttonRow.bottom; topMargin: 1 }
            height: 36
            Repeater {
                model: [QT_TR_NOOP("平台信息"), QT_TR_NOOP("设备信息"), QT_TR_NOOP("设备网络"),
                        QT_TR_NOOP("设备存储"), QT_TR_NOOP("通道配置"), QT_TR_NOOP("传感器列表")]
                Rectangle {
                    objectName: "tab" + (index + 1)
                    visible: page.tabShown(index + 1)
                    width: visible ? tabText.implicitWidth + 36 : 0
                    height: tabRow.height
                    color: page.currentTab === index + 1 ? "white" : "#f4f5f7"
                    border.color: "#dcdfe6"
                    Text {
                        id: tabText
                        anchors.centerIn: parent
                        textFormat: Text.PlainText
                        text: qsTr(modelData)
                        font.pixelSize: 13
                        color: page.currentTab === index + 1 ? "#2d8cf0" : "#333333"
                    }
                    MouseArea {
                        anchors.fill: parent
                        onClicked: page.selectTab(index + 1)
                    }
                }
            }
        }

        Rectangle {
            anchors { left: parent.left; right: parent.right; top: tabRow.bottom; bottom: parent.bottom }
            color: "white"
            Loader {
                id: tabLoader
                anchors.fill: parent
                anchors.margins: 12
            }
        }
    }

    readonly property var tabFiles: ["PlatformInfo.qml", "DeviceInfo.qml", "DeviceNetwork.qml",
                                     "DeviceStorage.qml", "ChannelConfig.qml", "SensorList.qml"]

    AddDevice {
        id: addDialog
        manager: page
        catalogue: api
    }

    BatchImport {
        id: batch
        manager: page
        catalogue: api
        store: app
    }

    DeviceConfirm {
        id: confirm
        objectName: "deviceConfirm"
    }

    DeviceNotice {
        id: notice
        objectName: "deviceNotice"
    }
}
