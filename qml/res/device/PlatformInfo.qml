import QtQuick 2.12
import QtQuick.Controls 2.12
import "../js/common.js" as Common
import "../js/device.js" as Dev
import "../qml"

// Tab 1 "平台信息": the platform's data of the device (or of the shared channel), edited
// and saved.
Item {
    id: tab
    objectName: "platformInfo"
    required property var manager
    required property var catalogue
    property bool loaded: false
    property bool failed: false
    property var detail: ({})
    property int devChan: 0
    property int oldActive: 0
    readonly property bool shared: manager ? manager.devShared : false
    readonly property alias nameField: nameField
    readonly property alias activeField: activeField
    readonly property alias addrField: addrField
    readonly property alias org: org
    // Room for the longest label in either language.
    readonly property int labelWidth: 170

    function tr(t) { return qsTranslate("device", t) }

    function load() {
        var id = manager.devId
        if (id === "")
            return
        if (shared) {
            catalogue.channel.get_share_channel_info(manager.shareChanId, tab, function(o, failure) {
                if (failure) {
                    failed = true
                    return
                }
                detail = o
                nameField.text = String(o.chan_name || "")
                org.preset(String(o.group_id || ""), String(o.group_name || ""))
                loaded = true
            })
            return
        }
        catalogue.device.detail(id, tab, function(o, failure) {
            if (failure) {
                failed = true
                return
            }
            detail = o
            devChan = Number(o.dev_chan) || 0
            oldActive = Number(o.active_chan) || 0
            nameField.text = String(o.dev_name || "")
            activeField.text = String(oldActive)
            addrField.text = String(o.dev_addr || "")
            org.preset(String(o.org_id || manager.devParent), String(o.org_name || ""))
            loaded = true
        })
    }

    function save() {
        var name = nameField.text
        var hint = name === "" ? "请输入设备名" : Dev.nameHint(name)
        if (hint !== "") {
            manager.notify(tr(hint))
            return
        }
        if (org.orgId === "") {
            manager.notify(qsTr("请选择组织架构"))
            return
        }
        if (shared) {
            var req = { "chan_id": manager.shareChanId, "group_id": org.orgId, "chan_name": name }
            catalogue.channel.edit_share_channel(req.chan_id, req.group_id, req.chan_name, tab, saved)
            return
        }
        var active = Number(activeField.text)
        if (activeField.text === "" || active > devChan || active < 0) {
            manager.notify(qsTr("激活通道数不能大于最大通道数"))
            return
        }
        var set = function() {
            var req = { "dev_id": manager.devId, "dev_name": name, "org_id": org.orgId, "active_chan": active,
                        "dev_location": String(detail.dev_location || ""), "dev_addr": addrField.text,
                        "disable": Number(detail.disable) || 0, "dev_ability": Number(detail.dev_ability) || 0 }
            catalogue.device.setdetail(req, tab, saved)
        }
        if (active < oldActive)
            manager.confirm.ask(qsTr("修改确认"),
                                qsTr("修改后将有%1个激活通道下线,是否继续?").arg(oldActive - active), set)
        else
            set()
    }

    function saved(o, failure) {
        if (!failure) {
            manager.notify(qsTr("修改成功"))
            oldActive = Number(activeField.text) || 0
            var gid = org.orgId
            var old = manager.devParent
            manager.tree.item.setItemName(manager.devId, nameField.text)
            if (gid !== old) {
                manager.tree.removeNode(manager.devId)
                manager.tree.reloadGroup(gid)
                manager.devParent = gid
            }
        } else {
            manager.notify(qsTr("修改失败"))
        }
    }

    Component.onCompleted: load()

    Column {
        spacing: 6
        visible: tab.manager && tab.manager.devId !== ""
        InfoRow { labelWidth: tab.labelWidth; label: qsTr("平台ID:"); value: tab.manager ? tab.manager.devId : "" }
        InfoRow {
            labelWidth: tab.labelWidth
            objectName: "infoCode"
            label: qsTr("设备ID/分享码:")
            value: tab.shared ? String(tab.detail.share_code || "") : String(tab.detail.dev_serial || "")
        }
        Row {
            spacing: 10
            height: 30
            Text { width: tab.labelWidth; height: 30; text: qsTr("组织架构:"); horizontalAlignment: Text.AlignRight; verticalAlignment: Text.AlignVCenter; font.pixelSize: 13; color: "#666666" }
            OrgPicker { id: org; objectName: "infoOrg"; catalogue: tab.catalogue; width: 260; anchors.verticalCenter: parent.verticalCenter; manager: tab.manager; onRefused: tab.manager.notify(message) }
        }
        Row {
            spacing: 10
            height: 30
            Text { width: tab.labelWidth; height: 30; text: qsTr("设备名称:"); horizontalAlignment: Text.AlignRight; verticalAlignment: Text.AlignVCenter; font.pixelSize: 13; color: "#666666" }
            TextField { id: nameField; objectName: "infoName"; width: 260; height: 28; font.pixelSize: 13; selectByMouse: true }
            Text {
                objectName: "infoHint"
                height: 30; verticalAlignment: Text.AlignVCenter; font.pixelSize: 12; color: "#999999"
                textFormat: Text.PlainText
                text: tab.shared && tab.detail.ori_user_name ? qsTr("来自") + "(" + tab.detail.ori_user_name + ")"
                                                             : qsTr("4-33个字符,字母/中文/数字/减号")
            }
        }
        InfoRow {
            labelWidth: tab.labelWidth
            objectName: "infoType"
            label: qsTr("设备类型:")
            value: tab.shared ? String(tab.detail.dev_type_name || "") : String(tab.detail.dev_type || "")
        }
        InfoRow { labelWidth: tab.labelWidth; visible: !tab.shared; label: qsTr("最大通道数:"); value: String(tab.devChan) }
        Row {
            visible: !tab.shared
            spacing: 10
            height: 30
            Text { width: tab.labelWidth; height: 30; text: qsTr("激活通道数:"); horizontalAlignment: Text.AlignRight; verticalAlignment: Text.AlignVCenter; font.pixelSize: 13; color: "#666666" }
            TextField { id: activeField; objectName: "infoActive"; width: 260; height: 28; font.pixelSize: 13; selectByMouse: true; validator: IntValidator { bottom: 0; top: 9999 } }
        }
        Row {
            visible: !tab.shared
            spacing: 10
            height: 30
            Text { width: tab.labelWidth; height: 30; text: qsTr("地址:"); horizontalAlignment: Text.AlignRight; verticalAlignment: Text.AlignVCenter; font.pixelSize: 13; color: "#666666" }
            TextField { id: addrField; objectName: "infoAddr"; width: 260; height: 28; font.pixelSize: 13; selectByMouse: true; maximumLength: 20 }
        }
        Item { width: 1; height: 10 }
        FlatButton {
            objectName: "infoSave"
            x: tab.labelWidth + 10
            primary: true
            text: qsTr("保存")
            enabled: tab.loaded
            onClicked: tab.save()
        }
        // A failed read stays said while the tab shows: nothing here can be saved.
        Text {
            objectName: "infoReadError"
            x: tab.labelWidth + 10
            visible: tab.failed
            textFormat: Text.PlainText
            text: qsTr("获取平台信息失败")
            color: "#e64340"
            font.pixelSize: 13
        }
    }
}
