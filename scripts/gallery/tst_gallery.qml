import QtQuick 2.12
import QtTest 1.2
import Tavisen 3.2
import "qrc:/res/js/preview.js" as Preview

// Walks the client through its screens against the simulator for scripts/screenshots.sh:
// each state is announced as "SHOT <name>" on the log, and the walk goes on once the script
// has taken the display's picture and written "<name>.ack" into the runner's data folder
// (data/gallery/, where the script also writes "language": "zh" or "en").
TestCase {
    id: gallery
    name: "Gallery"
    when: windowShown

    property var root: null
    readonly property int screenWidth: 1280
    readonly property int screenHeight: 800

    SLApplication { id: store }

    function sim(command) {
        return JSON.parse(testSim.control(JSON.stringify(command)))
    }

    function readFile(name) {
        var request = new XMLHttpRequest()
        request.open("GET", "file://" + ackDir + "/" + name, false)
        try {
            request.send()
        } catch (e) {
            return ""
        }
        return request.responseText
    }

    function acked(name) {
        return readFile(name + ".ack").indexOf("ok") === 0
    }

    property string ackDir: ""

    // Lets the screen settle (pictures arrive, lists fill), then waits for the picture of
    // `window` (default: the page on show; null: the whole display).
    function shot(name, settleMs, window) {
        wait(settleMs === undefined ? 1500 : settleMs)
        var w = window === undefined ? root.page : window
        var where = w ? " " + Math.round(w.width) + "x" + Math.round(w.height) + "+" + Math.round(w.x) + "+" + Math.round(w.y) : ""
        console.log("SHOT " + name + where)
        tryVerify(function() { return acked(name) }, 60000, "no picture taken of " + name)
    }

    function place(window) {
        window.x = 0
        window.y = 0
        window.width = screenWidth
        window.height = screenHeight
    }

    function golbalOf() {
        for (var i = 0; i < root.data.length; ++i)
            if (root.data[i].hasOwnProperty("bUpdateTip"))
                return root.data[i]
        return null
    }

    // Opens online channels of the organisation tree in the wall (the first folders that
    // hold them).
    function openChannels(page, wanted) {
        var model = page.treePanel.model
        tryVerify(function() { return model.rowCount() > 1 }, 10000)
        var queue = [model.data(model.index(1, 0), 356)]
        var opened = 0
        while (queue.length > 0 && opened < wanted) {
            var id = queue.shift()
            var kids = model.getAllItemInfoByParentID(id).filter(function(r) { return model.getparentid(r.id) === id })
            if (kids.length === 0) {
                page.treePanel.loadChildren(id, model.getItemContext(id))
                tryVerify(function() { return !page.treePanel.tree.loading }, 10000)
                wait(0)
                kids = model.getAllItemInfoByParentID(id).filter(function(r) { return model.getparentid(r.id) === id })
            }
            for (var j = 0; j < kids.length && opened < wanted; ++j) {
                var info = Preview.nodeInfo(kids[j].context)
                if (info && Number(info.isChan) === 1) {
                    if (kids[j].iconIndex === 4 && Number(info.isSubPlatform) !== 1) {
                        page.createPlayer(kids[j].id, kids[j].text, kids[j].context, -1, kids[j].text, Number(info.isSJCJ) === 1)
                        ++opened
                    }
                } else if (!(info && Number(info.isSubPlatform) === 1) && kids[j].iconIndex !== 8) {
                    queue.push(kids[j].id)
                }
            }
        }
        return opened
    }

    function test_walk() {
        if (typeof testSim === "undefined" || testSim === null || !testSim.running)
            skip("the simulator is not available")
        ackDir = store.getDataDir() + "/gallery"
        var english = readFile("language").indexOf("en") === 0
        store.setTableUserName("")
        store.store("isEn", english ? "1" : "0")
        store.store("server_ip", "127.0.0.1")
        store.store("server_port", String(testSim.entryPort))
        store.store("autoLogin", "false")
        store.store("user_store_list", JSON.stringify([{ "user": "admin", "passwd": "", "keep": false, "auto": false }]))
        store.setTableUserName("admin")
        store.store("ifOpenAlarmDialog", "true")
        store.store("autoView", "false")
        store.setTableUserName("")

        var component = Qt.createComponent("qrc:/main.qml")
        compare(component.status, Component.Ready, component.errorString())
        root = component.createObject(null)
        tryVerify(function() { return root.page !== null && root.page.visible }, 10000)
        root.page.form.accountField.text = "admin"
        root.page.form.passwordField.text = "admin123"
        shot("login")

        root.sysStatus = 5
        tryVerify(function() { return root.page !== null && root.page.visible }, 10000)
        shot("server-settings")
        root.sysStatus = 0
        tryVerify(function() { return root.page !== null && root.page.form !== undefined }, 10000)

        root.page.form.accountField.text = "admin"
        root.page.form.passwordField.text = "admin123"
        root.page.form.startLogin(0)
        tryCompare(root, "sysStatus", 1, 15000)
        var frame = root.page
        place(frame)
        tryVerify(function() { return frame.tabView.tabs[0].page.rolesKnown }, 10000)
        shot("control-panel")

        var preview = frame.openModule("preview")
        tryVerify(function() { return preview.page !== null && preview.page.objectName === "previewPage" }, 10000)
        tryVerify(function() { return preview.page.width > 1000 }, 5000)
        openChannels(preview.page, 4)
        shot("preview", 8000)

        var modules = ["playback", "cloud", "alarm", "spotcheckmsg", "inspection", "log", "videoplan", "device",
                       "alarmset", "spotconfig", "config", "face"]
        var tabs = {}
        for (var i = 0; i < modules.length; ++i) {
            var tab = frame.openModule(modules[i])
            verify(tab !== null, modules[i])
            tryVerify(function() { return tab.page !== null }, 10000)
            tabs[modules[i]] = tab
            shot(modules[i], 2500)
        }

        // Main dialogs.
        frame.openModule("device")
        var devices = tabs["device"].page
        tryVerify(function() { return devices.userKnown && !devices.tree.loading }, 10000)
        devices.addDialog.openFor(devices.devParent)
        tryVerify(function() { return devices.addDialog.opened }, 5000)
        shot("device-add")
        devices.addDialog.close()

        frame.openModule("config")
        var settings = tabs["config"].page
        mouseClick(findChild(settings, "changePassword"))
        tryVerify(function() { return settings.page !== null && settings.page.passwordDialog.visible }, 5000)
        shot("settings-password")
        settings.page.passwordDialog.close()

        frame.openModule("preview")
        sim({ "cmd": "push_alarm", "type": 1, "account": "admin" })
        tryVerify(function() { return frame.alarmCenter.dialog !== null }, 10000)
        shot("alarm-popup", 4000, null)
        frame.alarmCenter.dialog.finish(true)

        console.log("GALLERY-DONE")
        root.destroy()
        root = null
    }
}
