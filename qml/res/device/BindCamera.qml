import QtQuick 2.12
import QtQuick.Controls 2.12
import "../qml"

// Binding one channel of a recorder: a camera of its network ("onvif") or a camera given by
// its RTSP address ("其他").
Popup {
    id: dlg
    property var channels: null
    property int rowIndex: -1
    // 0 onvif, 1 other.
    property int mode: 0
    property bool busy: false
    readonly property alias ipField: ipField
    readonly property alias rtspField: rtspField
    readonly property alias userField: userField
    readonly property alias passField: passField

    modal: true
    width: 420
    height: 260
    x: parent ? (parent.width - width) / 2 : 0
    y: parent ? Math.max(0, (parent.height - height) / 3) : 0
    background: Rectangle { color: "white"; border.color: "#c5ccd4"; radius: 3 }

    function bindRow(i) {
        rowIndex = i
        mode = 0
        ipField.editText = ""
        rtspField.text = ""
        userField.text = "admin"
        passField.text = ""
        busy = false
        open()
    }

    function confirmBind() {
        var info
        if (mode === 0) {
            var ip = ipField.editText.trim()
            if (ip === "") {
                channels.manager.notify(qsTr("IP地址不能为空"))
                return
            }
            info = { "ipc_name": "", "ipc_ip": ip, "ipc_account": userField.text, "ipc_passwd": passField.text }
        } else {
            var addr = rtspField.text.trim()
            if (addr === "") {
                channels.manager.notify(qsTr("ip地址不能为空"))
                return
            }
            if (!/^rtsp:\/\/[^\s\/]+/i.test(addr)) {
                channels.manager.notify(qsTr("添加失败，请填写正确的RTSP地址"))
                return
            }
            info = { "ipc_name": "", "ipc_account": userField.text, "ipc_passwd": passField.text, "ipc_type": 1,
                     "ipc_net_addr": addr }
        }
        busy = true
        channels.bind(channels.rows[rowIndex], info, function(ok, message) {
            busy = false
            if (!ok) {
                channels.manager.notify(message)
                return
            }
            dlg.close()
            channels.load()
        })
    }

    function cameraIps() {
        var out = []
        var list = channels ? channels.cameras : []
        for (var i = 0; i < list.length; ++i)
            if (list[i] && String(list[i].bind_chan || "") === "")
                out.push(String(list[i].ipc_ip || ""))
        return out
    }

    Column {
        anchors.fill: parent
        spacing: 10
        Text { text: qsTr("绑定"); font.pixelSize: 14; color: "#333333" }
        Row {
            spacing: 16
            RadioButton { objectName: "modeOnvif"; text: "onvif"; checked: dlg.mode === 0; onClicked: dlg.mode = 0 }
            RadioButton { objectName: "modeOther"; text: qsTr("其他"); checked: dlg.mode === 1; onClicked: dlg.mode = 1 }
        }
        Row {
            visible: dlg.mode === 0
            spacing: 10
            Text { width: 90; height: 28; text: qsTr("IP地址:"); horizontalAlignment: Text.AlignRight; verticalAlignment: Text.AlignVCenter; font.pixelSize: 13 }
            ComboBox { id: ipField; objectName: "bindIp"; width: 250; height: 28; editable: true; model: dlg.visible ? dlg.cameraIps() : []; font.pixelSize: 13 }
        }
        Row {
            visible: dlg.mode === 1
            spacing: 10
            Text { width: 90; height: 28; text: qsTr("RTSP地址:"); horizontalAlignment: Text.AlignRight; verticalAlignment: Text.AlignVCenter; font.pixelSize: 13 }
            TextField { id: rtspField; objectName: "bindRtsp"; width: 250; height: 28; font.pixelSize: 13; selectByMouse: true }
        }
        Row {
            spacing: 10
            Text { width: 90; height: 28; text: qsTr("用户名:"); horizontalAlignment: Text.AlignRight; verticalAlignment: Text.AlignVCenter; font.pixelSize: 13 }
            TextField { id: userField; objectName: "bindUser"; width: 250; height: 28; font.pixelSize: 13; selectByMouse: true }
        }
        Row {
            spacing: 10
            Text { width: 90; height: 28; text: qsTr("密码:"); horizontalAlignment: Text.AlignRight; verticalAlignment: Text.AlignVCenter; font.pixelSize: 13 }
            TextField { id: passField; objectName: "bindPass"; width: 250; height: 28; font.pixelSize: 13; echoMode: TextInput.Password }
        }
        Row {
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: 20
            FlatButton { objectName: "bindOk"; primary: true; text: qsTr("确定"); enabled: !dlg.busy; onClicked: dlg.confirmBind() }
            FlatButton { text: qsTr("取消"); onClicked: dlg.close() }
        }
    }
}
