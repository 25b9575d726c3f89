import QtQuick 2.12
import QtTest 1.2
import Tavisen 3.2
import "qrc:/res/js/stats.js" as Stats
import "qrc:/res/js/playback.js" as Pb

// The statistics overlay of the video windows: its rows from the player's figures as a
// table, then against the simulator a live window's own menu, the global Ctrl+I over the
// live wall and a playback window, and the playback window's menu.
TestCase {
    id: testCase
    name: "UiStats"
    when: windowShown

    property var root: null
    // Channels whose live room this test chose, given back in cleanup().
    property var setRooms: []

    SLApplication { id: store }

    function sim(command) {
        return JSON.parse(testSim.control(JSON.stringify(command)))
    }

    function hasSim() {
        return typeof testSim !== "undefined" && testSim !== null && testSim.running
    }

    function cleanup() {
        if (root) {
            root.destroy()
            root = null
        }
        if (hasSim()) {
            for (var i = 0; i < setRooms.length; ++i)
                sim({ "cmd": "set_channel_config", "chan_id": setRooms[i], "live_room": "" })
            setRooms = []
            tryVerify(function() { return sim({ "cmd": "sessions" }).sessions.length === 0 }, 5000)
        }
    }

    // ---------------------------------------------------------------- rows

    function test_rows_data() {
        var full = { width: 1280, height: 720, codec: "H.265", receivedFps: 25, presentedFps: 24.96, bitrateKbps: 2047.6,
                     queueDepth: 3, droppedFrames: 0, skippedFrames: 12, latencyMs: 41.4, decodeLevel: 1 }
        return [
            { tag: "every figure", stats: full,
              rows: [["size", "分辨率", "1280×720"], ["codec", "编码", "H.265"], ["receivedFps", "接收帧率", "25.0 fps"],
                     ["presentedFps", "显示帧率", "25.0 fps"], ["bitrateKbps", "码率", "2048 kbps"], ["latencyMs", "延迟", "41 ms"],
                     ["queueDepth", "队列", "3"], ["droppedFrames", "丢弃帧", "0"], ["skippedFrames", "跳过帧", "12"],
                     ["decodeLevel", "解码", "跳过非参考帧"]] },
            { tag: "idle player", stats: {}, rows: [] },
            { tag: "no player figures", stats: undefined, rows: [] },
            { tag: "some keys only", stats: { codec: "H.264", presentedFps: 0, decodeLevel: 3 },
              rows: [["codec", "编码", "H.264"], ["presentedFps", "显示帧率", "0.0 fps"], ["decodeLevel", "解码", "已隐藏"]] },
            { tag: "before the first picture", stats: { width: 0, height: 0, latencyMs: -1, decodeLevel: 0 },
              rows: [["latencyMs", "延迟", "-"], ["decodeLevel", "解码", "全部帧"]] },
            { tag: "figures that are no numbers are left out",
              stats: { width: 640, height: "x", receivedFps: "abc", bitrateKbps: null, queueDepth: "2", decodeLevel: 7, codec: "" },
              rows: [["queueDepth", "队列", "2"]] }
        ]
    }

    function test_rows(data) {
        var rows = Stats.rows(data.stats)
        compare(rows.map(function(r) { return [r.key, r.label, r.value] }), data.rows)
    }

    // ---------------------------------------------------------------- helpers

    function call(path, request) {
        var out = { "done": false }
        var session = null
        for (var i = 0; i < root.data.length && !session; ++i)
            if (typeof root.data[i].doCall === "function")
                session = root.data[i]
        session.call(path, JSON.stringify(request), testCase, function(ret, msg) {
            out.ret = ret
            out.msg = msg
            out.done = true
        })
        tryVerify(function() { return out.done }, 10000)
        return out
    }

    // Logs in as admin; returns the frame.
    function login() {
        if (!hasSim())
            skip("the simulator is not available")
        store.setTableUserName("")
        store.store("server_ip", "127.0.0.1")
        store.store("server_port", String(testSim.entryPort))
        store.store("autoLogin", "false")
        store.setTableUserName("admin")
        store.store("autoView", "false")
        store.store("autoCache", "false")
        store.setTableUserName("")
        var component = Qt.createComponent("qrc:/main.qml")
        compare(component.status, Component.Ready, component.errorString())
        root = component.createObject(null)
        var form = root.page.form
        form.accountField.text = "admin"
        form.passwordField.text = "admin123"
        form.startLogin(0)
        tryCompare(root, "sysStatus", 1, 10000)
        root.page.width = 1280
        root.page.height = 860
        return root.page
    }

    function openModule(frame, module, objectName) {
        var tab = frame.openModule(module)
        verify(tab !== null)
        tryVerify(function() { return tab.page !== null && tab.page.objectName === objectName }, 5000)
        tryVerify(function() { return tab.page.width > 900 && tab.page.height > 600 }, 5000)
        return tab.page
    }

    function onlineChannels(wanted) {
        var r = call("/sdk/v4/device/alllist", { "page_index": 1, "page_size": 500, "condition": "" })
        var devs = JSON.parse(r.msg).dev_list
        var out = []
        for (var i = 0; i < devs.length && out.length < wanted; ++i) {
            var d = devs[i]
            if (String(d.dev_onlie) !== "1" || Number(d.is_share) !== 0 || Number(d.is_sub_platform) !== 0)
                continue
            for (var j = 0; j < d.chan_list.length && out.length < wanted; ++j)
                if (Number(d.chan_list[j].status) === 1)
                    out.push({ "chan": d.chan_list[j].chan_id, "name": d.dev_name + "-" + d.chan_list[j].chan_name })
        }
        compare(out.length, wanted)
        return out
    }

    // Plays a live channel from a test pattern of a known size in a wall container.
    function openLive(page, chan, index, room) {
        sim({ "cmd": "set_channel_config", "chan_id": chan.chan, "live_room": room })
        setRooms = setRooms.concat([chan.chan])
        compare(page.createPlayer(chan.chan, chan.name, "", index, chan.name, false), index)
        var v = page.wall.viewAt(index)
        tryCompare(v.player, "status", 3, 15000)
        return v
    }

    function rowText(view, key) {
        var t = findChild(findChild(view, "statsOverlay"), "stat_" + key)
        return t && t.visible ? t.text : ""
    }

    // The overlay shows the stream's own figures: its size and codec, pictures presented.
    function verifyPlausible(view, size, codec) {
        var overlay = findChild(view, "statsOverlay")
        verify(overlay.visible)
        tryVerify(function() { return overlay.rows.length === 10 }, 10000, "every figure shown")
        if (size)
            compare(rowText(view, "size"), "分辨率: " + size)
        else
            compare(rowText(view, "size"), "分辨率: " + view.player.getVideoWidth() + "×" + view.player.getVideoHeight())
        if (codec)
            compare(rowText(view, "codec"), "编码: " + codec)
        tryVerify(function() {
            var m = /^显示帧率: ([0-9.]+) fps$/.exec(rowText(view, "presentedFps"))
            return m !== null && Number(m[1]) > 0
        }, 10000, "pictures presented: " + rowText(view, "presentedFps"))
        verify(/^码率: [1-9][0-9]* kbps$/.test(rowText(view, "bitrateKbps")), rowText(view, "bitrateKbps"))
        verify(/^延迟: [0-9]+ ms$/.test(rowText(view, "latencyMs")), rowText(view, "latencyMs"))
    }

    // Opens the window's right-click menu and picks "统计信息".
    function menuToggle(view, x, y) {
        mouseClick(view, x, y, Qt.RightButton)
        var menu = findChild(view, "contextMenu")
        tryVerify(function() { return menu.opened }, 5000)
        var item = findChild(view, "statsMenuItem")
        verify(item !== null)
        compare(item.text, "统计信息")
        var was = item.checked
        // The menu's choice is made directly: a click on a popup's item does not always
        // reach it on the offscreen platform.
        item.triggered()
        menu.close()
        tryVerify(function() { return !menu.visible }, 5000)
        return was
    }

    // ---------------------------------------------------------------- live wall

    // The menu switches one window's overlay; Ctrl+I switches every window, and a window
    // opened while it is on shows it too.
    function test_liveWindows() {
        var frame = login()
        var page = openModule(frame, "preview", "previewPage")
        var chans = onlineChannels(3)
        var v0 = openLive(page, chans[0], 0, "pattern_h264_640x360_25_stats")
        var v1 = openLive(page, chans[1], 1, "pattern_h265_480x272_25_stats")
        var o0 = findChild(v0, "statsOverlay"), o1 = findChild(v1, "statsOverlay")
        verify(!o0.visible && !o1.visible)

        compare(menuToggle(v0, 40, 40), false)
        verify(o0.visible)
        verify(!o1.visible)
        verifyPlausible(v0, "640×360", "H.264")
        compare(menuToggle(v0, 40, 40), true)
        verify(!o0.visible)

        keyClick(Qt.Key_I, Qt.ControlModifier)
        verify(o0.visible && o1.visible)
        verifyPlausible(v1, "480×272", "H.265")
        var v2 = openLive(page, chans[2], 2, "pattern_h264_352x288_25_stats")
        verify(findChild(v2, "statsOverlay").visible)
        // One window off by its menu; the next Ctrl+I hides them all.
        compare(menuToggle(v1, 40, 40), true)
        verify(!o1.visible)
        keyClick(Qt.Key_I, Qt.ControlModifier)
        verify(!o0.visible && !o1.visible && !findChild(v2, "statsOverlay").visible)
        keyClick(Qt.Key_I, Qt.ControlModifier)
        verify(o0.visible && o1.visible)
        // A window whose stream stopped has no figures and says so.
        v1.deletePlayer()
        tryVerify(function() { return o1.rows.length === 0 && findChild(o1, "stat_none").visible }, 5000)
        compare(findChild(o1, "stat_none").text, "暂无统计")
        // In the window's own full-screen window the shortcut works as well.
        mouseDoubleClickSequence(v0, 30, 30)
        mouseDoubleClickSequence(v0, 30, 30)
        compare(page.fullIndex, 0)
        keyClick(Qt.Key_I, Qt.ControlModifier)
        verify(!o0.visible)
        page.stepBack()
    }

    // ---------------------------------------------------------------- playback

    function recordedDay(chan) {
        var today = new Date()
        for (var back = 1; back <= 6; ++back) {
            var d = new Date(today.getFullYear(), today.getMonth(), today.getDate() - back)
            var y = d.getFullYear(), m = d.getMonth() + 1, day = d.getDate()
            var r = call("/sdk/v4/record/hourindex", { "chan_id": chan, "from": 0, "utc": 0,
                                                       "time": Pb.hourIndexTime(y, m, day, 0, Pb.utcOffsetHours()) })
            if (r.ret === 0 && Pb.spanMinutes(JSON.parse(r.msg).region, 0, Pb.utcOffsetHours(), y, m, day).length > 0)
                return { "year": y, "month": m, "day": day }
        }
        return null
    }

    // A playback window's menu switches its overlay; Ctrl+I reaches it beside the live wall.
    function test_playbackWindow() {
        var frame = login()
        var live = openModule(frame, "preview", "previewPage")
        var chans = onlineChannels(6)
        var v = openLive(live, chans[0], 0, "pattern_h264_640x360_25_stats")
        var page = openModule(frame, "playback", "playbackPage")
        var chan = null, day = null
        for (var i = 0; i < chans.length && day === null; ++i) {
            day = recordedDay(chans[i].chan)
            chan = chans[i]
        }
        verify(day !== null, "a channel recorded in the last days")
        page.leftPanel.chnid = chan.chan
        page.leftPanel.chnTitle = chan.name
        page.openDay(day.year, day.month, day.day)
        tryVerify(function() { return page.wall.openCount() === 1 }, 5000)
        var w = page.wall.windowAt(0)
        tryVerify(function() { return w.playTime > 0 }, 15000)
        var overlay = findChild(w, "statsOverlay")
        verify(!overlay.visible)
        compare(menuToggle(w, 60, 60), false)
        verifyPlausible(w)
        compare(menuToggle(w, 60, 60), true)
        verify(!overlay.visible)

        keyClick(Qt.Key_I, Qt.ControlModifier)
        verify(overlay.visible)
        verify(findChild(v, "statsOverlay").shown)
        keyClick(Qt.Key_I, Qt.ControlModifier)
        verify(!overlay.visible)
        verify(!findChild(v, "statsOverlay").shown)
    }
}
