import QtQuick 2.12
import "../js/common.js" as Common
import "../js/device.js" as Dev
import "../qml"

// Tab 2 "设备信息": versions, serial, dates and running time from runtime/devstatus.
Item {
    id: tab
    objectName: "deviceInfo"
    required property var manager
    required property var catalogue
    property var info: null

    function tr(t) { return qsTranslate("device", t) }
    function onOff(v) { return Number(v) === 1 ? qsTr("开启") : qsTr("关闭") }

    function load() {
        catalogue.runtime.devstatus(manager.devId, tab, function(o, failure) {
            if (failure) {
                info = null
                manager.notify(qsTr("获取设备信息失败"))
                return
            }
            info = o
        })
    }

    function runTime() {
        if (!info)
            return ""
        var parts = Dev.runTimeParts(info.run_time)
        var out = ""
        for (var i = 0; i < parts.length; ++i)
            out += parts[i][0] + tr(parts[i][1])
        return out
    }

    Component.onCompleted: load()

    Column {
        spacing: 6
        visible: tab.info !== null
        InfoRow { objectName: "hardVersion"; label: qsTr("硬件版本:"); value: tab.info ? String(tab.info.hard_version || "") : "" }
        InfoRow { label: qsTr("软件版本:"); value: tab.info ? String(tab.info.soft_version || "") : "" }
        InfoRow { objectName: "hardSerial"; label: qsTr("序列号:"); value: tab.info ? String(tab.info.hard_serial || "") : "" }
        InfoRow { label: qsTr("生产日期:"); value: tab.info ? String(tab.info.product_date || "") : "" }
        InfoRow { label: qsTr("本地日志:"); value: tab.info ? tab.onOff(tab.info.log_enable) : "" }
        InfoRow { label: qsTr("本地模块:"); value: tab.info ? tab.onOff(tab.info.local_enable) : "" }
        Row {
            spacing: 10
            InfoRow { objectName: "systemTime"; label: qsTr("系统时间:"); value: tab.info ? String(tab.info.system_date || "") : "" }
            FlatButton {
                objectName: "syncTime"
                anchors.verticalCenter: parent.verticalCenter
                text: qsTr("同步")
                onClicked: tab.load()
            }
        }
        InfoRow { label: qsTr("自动重启:"); value: tab.info ? String(tab.info.reboot_time || "") : "" }
        InfoRow { objectName: "runTime"; label: qsTr("运行时间:"); value: tab.runTime() }
    }
}
