import QtQuick 2.12
import QtTest 1.2
import Tavisen 3.2
import "qrc:/res/js/cloud.js" as Cloud

// Cloud playback against the simulator: tick a channel, search a range, play a clip to
// its end through the QmlVlc player, and a clip that is not a video.
TestCase {
    id: testCase
    name: "UiCloud"
    when: windowShown

    property var root: null

    SLApplication { id: store }

    function sim(command) {
        return JSON.parse(testSim.control(JSON.stringify(command)))
    }

    function initTestCase() {
        if (typeof testSim === "undefined" || testSim === null || !testSim.running)
            skip("the simulator is not available")
    }

    function cleanup() {
        if (root) {
            root.destroy()
            root = null
        }
        tryVerify(function() { return sim({ "cmd": "sessions" }).sessions.length === 0 }, 5000)
    }

    function offering(fn) {
        for (var i = 0; i < root.data.length; ++i)
            if (typeof root.data[i][fn] === "function")
                return root.data[i]
        return null
    }

    function call(path, request) {
        var out = { "done": false }
        offering("doCall").call(path, JSON.stringify(request), testCase, function(ret, msg) {
            out.ret = ret
            out.msg = msg
            out.done = true
        })
        tryVerify(function() { return out.done }, 10000)
        return out
    }

    function openPage() {
        store.setTableUserName("")
        store.store("server_ip", "127.0.0.1")
        store.store("server_port", String(testSim.entryPort))
        store.store("autoLogin", "false")
        var component = Qt.createComponent("qrc:/main.qml")
        compare(component.status, Component.Ready, component.errorString())
        root = component.createObject(null)
        root.page.form.accountField.text = "admin"
        root.page.form.passwordField.text = "admin123"
        root.page.form.startLogin(0)
        tryCompare(root, "sysStatus", 1, 10000)
        var frame = root.page
        frame.width = 1200
        frame.height = 800
        var tab = frame.tabView.open("云存回放", "cloud", "res/cloud/CloudMainView.qml")
        verify(tab.page !== null)
        compare(tab.page.objectName, "cloudPage")
        return tab.page
    }

    // A channel with cloud clips in the last day: {chan, dev, devName}.
    function cloudChannel(range) {
        var devs = JSON.parse(call("/sdk/v4/device/alllist", { "page_index": 1, "page_size": 500, "condition": "" }).msg).dev_list
        for (var i = 0; i < devs.length; ++i) {
            var d = devs[i]
            if (Number(d.is_share) !== 0 || Number(d.is_sub_platform) !== 0)
                continue
            for (var j = 0; j < d.chan_list.length; ++j) {
                var c = d.chan_list[j]
                var r = JSON.parse(call("/sdk/v4/icloud/playback", { "info_list": [{ "chan_id": c.chan_id,
                                          "start_ts": range.start, "ent_ts": range.end }] }).msg)
                if (Cloud.clipGroups(r.all_list).length > 0)
                    return { "chan": c.chan_id, "dev": d.dev_id, "devName": d.dev_name }
            }
        }
        fail("no channel with cloud clips")
        return null
    }

    function findNamed(item, name, out) {
        for (var i = 0; i < item.children.length; ++i) {
            var c = item.children[i]
            if (c.objectName === name)
                out.push(c)
            findNamed(c, name, out)
        }
        return out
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

    function test_rangeAndLabels() {
        compare(Cloud.parseTime("2026-03-05 08:09"), new Date(2026, 2, 5, 8, 9).getTime() / 1000)
        verify(isNaN(Cloud.parseTime("2026-02-30 08:09")))
        verify(isNaN(Cloud.parseTime("2026-03-05 24:00")))
        compare(Cloud.parseRange("2026-03-05 08:00", "2026-03-05 07:00"), null)
        var s = new Date(2026, 2, 5, 8, 0).getTime() / 1000
        compare(Cloud.clipText(s, s + 600), "2026-03-05 08:00-08:10")
        compare(Cloud.clipGroups([{ "chan_id": "1", "playback_list": [] },
                                  { "chan_id": "2", "playback_list": [{ "start_ts": 1, "end_ts": 2, "html5_url": "http://h/u" }] }]),
                [{ "chan_id": "2", "clips": [{ "start_ts": 1, "end_ts": 2, "html5_url": "http://h/u" }] }])
        // Only web addresses: a local path, file:, ftp: or an address without host is dropped.
        var refused = ["/home/op/x.mp4", "file:///etc/passwd", "ftp://h/c.mp4", "http:///x", "C:/x.mp4", "", 7]
        for (var k = 0; k < refused.length; ++k)
            compare(Cloud.clipGroups([{ "chan_id": "3", "playback_list": [{ "start_ts": 1, "end_ts": 2, "html5_url": refused[k] }] }]),
                    [], String(refused[k]))
        verify(Cloud.isWebAddress("HTTPS://cloud.example.com/clip.m3u8"))
        compare(Cloud.rows([{ "chan_id": "2", "clips": [{ "start_ts": s, "end_ts": s + 60, "html5_url": "u" }] }], { "2": "门-通道" }),
                [{ "text": "门-通道", "url": "" }, { "text": "2026-03-05 08:00-08:01", "url": "u" }])
    }

    function test_searchAndPlay() {
        var page = openPage()
        var end = Math.floor(Date.now() / 1000)
        var range = { "start": end - 86400, "end": end }
        var channel = cloudChannel(range)

        // Nothing ticked: no search.
        mouseClick(findNamed(page, "cloudSearch", [])[0])
        compare(page.searchText, "请选择通道")

        page.tree.searchField.text = channel.devName
        page.tree.searchField.forceActiveFocus()
        keyClick(Qt.Key_Return)
        var row = null
        tryVerify(function() {
            row = findRow(page.tree.view, "_" + channel.chan + "_" + channel.dev)
            return row !== null
        }, 10000)
        mouseClick(findNamed(row, "checkBox", [])[0])
        compare(page.tree.checkedChannels(), [channel.chan])
        page.startField.text = Cloud.rangeText(new Date(range.start * 1000))
        page.endField.text = Cloud.rangeText(new Date(range.end * 1000))
        mouseClick(findNamed(page, "cloudSearch", [])[0])
        tryVerify(function() { return page.groups.length === 1 }, 10000)
        var asked = sim({ "cmd": "last_request", "path": "/sdk/v4/icloud/playback" }).request
        compare(asked.info_list[0].chan_id, channel.chan)
        verify(asked.info_list[0].ent_ts > asked.info_list[0].start_ts)

        var clips = []
        tryVerify(function() { clips = findNamed(page, "clip", []); return clips.length > 0 }, 5000)
        var good = null, badUrl = ""
        for (var i = 0; i < clips.length; ++i)
            if (!/_bad\.mp4$/.test(clips[i].url) && !good)
                good = clips[i]
        var all = page.groups[0].clips
        for (i = 0; i < all.length; ++i)
            if (/_bad\.mp4$/.test(all[i].html5_url))
                badUrl = all[i].html5_url
        verify(good !== null && badUrl !== "")
        // The row may be recycled once the list scrolls to the broken clip: keep its address.
        var goodUrl = good.url

        // A clip plays: the player reaches "playing", its position moves the progress bar,
        // and the end closes the window.
        mouseClick(good)
        compare(page.playing, good.url)
        tryCompare(page.player, "state", 3, 20000)
        compare(page.playText, "")
        var surface = findNamed(page, "cloudSurface", [])[0]
        tryVerify(function() { return surface.visible }, 20000)
        var progress = findNamed(page, "cloudProgress", [])[0]
        tryVerify(function() { return progress.value > 0.2 }, 20000)
        tryCompare(page, "playing", "", 30000)
        compare(progress.value, 0)
        verify(page.tree.enabled)

        // A clip that is no video shows the error and frees the tree.
        var list = findNamed(page, "cloudClips", [])[0]
        var rows = list.model
        for (var k = 0; k < rows.length; ++k)
            if (rows[k].url === badUrl)
                list.positionViewAtIndex(k, ListView.Center)
        var bad = null
        tryVerify(function() {
            var shown = findNamed(page, "clip", [])
            for (var j = 0; j < shown.length; ++j)
                if (shown[j].url === badUrl && shown[j].visible)
                    bad = shown[j]
            return bad !== null
        }, 5000)
        mouseClick(bad)
        compare(page.playing, bad.url)
        tryCompare(page, "playText", "播放失败,无法识别播放片段！", 20000)
        verify(page.tree.enabled)
        verify(!page.loading)
        verify(!surface.visible)

        // Chosen while another clip plays, the broken one leaves no picture of that one behind.
        page.play(goodUrl)
        tryVerify(function() { return surface.visible }, 20000)
        mouseClick(bad)
        compare(page.playing, bad.url)
        verify(!surface.visible)
        tryCompare(page, "playText", "播放失败,无法识别播放片段！", 20000)
        verify(!surface.visible)
    }
}
