import QtQuick 2.12
import QtQuick.Controls 2.12
import "../qml"
import "../js/weekplan.js" as WeekPlan

// Motion detection of the selected channel: arming, interval, arming-time template,
// detection area over a picture of the channel and sensitivity; read with getconfig and
// written with setconfig.
Rectangle {
    id: page
    required property var catalogue
    color: "#f5f6f8"

    property var templateStore: null
    property var names: []
    // The selected channel.
    property string chanId: ""
    property string chanName: ""
    // Reading the configuration.
    property bool busy: false
    // Waiting for the answer of a save.
    property bool saving: false
    // The last request sent with setconfig (for the operator's log and the tests).
    property var lastSent: null
    // The configuration of the selected channel was read; only then can it be saved.
    property bool readOk: false
    // Why the configuration could not be read ("" when it was, or nothing is selected).
    property string readError: ""

    readonly property alias grid: detectionGrid
    readonly property alias enableBox: enableCheck
    readonly property alias intervalBox: intervalSpin
    readonly property alias templateBox: templateChoice
    readonly property alias resultText: result.text
    property int sensitive: 2

    signal editTemplate(int index)

    function showResult(text) {
        result.text = text
        resultTimer.restart()
    }

    function isIndex(v, count) {
        return typeof v === "number" && v === Math.floor(v) && v >= 0 && v < count
    }

    // Puts the form back to what no channel has: nothing of a previous channel stays.
    function clearForm() {
        enableCheck.checked = false
        templateChoice.currentIndex = -1
        sensitive = 2
        intervalSpin.value = intervalSpin.from
        detectionGrid.chosen = WeekPlan.chosenOf([])
        detectionGrid.source = ""
    }

    // An online channel was chosen in the tree. The form shows only what was read for it;
    // until a read succeeds it cannot be saved.
    function select(id, name) {
        chanId = id
        chanName = name
        result.text = ""
        readError = ""
        readOk = false
        clearForm()
        busy = true
        catalogue.alarm.getconfig(id, page, function(body, failure) {
            if (id !== chanId)
                return
            busy = false
            if (failure || body.config === null || typeof body.config !== "object") {
                readError = failure && failure.message !== "" ? failure.message : qsTr("获取报警配置失败")
                return
            }
            var c = body.config
            enableCheck.checked = Number(c.move_enable) !== 0
            if (isIndex(c.curindex, WeekPlan.templateCount))
                templateChoice.currentIndex = c.curindex
            if (isIndex(c.sensitive, 4))
                sensitive = c.sensitive
            if (typeof c.interval === "number")
                intervalSpin.value = Math.max(1, Math.min(255, Math.round(c.interval)))
            detectionGrid.chosen = WeekPlan.chosenOf(c.region)
            readOk = true
        })
        catalogue.preview.capture(id, page, function(body, failure) {
            if (id !== chanId)
                return
            if (failure)
                showResult(failure.message)
            else
                detectionGrid.source = body.img_url
        })
    }

    function chooseTemplate(index) {
        templateStore.read()
        if (templateStore.problem !== "")
            showResult(templateStore.problem)
    }

    function config() {
        var t = templateStore.read()
        return {
            "region": WeekPlan.regionOf(detectionGrid.chosen),
            "sensitive": sensitive,
            "move_enable": enableCheck.checked ? 1 : 0,
            "interval": intervalSpin.value,
            "alarm_plan": WeekPlan.templateToPlan(t[templateChoice.currentIndex]),
            "curindex": templateChoice.currentIndex
        }
    }

    function save() {
        if (chanId === "") {
            showResult(qsTr("请先双击选择在线通道"))
            return
        }
        if (!readOk)
            return
        if (templateChoice.currentIndex < 0) {
            showResult(qsTr("请选择布防时间模板"))
            return
        }
        var armed = enableCheck.checked
        var req = { "dp_id": chanId, "alarm_config": config() }
        lastSent = req
        saving = true
        catalogue.alarm.setconfig(chanId, req.alarm_config, page, function(body, failure) {
            saving = false
            if (!failure)
                showResult(armed ? qsTr("布防成功") : qsTr("撤防成功"))
            else
                showResult(armed ? qsTr("布防失败") : qsTr("撤防失败"))
        })
    }

    Timer {
        id: resultTimer
        interval: 5000
        onTriggered: result.text = ""
    }

    Flickable {
        anchors.fill: parent
        contentHeight: content.height + 40
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}

        Column {
            id: content
            x: 20
            y: 16
            width: page.width - 40
            spacing: 12

            Text {
                text: qsTr("为监控点或通道配置报警计划")
                color: "#333333"
                font.pixelSize: 15
                font.bold: true
            }

            Text {
                objectName: "selectedName"
                visible: page.chanId !== ""
                textFormat: Text.PlainText
                text: qsTr("通道:") + " " + page.chanName
                color: "#2d8cf0"
                font.pixelSize: 13
            }

            Row {
                spacing: 12
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: qsTr("选择事件类型：")
                    color: "#333333"
                    font.pixelSize: 13
                }
                ComboBox {
                    width: 160
                    model: [qsTr("移动侦测")]
                }
                CheckBox {
                    id: enableCheck
                    objectName: "moveEnable"
                    text: qsTr("启动")
                }
            }

            Row {
                spacing: 12
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: qsTr("报警间隔:")
                    color: "#333333"
                    font.pixelSize: 13
                }
                SpinBox {
                    id: intervalSpin
                    objectName: "interval"
                    from: 1
                    to: 255
                    value: 30
                    editable: true
                    width: 150
                    validator: IntValidator { bottom: intervalSpin.from; top: intervalSpin.to }
                    textFromValue: function(value) { return value + " " + qsTr("秒") }
                    valueFromText: function(text) {
                        var n = parseInt(text, 10)
                        return isNaN(n) ? intervalSpin.value : Math.max(intervalSpin.from, Math.min(intervalSpin.to, n))
                    }
                }
            }

            Row {
                spacing: 12
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: qsTr("布防时间模板选择：")
                    color: "#333333"
                    font.pixelSize: 13
                }
                ComboBox {
                    id: templateChoice
                    objectName: "templateChoice"
                    width: 200
                    model: page.names
                    currentIndex: 0
                    onActivated: page.chooseTemplate(index)
                }
                FlatButton {
                    objectName: "editTemplate"
                    anchors.verticalCenter: parent.verticalCenter
                    text: qsTr("编辑模板")
                    onClicked: {
                        if (templateChoice.currentIndex < 0)
                            page.showResult(qsTr("请选择需要编辑的模板"))
                        else
                            page.editTemplate(templateChoice.currentIndex)
                    }
                }
            }

            Text {
                text: qsTr("布防区域:")
                color: "#333333"
                font.pixelSize: 13
            }

            Row {
                spacing: 16
                DetectionGrid {
                    id: detectionGrid
                    objectName: "detectionGrid"
                    width: 480
                    height: 288
                }
                Column {
                    spacing: 10
                    Text {
                        text: qsTr("灵敏度:")
                        color: "#333333"
                        font.pixelSize: 13
                    }
                    Repeater {
                        model: [qsTr("高"), qsTr("较高"), qsTr("中"), qsTr("低")]
                        delegate: RadioButton {
                            objectName: "sensitive" + index
                            text: modelData
                            checked: page.sensitive === index
                            onClicked: page.sensitive = index
                        }
                    }
                    FlatButton {
                        objectName: "clearCells"
                        text: qsTr("全部清除")
                        onClicked: detectionGrid.setAll(false)
                    }
                    FlatButton {
                        objectName: "chooseAllCells"
                        text: qsTr("全部选择")
                        onClicked: detectionGrid.setAll(true)
                    }
                }
            }

            Row {
                spacing: 14
                FlatButton {
                    objectName: "saveConfig"
                    text: qsTr("保  存")
                    primary: true
                    enabled: !page.saving && !page.busy && page.readOk
                    onClicked: page.save()
                }
                BusyIndicator {
                    width: 30
                    height: 30
                    running: page.busy || page.saving
                    visible: running
                }
                Text {
                    id: result
                    objectName: "result"
                    anchors.verticalCenter: parent.verticalCenter
                    color: "#2d8cf0"
                    font.pixelSize: 13
                }
            }

            Text {
                objectName: "readError"
                visible: text !== ""
                textFormat: Text.PlainText
                text: page.readError
                color: "#e64340"
                font.pixelSize: 13
            }
        }
    }
}
