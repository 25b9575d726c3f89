import QtQuick 2.12
import QtTest 1.2
import Tavisen 3.2
import "qrc:/res/js/preview.js" as Preview
import "qrc:/res/js/playback.js" as Pb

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


    // A platform call through the client's session; returns the parsed answer.
    function call(path, request) {
        var session = null
        for (var i = 0; i < root.data.length && session === null; ++i)
            if (typeof root.data[i].doCall === "function")
                session = root.data[i]
        var out = { "done": false }
        session.call(path, JSON.stringify(request), gallery, function(ret, msg) {
            out.msg = msg
            out.done = true
        })
        tryVerify(function() { return out.done }, 10000, "no answer to " + path)
        return JSON.parse(out.msg)
    }

    function findRow(item, nodeId) {
        for (var i = 0; i < item.children.length; ++i) {
            var c = item.children[i]
            if (c.nodeId === nodeId)
                return c
            var found = findRow(c, nodeId)
            if (found)
                return found
        }
        return null
    }

    // Plays a recorded day of the previous month on playback's first window: the first online
    // channel with recordings is found in the tree, the calendar steps back a month and the
    // day in the middle of the recorded ones opens.
    function playRecordedDay(page) {
        var first = new Date()
        first.setDate(1)
        first.setMonth(first.getMonth() - 1)
        var year = first.getFullYear(), month = first.getMonth() + 1
        var devs = call("/sdk/v4/device/alllist", { "page_index": 1, "page_size": 500, "condition": "" }).dev_list
        var found = null
        for (var i = 0; i < devs.length && found === null; ++i) {
            var d = devs[i]
            if (String(d.dev_onlie) !== "1" || Number(d.is_share) !== 0 || Number(d.is_sub_platform) !== 0)
                continue
            for (var j = 0; j < d.chan_list.length && found === null; ++j) {
                var c = d.chan_list[j]
                if (Number(c.status) !== 1)
                    continue
                var days = call("/sdk/v4/record/dayindex", { "chan_id": c.chan_id, "from": 0,
                                                            "utc": Pb.dayIndexUtc(1, Pb.utcOffsetHours()),
                                                            "year": year, "month": month }).dayes || []
                if (days.length > 0)
                    found = { "chan": c.chan_id, "dev": d.dev_id, "devName": d.dev_name,
                              "day": days[Math.floor(days.length / 2)].day }
            }
        }
        verify(found !== null, "an online channel with recordings")
        var tree = page.leftPanel.tree
        tree.searchField.text = found.devName
        tree.searchField.accepted()
        var row = null
        tryVerify(function() {
            row = findRow(tree.view, "_" + found.chan + "_" + found.dev)
            return row !== null
        }, 10000, "the channel in the tree")
        mouseClick(row)
        compare(page.leftPanel.chnid, found.chan)
        var cal = page.leftPanel.calendar
        // The calendar's button for the previous month (its upper left corner).
        for (var step = 0; step < 2 && cal.getYear() * 12 + cal.getMonth() > year * 12 + month; ++step) {
            mouseClick(cal, 10, 16)
            wait(200)
        }
        tryVerify(function() { return !page.leftPanel.busy }, 10000)
        page.openDay(year, month, found.day)
        tryVerify(function() { return page.wall.openCount() === 1 }, 5000)
        var w = page.wall.windowAt(0)
        tryVerify(function() { return w.spans.length > 0 }, 10000)
        tryVerify(function() { return w.playTime > 0 }, 15000, "the recording plays")
        return w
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
            if (modules[i] !== "playback")
                shot(modules[i], 2500)
        }

        // Playback of a recorded day, its download and export dialogs.
        frame.openModule("playback")
        var playback = tabs["playback"].page
        playRecordedDay(playback)
        shot("playback", 5000)
        playback.askDownload()
        tryVerify(function() { return playback.downloadDialog.opened }, 5000)
        shot("playback-download")
        playback.downloadDialog.close()
        playback.askExport()
        tryVerify(function() { return playback.exportDialog.opened }, 5000)
        shot("playback-export")
        playback.exportDialog.close()
        playback.closeWindow(0)

        // The key list of the user menu.
        var help = frame.titleBar.shortcutHelp
        help.ask()
        tryVerify(function() { return help.visible }, 5000)
        shot("shortcuts", 1500, null)
        help.close()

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
