import QtQuick 2.12
import QtQuick.Controls 2.12
import "../js/common.js" as Common
import "../js/device.js" as Dev
import "../js/alarm.js" as Alarm
import "../qml"

// Tab 6 "传感器列表": the device's sensor alarm switch, the search for new sensors, and the
// input and output sensors with their operations.
Item {
    id: tab
    objectName: "sensorList"
    required property var manager
    required property var catalogue
    required property var store
    property var inputs: []
    property var outputs: []
    property var all: []
    property bool loading: false
    property string emptyText: ""
    property bool armed: false
    property bool searching: false
    readonly property alias searchTimer: searchTimer
    readonly property alias configDialog: configDialog
    readonly property alias syncDialog: syncDialog
    readonly property alias renameDialog: renameDialog
    readonly property alias armBox: armBox
    readonly property alias searchBox: searchBox

    function tr(t) { return qsTranslate("device", t) }

    function load() {
        loading = true
        catalogue.sensor.getzigbeelist(manager.devId, tab, function(o, failure) {
            loading = false
            var list = !failure && Array.isArray(o.zig_list) ? o.zig_list : []
            var parts = Dev.splitSensors(list)
            all = list
            inputs = parts.inputs
            outputs = parts.outputs
            emptyText = list.length === 0 ? qsTr("该设备无传感器列表") : ""
        })
    }

    function readArm() {
        catalogue.sensor.getdisarmstatu(manager.devId, tab, function(o, failure) {
            if (!failure)
                armed = Number(o.statu) !== 0
            armBox.checked = armed
        })
    }

    function setArm(on) {
        catalogue.sensor.setdisarmstatu(manager.devId, on ? 1 : 0, tab, function(o, failure) {
            if (!failure)
                armed = on
            armBox.checked = armed
        })
    }

    function armToggled(on) {
        armBox.checked = armed
        if (on)
            manager.confirm.ask(qsTr("提示"), qsTr("确定开始传感器报警?"), function(popup) {
                // The device's sensor alarms pop up only when asked for here.
                store.store(Alarm.sensorDeviceKey(manager.devId), popup ? "true" : "false")
                setArm(true)
            }, null, "", qsTr("同时开启报警弹框"))
        else
            manager.confirm.ask(qsTr("确认关闭报警弹框?"), qsTr("确认关闭报警弹框?"), function() { setArm(false) },
                                null, qsTr("关闭后将不再接收该智能硬件下传感器的报警信号"))
    }

    function setSearch(on) {
        searching = on
        searchBox.checked = on
        catalogue.sensor.setzigbeeaddmode(manager.devId, on ? 1 : 0, tab, function() {})
        if (on) {
            searchTimer.restart()
            if (store.load("defSearchSensorTip") === "true")
                manager.confirm.ask(qsTr("请长按传感器上的开关"), qsTr("开启后传感器将自动加入网络"),
                                    function(never) { if (never) store.store("defSearchSensorTip", "false") },
                                    null, "", qsTr("不再提示"))
        } else {
            searchTimer.stop()
        }
    }

    function rename(s, name, done) {
        catalogue.sensor.setzigbeename(manager.devId, name, String(s.addr), Number(s.type), tab, function(o, failure) {
            manager.notify(!failure ? qsTr("修改成功") : qsTr("修改失败"))
            if (!failure || failure.code !== -3)
                load()
            if (typeof done === "function")
                done(!failure)
        })
    }

    function remove(s) {
        manager.confirm.ask(qsTr("提示"), qsTr("确定删除该设备?"), function() {
            catalogue.sensor["delete"](manager.devId, Number(s.type), String(s.addr), tab, function() {
                load()
            })
        })
    }

    // Reads a sensor's thresholds, data channels, linked channels, pushes and outputs, one
    // request after the other; done(settings, failure): settings holds all five parts, or is
    // null when any read failed (a part never stands in for a setting not read).
    function readSettings(s, done) {
        var dev = manager.devId
        var addr = String(s.addr)
        var type = Number(s.type)
        var out = {}
        catalogue.sensor.getzigbeethreshold(dev, addr, type, tab, function(o, f) {
            if (f)
                return done(null, f)
            out.threshold = o
            catalogue.sensor.getzigbeechan(dev, addr, type, tab, function(o2, f2) {
                if (f2)
                    return done(null, f2)
                out.chn_list = o2.chn_list
                catalogue.sensor.getzigbeelinkchan(dev, addr, type, tab, function(o3, f3) {
                    if (f3)
                        return done(null, f3)
                    out.chan_list = o3.chan_list
                    catalogue.sensor.getzigbeelinkpush(dev, addr, type, tab, function(o4, f4) {
                        if (f4)
                            return done(null, f4)
                        out.push_list = o4.push_list
                        catalogue.sensor.getinputbind(dev, addr, type, tab, function(o5, f5) {
                            if (f5)
                                return done(null, f5)
                            out.info_list = o5.info_list
                            done(out, null)
                        })
                    })
                })
            })
        })
    }

    // Writes settings read in full (readSettings) to sensor s with the set operations, one at a
    // time; done(ok) is true when every write succeeded.
    function writeSettings(s, st, done) {
        var dev = manager.devId
        var addr = String(s.addr)
        var type = Number(s.type)
        var t = { "dev_id": dev, "zig_addr": addr, "zig_type": type }
        var keys = ["mag_onoff", "water_onoff", "smoke_onoff", "gas_onoff", "air_onoff", "gas_sen",
                    "temperature", "humidity", "intensity"]
        for (var k = 0; k < keys.length; ++k)
            if (st.threshold[keys[k]] !== undefined)
                t[keys[k]] = st.threshold[keys[k]]
        var steps = [
            function(fn) { catalogue.sensor.setzigbeethreshold(t, tab, fn) },
            function(fn) { catalogue.sensor.setzigbeechan(dev, addr, type, st.chn_list, tab, fn) },
            function(fn) { catalogue.sensor.setzigbeelinkchan(dev, addr, type, st.chan_list, tab, fn) },
            function(fn) { catalogue.sensor.setinputbind(dev, type, addr, st.info_list, tab, fn) },
            function(fn) { catalogue.sensor.setzigbeelinkpush(dev, addr, type, st.push_list, tab, fn) }
        ]
        var ok = true
        var next = function(i) {
            if (i >= steps.length) {
                done(ok)
                return
            }
            steps[i](function(o, failure) {
                if (failure)
                    ok = false
                next(i + 1)
            })
        }
        next(0)
    }

    Component.onCompleted: {
        readArm()
        load()
    }
    Component.onDestruction: {
        if (searching && manager)
            catalogue.sensor.setzigbeeaddmode(manager.devId, 0, manager, function() {})
    }

    Timer {
        id: searchTimer
        interval: 300000
        onTriggered: tab.setSearch(false)
    }

    Row {
        id: top
        spacing: 16
        height: 32
        CheckBox {
            id: armBox
            objectName: "sensorArm"
            text: qsTr("开启传感器报警")
            checked: tab.armed
            onToggled: tab.armToggled(checked)
        }
        CheckBox {
            id: searchBox
            objectName: "sensorSearch"
            text: qsTr("开启无线传感器搜索")
            checked: tab.searching
            onToggled: tab.setSearch(checked)
        }
        Text { height: 32; verticalAlignment: Text.AlignVCenter; text: qsTr("(开启5分钟后自动关闭)"); font.pixelSize: 12; color: "#999999" }
        FlatButton { objectName: "sensorRefresh"; text: qsTr("刷新"); enabled: !tab.loading; onClicked: tab.load() }
        BusyIndicator { running: tab.loading; visible: running; width: 28; height: 28 }
    }

    readonly property var inputColumns: [[QT_TR_NOOP("序号"), 50], [QT_TR_NOOP("传感器名称"), 120], [QT_TR_NOOP("传感器类型"), 170],
                                         [QT_TR_NOOP("传感器地址"), 120], [QT_TR_NOOP("传感器数据"), 350], [QT_TR_NOOP("相关操作"), 160]]
    readonly property var outputColumns: [[QT_TR_NOOP("序号"), 50], [QT_TR_NOOP("设备名称"), 140], [QT_TR_NOOP("设备类型"), 130],
                                          [QT_TR_NOOP("设备地址"), 120], [QT_TR_NOOP("相关操作"), 160]]
    readonly property var dataLabels: ({ "temperature": qsTr("温度:"), "humidity": qsTr("湿度:"), "intensity": qsTr("光照强度:") })

    Flickable {
        anchors { left: parent.left; right: parent.right; top: top.bottom; bottom: parent.bottom; topMargin: 8 }
        contentHeight: lists.implicitHeight
        contentWidth: lists.implicitWidth
        clip: true
        Column {
            id: lists
            spacing: 4
            Text { text: qsTr("输入传感器"); font.pixelSize: 14; font.bold: true; color: "#333333"; height: 28; verticalAlignment: Text.AlignVCenter }
            Row {
                Repeater {
                    model: tab.inputColumns
                    Rectangle {
                        width: modelData[1]; height: 30; color: "#f4f5f7"; border.color: "#e4e7ed"
                        Text { anchors.centerIn: parent; text: qsTr(modelData[0]); font.pixelSize: 13; color: "#333333" }
                    }
                }
            }
            Repeater {
                model: tab.inputs
                Row {
                    objectName: "inputRow" + index
                    property var sensor: modelData.sensor
                    Repeater {
                        model: [String(modelData.no), String(modelData.sensor.name || ""),
                                tab.tr(Dev.sensorTypeName(modelData.sensor.type)), String(modelData.sensor.addr || ""),
                                Dev.sensorData(modelData.sensor.temperature, modelData.sensor.humidity,
                                               modelData.sensor.intensity, tab.dataLabels)]
                        Rectangle {
                            width: tab.inputColumns[index][1]; height: 30; border.color: "#e4e7ed"
                            Text {
                                anchors.fill: parent; anchors.margins: 4; elide: Text.ElideRight
                                verticalAlignment: Text.AlignVCenter; horizontalAlignment: Text.AlignHCenter
                                textFormat: Text.PlainText
                                text: modelData; font.pixelSize: 12; color: "#666666"
                            }
                        }
                    }
                    Rectangle {
                        width: tab.inputColumns[5][1]; height: 30; border.color: "#e4e7ed"
                        property var sensor: parent.sensor
                        Row {
                            anchors.centerIn: parent
                            spacing: 12
                            Text { text: qsTr("配置"); color: "#2d8cf0"; font.pixelSize: 12
                                   MouseArea { anchors.fill: parent; onClicked: configDialog.configure(parent.parent.parent.sensor) } }
                            Text { text: qsTr("同步"); color: "#2d8cf0"; font.pixelSize: 12
                                   MouseArea { anchors.fill: parent; onClicked: syncDialog.start(parent.parent.parent.sensor) } }
                            Text { text: qsTr("删除"); color: "#e64340"; font.pixelSize: 12
                                   MouseArea { anchors.fill: parent; onClicked: tab.remove(parent.parent.parent.sensor) } }
                        }
                    }
                }
            }
            Item { width: 1; height: 12 }
            Text { text: qsTr("输出传感器"); font.pixelSize: 14; font.bold: true; color: "#333333"; height: 28; verticalAlignment: Text.AlignVCenter }
            Row {
                Repeater {
                    model: tab.outputColumns
                    Rectangle {
                        width: modelData[1]; height: 30; color: "#f4f5f7"; border.color: "#e4e7ed"
                        Text { anchors.centerIn: parent; text: qsTr(modelData[0]); font.pixelSize: 13; color: "#333333" }
                    }
                }
            }
            Repeater {
                model: tab.outputs
                Row {
                    objectName: "outputRow" + index
                    property var sensor: modelData.sensor
                    Repeater {
                        model: [String(modelData.no), String(modelData.sensor.name || ""), tab.tr(Dev.sensorTypeName(0)),
                                String(modelData.sensor.addr || "")]
                        Rectangle {
                            width: tab.outputColumns[index][1]; height: 30; border.color: "#e4e7ed"
                            Text {
                                anchors.fill: parent; anchors.margins: 4; elide: Text.ElideRight
                                verticalAlignment: Text.AlignVCenter; horizontalAlignment: Text.AlignHCenter
                                textFormat: Text.PlainText
                                text: modelData; font.pixelSize: 12; color: "#666666"
                            }
                        }
                    }
                    Rectangle {
                        width: tab.outputColumns[4][1]; height: 30; border.color: "#e4e7ed"
                        Text {
                            objectName: "modifyOutput" + index
                            anchors.centerIn: parent; text: qsTr("修改"); color: "#2d8cf0"; font.pixelSize: 12
                            MouseArea { anchors.fill: parent; onClicked: renameDialog.rename(parent.parent.parent.sensor) }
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

    SensorRename {
        id: renameDialog
        objectName: "sensorRename"
        sensors: tab
    }
    SensorConfig {
        id: configDialog
        objectName: "sensorConfig"
        catalogue: tab.catalogue
        store: tab.store
        sensors: tab
    }
    SensorSync {
        id: syncDialog
        objectName: "sensorSync"
        catalogue: tab.catalogue
        sensors: tab
    }
}
