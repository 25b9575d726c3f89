import QtQuick 2.12
import QtQuick.Controls 2.12
import "../js/common.js" as Common
import "../js/device.js" as Dev
import "../qml"

// Tab 5 "通道配置": the channels of a recorder with their bound cameras, names and
// labels; binding, unbinding and binding everything found at once.
Item {
    id: tab
    objectName: "channelConfig"
    required property var manager
    required property var catalogue
    // Rows: {chan_id, chan_no, chan_name, status, label_name, addr, ip, user, password, checked}
    property var rows: []
    property var cameras: []
    property bool loading: false
    property string emptyText: ""
    // The recorder's search answered, so the rows' addresses tell bound from free.
    property bool bindingKnown: false
    readonly property alias bindDialog: bindDialog
    readonly property alias editDialog: editDialog

    function tr(t) { return qsTranslate("device", t) }

    function load() {
        loading = true
        emptyText = ""
        catalogue.channel.list(manager.devId, tab, function(o, failure) {
            var list = !failure ? o.chan_list : []
            var out = []
            for (var i = 0; i < list.length; ++i) {
                var c = list[i] || {}
                out.push({ "chan_id": String(c.chan_id || ""), "chan_no": Number(c.chan_no) || (i + 1),
                           "chan_name": String(c.chan_name || ""), "status": Number(c.status) === 1 ? 1 : 0,
                           "label_name": String(c.label_name || ""), "addr": "", "ip": "", "user": "",
                           "password": "", "checked": false })
            }
            rows = out
            if (out.length === 0) {
                loading = false
                emptyText = qsTr("该设备无通道列表")
                return
            }
            search(function() { loading = false })
        })
    }

    // Cameras the recorder finds; their bound channel fills the rows' address columns. When
    // the search fails nobody knows what is bound: the rows offer neither "绑定" nor "解绑"
    // and done(false) is called.
    function search(done) {
        catalogue.config.searchipc(manager.devId, tab, function(o, failure) {
            if (failure) {
                cameras = []
                bindingKnown = false
                emptyText = rows.length > 0 ? qsTr("获取绑定信息失败") : emptyText
                if (typeof done === "function")
                    done(false)
                return
            }
            bindingKnown = true
            if (emptyText === qsTr("获取绑定信息失败"))
                emptyText = ""
            cameras = o.ipc_info
            var out = rows.slice()
            for (var i = 0; i < out.length; ++i) {
                out[i].addr = ""
                out[i].ip = ""
                for (var k = 0; k < cameras.length; ++k) {
                    var cam = cameras[k] || {}
                    if (String(cam.bind_chan) !== "" && Number(cam.bind_chan) === out[i].chan_no) {
                        out[i].addr = String(cam.ipc_net_addr || cam.ipc_ip || "")
                        out[i].ip = String(cam.ipc_ip || "")
                        out[i].user = String(cam.username || "")
                        out[i].password = String(cam.password || "")
                    }
                }
            }
            rows = out
            if (typeof done === "function")
                done(true)
        })
    }

    function bind(row, info, done) {
        catalogue.config.bindipc(row.chan_id, info, tab, function(o, failure) {
            if (typeof done === "function")
                done(!failure, failure ? failure.message : "")
        })
    }

    function unbind(list) {
        catalogue.config.unbindipc(manager.devId, list, tab, function() {
            load()
        })
    }

    function unbindRow(i) {
        var r = rows[i]
        manager.confirm.ask(qsTr("提示"), qsTr("确定解绑?"), function() {
            unbind([{ "chan_no": r.chan_no, "ipc_ip": r.ip }])
        })
    }

    function unbindChecked() {
        var list = []
        for (var i = 0; i < rows.length; ++i)
            if (rows[i].checked && rows[i].addr !== "")
                list.push({ "chan_no": rows[i].chan_no, "ipc_ip": rows[i].ip })
        if (list.length === 0) {
            manager.notify(qsTr("请选择需要解绑的通道"))
            return
        }
        manager.confirm.ask(qsTr("提示"), qsTr("确定解绑?"), function() { unbind(list) })
    }

    // Binds every camera found and not yet bound to the free channels, one at a time.
    function bindAll() {
        manager.confirm.ask(qsTr("提示"), qsTr("是否一键绑定?"), function() {
            loading = true
            search(function(known) {
                if (!known) {
                    loading = false
                    manager.notify(qsTr("绑定失败"))
                    return
                }
                var free = []
                for (var i = 0; i < rows.length; ++i)
                    if (rows[i].addr === "")
                        free.push(rows[i])
                var found = []
                for (var k = 0; k < cameras.length; ++k)
                    if (cameras[k] && String(cameras[k].bind_chan || "") === "")
                        found.push(cameras[k])
                var failed = 0
                var next = function(n) {
                    if (n >= free.length || n >= found.length) {
                        if (failed > 0)
                            manager.notify(qsTr("绑定失败"))
                        load()
                        return
                    }
                    var cam = found[n]
                    bind(free[n], { "ipc_name": "", "ipc_ip": String(cam.ipc_ip || ""),
                                    "ipc_account": String(cam.username || ""), "ipc_passwd": String(cam.password || "") },
                         function(ok) {
                             if (!ok)
                                 failed += 1
                             next(n + 1)
                         })
                }
                next(0)
            })
        })
    }

    function rename(i, name, label) {
        if (name === "") {
            manager.notify(qsTr("通道名称不能为空"))
            return false
        }
        var r = rows[i]
        catalogue.device.name(r.chan_id, name, tab, function(o, failure) {
            if (failure) {
                manager.notify(qsTr("修改失败"))
                return
            }
            catalogue.channel.setlabelname(r.chan_id, label, tab, function(o2, failure2) {
                manager.notify(!failure2 ? qsTr("修改成功") : qsTr("修改失败"))
                load()
            })
        })
        return true
    }

    Component.onCompleted: load()

    readonly property var columns: [[QT_TR_NOOP("序号"), 50], [QT_TR_NOOP("通道名称"), 150], [QT_TR_NOOP("地址"), 250],
                                    [QT_TR_NOOP("设备状态"), 80], [QT_TR_NOOP("用户名"), 80], [QT_TR_NOOP("密码"), 80],
                                    [QT_TR_NOOP("标签"), 80], [QT_TR_NOOP("相关操作"), 130]]

    Row {
        id: buttons
        spacing: 10
        FlatButton { objectName: "bindAll"; text: qsTr("一键绑定"); enabled: !tab.loading; onClicked: tab.bindAll() }
        FlatButton { objectName: "unbindChecked"; text: qsTr("通道解绑"); enabled: !tab.loading; onClicked: tab.unbindChecked() }
        FlatButton { objectName: "refreshChannels"; text: qsTr("刷新"); enabled: !tab.loading; onClicked: tab.load() }
    }

    Flickable {
        anchors { left: parent.left; right: parent.right; top: buttons.bottom; bottom: parent.bottom; topMargin: 10 }
        contentWidth: table.implicitWidth
        contentHeight: table.implicitHeight
        clip: true
        Column {
            id: table
            Row {
                Item { width: 30; height: 32 }
                Repeater {
                    model: tab.columns
                    Rectangle {
                        width: modelData[1]; height: 32; color: "#f4f5f7"; border.color: "#e4e7ed"
                        Text { anchors.centerIn: parent; text: qsTr(modelData[0]); font.pixelSize: 13; color: "#333333" }
                    }
                }
            }
            Repeater {
                model: tab.rows
                Row {
                    objectName: "chanRow" + index
                    property int rowIndex: index
                    CheckBox {
                        objectName: "check" + index
                        width: 30; height: 30
                        checked: modelData.checked
                        onToggled: tab.rows[parent.rowIndex].checked = checked
                    }
                    Repeater {
                        model: [String(index + 1), modelData.chan_name, modelData.addr,
                                modelData.status === 1 ? qsTr("在线") : qsTr("离线"),
                                modelData.user, modelData.password !== "" ? "******" : "", modelData.label_name]
                        Rectangle {
                            width: tab.columns[index][1]; height: 30; border.color: "#e4e7ed"
                            Text {
                                anchors.fill: parent; anchors.margins: 4
                                verticalAlignment: Text.AlignVCenter; horizontalAlignment: Text.AlignHCenter
                                elide: Text.ElideRight; text: modelData; font.pixelSize: 12; color: "#666666"
                            }
                        }
                    }
                    Rectangle {
                        width: tab.columns[7][1]; height: 30; border.color: "#e4e7ed"
                        Row {
                            anchors.centerIn: parent
                            spacing: 12
                            Text {
                                objectName: "edit" + index
                                textFormat: Text.PlainText
                                text: qsTr("编辑"); color: "#2d8cf0"; font.pixelSize: 12
                                MouseArea { anchors.fill: parent; onClicked: editDialog.edit(index) }
                            }
                            Text {
                                objectName: "bind" + index
                                visible: tab.bindingKnown
                                textFormat: Text.PlainText
                                text: modelData.addr === "" ? qsTr("绑定") : qsTr("解绑"); color: "#2d8cf0"; font.pixelSize: 12
                                MouseArea {
                                    anchors.fill: parent
                                    enabled: tab.bindingKnown
                                    onClicked: modelData.addr === "" ? bindDialog.bindRow(index) : tab.unbindRow(index)
                                }
                            }
                        }
                    }
                }
            }
            Text {
                visible: tab.emptyText !== ""
                textFormat: Text.PlainText
                text: tab.emptyText
                font.pixelSize: 13
                color: "#999999"
                topPadding: 20
            }
        }
    }

    ChannelEdit {
        id: editDialog
        objectName: "channelEdit"
        catalogue: tab.catalogue
        channels: tab
    }

    BindCamera {
        id: bindDialog
        objectName: "bindCamera"
        channels: tab
    }
}
