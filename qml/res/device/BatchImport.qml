import QtQuick 2.12
import QtQuick.Controls 2.12
import QtQuick.Dialogs 1.3
import "../js/common.js" as Common
import "../js/device.js" as Dev
import "../qml"

// "批量导入": devices and shares from a workbook, strictly one request at a time through
// the callbacks: the type of every device row, then every device, then every share.
// A progress window shows the steps and can stop the chain; the end shows a summary.
Item {
    id: batch
    // The call catalogue and the settings store.
    required property var catalogue
    required property var store
    property var manager: null
    property bool running: false
    property bool stopping: false
    property var plan: null
    // Step counters for the progress bar.
    property int done: 0
    property int total: 0
    property string failures: ""
    property var addedGroups: []
    // Outcome of the last run: "success", "failed", "stopped" or an error message.
    property string outcome: ""
    readonly property alias failWindow: failWindow
    readonly property alias progress: progress

    function tr(t) { return qsTranslate("device", t) }

    function pickFile() {
        if (running)
            return
        fileDialog.active = true
        fileDialog.item.open()
    }

    // Runs the import of the workbook at path.
    function runFile(path) {
        if (running)
            return
        var rows = batch.store.importData(path)
        var p = Dev.planImport(rows, batch.store.load("getCurrGrantGid"))
        if (p.error !== "") {
            outcome = p.error
            manager.notify(tr(p.error))
            return
        }
        plan = p
        done = 0
        total = p.devices.length * 2 + p.shares.length
        failures = ""
        addedGroups = []
        outcome = ""
        stopping = false
        running = true
        progress.open()
        queryNext(0)
    }

    function stop() {
        if (running)
            stopping = true
    }

    function step() {
        done += 1
        if (stopping) {
            finish(true)
            return false
        }
        return true
    }

    function queryNext(i) {
        if (!running)
            return
        if (i >= plan.devices.length) {
            addNext(0)
            return
        }
        var d = plan.devices[i]
        batch.catalogue.device.querytype(d.serial, batch, function(o, failure) {
            if (!failure) {
                d.type = String(o.dev_type)
                d.active = Dev.cappedActive(d.active, o.chan_count)
            } else {
                d.type = ""
                d.active = d.active === null ? 0 : d.active
            }
            if (step())
                queryNext(i + 1)
        })
    }

    function noteAdded(gid) {
        if (addedGroups.indexOf(gid) < 0)
            addedGroups.push(gid)
    }

    function addNext(i) {
        if (!running)
            return
        if (i >= plan.devices.length) {
            shareNext(0)
            return
        }
        var d = plan.devices[i]
        var req = { "dev_serial": d.serial, "active_chan": d.active, "dev_name": d.name, "dev_location": "",
                    "dev_type": d.type, "dev_addr": "", "org_id": d.org, "disable": d.disable,
                    "language": golbal.languagetype === 1 ? 2 : 0 }
        batch.catalogue.device.add(req, batch, function(o, failure) {
            var r = !failure ? 0 : failure.kind === "ret" ? failure.code : undefined
            if (r === 0)
                noteAdded(d.org)
            else
                failures += Dev.importFailure(d.name, r, false)
            if (step())
                addNext(i + 1)
        })
    }

    function shareNext(i) {
        if (!running)
            return
        if (i >= plan.shares.length) {
            finish(false)
            return
        }
        var s = plan.shares[i]
        batch.catalogue.channel.add_share_channel(s.code, s.org, s.name, batch, function(o, failure) {
            var r = !failure ? 0 : failure.kind === "ret" ? failure.code : undefined
            if (r === 0)
                noteAdded(s.org)
            else
                failures += Dev.importFailure(s.name, r, true)
            if (step())
                shareNext(i + 1)
        })
    }

    function finish(stopped) {
        running = false
        stopping = false
        progress.close()
        for (var i = 0; i < addedGroups.length; ++i)
            manager.tree.reloadGroup(addedGroups[i])
        if (stopped) {
            outcome = "stopped"
            manager.notify(qsTr("导入已停止"))
        } else if (failures !== "") {
            outcome = "failed"
            failWindow.text = failures.substring(0, failures.length - 1)
            failWindow.open()
        } else {
            outcome = "success"
            manager.notify(qsTr("设备添加成功"))
        }
    }

    // Made when first needed: the file dialog is heavy and only the operator opens it.
    Loader {
        id: fileDialog
        active: false
        sourceComponent: FileDialog {
            title: qsTr("批量导入")
            nameFilters: ["Excel (*.xlsx)"]
            selectExisting: true
            onAccepted: {
                var url = String(fileUrl)
                batch.runFile(decodeURIComponent(url.replace(/^file:\/\//, "")))
            }
        }
    }

    Popup {
        id: progress
        objectName: "importProgress"
        parent: batch.manager
        modal: true
        closePolicy: Popup.NoAutoClose
        width: 360
        height: 150
        x: parent ? (parent.width - width) / 2 : 0
        y: parent ? (parent.height - height) / 2 : 0
        background: Rectangle { color: "white"; border.color: "#c5ccd4"; radius: 3 }
        Column {
            anchors.fill: parent
            anchors.margins: 10
            spacing: 12
            Text { text: qsTr("批量导入"); font.pixelSize: 14; color: "#333333" }
            ProgressBar {
                width: parent.width
                from: 0
                to: Math.max(1, batch.total)
                value: batch.done
            }
            Text { text: batch.done + " / " + batch.total; font.pixelSize: 12; color: "#888888" }
            FlatButton {
                objectName: "importStop"
                anchors.horizontalCenter: parent.horizontalCenter
                text: batch.stopping ? qsTr("正在停止...") : qsTr("停止")
                enabled: !batch.stopping
                onClicked: batch.stop()
            }
        }
    }

    Popup {
        id: failWindow
        objectName: "importFailure"
        parent: batch.manager
        property string text: ""
        modal: true
        width: 420
        height: 300
        x: parent ? (parent.width - width) / 2 : 0
        y: parent ? (parent.height - height) / 2 : 0
        background: Rectangle { color: "white"; border.color: "#c5ccd4"; radius: 3 }
        Column {
            anchors.fill: parent
            anchors.margins: 10
            spacing: 10
            Text { text: qsTr("导入失败"); font.pixelSize: 14; color: "#e64340" }
            ScrollView {
                width: parent.width
                height: parent.height - 90
                clip: true
                TextArea {
                    objectName: "importFailureText"
                    readOnly: true
                    wrapMode: TextEdit.Wrap
                    text: failWindow.text
                    font.pixelSize: 12
                }
            }
            FlatButton {
                anchors.horizontalCenter: parent.horizontalCenter
                text: qsTr("确定")
                onClicked: failWindow.close()
            }
        }
    }
}
