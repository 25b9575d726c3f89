import QtQuick 2.12
import "../js/common.js" as Common
import "../js/device.js" as Dev

// Tab 4 "设备存储": the disks of the device from runtime/diskstatus.
Item {
    id: tab
    objectName: "deviceStorage"
    required property var manager
    required property var catalogue
    property var disks: []
    property bool loaded: false

    function tr(t) { return qsTranslate("device", t) }

    function load() {
        catalogue.runtime.diskstatus(manager.devId, tab, function(o, failure) {
            if (failure) {
                disks = []
                manager.notify(qsTr("获取设备存储信息失败"))
                return
            }
            disks = Array.isArray(o.disk_info) ? o.disk_info : []
            loaded = true
        })
    }

    Component.onCompleted: load()

    readonly property var columns: [QT_TR_NOOP("磁盘名称"), QT_TR_NOOP("总容量"), QT_TR_NOOP("剩余容量"),
                                     QT_TR_NOOP("磁盘状态"), QT_TR_NOOP("文件系统")]

    Column {
        width: parent.width
        visible: tab.loaded
        Row {
            Repeater {
                model: tab.columns
                Rectangle {
                    width: 140; height: 32; color: "#f4f5f7"; border.color: "#e4e7ed"
                    Text { anchors.centerIn: parent; text: qsTr(modelData); font.pixelSize: 13; color: "#333333" }
                }
            }
        }
        Repeater {
            model: tab.disks
            Row {
                objectName: "disk" + index
                property var cells: [String(modelData.desk_name || ""), String(modelData.disk_capacity || 0) + "M",
                                     String(modelData.disk_available || 0) + "M",
                                     tab.tr(Dev.coded(Dev.diskStates, modelData.disk_state)),
                                     Dev.coded(Dev.fsTypes, modelData.fs_type)]
                Repeater {
                    model: parent.cells
                    Rectangle {
                        width: 140; height: 30; border.color: "#e4e7ed"
                        Text { anchors.centerIn: parent; text: modelData; font.pixelSize: 13; color: "#666666" }
                    }
                }
            }
        }
    }
}
