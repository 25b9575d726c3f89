import QtQuick 2.12
import QtQuick.Controls 2.12
import "../qml"
import "../js/weekplan.js" as WeekPlan

// The recording plan of the selected channel or device: read with getplan, shown on seven
// read-only day rows, and written with setplan (for a device to each of its channels, one
// request after the other).
Rectangle {
    id: page
    required property var catalogue
    color: "#f5f6f8"

    property var templateStore: null
    property var names: []

    // The selected node: platform id, 2 for a device, 1 for a channel, and its name.
    property string dpId: ""
    property int dpType: 0
    property string dpName: ""
    // Channels of a selected device: list of {chan_id, chan_name}.
    property var channels: []
    property bool channelsReady: true
    // Record type of the storage choice: 0 on the device, 1 cloud (hidden choice).
    property int recordType: 0
    // Reading the plan or the channel list.
    property bool busy: false
    // Saving; the button waits for the last answer.
    property bool saving: false
    // Answers of the last save: list of {dp_id, name, ok}.
    property var results: []
    // The plan of the selected node was read; only then can it be saved.
    property bool readOk: false
    // Why the plan could not be read ("" when it was).
    property string readError: ""

    readonly property alias rows: weekRows
    readonly property alias templateBox: templateChoice
    readonly property alias enableBox: enableCheck
    readonly property alias resultText: result.text
    readonly property alias noticeText: notice.text

    // The editor is wanted for a template.
    signal editTemplate(int index)

    function showResult(text) {
        result.text = text
        resultTimer.restart()
    }

    // A node of the tree was chosen. The rows show only what was read for it; until the plan
    // (and, for a device, its channel list) has been read, nothing can be saved.
    function select(kind, id, name) {
        dpId = id
        dpType = kind === "device" ? 2 : 1
        dpName = name
        channels = []
        channelsReady = dpType !== 2
        readOk = false
        readError = ""
        notice.text = ""
        result.text = ""
        weekRows.clear()
        templateChoice.currentIndex = -1
        enableCheck.checked = false
        recordType = 0
        if (dpType === 2)
            readChannels(id)
        readPlan()
    }

    function readFailed(text) {
        readOk = false
        readError = text
        weekRows.clear()
        templateChoice.currentIndex = -1
        enableCheck.checked = false
    }

    function readChannels(devId) {
        catalogue.channel.list(devId, page, function(body, failure) {
            if (devId !== dpId)
                return
            if (failure) {
                readFailed(qsTr("获取通道列表失败"))
                return
            }
            var list = []
            for (var i = 0; i < body.chan_list.length; ++i) {
                var c = body.chan_list[i]
                if (c && c.chan_id !== undefined && String(c.chan_id) !== "")
                    list.push({ "chan_id": String(c.chan_id), "chan_name": String(c.chan_name || c.chan_id) })
            }
            channels = list
            channelsReady = true
        })
    }

    function readPlan() {
        busy = true
        var asked = dpId
        catalogue.record.getplan(asked, 0, page, function(body, failure) {
            if (asked !== dpId)
                return
            busy = false
            if (failure) {
                readFailed(failure.message !== "" ? failure.message : qsTr("获取录像计划失败"))
                return
            }
            if (readError !== "")
                return
            enableCheck.checked = Number(body.record_enable) !== 0
            var index = Number(body.cur_index)
            templateChoice.currentIndex = index >= 0 && index < WeekPlan.templateCount && index === Math.floor(index) ? index : -1
            recordType = Number(body.record_type) === 1 ? 1 : 0
            var read = WeekPlan.planToDays(body.plan)
            weekRows.show(read.days)
            readOk = true
            if (read.problems.length > 0) {
                console.log("plan of " + asked + " mended:", read.problems.join(", "))
                notice.text = qsTr("平台返回的录像计划有误,已忽略无效的时间段")
            }
        })
    }

    // A lasting message under the page (mended templates or plans).
    function setNotice(text) {
        notice.text = text
    }

    // Shows a template chosen in the drop-down (no request).
    function chooseTemplate(index) {
        templateStore.read()
        if (templateStore.problem !== "")
            notice.text = templateStore.problem
        weekRows.show(templateStore.days(index))
    }

    function request(dp) {
        return {
            "dp_id": dp,
            "record_enable": enableCheck.checked ? 1 : 0,
            "record_type": recordType,
            "cur_index": Math.max(0, templateChoice.currentIndex),
            "plan": WeekPlan.daysToPlan(weekRows.days())
        }
    }

    function save() {
        if (dpId === "") {
            showResult(qsTr("请先双击选择设备或通道"))
            return
        }
        if (!readOk)
            return
        var targets = []
        if (dpType === 2) {
            for (var i = 0; i < channels.length; ++i)
                targets.push({ "dp_id": channels[i].chan_id, "name": channels[i].chan_name })
            if (targets.length === 0) {
                showResult(qsTr("该设备下没有通道"))
                return
            }
        } else {
            targets.push({ "dp_id": dpId, "name": dpName })
        }
        results = []
        saving = true
        sendNext(targets, 0, [])
    }

    // One setplan per target; each next one is sent from the answer of the previous.
    function sendNext(targets, i, done) {
        if (i >= targets.length) {
            saving = false
            results = done
            var failed = done.filter(function(r) { return !r.ok }).map(function(r) { return r.name })
            if (targets.length > 1 && failed.length > 0)
                showResult(qsTr("设置录像计划失败") + " (" + failed.length + "/" + targets.length + "): "
                           + failed.join(", "))
            return
        }
        var t = targets[i]
        var r = request(t.dp_id)
        catalogue.record.setplan(r.dp_id, r.record_enable, r.record_type, r.cur_index, r.plan, page, function(body, failure) {
            var ok = !failure
            done.push({ "dp_id": t.dp_id, "name": t.name, "ok": ok })
            var text = ok ? qsTr("设置录像配置成功") : qsTr("设置录像计划失败")
            showResult(targets.length > 1 ? text + " (" + (i + 1) + "/" + targets.length + ")" : text)
            sendNext(targets, i + 1, done)
        })
    }

    Timer {
        id: resultTimer
        interval: 3000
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
            y: 20
            width: page.width - 40
            spacing: 14

            Row {
                spacing: 12
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: qsTr("录像计划:")
                    color: "#333333"
                    font.pixelSize: 13
                }
                RadioButton {
                    objectName: "deviceStorage"
                    text: qsTr("设备存储")
                    checked: page.recordType === 0
                    onClicked: page.recordType = 0
                }
                RadioButton {
                    objectName: "cloudStorage"
                    text: qsTr("云存存储")
                    visible: false
                    checked: page.recordType === 1
                    onClicked: page.recordType = 1
                }
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: qsTr("(*查询录像计划请选择通道)")
                    color: "#999999"
                    font.pixelSize: 12
                }
            }

            Text {
                objectName: "selectedName"
                visible: page.dpId !== ""
                textFormat: Text.PlainText
                text: (page.dpType === 2 ? qsTr("设备:") : qsTr("通道:")) + " " + page.dpName
                color: "#2d8cf0"
                font.pixelSize: 13
            }

            Row {
                spacing: 12
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: qsTr("录像计划模板选择:")
                    color: "#333333"
                    font.pixelSize: 13
                }
                ComboBox {
                    id: templateChoice
                    objectName: "templateChoice"
                    width: 200
                    model: page.names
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

            CheckBox {
                id: enableCheck
                objectName: "recordEnable"
                text: qsTr("是否启动录像计划")
            }

            WeekRows {
                id: weekRows
                width: Math.min(content.width, 900)
                editable: false
            }

            Row {
                spacing: 14
                FlatButton {
                    objectName: "savePlan"
                    text: qsTr("保存配置")
                    primary: true
                    enabled: !page.saving && !page.busy && page.channelsReady && page.readOk
                    onClicked: page.save()
                }
                BusyIndicator {
                    objectName: "busy"
                    width: 30
                    height: 30
                    running: page.busy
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
                visible: page.dpType === 2
                text: qsTr("*保存后该设备下所有通道将同步更新")
                color: "#e64340"
                font.pixelSize: 12
            }

            Text {
                objectName: "readError"
                visible: text !== ""
                textFormat: Text.PlainText
                text: page.readError
                color: "#e64340"
                font.pixelSize: 13
            }

            Text {
                id: notice
                objectName: "notice"
                visible: text !== ""
                color: "#e64340"
                font.pixelSize: 12
            }
        }
    }
}
