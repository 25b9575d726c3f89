import QtQuick 2.12
import QtQuick.Controls 2.12
import QtQuick.Layouts 1.12
import "../js/common.js" as Common
import "../js/device.js" as Dev
import "../js/alarm.js" as Alarm
import "../qml"

// "传感器配置": basic information, thresholds, the channels that show the sensor's data and
// what its alarm sets off.
Popup {
    id: dlg
    // The call catalogue and the settings store.
    required property var catalogue
    required property var store
    property var sensors: null
    property var sensor: null
    property var settings: null
    property bool busy: false
    // Channel numbers of the device.
    property var chanNos: []
    // Edited copies.
    property var dataChans: []
    property var links: []
    property var pushes: []
    property var outputs: []
    // The outputs linked when the settings were read: they stay linked (a default-linked
    // siren cannot be removed, and the platform does not say which output is one).
    property var boundOutputs: []
    property bool popup: false
    // "环境监测 开启报警": temperature, humidity and light alarms of the sensor pop up.
    property bool environment: true
    // Why the sensor's settings could not be read ("" when they were).
    property string readError: ""
    property bool chansRead: false
    // Everything the form shows was read; only then can it be saved.
    readonly property bool readOk: settings !== null && chansRead && readError === ""
    readonly property alias pages: pages
    readonly property alias bar: bar
    readonly property alias nameField: nameField
    readonly property alias tUpper: tUpper
    readonly property alias tLower: tLower
    readonly property alias hUpper: hUpper
    readonly property alias hLower: hLower
    readonly property alias iUpper: iUpper
    readonly property alias iLower: iLower

    modal: true
    width: Math.min(parent ? parent.width - 20 : 760, 760)
    height: Math.min(parent ? parent.height - 20 : 520, 520)
    x: parent ? (parent.width - width) / 2 : 0
    y: parent ? (parent.height - height) / 2 : 0
    background: Rectangle { color: "white"; border.color: "#c5ccd4"; radius: 3 }

    function popupKey() { return Alarm.sensorPopupKey(sensors.manager.devId, String(sensor.addr)) }
    function environmentKey() { return Alarm.sensorEnvironmentKey(sensors.manager.devId, String(sensor.addr)) }

    // Empties every field: nothing of another sensor, or of a failed read, stays in the form.
    function clearForm() {
        var fields = [tUpper, tLower, hUpper, hLower, iUpper, iLower]
        for (var i = 0; i < fields.length; ++i)
            fields[i].text = ""
        var boxes = [smoke, gas, air, magOpen, magClose, water]
        for (var k = 0; k < boxes.length; ++k)
            boxes[k].checked = false
        gasSen.currentIndex = -1
        chanNos = []
        dataChans = []
        links = []
        pushes = []
        outputs = []
        boundOutputs = []
    }

    // Opens the dialog for sensor s. Saving stays off until the channel list and all five
    // settings have been read; a failed read says so and never turns into a write.
    function configure(s) {
        sensor = s
        settings = null
        readError = ""
        chansRead = false
        clearForm()
        nameField.text = String(s.name || "")
        bar.currentIndex = 0
        busy = true
        popup = store.load(popupKey()) !== "false"
        environment = store.load(environmentKey()) !== "false"
        open()
        var asked = s
        catalogue.channel.list(sensors.manager.devId, dlg, function(o, failure) {
            if (sensor !== asked)
                return
            if (failure) {
                readError = qsTr("读取传感器配置失败")
                settings = null
                clearForm()
                return
            }
            var nos = []
            for (var i = 0; i < o.chan_list.length; ++i)
                nos.push(Number(o.chan_list[i] && o.chan_list[i].chan_no) || (i + 1))
            chanNos = nos
            chansRead = true
        })
        sensors.readSettings(s, function(st, failure) {
            if (sensor !== asked)
                return
            busy = false
            if (failure || readError !== "") {
                readError = qsTr("读取传感器配置失败")
                return
            }
            settings = st
            var t = st.threshold
            var b = function(v, k, scale) { return v && v[k] !== undefined ? String(Number(v[k]) / scale) : "" }
            tUpper.text = b(t.temperature, "upper", 100); tLower.text = b(t.temperature, "lower", 100)
            hUpper.text = b(t.humidity, "upper", 100); hLower.text = b(t.humidity, "lower", 100)
            iUpper.text = b(t.intensity, "upper", 1); iLower.text = b(t.intensity, "lower", 1)
            smoke.checked = Number(t.smoke_onoff) === 1
            gas.checked = Number(t.gas_onoff) === 1
            gasSen.currentIndex = Number(t.gas_sen) === 2 ? 1 : 0
            air.checked = Number(t.air_onoff) === 1
            var mag = Number(t.mag_onoff) || 0
            magOpen.checked = (mag & 1) !== 0
            magClose.checked = (mag & 2) !== 0
            water.checked = Number(t.water_onoff) === 1
            dataChans = st.chn_list.map(Number)
            links = JSON.parse(JSON.stringify(st.chan_list))
            pushes = JSON.parse(JSON.stringify(st.push_list))
            boundOutputs = Dev.keptOutputs(st.info_list, [])
            outputs = boundOutputs.slice()
        })
    }

    function bound(lower, upper, scale) {
        return { "lower": Math.round(Number(lower.text || 0) * scale), "upper": Math.round(Number(upper.text || 0) * scale) }
    }

    // The settings as edited, or a message for the first bad entry.
    function edited() {
        var fields = [tUpper, tLower, hUpper, hLower, iUpper, iLower]
        for (var i = 0; i < fields.length; ++i)
            if (fields[i].text !== "" && !isFinite(Number(fields[i].text)))
                return qsTr("请输入正确的预警值")
        var plist = []
        for (var k = 0; k < pushes.length; ++k) {
            var p = pushes[k]
            var addr = String(p.addr || "").trim()
            if (addr === "")
                continue
            if (Number(p.type) === 1 && !Dev.validMail(addr))
                return qsTr("填写正确的邮箱账号")
            if (Number(p.type) !== 1 && !Dev.validMobile(addr))
                return qsTr("填写正确的手机号码")
            plist.push({ "addr": addr, "type": Number(p.type) === 1 ? 1 : 2 })
        }
        var t = { "mag_onoff": (magOpen.checked ? 1 : 0) + (magClose.checked ? 2 : 0),
                  "water_onoff": water.checked ? 1 : 0, "smoke_onoff": smoke.checked ? 1 : 0,
                  "gas_onoff": gas.checked ? 1 : 0, "air_onoff": air.checked ? 1 : 0,
                  "gas_sen": gasSen.currentIndex === 1 ? 2 : 1,
                  "temperature": bound(tLower, tUpper, 100), "humidity": bound(hLower, hUpper, 100),
                  "intensity": bound(iLower, iUpper, 1) }
        return { "threshold": t, "chn_list": dataChans.slice(), "chan_list": links, "push_list": plist,
                 "info_list": Dev.keptOutputs(boundOutputs, outputs) }
    }

    function save() {
        if (!readOk)
            return
        var name = nameField.text.trim()
        var hint = name === "" ? "请输入设备名" : Dev.nameHint(name)
        if (hint !== "") {
            sensors.manager.notify(qsTranslate("device", hint))
            return
        }
        var st = edited()
        if (typeof st === "string") {
            sensors.manager.notify(st)
            return
        }
        busy = true
        store.store(popupKey(), popup ? "true" : "false")
        store.store(environmentKey(), environment ? "true" : "false")
        var finish = function(ok) {
            busy = false
            if (!ok) {
                sensors.manager.notify(qsTr("保存失败"))
                return
            }
            sensors.manager.notify(qsTr("保存成功"))
            dlg.close()
        }
        sensors.writeSettings(sensor, st, function(ok) {
            if (name === String(sensor.name || "")) {
                finish(ok)
                return
            }
            sensors.rename(sensor, name, function(renamed) { finish(ok && renamed) })
        })
    }

    function toggleChan(list, no, on) {
        var out = list.filter(function(x) { return x !== no })
        if (on)
            out.push(no)
        out.sort(function(a, b) { return a - b })
        return out
    }

    function linkOf(no) {
        for (var i = 0; i < links.length; ++i)
            if (Number(links[i].chn) === no)
                return i
        return -1
    }

    // The output check boxes: the device's outputs, then linked ones it does not list; an
    // output linked when read is locked.
    function outputRows() {
        var rows = []
        var listed = {}
        var devOutputs = sensors ? sensors.outputs : []
        for (var i = 0; i < devOutputs.length; ++i) {
            var s = devOutputs[i].sensor
            listed[String(s.addr).toUpperCase()] = true
            rows.push({ "name": String(s.name), "type": Number(s.type), "addr": String(s.addr), "locked": isBound(s) })
        }
        for (var k = 0; k < boundOutputs.length; ++k)
            if (!listed[String(boundOutputs[k].addr).toUpperCase()])
                rows.push({ "name": boundOutputs[k].name, "type": boundOutputs[k].type, "addr": boundOutputs[k].addr, "locked": true })
        return rows
    }

    function isBound(s) {
        for (var i = 0; i < boundOutputs.length; ++i)
            if (String(boundOutputs[i].addr).toUpperCase() === String(s.addr).toUpperCase())
                return true
        return false
    }

    // Ticks or unticks an output; one linked when read stays.
    function chooseOutput(s, on) {
        if (!on && isBound(s))
            return
        var out = outputs.filter(function(x) { return String(x.addr).toUpperCase() !== String(s.addr).toUpperCase() })
        if (on)
            out.push({ "name": String(s.name), "type": Number(s.type), "addr": String(s.addr) })
        outputs = out
    }

    function outputChosen(s) {
        for (var i = 0; i < outputs.length; ++i)
            if (String(outputs[i].addr) === String(s.addr))
                return true
        return false
    }

    Column {
        anchors.fill: parent
        spacing: 8
        Text { text: qsTr("传感器配置"); font.pixelSize: 15; color: "#333333" }
        TabBar {
            id: bar
            width: parent.width
            // Light heads like the device tabs behind the dialog.
            palette.dark: "#eef1f4"
            palette.brightText: "#333333"
            TabButton { text: qsTr("基本信息") }
            TabButton { text: qsTr("预警值") }
            TabButton { text: qsTr("数据显示") }
            TabButton { text: qsTr("传感联动") }
        }
        StackLayout {
            id: pages
            width: parent.width
            height: parent.height - 144
            currentIndex: bar.currentIndex

            // Basic information
            Column {
                spacing: 6
                Row {
                    spacing: 10
                    Text { width: 120; height: 28; text: qsTr("传感器名称:"); horizontalAlignment: Text.AlignRight; verticalAlignment: Text.AlignVCenter; font.pixelSize: 13 }
                    TextField { id: nameField; objectName: "cfgName"; width: 240; height: 28; font.pixelSize: 13; selectByMouse: true }
                }
                InfoRow { labelWidth: 120; label: qsTr("传感器类型:"); value: dlg.sensor ? qsTranslate("device", Dev.sensorTypeName(dlg.sensor.type)) : "" }
                InfoRow { labelWidth: 120; label: qsTr("传感器地址:"); value: dlg.sensor ? String(dlg.sensor.addr) : "" }
            }

            // Thresholds
            Flickable {
                contentHeight: th.implicitHeight
                clip: true
                Column {
                    id: th
                    spacing: 4
                    Text { text: qsTr("*说明:设定后超出以下设定预警值将触发报警"); color: "#e64340"; font.pixelSize: 12 }
                    Row {
                        spacing: 8
                        Text { width: 150; height: 40; text: qsTr("环境监测"); font.bold: true; verticalAlignment: Text.AlignVCenter; font.pixelSize: 13 }
                        CheckBox { objectName: "environment"; text: qsTr("开启报警"); checked: dlg.environment; onToggled: dlg.environment = checked }
                    }
                    Row {
                        spacing: 6
                        Text { width: 120; height: 26; text: qsTr("温度: ≥"); horizontalAlignment: Text.AlignRight; verticalAlignment: Text.AlignVCenter; font.pixelSize: 12 }
                        TextField { id: tUpper; objectName: "tUpper"; width: 70; height: 26; font.pixelSize: 12 }
                        Text { height: 26; text: qsTr("或: ≤"); verticalAlignment: Text.AlignVCenter; font.pixelSize: 12 }
                        TextField { id: tLower; objectName: "tLower"; width: 70; height: 26; font.pixelSize: 12 }
                        Text { height: 26; text: "℃"; verticalAlignment: Text.AlignVCenter; font.pixelSize: 12 }
                    }
                    Row {
                        spacing: 6
                        Text { width: 120; height: 26; text: qsTr("湿度: ≥"); horizontalAlignment: Text.AlignRight; verticalAlignment: Text.AlignVCenter; font.pixelSize: 12 }
                        TextField { id: hUpper; objectName: "hUpper"; width: 70; height: 26; font.pixelSize: 12 }
                        Text { height: 26; text: qsTr("或: ≤"); verticalAlignment: Text.AlignVCenter; font.pixelSize: 12 }
                        TextField { id: hLower; objectName: "hLower"; width: 70; height: 26; font.pixelSize: 12 }
                        Text { height: 26; text: "%RH"; verticalAlignment: Text.AlignVCenter; font.pixelSize: 12 }
                    }
                    Row {
                        spacing: 6
                        Text { width: 120; height: 26; text: qsTr("光照强度: ≥"); horizontalAlignment: Text.AlignRight; verticalAlignment: Text.AlignVCenter; font.pixelSize: 12 }
                        TextField { id: iUpper; objectName: "iUpper"; width: 70; height: 26; font.pixelSize: 12 }
                        Text { height: 26; text: qsTr("或: ≤"); verticalAlignment: Text.AlignVCenter; font.pixelSize: 12 }
                        TextField { id: iLower; objectName: "iLower"; width: 70; height: 26; font.pixelSize: 12 }
                        Text { height: 26; text: "LX"; verticalAlignment: Text.AlignVCenter; font.pixelSize: 12 }
                    }
                    Row { spacing: 8; Text { width: 150; height: 40; text: qsTr("烟感报警"); verticalAlignment: Text.AlignVCenter; font.pixelSize: 13 } CheckBox { id: smoke; objectName: "smoke"; text: qsTr("开启报警") } }
                    Row {
                        spacing: 8
                        Text { width: 150; height: 40; text: qsTr("可燃气体报警"); verticalAlignment: Text.AlignVCenter; font.pixelSize: 13 }
                        CheckBox { id: gas; objectName: "gas"; text: qsTr("开启报警") }
                        Text { height: 40; text: qsTr("可燃气体报警敏感度"); verticalAlignment: Text.AlignVCenter; font.pixelSize: 12 }
                        ComboBox { id: gasSen; objectName: "gasSen"; width: 80; model: [qsTr("高"), qsTr("低")] }
                    }
                    Row { spacing: 8; Text { width: 150; height: 40; text: qsTr("有害气体报警"); verticalAlignment: Text.AlignVCenter; font.pixelSize: 13 } CheckBox { id: air; objectName: "air"; text: qsTr("开启报警") } }
                    Row {
                        spacing: 8
                        Text { width: 150; height: 40; text: qsTr("门磁报警"); verticalAlignment: Text.AlignVCenter; font.pixelSize: 13 }
                        CheckBox { id: magOpen; objectName: "magOpen"; text: qsTr("开门") }
                        CheckBox { id: magClose; objectName: "magClose"; text: qsTr("关门") }
                    }
                    Row { spacing: 8; Text { width: 150; height: 40; text: qsTr("水位报警"); verticalAlignment: Text.AlignVCenter; font.pixelSize: 13 } CheckBox { id: water; objectName: "water"; text: qsTr("开启报警") } }
                }
            }

            // Channels that show the data
            Flow {
                spacing: 8
                Repeater {
                    model: dlg.chanNos
                    CheckBox {
                        objectName: "dataChan" + modelData
                        text: qsTr("通道") + modelData
                        checked: dlg.dataChans.indexOf(modelData) >= 0
                        onToggled: dlg.dataChans = dlg.toggleChan(dlg.dataChans, modelData, checked)
                    }
                }
            }

            // Links
            Flickable {
                contentHeight: lk.implicitHeight
                clip: true
                Column {
                    id: lk
                    spacing: 6
                    width: parent.width
                    CheckBox { objectName: "linkPopup"; text: qsTr("报警弹窗"); checked: dlg.popup; onToggled: dlg.popup = checked }
                    Text { text: qsTr("报警输出"); font.bold: true; font.pixelSize: 13 }
                    Text { text: qsTr("*注:声光报警器默认绑定,无法移除"); color: "#999999"; font.pixelSize: 12 }
                    Text { text: qsTr("选择输出传感器") + "  " + qsTr("已选择(") + dlg.outputs.length + qsTr("个)"); font.pixelSize: 12 }
                    Flow {
                        width: parent.width
                        spacing: 8
                        Repeater {
                            model: dlg.outputRows()
                            CheckBox {
                                objectName: "linkOutput" + index
                                text: modelData.name
                                enabled: !modelData.locked
                                checked: dlg.outputChosen(modelData)
                                onToggled: {
                                    dlg.chooseOutput(modelData, checked)
                                    checked = Qt.binding(function() { return dlg.outputChosen(modelData) })
                                }
                            }
                        }
                    }
                    Text { text: qsTr("报警推送"); font.bold: true; font.pixelSize: 13 }
                    Repeater {
                        model: dlg.pushes
                        Row {
                            spacing: 6
                            ComboBox {
                                width: 90; height: 28
                                model: [qsTr("手机"), qsTr("邮箱")]
                                currentIndex: Number(modelData.type) === 1 ? 1 : 0
                                onActivated: dlg.pushes[index].type = currentIndex === 1 ? 1 : 2
                            }
                            TextField {
                                objectName: "pushAddr" + index
                                width: 220; height: 28; font.pixelSize: 12; text: String(modelData.addr || "")
                                onTextEdited: dlg.pushes[index].addr = text
                            }
                            Text {
                                height: 28; verticalAlignment: Text.AlignVCenter; text: qsTr("移除"); color: "#e64340"; font.pixelSize: 12
                                MouseArea { anchors.fill: parent; onClicked: { var p = dlg.pushes.slice(); p.splice(index, 1); dlg.pushes = p } }
                            }
                        }
                    }
                    FlatButton {
                        objectName: "pushAdd"
                        text: qsTr("继续添加")
                        onClicked: { var p = dlg.pushes.slice(); p.push({ "addr": "", "type": 2 }); dlg.pushes = p }
                    }
                    Text { text: qsTr("联动通道"); font.bold: true; font.pixelSize: 13 }
                    Repeater {
                        model: dlg.chanNos
                        Row {
                            property int li: dlg.linkOf(modelData)
                            spacing: 6
                            CheckBox {
                                objectName: "linkChan" + modelData
                                text: qsTr("通道") + modelData
                                checked: parent.li >= 0
                                onToggled: {
                                    var l = dlg.links.filter(function(x) { return Number(x.chn) !== modelData })
                                    if (checked)
                                        l.push({ "chn": modelData, "snap_num": 1, "rec_time": 10, "snap_enable": 1, "rec_enable": 0 })
                                    dlg.links = l
                                }
                            }
                            CheckBox {
                                enabled: parent.li >= 0
                                text: qsTr("截图")
                                checked: parent.li >= 0 && Number(dlg.links[parent.li].snap_enable) === 1
                                onToggled: dlg.links[parent.li].snap_enable = checked ? 1 : 0
                            }
                            SpinBox {
                                enabled: parent.li >= 0; width: 110; height: 28; from: 1; to: 10
                                value: parent.li >= 0 ? Number(dlg.links[parent.li].snap_num) || 1 : 1
                                onValueModified: dlg.links[parent.li].snap_num = value
                            }
                            Text { height: 28; verticalAlignment: Text.AlignVCenter; text: qsTr("张(1张/秒)"); font.pixelSize: 12 }
                            CheckBox {
                                enabled: parent.li >= 0
                                text: qsTr("录像")
                                checked: parent.li >= 0 && Number(dlg.links[parent.li].rec_enable) === 1
                                onToggled: dlg.links[parent.li].rec_enable = checked ? 1 : 0
                            }
                            SpinBox {
                                enabled: parent.li >= 0; width: 110; height: 28; from: 1; to: 60
                                value: parent.li >= 0 ? Number(dlg.links[parent.li].rec_time) || 10 : 10
                                onValueModified: dlg.links[parent.li].rec_time = value
                            }
                            Text { height: 28; verticalAlignment: Text.AlignVCenter; text: qsTr("分钟"); font.pixelSize: 12 }
                        }
                    }
                }
            }
        }
        Text {
            objectName: "cfgReadError"
            visible: text !== ""
            textFormat: Text.PlainText
            text: dlg.readError
            color: "#e64340"
            font.pixelSize: 13
        }
        Row {
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: 20
            FlatButton { objectName: "cfgSave"; primary: true; text: qsTr("保存"); enabled: !dlg.busy && dlg.readOk; onClicked: dlg.save() }
            FlatButton { objectName: "cfgCancel"; text: qsTr("取消"); onClicked: dlg.close() }
        }
    }
}
