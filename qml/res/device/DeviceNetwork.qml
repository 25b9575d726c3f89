import QtQuick 2.12
import "../js/common.js" as Common
import "../js/device.js" as Dev
import "../qml"

// Tab 3 "设备网络": the device's interfaces and ports from runtime/network, and the
// upload bandwidth test.
Item {
    id: tab
    objectName: "deviceNetwork"
    required property var manager
    required property var catalogue
    property var info: null
    property var nets: []
    property bool testing: false

    function tr(t) { return qsTranslate("device", t) }

    function load() {
        catalogue.runtime.network(manager.devId, tab, function(o, failure) {
            if (failure) {
                info = null
                nets = []
                manager.notify(qsTr("获取设备网络信息失败"))
                return
            }
            info = o
            nets = Array.isArray(o.net_info) ? o.net_info.slice(0, 2) : []
        })
    }

    function speedTest() {
        manager.confirm.ask(qsTr("提示"), qsTr("网络测速期间，视频观看会处于\n\n卡顿状态，请确认是否继续？"), function() {
            testing = true
            catalogue.device.speed(manager.devId, tab, function(o, failure) {
                testing = false
                if (!failure)
                    manager.notify(qsTr("      网络连接成功        \n\n") + qsTr("当前上行带宽：") + Dev.speedKb(o.last_speed) + " KB/S")
                else if (failure.kind === "ret" && failure.code === -2)
                    manager.notify(qsTr("当前设备不支持网络测试功能！"))
                else
                    manager.notify(qsTr("网络连接失败"))
            })
        })
    }

    Component.onCompleted: load()

    Flickable {
        anchors.fill: parent
        contentHeight: column.implicitHeight
        clip: true
        Column {
            id: column
            spacing: 4
            visible: tab.info !== null
            Repeater {
                model: tab.nets
                Column {
                    spacing: 2
                    Text { text: index === 0 ? "Lan1" : "Lan2"; font.pixelSize: 14; font.bold: true; color: "#2d8cf0"; height: 28; verticalAlignment: Text.AlignVCenter }
                    InfoRow { label: qsTr("网卡名称:"); value: String(modelData.net_name || "") }
                    InfoRow { objectName: "netType" + index; label: qsTr("网络类型:"); value: tab.tr(Dev.netType(modelData.net_mode)) }
                    InfoRow { label: qsTr("地址模式:"); value: tab.tr(Dev.ipMode(modelData.ip_mode)) }
                    InfoRow { objectName: "netIp" + index; label: qsTr("IP地址:"); value: String(modelData.ip_addr || "") }
                    InfoRow { label: qsTr("MAC地址:"); value: String(modelData.net_mac || "") }
                    InfoRow { label: qsTr("网关:"); value: String(modelData.ip_gateway || "") }
                    InfoRow { label: qsTr("首选DNS:"); value: String(modelData.ip_dns1 || "") }
                    InfoRow { label: qsTr("备用DNS:"); value: String(modelData.ip_dns2 || "") }
                }
            }
            InfoRow { objectName: "tcpPort"; label: qsTr("TCP端口:"); value: tab.info ? String(tab.info.tcp_port) : "" }
            InfoRow { label: qsTr("HTTP端口:"); value: tab.info ? String(tab.info.http_port) : "" }
            FlatButton {
                objectName: "speedTest"
                x: 150
                text: qsTr("网络测试")
                enabled: !tab.testing
                onClicked: tab.speedTest()
            }
        }
    }
}
