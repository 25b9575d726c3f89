import QtQuick 2.12
import QtTest 1.2
import QtQuick.Window 2.13
import Tavisen 3.2
import "qrc:/res/js/zoom.js" as Zoom
import "qrc:/res/js/playback.js" as Pb

// Digital zoom of the video windows: the mapping as a table, then real wheel, drag and
// double clicks on a live window of the wall (in a layout, maximised and full screen)
// and on a playback window, against the simulator; snapshots stay whole.
TestCase {
    id: testCase
    name: "UiZoom"
    when: windowShown

    property var root: null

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
        store.setTableUserName("admin")
        store.store("ScreenShot_Path", "")
        store.setTableUserName("")
        if (hasSim())
            tryVerify(function() { return sim({ "cmd": "sessions" }).sessions.length === 0 }, 5000)
    }

    // ---------------------------------------------------------------- the mapping

    function near(actual, wanted, what) {
        for (var k in wanted)
            verify(Math.abs(actual[k] - wanted[k]) < 1e-9, what + "." + k + ": " + actual[k] + " != " + wanted[k])
    }

    function test_mapping_data() {
        var id = Zoom.identity()
        var z2 = { scale: 2, x: -0.5, y: -0.5 }
        return [
            // zoomAt(state, u, v, factor): the picture point under (u, v) stays there.
            { tag: "×2 about the centre", op: "zoomAt", state: id, args: [0.5, 0.5, 2], want: { scale: 2, x: -0.5, y: -0.5 } },
            { tag: "×2 about the top-left corner", op: "zoomAt", state: id, args: [0, 0, 2], want: { scale: 2, x: 0, y: 0 } },
            { tag: "×2 about the bottom-right corner", op: "zoomAt", state: id, args: [1, 1, 2], want: { scale: 2, x: -1, y: -1 } },
            { tag: "×2 about an off-centre point", op: "zoomAt", state: id, args: [0.25, 0.75, 2], want: { scale: 2, x: -0.25, y: -0.75 } },
            { tag: "again about a point of a zoomed picture", op: "zoomAt", state: z2, args: [0.75, 0.25, 2],
              want: { scale: 4, x: -1.75, y: -1.25 } },
            { tag: "out past 1 ends unzoomed", op: "zoomAt", state: z2, args: [0.3, 0.6, 0.25], want: { scale: 1, x: 0, y: 0 } },
            { tag: "in past the limit stops at 8", op: "zoomAt", state: id, args: [0.5, 0.5, 100], want: { scale: 8, x: -3.5, y: -3.5 } },
            { tag: "out keeps the window covered", op: "zoomAt", state: { scale: 4, x: -3, y: 0 }, args: [0, 0, 0.5],
              want: { scale: 2, x: -1, y: 0 } },
            // pan(state, du, dv) in window sizes, clamped.
            { tag: "pan inside", op: "pan", state: z2, args: [0.2, -0.3], want: { scale: 2, x: -0.3, y: -0.8 } },
            { tag: "pan past the edges", op: "pan", state: z2, args: [3, -3], want: { scale: 2, x: 0, y: -1 } },
            { tag: "no pan unzoomed", op: "pan", state: id, args: [0.4, -0.4], want: { scale: 1, x: 0, y: 0 } },
            // pictureAt(state, u, v): the picture position shown at a window point.
            { tag: "picture at the corner of a centred ×2", op: "pictureAt", state: z2, args: [0, 0], want: { x: 0.25, y: 0.25 } },
            { tag: "picture at the far corner", op: "pictureAt", state: z2, args: [1, 1], want: { x: 0.75, y: 0.75 } },
            { tag: "picture unzoomed", op: "pictureAt", state: id, args: [0.3, 0.9], want: { x: 0.3, y: 0.9 } },
            // picturePixel(state, px, py, w, h, vw, vh): window pixels to picture pixels.
            { tag: "pixel of a 400×200 window over 1280×720", op: "picturePixel", state: z2, args: [100, 50, 400, 200, 1280, 720],
              want: { x: 480, y: 270 } },
            { tag: "pixel unzoomed, stretched", op: "picturePixel", state: id, args: [200, 100, 400, 200, 704, 576],
              want: { x: 352, y: 288 } },
            { tag: "pixel outside the window stays on the picture", op: "picturePixel", state: id,
              args: [-30, 260, 400, 200, 704, 576], want: { x: 0, y: 576 } }
        ]
    }

    function test_mapping(data) {
        var a = data.args
        var out = data.op === "zoomAt" ? Zoom.zoomAt(data.state, a[0], a[1], a[2])
                : data.op === "pan" ? Zoom.pan(data.state, a[0], a[1])
                : data.op === "pictureAt" ? Zoom.pictureAt(data.state, a[0], a[1])
                : Zoom.picturePixel(data.state, a[0], a[1], a[2], a[3], a[4], a[5])
        near(out, data.want, data.op)
        if (data.op !== "zoomAt")
            return
        // The window stays covered; unclamped, the pointer's picture point stays put.
        verify(out.x <= 0 && out.x >= 1 - out.scale && out.y <= 0 && out.y >= 1 - out.scale, JSON.stringify(out))
        var before = Zoom.pictureAt(data.state, a[0], a[1]), after = Zoom.pictureAt(out, a[0], a[1])
        var clampedX = out.x === 0 || out.x === 1 - out.scale, clampedY = out.y === 0 || out.y === 1 - out.scale
        if (!clampedX)
            verify(Math.abs(before.x - after.x) < 1e-9)
        if (!clampedY)
            verify(Math.abs(before.y - after.y) < 1e-9)
    }

    function test_wheelSteps() {
        compare(Zoom.wheelFactor(0), 1)
        verify(Math.abs(Zoom.wheelFactor(120) - 1.25) < 1e-12)
        verify(Math.abs(Zoom.wheelFactor(-240) - 0.64) < 1e-12)
        // A notch in and one out come back to the same view.
        var s = Zoom.zoomAt(Zoom.identity(), 0.2, 0.7, Zoom.wheelFactor(120))
        s = Zoom.zoomAt(s, 0.2, 0.7, Zoom.wheelFactor(-120))
        near(s, { scale: 1, x: 0, y: 0 }, "in and out")
    }

    // ---------------------------------------------------------------- helpers

    // A platform call through the client's session; returns {ret, msg}.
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

    // Logs in as admin and opens a module's page.
    function openModule(module, objectName) {
        if (!hasSim())
            skip("the simulator is not available")
        store.setTableUserName("")
        store.store("server_ip", "127.0.0.1")
        store.store("server_port", String(testSim.entryPort))
        store.store("autoLogin", "false")
        store.setTableUserName("admin")
        store.store("ScreenShot_Path", store.getTmpDir() + "/zoom-test/")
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
        var frame = root.page
        frame.width = 1280
        frame.height = 860
        var tab = frame.openModule(module)
        verify(tab !== null)
        tryVerify(function() { return tab.page !== null && tab.page.objectName === objectName }, 5000)
        tryVerify(function() { return tab.page.width > 900 && tab.page.height > 600 }, 5000)
        return tab.page
    }

    // Online channels of plain devices (not shared, not of a sub-platform): [{chan, name}].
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

    function videoOf(view) {
        for (var i = 0; i < view.children.length; ++i) {
            var c = view.children[i]
            if (c.hasOwnProperty("fillMode") && c.hasOwnProperty("contentRect") && c.hasOwnProperty("player"))
                return c
        }
        fail("no video output in the window")
    }

    // The picture position (0..1) drawn at a point of the window, read from the video item
    // itself.
    function shownAt(view, x, y) {
        var video = videoOf(view)
        var p = video.mapFromItem(view, x, y)
        return { x: p.x / video.width, y: p.y / video.height }
    }

    // The picture covers the window's video area: its corners lie outside or on its edges.
    function verifyCovered(view) {
        var video = videoOf(view)
        var zoom = findChild(view, "zoomArea")
        var tl = video.mapToItem(zoom, 0, 0), br = video.mapToItem(zoom, video.width, video.height)
        verify(tl.x <= 0.01 && tl.y <= 0.01, "top-left " + tl.x + "," + tl.y)
        verify(br.x >= zoom.width - 0.01 && br.y >= zoom.height - 0.01, "bottom-right " + br.x + "," + br.y)
    }

    // Wheel, drag and double click on a window: returns once the zoom is reset.
    function zoomPanReset(view, dragOnto) {
        var zoom = findChild(view, "zoomArea")
        verify(zoom !== null)
        compare(zoom.magnification, 1)
        var px = zoom.x + zoom.width * 0.3, py = zoom.y + zoom.height * 0.6
        var before = shownAt(view, px, py)
        for (var i = 0; i < 3; ++i)
            mouseWheel(view, px, py, 0, 120)
        tryVerify(function() { return Math.abs(zoom.magnification - Math.pow(1.25, 3)) < 1e-9 })
        var after = shownAt(view, px, py)
        verify(Math.abs(after.x - before.x) < 0.002 && Math.abs(after.y - before.y) < 0.002,
               "the picture point under the pointer stays: " + JSON.stringify([before, after]))
        verifyCovered(view)
        // A drag moves the picture with the pointer.
        var cx = zoom.x + zoom.width / 2, cy = zoom.y + zoom.height / 2
        var under = shownAt(view, cx, cy)
        mousePress(view, cx, cy)
        mouseMove(view, cx - 40, cy - 30)
        mouseMove(view, cx - 60, cy - 40)
        mouseRelease(view, cx - 60, cy - 40)
        var moved = shownAt(view, cx - 60, cy - 40)
        verify(Math.abs(moved.x - under.x) < 0.002 && Math.abs(moved.y - under.y) < 0.002,
               "the dragged point follows the pointer: " + JSON.stringify([under, moved]))
        // Dragged far (onto another window, past the picture's edge): the picture stops
        // at its edge and still covers the window.
        var to = dragOnto ? dragOnto : Qt.point(cx + 3 * zoom.width, cy + 3 * zoom.height)
        mousePress(view, cx, cy)
        mouseMove(view, (cx + to.x) / 2, (cy + to.y) / 2)
        mouseMove(view, to.x, to.y)
        mouseRelease(view, to.x, to.y)
        verifyCovered(view)
        compare(zoom.zoomState.x, 0)
        compare(zoom.zoomState.y, 0)
        verify(zoom.zoomed)
        // The first double click resets the zoom.
        mouseDoubleClickSequence(view, cx, cy)
        compare(zoom.magnification, 1)
        var plain = shownAt(view, zoom.x + zoom.width / 4, zoom.y + zoom.height / 4)
        verify(Math.abs(plain.x - 0.25) < 0.002 && Math.abs(plain.y - 0.25) < 0.002, JSON.stringify(plain))
    }

    // ---------------------------------------------------------------- live wall

    // In the 4-window layout a zoomed window pans instead of moving to another tile and its
    // first double click resets the zoom instead of maximising; unzoomed, both keep their
    // meaning. Maximised and full screen zoom the same way. A snapshot of a zoomed window is
    // the whole picture.
    function test_liveWindow() {
        var page = openModule("preview", "previewPage")
        var chans = onlineChannels(2)
        compare(page.createPlayer(chans[0].chan, chans[0].name, "", 0, chans[0].name, false), 0)
        compare(page.createPlayer(chans[1].chan, chans[1].name, "", 1, chans[1].name, false), 1)
        var v0 = page.wall.viewAt(0), v1 = page.wall.viewAt(1)
        tryCompare(v0.player, "status", 3, 15000)
        compare(page.wall.layout, 4)

        // Onto another tile: only the picture moves.
        var c3 = page.wall.container(3)
        zoomPanReset(v0, c3.mapToItem(v0, c3.width / 2, c3.height / 2))
        compare(page.wall.viewAt(0), v0)
        compare(page.wall.viewAt(1), v1)
        compare(page.wall.viewAt(3), null)
        compare(page.wall.maximisedIndex, -1)

        // Unzoomed the double click maximises, and the maximised window zooms.
        mouseDoubleClickSequence(v0, 30, 30)
        compare(page.wall.maximisedIndex, 0)
        compare(v0.width, page.wall.width)
        zoomPanReset(v0)
        compare(page.wall.maximisedIndex, 0)

        // Zoomed, a snapshot keeps the player's whole picture.
        var zoom = findChild(v0, "zoomArea")
        mouseWheel(v0, 40, 40, 0, 360)
        verify(zoom.magnification > 1.9)
        var path = v0.snapshot()
        verify(path !== "", "a snapshot was saved")
        var image = JSON.parse(testSim.probeImage(path))
        verify(image.ok, path)
        compare(image.width, v0.player.getVideoWidth())
        compare(image.height, v0.player.getVideoHeight())
        // The test pattern's dark lower left and light lower right are both in it.
        verify(image.lowerRight > image.lowerLeft + 60, JSON.stringify(image))
        mouseDoubleClickSequence(v0, 30, 30)
        compare(zoom.magnification, 1)
        compare(page.wall.maximisedIndex, 0)

        // Own full-screen window: it zooms there too, and the zoom's reset keeps it full screen.
        mouseDoubleClickSequence(v0, 30, 30)
        compare(page.fullIndex, 0)
        tryVerify(function() { return v0.width > 0 && v0.parent === page.fullWindow.holder })
        zoomPanReset(v0)
        compare(page.fullIndex, 0)
        page.stepBack()
        page.stepBack()
        compare(page.wall.maximisedIndex, -1)

        // Unzoomed, a drag still moves the window to another tile.
        var to = c3.mapToItem(v0, c3.width / 2, c3.height / 2)
        mousePress(v0, 20, 20)
        mouseMove(v0, to.x, to.y)
        mouseRelease(v0, to.x, to.y)
        compare(page.wall.viewAt(3), v0)
    }

    // ---------------------------------------------------------------- playback window

    // A recorded day of the channel among the last days; {year, month, day}.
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

    function test_playbackWindow() {
        var page = openModule("playback", "playbackPage")
        var chans = onlineChannels(6)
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
        zoomPanReset(w)
        compare(page.selectedIndex, 0)
        // Full screen of the playback page: the window grows and zooms the same way.
        page.fullScreen = true
        tryVerify(function() { return page.bars.height === 0 })
        // The wall is in a full-screen window of its own once that window has its size.
        tryVerify(function() {
            return page.fullWindow && w.Window.window === page.fullWindow && page.wall.width === page.fullWindow.width
        }, 5000)
        zoomPanReset(w)
        page.fullScreen = false
    }
}
