import QtQuick 2.12
import QtQuick.Controls 2.12
import "../js/common.js" as Common
import "../js/device.js" as Dev
import "../qml"

// Tab 6 "传感器列表": the device's sensor alarm switch, the search for new sensors, and the
// input and output sensors with their operations.
Item {
    id: tab
    objectName: "sensorList"
    property var manager: null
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

    function request(path, body, fn) {
        session.call("/sdk/v4/sensor/" + path, JSON.stringify(body), tab, function(ret, msg) {
            var o = Common.parseObject(msg)
            fn(ret === 0 && o ? Number(o.ret) : undefined, o || {})
        })
    }

    function load() {
        loading = true
        request("getzigbeelist", { "dev_id": manager.devId }, function(ret, o) {
            loading = false
            var list = ret === 0 && Array.isArray(o.zig_list) ? o.zig_list : []
            var parts = Dev.splitSensors(list)
            all = list
            inputs = parts.inputs
            outputs = parts.outputs
            emptyText = list.length === 0 ? qsTr("该设备无传感器列表") : ""
        })
    }

    function readArm() {
        request("getdisarmstatu", { "dev_id": manager.devId }, function(ret, o) {
            if (ret === 0)
                armed = Number(o.statu) !== 0
            armBox.checked = armed
        })
    }

    function setArm(on) {
        request("setdisarmstatu", { "dev_id": manager.devId, "statu": on ? 1 : 0 }, function(ret) {
            if (ret === 0)
                armed = on
            armBox.checked = armed
        })
    }

    function armToggled(on) {
        armBox.checked = armed
        if (on)
            manager.confirm.ask(qsTr("提示"), qsTr("确定开始传感器报警?"), function(popup) {
                if (popup)
                    app.store("alarmDialogSensor", "true")
                setArm(true)
            }, null, "", qsTr("同时开启报警弹框"))
        else
            manager.confirm.ask(qsTr("确认关闭报警弹框?"), qsTr("确认关闭报警弹框?"), function() { setArm(false) },
                                null, qsTr("关闭后将不再接收该智能硬件下传感器的报警信号"))
    }

    function setSearch(on) {
        searching = on
        searchBox.checked = on
        request("setzigbeeaddmode", { "dev_id": manager.devId, "zig_switch": on ? 1 : 0 }, function() {})
        if (on) {
            searchTimer.restart()
            if (app.load("defSearchSensorTip") === "true")
                manager.confirm.ask(qsTr("请长按传感器上的开关"), qsTr("开启后传感器将自动加入网络"),
                                    function(never) { if (never) app.store("defSearchSensorTip", "false") },
                                    null, "", qsTr("不再提示"))
        } else {
            searchTimer.stop()
        }
    }

    function rename(s, name, done) {
        request("setzigbeename", { "dev_id": manager.devId, "zig_name": name, "zig_addr": String(s.addr),
                                   "zig_type": Number(s.type) }, function(ret) {
            manager.notify(ret === 0 ? qsTr("修改成功") : qsTr("修改失败"))
            if (ret !== -3)
                load()
            if (typeof done === "function")
                done(ret === 0)
        })
    }

    function remove(s) {
        manager.confirm.ask(qsTr("提示"), qsTr("确定删除该设备?"), function() {
            request("delete", { "dev_id": manager.devId, "type": Number(s.type), "addr": String(s.addr) }, function() {
                load()
            })
        })
    }

    // Reads a sensor's thresholds, data channels, linked channels, pushes and outputs, one
    // request after the other; done(settings) gets what was read (null for a failed read).
    function readSettings(s, done) {
        var key = { "dev_id": manager.devId, "zig_addr": String(s.addr), "zig_type": Number(s.type) }
        var out = { "threshold": null, "chn_list": null, "chan_list": null, "push_list": null, "info_list": null }
        request("getzigbeethreshold", key, function(ret, o) {
            if (ret === 0)
                out.threshold = o
            request("getzigbeechan", key, function(ret2, o2) {
                if (ret2 === 0)
                    out.chn_list = Array.isArray(o2.chn_list) ? o2.chn_list : []
                request("getzigbeelinkchan", key, function(ret3, o3) {
                    if (ret3 === 0)
                        out.chan_list = Array.isArray(o3.chan_list) ? o3.chan_list : []
                    request("getzigbeelinkpush", key, function(ret4, o4) {
                        if (ret4 === 0)
                            out.push_list = Array.isArray(o4.push_list) ? o4.push_list : []
                        request("getinputbind", { "dev_id": manager.devId, "addr": String(s.addr), "type": Number(s.type) },
                                function(ret5, o5) {
                            if (ret5 === 0)
                                out.info_list = Array.isArray(o5.info_list) ? o5.info_list : []
                            done(out)
                        })
                    })
                })
            })
        })
    }

    // Writes the settings that were read to sensor s with the set operations, one at a time;
    // done(ok) is true when every write succeeded.
    function writeSettings(s, st, done) {
        var addr = String(s.addr)
        var type = Number(s.type)
        var steps = []
        if (st.threshold) {
            var t = { "dev_id": manager.devId, "zig_addr": addr, "zig_type": type }
            var keys = ["mag_onoff", "water_onoff", "smoke_onoff", "gas_onoff", "air_onoff", "gas_sen",
                        "temperature", "humidity", "intensity"]
            for (var k = 0; k < keys.length; ++k)
                if (st.threshold[keys[k]] !== undefined)
                    t[keys[k]] = st.threshold[keys[k]]
            steps.push(["setzigbeethreshold", t])
        }
        if (st.chn_list)
            steps.push(["setzigbeechan", { "dev_id": manager.devId, "zig_addr": addr, "zig_type": type, "chn_list": st.chn_list }])
        if (st.chan_list)
            steps.push(["setzigbeelinkchan", { "dev_id": manager.devId, "zig_addr": addr, "zig_type": type, "chan_list": st.chan_list }])
        if (st.info_list)
            steps.push(["setinputbind", { "dev_id": manager.devId, "type": type, "addr": addr, "info_list": st.info_list }])
        if (st.push_list)
            steps.push(["setzigbeelinkpush", { "dev_id": manager.devId, "zig_addr": addr, "zig_type": type, "push_list": st.push_list }])
        var ok = true
        var next = function(i) {
            if (i >= steps.length) {
                done(ok)
                return
            }
            request(steps[i][0], steps[i][1], function(ret) {
                if (ret !== 0)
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
            session.call("/sdk/v4/sensor/setzigbeeaddmode",
                         JSON.stringify({ "dev_id": manager.devId, "zig_switch": 0 }), manager, function() {})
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
        sensors: tab
    }
    SensorSync {
        id: syncDialog
        objectName: "sensorSync"
        sensors: tab
    }
}
