import QtQuick 2.12
import QtQuick.Controls 2.12
import "../js/common.js" as Common
import "../js/device.js" as Dev
import "../qml"

// "添加设备": a device by serial number or a shared channel by share code ("zz"/"ZZ").
Popup {
    id: dlg
    // The call catalogue.
    required property var catalogue
    objectName: "addDevice"
    property var manager: null
    readonly property alias idField: idField
    readonly property alias nameField: nameField
    readonly property alias activeField: activeField
    readonly property alias addrField: addrField
    readonly property alias org: org
    readonly property bool share: Dev.isShareCode(idField.text)
    property string devType: ""
    property int maxChan: 0
    // Serial of the last type query, so a late answer for an older text is dropped.
    property string queried: ""
    // Serial whose type answer was taken last.
    property string answeredFor: ""
    property string nameHint: ""
    property bool busy: false

    modal: true
    closePolicy: Popup.CloseOnEscape
    width: 460
    height: form.implicitHeight + 16
    x: parent ? (parent.width - width) / 2 : 0
    y: parent ? Math.max(0, (parent.height - height) / 3) : 0
    padding: 0

    function tr(t) { return qsTranslate("device", t) }

    function openFor(gid) {
        idField.text = ""
        nameField.text = ""
        activeField.text = ""
        addrField.text = ""
        devType = ""
        maxChan = 0
        queried = ""
        nameHint = ""
        busy = false
        var name = gid !== "" && manager ? manager.tree.item.getItemname(gid) : ""
        org.preset(name !== "" ? gid : "", name)
        open()
    }

    function idEdited() {
        var id = idField.text
        // Decided from the text itself: the binding of share may not have followed yet.
        if (Dev.isShareCode(id)) {
            queryTimer.stop()
            queried = ""
            maxChan = 1
            activeField.text = "1"
            devType = ""
            return
        }
        // Nothing of the previous serial's answer stays: no family, no channel maximum.
        devType = ""
        maxChan = 0
        activeField.text = ""
        queried = ""
        answeredFor = ""
        // Asked once the operator pauses, not on every key.
        if (id !== "" && id.length >= 2)
            queryTimer.restart()
        else
            queryTimer.stop()
    }

    function queryType() {
        var id = idField.text
        if (Dev.isShareCode(id) || id === "" || id.length < 2)
            return
        queried = id
        dlg.catalogue.device.querytype(id, dlg, function(o, failure) {
            if (queried !== id || Dev.isShareCode(idField.text))
                return
            answeredFor = id
            if (!failure) {
                devType = String(o.dev_type)
                maxChan = Math.max(0, Number(o.chan_count) || 0)
                activeField.text = String(maxChan)
            } else {
                devType = ""
                maxChan = 0
                activeField.text = "0"
                if (failure.said)
                    manager.notify(failure.said)
            }
        })
    }

    Timer {
        id: queryTimer
        interval: 300
        onTriggered: dlg.queryType()
    }

    function confirmAdd() {
        if (busy)
            return
        var f = { id: idField.text, name: nameField.text, active: Number(activeField.text),
                  max: share ? 1 : maxChan, org: org.orgId }
        var bad = Dev.checkAdd(f)
        if (bad !== "") {
            manager.notify(tr(bad))
            return
        }
        busy = true
        var gid = org.orgId
        if (share) {
            var req = { "share_code": idField.text, "group_id": gid, "chan_name": nameField.text }
            dlg.catalogue.channel.add_share_channel(req.share_code, req.group_id, req.chan_name, dlg, function(o, failure) {
                busy = false
                if (!failure) {
                    close()
                    manager.tree.reloadGroup(gid)
                    return
                }
                manager.notify(failure.message)
            })
            return
        }
        var add = { "dev_serial": idField.text, "active_chan": Number(activeField.text), "dev_name": nameField.text,
                    "dev_location": "", "dev_type": devType, "dev_addr": addrField.text, "org_id": gid,
                    "disable": 0, "language": golbal.languagetype === 1 ? 2 : 0 }
        dlg.catalogue.device.add(add, dlg, function(o, failure) {
            busy = false
            if (!failure) {
                close()
                manager.tree.reloadGroup(gid)
                return
            }
            manager.notify(failure.message)
        })
    }

    background: Rectangle { color: "white"; border.color: "#c5ccd4"; radius: 3 }

    Column {
        id: form
        width: parent.width
        spacing: 10
        Rectangle {
            width: parent.width
            height: 34
            color: "#2b2f36"
            Text {
                anchors { left: parent.left; leftMargin: 12; verticalCenter: parent.verticalCenter }
                text: qsTr("添加设备")
                color: "white"
                font.pixelSize: 14
            }
            Text {
                anchors { right: parent.right; rightMargin: 12; verticalCenter: parent.verticalCenter }
                text: "✕"
                color: "white"
                MouseArea { anchors.fill: parent; anchors.margins: -6; onClicked: dlg.close() }
            }
        }
        Grid {
            id: grid
            anchors.horizontalCenter: parent.horizontalCenter
            columns: 2
            columnSpacing: 10
            rowSpacing: 10
            verticalItemAlignment: Grid.AlignVCenter
            horizontalItemAlignment: Grid.AlignLeft

            Text { text: qsTr("设备ID/分享码:"); font.pixelSize: 13; width: 130; horizontalAlignment: Text.AlignRight }
            TextField {
                id: idField
                objectName: "addId"
                width: 240; height: 28; font.pixelSize: 13; selectByMouse: true
                onTextEdited: dlg.idEdited()
            }
            Text { text: qsTr("组织架构:"); font.pixelSize: 13; width: 130; horizontalAlignment: Text.AlignRight }
            OrgPicker {
                id: org
                catalogue: dlg.catalogue
                objectName: "addOrg"
                width: 240
                manager: dlg.manager
                onRefused: dlg.manager.notify(message)
            }
            Text { text: qsTr("设备名称:"); font.pixelSize: 13; width: 130; horizontalAlignment: Text.AlignRight }
            TextField {
                id: nameField
                objectName: "addName"
                width: 240; height: 28; font.pixelSize: 13; selectByMouse: true
                onTextEdited: dlg.nameHint = Dev.nameHint(text)
            }
            Item { width: 130; height: 1; visible: dlg.nameHint !== "" }
            Text {
                objectName: "addNameHint"
                visible: dlg.nameHint !== ""
                width: 240; wrapMode: Text.Wrap
                textFormat: Text.PlainText
                text: dlg.tr(dlg.nameHint); color: "#e64340"; font.pixelSize: 12
            }
            Text { text: qsTr("设备类型:"); font.pixelSize: 13; width: 130; horizontalAlignment: Text.AlignRight; visible: !dlg.share }
            Text { objectName: "addType"; text: dlg.devType; font.pixelSize: 13; width: 240; visible: !dlg.share }
            Text { text: qsTr("最大通道数:"); font.pixelSize: 13; width: 130; horizontalAlignment: Text.AlignRight }
            Text { objectName: "addMax"; text: String(dlg.share ? 1 : dlg.maxChan); font.pixelSize: 13; width: 240 }
            Text { text: qsTr("激活通道数:"); font.pixelSize: 13; width: 130; horizontalAlignment: Text.AlignRight }
            TextField {
                id: activeField
                objectName: "addActive"
                width: 240; height: 28; font.pixelSize: 13; selectByMouse: true
                enabled: !dlg.share
                validator: IntValidator { bottom: 0; top: 9999 }
            }
            Text { text: qsTr("地址:"); font.pixelSize: 13; width: 130; horizontalAlignment: Text.AlignRight; visible: !dlg.share }
            TextField {
                id: addrField
                objectName: "addAddr"
                visible: !dlg.share
                width: 240; height: 28; font.pixelSize: 13; selectByMouse: true
                maximumLength: 20
            }
        }
        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            text: qsTr("说明:激活通道数不得大于最大通道数")
            font.pixelSize: 12
            color: "#888888"
        }
        Row {
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: 20
            FlatButton {
                objectName: "addOk"
                primary: true
                text: qsTr("确定")
                enabled: !dlg.busy
                onClicked: dlg.confirmAdd()
            }
            FlatButton {
                objectName: "addCancel"
                text: qsTr("取消")
                onClicked: dlg.close()
            }
        }
        Item { width: 1; height: 4 }
    }
}
