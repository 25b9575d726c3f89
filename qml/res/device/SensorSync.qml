import QtQuick 2.12
import QtQuick.Controls 2.12
import "../qml"
import "../js/device.js" as Dev

// "同步配置": the current sensor's thresholds, data channels, linked channels, outputs and
// pushes written to other sensors of the device.
Popup {
    id: dlg
    // The call catalogue.
    required property var catalogue
    property var sensors: null
    property var sensor: null
    // Addresses of the chosen sensors.
    property var chosen: []
    property bool busy: false

    modal: true
    width: 460
    height: 360
    x: parent ? (parent.width - width) / 2 : 0
    y: parent ? (parent.height - height) / 2 : 0
    background: Rectangle { color: "white"; border.color: "#c5ccd4"; radius: 3 }

    function start(s) {
        sensor = s
        chosen = []
        busy = false
        open()
    }

    function others() {
        var out = []
        var list = sensors ? sensors.inputs : []
        for (var i = 0; i < list.length; ++i)
            if (sensor && String(list[i].sensor.addr) !== String(sensor.addr))
                out.push(list[i].sensor)
        return out
    }

    function choose(addr, on) {
        var out = chosen.filter(function(a) { return a !== addr })
        if (on)
            out.push(addr)
        chosen = out
    }

    function confirmSync() {
        if (chosen.length === 0) {
            sensors.manager.notify(qsTr("请选择需要同步的传感器"))
            return
        }
        var targets = others().filter(function(s) { return chosen.indexOf(String(s.addr)) >= 0 })
        busy = true
        sensors.readSettings(sensor, function(st, failure) {
            if (failure) {
                // Nothing is copied from settings that could not be read in full.
                busy = false
                sensors.manager.notify(qsTr("读取传感器配置失败"))
                return
            }
            var ok = true
            var next = function(i) {
                if (i >= targets.length) {
                    busy = false
                    sensors.manager.notify(ok ? qsTr("同步成功") : qsTr("同步失败"))
                    dlg.close()
                    return
                }
                // The target keeps the outputs linked to it (a siren linked by default among
                // them); a target whose outputs cannot be read gets nothing.
                var t = targets[i]
                catalogue.sensor.getinputbind(sensors.manager.devId, String(t.addr), Number(t.type), dlg, function(o, f) {
                    if (f) {
                        ok = false
                        next(i + 1)
                        return
                    }
                    var copy = {}
                    for (var k in st)
                        copy[k] = st[k]
                    copy.info_list = Dev.keptOutputs(o.info_list, st.info_list)
                    sensors.writeSettings(t, copy, function(done) {
                        ok = ok && done
                        next(i + 1)
                    })
                })
            }
            next(0)
        })
    }

    Column {
        anchors.fill: parent
        spacing: 8
        Text { text: qsTr("同步配置"); font.pixelSize: 15; color: "#333333" }
        Text { text: qsTr("*说明:将当前传感器的配置同步至指定传感器"); color: "#e64340"; font.pixelSize: 12 }
        Text { text: qsTr("选择传感器") + "  >>  " + qsTr("已选择(") + dlg.chosen.length + qsTr("个)"); font.pixelSize: 12 }
        Flickable {
            width: parent.width
            height: parent.height - 130
            contentHeight: choices.implicitHeight
            clip: true
            Column {
                id: choices
                Repeater {
                    model: dlg.visible ? dlg.others() : []
                    CheckBox {
                        objectName: "syncTarget" + index
                        text: String(modelData.name) + " (" + String(modelData.addr) + ")"
                        checked: dlg.chosen.indexOf(String(modelData.addr)) >= 0
                        onToggled: dlg.choose(String(modelData.addr), checked)
                    }
                }
            }
        }
        Row {
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: 20
            FlatButton { objectName: "syncOk"; primary: true; text: qsTr("确定"); enabled: !dlg.busy; onClicked: dlg.confirmSync() }
            FlatButton { text: qsTr("取消"); onClicked: dlg.close() }
        }
    }
}
