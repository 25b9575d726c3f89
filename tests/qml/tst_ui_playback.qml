import QtQuick 2.12
import QtTest 1.2
import QtQuick.Window 2.13
import Tavisen 3.2
import "qrc:/res/js/common.js" as Common
import "qrc:/res/js/playback.js" as Pb
import "qrc:/res/js/playsync.js" as Sync

// The playback screen against the simulator: finding days, opening a day, the bar,
// seeking, pause, speed, closing; and the time arithmetic behind the bar as tables.
TestCase {
    id: testCase
    name: "UiPlayback"
    when: windowShown

    property var root: null
    // A channel that records, online, with speed control: {chan, dev, devName, chanName}.
    property var channel: null
    // One without speed control whose device keeps its recordings (record/file refused),
    // so the player downloads.
    property var keptChannel: null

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
        sim({ "cmd": "page_limit", "rows": 0 })
        tryVerify(function() { return sim({ "cmd": "sessions" }).sessions.length === 0 }, 5000)
        store.setTableUserName("admin")
        store.store("ScreenShot_Path", "")
        store.setTableUserName("")
    }

    function objectOf(key) {
        for (var i = 0; i < root.data.length; ++i)
            if (root.data[i].hasOwnProperty(key))
                return root.data[i]
        return null
    }

    // The shared object of the root offering a function (session: doCall, app: downPackVeido).
    function offering(fn) {
        for (var i = 0; i < root.data.length; ++i)
            if (typeof root.data[i][fn] === "function")
                return root.data[i]
        return null
    }

    // A platform call from the test through the client's session; returns {ret, msg}.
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

    // Logs in as admin, opens the playback tab and returns its page.
    function openPage() {
        store.setTableUserName("")
        store.store("server_ip", "127.0.0.1")
        store.store("server_port", String(testSim.entryPort))
        store.store("autoLogin", "false")
        var component = Qt.createComponent("qrc:/main.qml")
        compare(component.status, Component.Ready, component.errorString())
        root = component.createObject(null)
        var form = root.page.form
        form.accountField.text = "admin"
        form.passwordField.text = "admin123"
        form.startLogin(0)
        tryCompare(root, "sysStatus", 1, 10000)
        var frame = root.page
        // Room for the left panel and a whole 24-hour bar.
        frame.width = 1800
        frame.height = 1000
        frame.openModule("playback")
        var page = frame.tabView.currentTab.page
        verify(page !== null)
        compare(page.objectName, "playbackPage")
        if (channel === null)
            channel = findChannel(true)
        return page
    }

    // The tree takes every page of a folder, sized as the answer says.
    function test_treeTakesEveryPage() {
        var page = openPage()
        var tree = page.leftPanel.tree
        var top = JSON.parse(call("/sdk/v4/group/list", { "page_index": 1, "page_size": 500, "gid": "", "flag": 0 }).msg).group_list[0]
        var gid = String(top.gid)
        var kids = JSON.parse(call("/sdk/v4/group/list", { "page_index": 1, "page_size": 5000, "gid": gid, "flag": 0 }).msg).group_list
                   .filter(function(n) { return Number(n.is_sub_platform) !== 1 })
        verify(kids.length > 2, "more than one page of two rows")
        tryVerify(function() { return !tree.view.loading }, 10000)
        sim({ "cmd": "page_limit", "rows": 2 })
        tree.reload()
        var item = tree.view.item
        var missing = function() {
            return kids.filter(function(n) { return item.getparentid(String(n.gid)) !== gid })
                       .map(function(n) { return String(n.gname) })
        }
        tryVerify(function() { return !tree.view.loading && missing().length === 0 }, 20000)
        sim({ "cmd": "page_limit", "rows": 0 })
        compare(missing(), [])
    }

    // A search that finds a device shows it without the "nothing found" notice; one that finds
    // nothing shows the notice alone.
    function test_searchNotice() {
        var page = openPage()
        var tree = page.leftPanel.tree
        tryVerify(function() { return !tree.view.loading }, 10000)
        pickChannel(page)
        tryVerify(function() { return !tree.view.loading }, 10000)
        compare(tree.notice, "")
        tree.runSearch("\u65e0\u6b64\u8bbe\u5907-zz")
        tryCompare(tree, "notice", "未搜索到设备", 10000)
        compare(tree.view.item.getAllItemInfoByParentID("").length, 0)
    }

    function findChannel(withSpeed) {
        var r = call("/sdk/v4/device/alllist", { "page_index": 1, "page_size": 500, "condition": "" })
        var devs = JSON.parse(r.msg).dev_list
        for (var i = 0; i < devs.length; ++i) {
            var d = devs[i]
            if (String(d.dev_onlie) !== "1" || Number(d.is_share) !== 0 || Number(d.is_sub_platform) !== 0)
                continue
            for (var j = 0; j < d.chan_list.length; ++j) {
                var c = d.chan_list[j]
                if (Number(c.status) !== 1)
                    continue
                var a = JSON.parse(call("/sdk/v4/channel/ability", { "chan_id": c.chan_id }).msg)
                if (a.ability && (Number(a.ability.rep_speed) === 1) === withSpeed)
                    return { "chan": c.chan_id, "dev": d.dev_id, "devName": d.dev_name, "chanName": c.chan_name }
            }
        }
        fail("no online channel " + (withSpeed ? "with" : "without") + " speed control")
        return null
    }

    // Finds the channel with the tree's search and clicks it.
    function pickChannel(page, ch) {
        var channel = ch || testCase.channel
        var tree = page.leftPanel.tree
        tree.searchField.text = channel.devName
        tree.searchField.forceActiveFocus()
        keyClick(Qt.Key_Return)
        var row = null
        tryVerify(function() {
            row = findRow(tree.view, "_" + channel.chan + "_" + channel.dev)
            return row !== null
        }, 10000)
        mouseClick(row)
        compare(page.leftPanel.chnid, channel.chan)
        compare(page.leftPanel.chnTitle, channel.devName + "-" + channel.chanName)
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

    // The previous month's recorded days, as the calendar shows them once asked.
    function showPreviousMonth(page, ch) {
        var channel = ch || testCase.channel
        var cal = page.leftPanel.calendar
        mouseClick(cal, 10, 16)
        var y = cal.getYear(), m = cal.getMonth()
        tryVerify(function() { return !page.leftPanel.busy }, 10000)
        var r = call("/sdk/v4/record/dayindex", { "chan_id": channel.chan, "from": 0,
                                                  "utc": Pb.dayIndexUtc(1, Pb.utcOffsetHours()),
                                                  "year": y, "month": m })
        var marked = []
        var dayes = JSON.parse(r.msg).dayes
        for (var i = 0; i < dayes.length; ++i)
            marked.push(dayes[i].day)
        return { "year": y, "month": m, "marked": marked }
    }

    // Clicks a day of the shown month on the calendar's grid.
    function clickDay(cal, year, month, day) {
        var first = new Date(year, month - 1, 1)
        var index = first.getDay() + day - 1
        var lastIndex = first.getDay() + new Date(year, month, 0).getDate() - 1
        var rows = Math.floor(lastIndex / 7) + 1
        var rowHeight = Math.max(12, Math.floor((cal.height - 33 - 24) / rows))
        var colWidth = Math.floor(cal.width / 7)
        var margin = (cal.width - colWidth * 7) / 2
        mouseClick(cal, margin + (index % 7) * colWidth + colWidth / 2,
                   33 + 24 + Math.floor(index / 7) * rowHeight + rowHeight / 2)
    }

    function requestCount(path) {
        return sim({ "cmd": "last_request", "path": path }).count || 0
    }

    // ---------------------------------------------------------------- time arithmetic

    function test_spanMinutes_data() {
        var t = function(y, mo, d, h, mi) { return { "year": y, "month": mo, "day": d, "hour": h, "minute": mi } }
        return [
            { tag: "local, as given", utc: 0, offset: 8, day: [2026, 3, 5],
              region: [{ start_time: t(2026, 3, 5, 8, 0), end_time: t(2026, 3, 5, 9, 30) }],
              spans: [{ begin: 480, end: 570 }] },
            { tag: "UTC at +8, from the day before", utc: 1, offset: 8, day: [2026, 3, 5],
              region: [{ start_time: t(2026, 3, 4, 16, 10), end_time: t(2026, 3, 4, 18, 0) }],
              spans: [{ begin: 10, end: 120 }] },
            { tag: "UTC at -5", utc: 1, offset: -5, day: [2026, 3, 5],
              region: [{ start_time: t(2026, 3, 5, 5, 0), end_time: t(2026, 3, 5, 6, 1) }],
              spans: [{ begin: 0, end: 61 }] },
            { tag: "end at 00:00 of the next day", utc: 0, offset: 0, day: [2026, 3, 5],
              region: [{ start_time: t(2026, 3, 5, 23, 0), end_time: t(2026, 3, 6, 0, 0) }],
              spans: [{ begin: 1380, end: 1440 }] },
            { tag: "end given as 00:00 of the same day", utc: 0, offset: 0, day: [2026, 3, 5],
              region: [{ start_time: t(2026, 3, 5, 22, 0), end_time: t(2026, 3, 5, 0, 0) }],
              spans: [{ begin: 1320, end: 1440 }] },
            { tag: "UTC end reaching local midnight", utc: 1, offset: 8, day: [2026, 3, 5],
              region: [{ start_time: t(2026, 3, 5, 15, 0), end_time: t(2026, 3, 5, 16, 0) }],
              spans: [{ begin: 1380, end: 1440 }] },
            { tag: "across the day's start is cut", utc: 0, offset: 0, day: [2026, 3, 5],
              region: [{ start_time: t(2026, 3, 4, 23, 0), end_time: t(2026, 3, 5, 1, 0) }],
              spans: [{ begin: 0, end: 60 }] },
            { tag: "another day and a reversed span are left out", utc: 0, offset: 0, day: [2026, 3, 5],
              region: [{ start_time: t(2026, 3, 6, 1, 0), end_time: t(2026, 3, 6, 2, 0) },
                       { start_time: t(2026, 3, 5, 5, 0), end_time: t(2026, 3, 5, 4, 0) }],
              spans: [] },
        ]
    }

    function test_spanMinutes(data) {
        compare(Pb.spanMinutes(data.region, data.utc, data.offset, data.day[0], data.day[1], data.day[2]), data.spans)
    }

    function test_hourIndexTime_data() {
        return [
            { tag: "local", utc: 0, offset: 8, day: [2026, 3, 5],
              time: { year: 2026, month: 3, day: 5, hour: 0, minute: 0, second: 0 } },
            { tag: "UTC at +8", utc: 1, offset: 8, day: [2026, 3, 1],
              time: { year: 2026, month: 2, day: 28, hour: 16, minute: 0, second: 0 } },
            { tag: "UTC at -5", utc: 1, offset: -5, day: [2026, 12, 31],
              time: { year: 2026, month: 12, day: 31, hour: 5, minute: 0, second: 0 } },
            { tag: "UTC at 0", utc: 1, offset: 0, day: [2024, 2, 29],
              time: { year: 2024, month: 2, day: 29, hour: 0, minute: 0, second: 0 } },
        ]
    }

    function test_hourIndexTime(data) {
        compare(Pb.hourIndexTime(data.day[0], data.day[1], data.day[2], data.utc, data.offset), data.time)
    }

    // Positions for the player: the local time of the bar minute, less the fixed offset
    // when the index is read in UTC.
    function test_positions() {
        var local = new Date(2026, 2, 5, 13, 7, 9)
        var ts = local.getTime() / 1000
        compare(Pb.minuteOfTime(ts), 13 * 60 + 7)
        compare(Pb.positionOfMinute(ts, 600, 0, 8), new Date(2026, 2, 5, 10, 0, 0).getTime() / 1000)
        compare(Pb.positionOfMinute(ts, 600, 1, 8), new Date(2026, 2, 5, 10, 0, 0).getTime() / 1000 - 8 * 3600)
        compare(Pb.positionOfTime(ts, 1, -3), ts + 3 * 3600)
        compare(Pb.positionOfMinute(ts, 1440, 0, 0), new Date(2026, 2, 6, 0, 0, 0).getTime() / 1000)
        compare(Pb.cursorMinute(-20), 5)
        compare(Pb.cursorMinute(2000), 1440)
        compare(Pb.cursorMinute(600.4), 600)
        // The fixed offset of this machine, whatever its daylight saving.
        compare(Pb.utcOffsetHours(), Math.trunc(-new Date(2018, 11, 2).getTimezoneOffset() / 60))
        compare(Pb.dayIndexUtc(1, 3), 3)
        compare(Pb.dayIndexUtc(0, 3), 8)
        // The player's clock offset undoes what positionOfTime does to a reported time.
        compare(Pb.clockOffset(1, 8), 8 * 3600)
        compare(Pb.clockOffset(1, -3), -3 * 3600)
        compare(Pb.clockOffset(0, 8), 0)
        compare(Pb.positionOfTime(ts, 1, 8), ts - Pb.clockOffset(1, 8))
    }

    // ---------------------------------------------------------------- against the simulator

    // The hour index asked in UTC and in local time gives the same local minutes, in this
    // machine's time zone (the suite also runs with TZ set to another zone).
    function test_dayIndexUtcAndLocal() {
        openPage()
        var offset = Pb.utcOffsetHours()
        var today = new Date()
        var checked = 0
        for (var back = 1; back <= 6; ++back) {
            var d = new Date(today.getFullYear(), today.getMonth(), today.getDate() - back)
            var y = d.getFullYear(), m = d.getMonth() + 1, day = d.getDate()
            var minutes = []
            for (var utc = 0; utc <= 1; ++utc) {
                var r = call("/sdk/v4/record/hourindex", { "chan_id": channel.chan, "from": 0, "utc": utc,
                                                           "time": Pb.hourIndexTime(y, m, day, utc, offset) })
                compare(r.ret, 0)
                minutes.push(Pb.spanMinutes(JSON.parse(r.msg).region, utc, offset, y, m, day))
            }
            compare(minutes[1], minutes[0], y + "-" + m + "-" + day)
            if (minutes[0].length > 0)
                ++checked
        }
        verify(checked > 0, "no recorded day in the last six days")
    }

    function test_unmarkedDayStartsNothing() {
        var page = openPage()
        pickChannel(page)
        var month = showPreviousMonth(page)
        var unmarked = -1
        var days = new Date(month.year, month.month, 0).getDate()
        for (var d = 1; d <= days && unmarked < 0; ++d)
            if (month.marked.indexOf(d) < 0)
                unmarked = d
        verify(unmarked > 0, "every day of the month is recorded")
        var before = requestCount("/sdk/v4/record/playback")
        clickDay(page.leftPanel.calendar, month.year, month.month, unmarked)
        compare(page.leftPanel.calendar.getDay(), unmarked)
        wait(0)
        compare(page.wall.openCount(), 0)
        compare(golbal().playBackNum, 0)
        compare(requestCount("/sdk/v4/record/playback"), before)
    }

    function golbal() {
        return objectOf("bUpdateTip")
    }

    // Opens a marked day and plays it; returns the window.
    function openMarkedDay(page, ch) {
        var channel = ch || testCase.channel
        pickChannel(page, channel)
        var month = showPreviousMonth(page, channel)
        verify(month.marked.length > 0)
        var day = month.marked[Math.floor(month.marked.length / 2)]
        clickDay(page.leftPanel.calendar, month.year, month.month, day)
        tryVerify(function() { return page.wall.openCount() === 1 }, 5000)
        var w = page.wall.windowAt(0)
        compare(w.title, channel.devName + "-" + channel.chanName)
        compare(golbal().playBackNum, 1)
        compare(golbal().curPackVedioID, channel.chan)
        compare(w.day, day)
        tryVerify(function() { return w.spans.length > 0 }, 10000)
        tryVerify(function() { return w.playTime > 0 }, 10000)
        var first = new Date(month.year, month.month - 1, day, 0, w.spans[0].begin)
        var late = w.playTime - first.getTime() / 1000
        verify(late >= 0 && late <= 3, "plays from the start of the first span, not " + Pb.timeText(w.playTime))
        compare(w.cursorMinute, w.spans[0].begin)
        if (channel === testCase.channel)
            tryVerify(function() { return w.speedEnabled }, 5000)
        return w
    }

    // The keys of playback: Space pauses and resumes, arrows move the selection, Enter shows
    // the window alone and Escape (or Enter) restores the layout, number keys choose layouts,
    // F11 full screen and back, Ctrl+S a snapshot.
    function test_playbackKeys() {
        var page = openPage()
        store.setTableUserName("admin")
        store.store("ScreenShot_Path", store.getTmpDir() + "/playback-keys/")
        store.setTableUserName("")
        var w = openMarkedDay(page)
        var frame = root.page
        frame.requestActivate()
        tryVerify(function() { return frame.active }, 5000)
        // The calendar or tree may hold the focus: neither is a text field.
        page.forceActiveFocus()

        compare(findChild(page.bottomBar, "pauseButton").tip, "暂停 (空格)")
        compare(findChild(page.bottomBar, "fullScreenButton").tip, "全屏 (F11)")
        keyClick(Qt.Key_Space)
        verify(w.paused)
        compare(w.statusText, "暂停中...")
        compare(findChild(page.bottomBar, "pauseButton").tip, "播放 (空格)")
        var at = w.playTime
        keyClick(Qt.Key_Space)
        verify(!w.paused)
        tryVerify(function() { return w.playTime > at }, 10000)

        keyClick(Qt.Key_2)
        compare(page.leftPanel.layout, 4)
        compare(page.selectedIndex, 0)
        keyClick(Qt.Key_Right)
        compare(page.selectedIndex, 1)
        keyClick(Qt.Key_Down)
        compare(page.selectedIndex, 3)
        keyClick(Qt.Key_Left)
        compare(page.selectedIndex, 2)
        keyClick(Qt.Key_Up)
        compare(page.selectedIndex, 0)
        keyClick(Qt.Key_3)
        compare(page.leftPanel.layout, 9)
        keyClick(Qt.Key_Return)
        compare(page.leftPanel.layout, 1)
        keyClick(Qt.Key_Escape)
        compare(page.leftPanel.layout, 9)
        keyClick(Qt.Key_Return)
        compare(page.leftPanel.layout, 1)
        keyClick(Qt.Key_Return)
        compare(page.leftPanel.layout, 9)
        keyClick(Qt.Key_1)
        compare(page.leftPanel.layout, 1)

        // Ctrl+S saves the selected window's picture.
        var keys = findChild(page, "playbackKeys")
        var path = ""
        tryVerify(function() { path = keys.snapshot(); return path !== "" }, 10000)
        verify(JSON.parse(testSim.probeImage(path)).ok, path)
        keyClick(Qt.Key_S, Qt.ControlModifier)
        compare(keys.notice, "截图成功")

        keyClick(Qt.Key_F11)
        verify(page.fullScreen)
        tryVerify(function() { return page.fullWindow !== null && page.fullWindow.active }, 5000)
        keyClick(Qt.Key_Space)
        verify(w.paused)
        // Keys that close the window they went to are pressed and released apart, each sent
        // to the window focused at the time.
        keyPress(Qt.Key_Escape)
        keyRelease(Qt.Key_Escape)
        verify(!page.fullScreen)
        frame.requestActivate()
        tryVerify(function() { return frame.active }, 5000)
        keyClick(Qt.Key_F11)
        verify(page.fullScreen)
        tryVerify(function() { return page.fullWindow !== null && page.fullWindow.active }, 5000)
        keyPress(Qt.Key_F11)
        keyRelease(Qt.Key_F11)
        verify(!page.fullScreen)
    }

    function test_openSeekPauseSpeedClose() {
        var page = openPage()
        var w = openMarkedDay(page)
        var bar = page.bars.barAt(0)
        verify(bar.selected)
        compare(bar.track.border.width, 1)
        var spanItems = []
        for (var i = 0; i < bar.track.children.length; ++i)
            if (bar.track.children[i].objectName === "span")
                spanItems.push(bar.track.children[i])
        compare(spanItems.length, w.spans.length)
        compare(spanItems[0].x, w.spans[0].begin)
        compare(String(spanItems[0].color), "#5f81e3")

        // Double click on the bar: the player reports the chosen minute.
        var span = w.spans[w.spans.length - 1]
        var minute = span.begin + Math.floor((span.end - span.begin) / 2)
        mouseDoubleClickSequence(bar.track, minute, bar.track.height / 2)
        tryVerify(function() { return Pb.minuteOfTime(w.playTime) === minute }, 10000,
                  "play time " + Pb.timeText(w.playTime) + " for minute " + minute)
        compare(w.cursorMinute, minute)
        verify(!w.holdingCursor)

        // Drag the cursor to the first span: the new minute plays, the cursor holds.
        var target = w.spans[0].begin + 20
        var handle = findChild(bar, "cursorHandle")
        mousePress(handle, handle.width / 2, handle.height / 2)
        mouseMove(bar.track, target + 40, bar.track.height / 2)
        mouseMove(bar.track, target, bar.track.height / 2)
        verify(bar.dragging)
        compare(bar.cursor.x + bar.cursor.width / 2, target)
        mouseRelease(bar.track, target, bar.track.height / 2)
        verify(w.holdingCursor)
        compare(w.cursorMinute, target)
        tryVerify(function() { return Pb.minuteOfTime(w.playTime) === target }, 10000)

        // Pause and resume.
        mouseClick(findChild(page.bottomBar, "pauseButton"))
        verify(w.paused)
        compare(w.statusText, "暂停中...")
        var room = "rec_" + channel.chan
        tryVerify(function() { return !sim({ "cmd": "media_stats" }).rooms ||
                                      !roomPlaying(room) }, 10000)
        var paused = w.playTime
        mouseClick(findChild(page.bottomBar, "pauseButton"))
        verify(!w.paused)
        compare(w.statusText, "")
        tryVerify(function() { return w.playTime > paused }, 10000)

        // Speed: accepted, then refused by the device and set back.
        page.bottomBar.window.setSpeed(4)
        tryVerify(function() { return roomSpeed(room) === 4 }, 10000)
        compare(w.speedText, "4.0X")
        sim({ "cmd": "media_refuse_next", "room": room, "msg_id": 1715006, "result": -7 })
        w.setSpeed(2)
        compare(w.speedText, "2.0X")
        tryCompare(w, "statusText", "设备不支持", 10000)
        compare(w.speedText, "4.0X")
        compare(w.speedCode, 4)

        // Stop closes the selected window and frees its bar.
        mouseClick(findChild(page.bottomBar, "stopButton"))
        compare(page.wall.openCount(), 0)
        compare(golbal().playBackNum, 0)
        compare(golbal().curClsoePackVedioID, channel.chan)
        compare(golbal().curPackVedioID, "")
        compare(bar.window, null)
    }

    function roomOf(room) {
        var rooms = sim({ "cmd": "media_stats" }).rooms || []
        for (var i = 0; i < rooms.length; ++i)
            if (rooms[i].room === room)
                return rooms[i]
        return null
    }
    function roomPlaying(room) {
        var r = roomOf(room)
        return r !== null && r.playing
    }
    function roomSpeed(room) {
        var r = roomOf(room)
        return r !== null ? r.speed : -1
    }

    // A span ending at midnight is drawn to the end of the bar; spans of other windows grey.
    function test_spanToMidnight() {
        var page = openPage()
        var w = openMarkedDay(page)
        w.spans = Pb.spanMinutes([{ "start_time": { "year": 2026, "month": 3, "day": 5, "hour": 23, "minute": 0 },
                                    "end_time": { "year": 2026, "month": 3, "day": 6, "hour": 0, "minute": 0 } }],
                                 0, 0, 2026, 3, 5)
        var bar = page.bars.barAt(0)
        var span = findChild(bar.track, "span")
        compare(span.x, 1380)
        compare(span.x + span.width, 1440)
        page.select(1)
        verify(!bar.selected)
        compare(String(span.color), "#727272")
        compare(bar.track.border.width, 0)
    }

    // Full screen shows the wall and its bottom bar in a full-screen window of their own:
    // the title bar, the tabs and the event bar of the main window are not in it. The
    // button brings them back into the page.
    function test_fullScreenCoversTheFrame() {
        var page = openPage()
        var w = openMarkedDay(page)
        var frame = root.page
        compare(page.wall.Window.window, frame)
        mouseClick(findChild(page.bottomBar, "fullScreenButton"))
        verify(page.fullScreen)
        tryVerify(function() { return page.fullWindow !== null && page.fullWindow !== undefined }, 5000)
        var full = page.fullWindow
        tryCompare(full, "visibility", Window.FullScreen, 5000)
        compare(page.wall.Window.window, full)
        compare(page.bottomBar.Window.window, full)
        compare(w.Window.window, full)
        compare(frame.titleBar.Window.window, frame)
        compare(frame.eventBar.Window.window, frame)
        // The wall fills the window above the bottom bar.
        tryVerify(function() { return full.width > 0 && page.wall.width === full.width }, 5000)
        tryVerify(function() { return page.wall.height + page.bottomBar.height === full.height }, 5000)
        compare(findChild(page.bottomBar, "fullScreenButton").text, "退出全屏")
        mouseClick(findChild(page.bottomBar, "fullScreenButton"))
        tryVerify(function() { return !page.fullScreen && page.fullWindow === null }, 5000)
        compare(page.wall.Window.window, frame)
        verify(w.playTime > 0)
    }

    // ---------------------------------------------------------------- downloads

    function openDownloadDialog(page) {
        mouseClick(findChild(page.bottomBar, "downloadButton"))
        var dialog = page.downloadDialog
        tryVerify(function() { return dialog.opened }, 5000)
        return dialog
    }

    function setSpan(dialog, startMin, endMin) {
        dialog.startHour.value = Math.floor(startMin / 60)
        dialog.startMinute.value = startMin % 60
        dialog.endHour.value = Math.floor(endMin / 60)
        dialog.endMinute.value = endMin % 60
    }

    function test_downloadChecks() {
        var page = openPage()
        // Without a window the button asks for a channel first.
        mouseClick(findChild(page.bottomBar, "downloadButton"))
        compare(page.noticeBox.msgText, "  请先选择需要下载的通道和时间")
        tryVerify(function() { return page.noticeBox.visible }, 5000)
        page.noticeBox.close()

        var w = openMarkedDay(page)
        verify(w.spans.length >= 2)
        var dialog = openDownloadDialog(page)
        compare(dialog.folderField.text, app().localFolder("C:/monitoring system/"))
        verify(dialog.nameField.text.indexOf(w.title + "_") === 0)
        var before = requestCount("/sdk/v4/record/file")
        var s0 = w.spans[0]
        var cases = [
            { start: s0.begin + 1, end: s0.begin + 12, text: "结束时间必须大于开始时间\n\n且选择时间段不超过10分钟" },
            { start: s0.begin + 5, end: s0.begin + 5, text: "结束时间必须大于开始时间\n\n且选择时间段不超过10分钟" },
            { start: s0.end - 2, end: s0.end + 3, text: "选择的时间段存在无录像时间，请重新选择" },
        ]
        for (var i = 0; i < cases.length; ++i) {
            setSpan(dialog, cases[i].start, cases[i].end)
            mouseClick(findChild(dialog.contentItem, "downloadConfirm"))
            compare(dialog.errorText, cases[i].text, "case " + i)
            verify(dialog.opened)
            // Every line of the message shows above the buttons.
            var error = findChild(dialog.contentItem, "downloadError")
            tryVerify(function() {
                return error.y + error.height <= findChild(dialog.contentItem, "downloadButtons").y
            }, 2000, "case " + i)
        }
        // Hours and minutes with two digits.
        compare(dialog.startMinute.textFromValue(1, Qt.locale()), "01")
        compare(dialog.startHour.textFromValue(13, Qt.locale()), "13")
        compare(dialog.startHour.valueFromText("07", Qt.locale()), 7)
        compare(requestCount("/sdk/v4/record/file"), before)
    }

    function app() {
        return offering("downPackVeido")
    }

    // A good download over HTTP ends in a file that libavformat reads with the span's
    // length; a failed one leaves no file; the queue survives a restart.
    function test_httpDownloadAndQueue() {
        var page = openPage()
        app().store("recordDownLoadInfo", "[]")
        page.downloadQueue.load()
        var w = openMarkedDay(page)
        var folder = app().getTmpDir() + "/playback-" + Date.now()
        var dialog = openDownloadDialog(page)
        dialog.folderField.text = folder
        dialog.nameField.text = "good"
        var startMin = w.spans[0].begin + 1
        setSpan(dialog, startMin, startMin + 2)
        mouseClick(findChild(dialog.contentItem, "downloadConfirm"))
        verify(!dialog.opened)
        var queue = page.downloadQueue
        tryVerify(function() { return queue.entries.length === 1 }, 10000)
        // While the transfer runs the window says so; one that already ended (a fast
        // machine) has left it paused.
        verify(w.statusText === "正在下载中..." || (queue.entries[0].type === 3 && w.statusText === "暂停中..."),
               w.statusText)
        verify(w.paused)
        var e = queue.entries[0]
        compare(e.fileName, "good.h264")
        compare(e.savePath, folder + "/good.h264")
        compare(e.chnid, channel.chan)
        tryVerify(function() { return queue.entries[0].type === 3 }, 30000, "download finished")
        verify(queue.entries[0].fileSize > 0)
        // The window stays paused and no longer says it downloads.
        verify(w.paused)
        compare(w.statusText, "暂停中...")
        var info = JSON.parse(testSim.mediaInfo(folder + "/good.h264"))
        verify(info.ok, JSON.stringify(info))
        compare(info.codec, "h264")
        verify(Math.abs(info.seconds - 120) <= 1, "length " + info.seconds)
        var asked = sim({ "cmd": "last_request", "path": "/sdk/v4/record/file" }).request
        if (typeof asked === "string")
            asked = JSON.parse(asked)
        compare(asked.end_ts - asked.start_ts, 120)
        compare(asked.start_ts, new Date(w.year, w.month - 1, w.day, 0, startMin).getTime() / 1000)

        // A transfer that fails leaves no file under its name.
        queue.addHttp(channel.chan, "bad.h264", "http://127.0.0.1:1/record/none.h264", folder + "/bad.h264")
        tryVerify(function() { return queue.entries[1].type === 4 }, 30000)
        verify(!app().checkFileExist(folder + "/bad.h264"))

        // The queue view lists both.
        mouseClick(findChild(page.bottomBar, "queueButton"))
        tryVerify(function() { return queue.view.opened }, 5000)
        var list = findChild(queue.view.contentItem, "queueList")
        compare(list.count, 2)
        queue.view.close()

        // After a restart of the client the queue is back; an entry that was still
        // transferring then is failed and can be started again.
        var stored = JSON.parse(app().load("recordDownLoadInfo"))
        stored.push({ "chnid": channel.chan, "type": 0, "fileSize": 0, "fileName": "late.h264", "isDowning": true,
                      "isDelete": false, "url": e.url, "savePath": folder + "/late.h264" })
        app().store("recordDownLoadInfo", JSON.stringify(stored))
        root.destroy()
        root = null
        tryVerify(function() { return sim({ "cmd": "sessions" }).sessions.length === 0 }, 5000)
        page = openPage()
        queue = page.downloadQueue
        compare(queue.entries.length, 3)
        compare(queue.entries[0].type, 3)
        compare(queue.entries[1].type, 4)
        compare(queue.entries[2].type, 4)
        queue.restart(2)
        tryVerify(function() { return queue.entries[2].type === 3 }, 30000)
        verify(app().checkFileExist(folder + "/late.h264"))
        queue.remove(1)
        compare(JSON.parse(app().load("recordDownLoadInfo")).length, 2)
    }

    // A replay ends with its recorded span: the device closes the connection after the
    // span's last second, the window says so and joins again, and a seek plays again.
    function test_replayEndsWithSpan() {
        var page = openPage()
        var w = openMarkedDay(page)
        var room = "rec_" + channel.chan
        w.setSpeed(5)
        tryVerify(function() { return roomSpeed(room) === 8 }, 10000)
        var span = w.spans[0]
        var bar = page.bars.barAt(0)
        mouseDoubleClickSequence(bar.track, span.end - 1, bar.track.height / 2)
        tryVerify(function() { return Pb.minuteOfTime(w.playTime) === span.end - 1 }, 10000)
        tryCompare(w, "statusText", "设备已断开!", 30000)
        var end = new Date(w.year, w.month - 1, w.day, 0, span.end).getTime() / 1000
        verify(w.playTime <= end && w.playTime >= end - 2,
               "last picture at " + Pb.timeText(w.playTime) + ", the span ends at " + Pb.timeText(end))
        // Joined again, waiting: nothing plays until the operator seeks.
        tryVerify(function() { return w.player.status === 2 && roomOf(room) !== null }, 10000)
        verify(!roomPlaying(room))
        compare(w.statusText, "设备已断开!")
        var minute = span.begin + Math.floor((span.end - span.begin) / 2)
        mouseDoubleClickSequence(bar.track, minute, bar.track.height / 2)
        tryVerify(function() { return Pb.minuteOfTime(w.playTime) === minute }, 10000)
        compare(w.statusText, "")
        // The speed of the window is applied to the new connection too.
        tryVerify(function() { return roomSpeed(room) === 8 }, 10000)
    }

    // Downloads by the player (the device keeps its recordings, record/file is refused):
    // a complete one ends as an MP4 with the span's length under its name; a closed one
    // leaves nothing, under its name or the temporary one.
    function test_playerDownload() {
        var page = openPage()
        app().store("recordDownLoadInfo", "[]")
        page.downloadQueue.load()
        if (keptChannel === null)
            keptChannel = findChannel(false)
        var w = openMarkedDay(page, keptChannel)
        verify(!w.speedEnabled)
        var folder = app().getTmpDir() + "/playerdl-" + Date.now()
        var progress = page.downloadProgress
        var queue = page.downloadQueue
        var startMin = w.spans[0].begin + 1
        verify(w.spans[0].end - startMin >= 10)

        var dialog = openDownloadDialog(page)
        dialog.folderField.text = folder
        dialog.nameField.text = "whole"
        setSpan(dialog, startMin, startMin + 1)
        var refused = requestCount("/sdk/v4/record/file")
        mouseClick(findChild(dialog.contentItem, "downloadConfirm"))
        tryVerify(function() { return progress.opened }, 10000)
        compare(requestCount("/sdk/v4/record/file"), refused + 1)
        tryCompare(progress, "text", "下载完成", 30000)
        compare(queue.entries.length, 1)
        compare(queue.entries[0].type, 3)
        compare(queue.entries[0].fileName, "whole.mp4")
        compare(queue.entries[0].savePath, folder + "/whole.mp4")
        verify(queue.entries[0].fileSize > 0)
        verify(!app().checkFileExist(folder + "/whole.part.mp4"))
        var info = JSON.parse(testSim.mediaInfo(folder + "/whole.mp4"))
        verify(info.ok, JSON.stringify(info))
        compare(info.codec, "h264")
        verify(Math.abs(info.seconds - 60) <= 1, "length " + info.seconds)
        mouseClick(findChild(progress.contentItem, "progressClose"))
        verify(!progress.opened)
        verify(app().checkFileExist(folder + "/whole.mp4"))

        // Ten minutes, closed once the player writes: nothing stays.
        // Where the window plays before the download: a picture shown since the first one
        // ended. The window's time alone does not tell, it still holds the picture from before
        // the first download (the player shows nothing while it writes), and pictures from
        // past the download's end may come before the return takes over.
        var shown = []
        var onShown = function(ts) { shown.push(ts) }
        w.player.playTime.connect(onShown)
        tryVerify(function() {
            return shown.some(function(ts) { return ts > 0 && Pb.minuteOfTime(ts) < startMin })
        }, 10000, "no picture before " + startMin + " minutes since the download")
        var before = w.playTime
        dialog = openDownloadDialog(page)
        dialog.folderField.text = folder
        dialog.nameField.text = "cut"
        setSpan(dialog, startMin, startMin + 10)
        mouseClick(findChild(dialog.contentItem, "downloadConfirm"))
        tryVerify(function() { return progress.opened }, 10000)
        tryVerify(function() { return progress.progress > 0 && app().checkFileExist(folder + "/cut.part.mp4") }, 30000)
        verify(progress.progress < 1)
        shown = []
        mouseClick(findChild(progress.contentItem, "progressClose"))
        verify(!progress.opened)
        verify(!app().checkFileExist(folder + "/cut.mp4"))
        verify(!app().checkFileExist(folder + "/cut.part.mp4"))
        compare(queue.entries.length, 2)
        compare(queue.entries[1].type, 4)
        compare(queue.entries[1].fileName, "cut.mp4")
        // The window plays again where it was, and nothing writes the file any more.
        tryVerify(function() {
            return shown.some(function(ts) { return ts >= before && ts < before + 30 })
        }, 10000, "no picture near " + Pb.timeText(before) + " since the close")
        var t = w.playTime
        tryVerify(function() { return w.playTime > t }, 10000)
        w.player.playTime.disconnect(onShown)
        verify(!app().checkFileExist(folder + "/cut.part.mp4"))
        verify(!app().checkFileExist(folder + "/cut.mp4"))
    }

    // A refusal (status 4 or 5) that arrives after the download started writing ends it:
    // the partial file goes and the queue entry fails instead of staying "下载中".
    function test_refusalAfterStart_data() {
        return [
            { tag: "save format", end: 10, file: "/other.avi", text: "保存文件格式错误!" },
            { tag: "too long", end: 4000, file: "/other.h264", text: "下载时间长度不能超过1小时!" },
        ]
    }

    function test_refusalAfterStart(data) {
        var page = openPage()
        app().store("recordDownLoadInfo", "[]")
        page.downloadQueue.load()
        if (keptChannel === null)
            keptChannel = findChannel(false)
        var w = openMarkedDay(page, keptChannel)
        var folder = app().getTmpDir() + "/refused-" + Date.now()
        var progress = page.downloadProgress
        var queue = page.downloadQueue
        var startMin = w.spans[0].begin + 1
        var dialog = openDownloadDialog(page)
        dialog.folderField.text = folder
        dialog.nameField.text = "long"
        setSpan(dialog, startMin, startMin + 10)
        mouseClick(findChild(dialog.contentItem, "downloadConfirm"))
        tryVerify(function() { return progress.opened }, 10000)
        tryVerify(function() { return progress.progress > 0 && app().checkFileExist(folder + "/long.part.mp4") }, 30000)
        compare(queue.entries.length, 1)
        verify(queue.entries[0].isDowning)
        var t = Math.floor(Date.now() / 1000)
        w.player.startRecordDownload(t, t + data.end, folder + data.file)
        compare(progress.text, data.text)
        verify(!progress.running)
        compare(queue.entries[0].type, 4)
        verify(!queue.entries[0].isDowning)
        compare(JSON.parse(app().load("recordDownLoadInfo"))[0].type, 4)
        // Nothing keeps writing the file.
        verify(!app().checkFileExist(folder + "/long.part.mp4"))
        tryVerify(function() { return w.playTime > 0 }, 10000)
        var shown = w.playTime
        tryVerify(function() { return w.playTime > shown }, 10000)
        verify(!app().checkFileExist(folder + "/long.part.mp4"))
        verify(!app().checkFileExist(folder + "/long.mp4"))
        mouseClick(findChild(progress.contentItem, "progressClose"))
        verify(!progress.opened)
    }

    // A download asked of a player without a stream fails at once, so the box never stays
    // on "正在下载中...".
    function test_downloadWithoutStream() {
        var player = Qt.createQmlObject("import Tavisen 3.2; SLPlayer {}", testCase)
        var box = Qt.createComponent("qrc:/res/playback/DownloadProgress.qml").createObject(testCase, { "store": store })
        verify(box !== null)
        var folder = store.getTmpDir()
        box.start({ "player": player, "chnid": "none" }, 1000, 1060, "none.h264", folder + "/none.h264")
        compare(box.text, "下载启动失败!")
        verify(!box.running)
        box.close()
        box.destroy()
        player.destroy()
    }

    // An HTTP download deleted from the queue while it transfers is cancelled and leaves
    // no file under its name.
    function test_httpDownloadCancelled() {
        var page = openPage()
        app().store("recordDownLoadInfo", "[]")
        page.downloadQueue.load()
        var w = openMarkedDay(page)
        sim({ "cmd": "record_file_stall", "on": true })
        var folder = app().getTmpDir() + "/httpcancel-" + Date.now()
        var dialog = openDownloadDialog(page)
        dialog.folderField.text = folder
        dialog.nameField.text = "stalled"
        var startMin = w.spans[0].begin + 1
        setSpan(dialog, startMin, startMin + 5)
        mouseClick(findChild(dialog.contentItem, "downloadConfirm"))
        var queue = page.downloadQueue
        tryVerify(function() { return queue.entries.length === 1 }, 10000)
        sim({ "cmd": "record_file_stall", "on": false })
        var url = queue.entries[0].url
        verify(url.indexOf("stall=1") > 0, url)
        // The server sends the start of the file and then nothing: the transfer cannot end
        // by itself while the test looks.
        compare(queue.entries[0].type, 0)
        var finished = []
        var onFinish = function(u, tip) { finished.push(tip) }
        app().downFinish.connect(onFinish)
        mouseClick(findChild(page.bottomBar, "queueButton"))
        tryVerify(function() { return queue.view.opened }, 5000)
        var list = findChild(queue.view.contentItem, "queueList")
        tryVerify(function() { return list.itemAtIndex(0) !== null }, 5000)
        mouseClick(findChild(list.itemAtIndex(0), "queueDelete"))
        compare(queue.entries.length, 0)
        tryVerify(function() { return finished.length === 1 }, 10000)
        app().downFinish.disconnect(onFinish)
        compare(finished[0], "下载失败")
        verify(!app().checkFileExist(folder + "/stalled.h264"))
        compare(JSON.parse(app().load("recordDownLoadInfo")).length, 0)
        queue.view.close()
    }

    // ---------------------------------------------------------------- synchronised playback

    function test_syncRules_data() {
        // Spans 01:00-02:00 and 03:00-04:00 of 5 March 2026, local.
        var spans = [{ "begin": 60, "end": 120 }, { "begin": 180, "end": 240 }]
        var at = function(h, mi, s, ms) { return new Date(2026, 2, 5, h, mi, s, ms || 0).getTime() }
        return [
            { tag: "before the first span", spans: spans, time: at(0, 30, 0), recorded: false, next: at(1, 0, 0) },
            { tag: "at a span's start", spans: spans, time: at(1, 0, 0), recorded: true, end: at(2, 0, 0) },
            { tag: "in a span's last second", spans: spans, time: at(1, 59, 59, 500), recorded: true, end: at(2, 0, 0) },
            { tag: "at a span's end", spans: spans, time: at(2, 0, 0), recorded: false, next: at(3, 0, 0) },
            { tag: "after the day's last span", spans: spans, time: at(4, 0, 1), recorded: false, next: -1 },
            { tag: "no spans", spans: [], time: at(1, 30, 0), recorded: false, next: -1 }
        ]
    }

    function test_syncRules(data) {
        var r = Sync.recordingAt(data.spans, 2026, 3, 5, data.time)
        compare(r.recorded, data.recorded)
        if (data.recorded)
            compare(r.end, data.end)
        else
            compare(r.next, data.next)
    }

    function test_syncClock_data() {
        return [
            { tag: "join: the next second", clock: 10500, factor: 1, lead: 30, second: 11000 },
            { tag: "join: too close, one more", clock: 10980, factor: 1, lead: 30, second: 12000 },
            { tag: "join: on a second, the next", clock: 10000, factor: 1, lead: 30, second: 11000 },
            { tag: "join: fast, near wall time counts", clock: 10980, factor: 8, lead: 30, second: 12000 },
            { tag: "join: slow, one is enough", clock: 10500, factor: 0.125, lead: 30, second: 11000 },
            { tag: "position: shown just now", frame: [10000, 15], factor: 1, paused: false, position: 10015 },
            { tag: "position: never past the next picture", frame: [10000, 100], factor: 1, paused: false, position: 10040 },
            { tag: "position: slow", frame: [10000, 100], factor: 0.25, paused: false, position: 10025 },
            { tag: "position: fast", frame: [10000, 3], factor: 8, paused: false, position: 10024 },
            { tag: "position: paused", frame: [10000, 300], factor: 1, paused: true, position: 10000 },
            { tag: "position: no picture", frame: [-1, 0], factor: 1, paused: false, position: -1 }
        ]
    }

    function test_syncClock(data) {
        if (data.second !== undefined)
            compare(Sync.joinSecond(data.clock, data.factor, data.lead), data.second)
        else
            compare(Sync.position(data.frame, data.factor, data.paused, 40), data.position)
    }

    function test_syncClockAndDrift() {
        var c = Sync.clockFrom(1000, 500, 2, false)
        compare(Sync.clockAt(c, 600), 1200)
        compare(Sync.clockAt(Sync.clockFrom(1000, 500, 2, true), 900), 1000)
        compare(Sync.speedFactor(5), 8)
        compare(Sync.speedFactor(13), 0.125)
        compare(Sync.spread([5, 30, 12]), 25)
        compare(Sync.spread([7]), 0)
        // Windows more than a picture interval apart count up the checks in a row; one check
        // with them together starts again; no picture yet is far apart.
        var n = 0
        n = Sync.apartChecks([-20, -25, -90], 40, n)
        compare(n, 1)
        n = Sync.apartChecks([-20, -25, -61], 40, n)
        compare(n, 2)
        n = Sync.apartChecks([0, -40], 40, n)
        compare(n, 0)
        compare(Sync.apartChecks([0, -41], 40, 0), 1)
        compare(Sync.apartChecks([5], 40, 2), 0)
        compare(Sync.apartChecks([], 40, 2), 0)
        compare(Sync.apartChecks([-10, -3600000], 40, 0), 1)
    }

    // Online channels recorded on one day of the previous month, with speed control when
    // asked: {channels, year, month, day}.
    function channelsOfOneDay(n, withSpeed) {
        var r = call("/sdk/v4/device/alllist", { "page_index": 1, "page_size": 500, "condition": "" })
        var devs = JSON.parse(r.msg).dev_list
        var first = new Date()
        first.setDate(1)
        first.setMonth(first.getMonth() - 1)
        var y = first.getFullYear(), m = first.getMonth() + 1
        var found = []
        var common = null
        for (var i = 0; i < devs.length && found.length < n; ++i) {
            var d = devs[i]
            if (String(d.dev_onlie) !== "1" || Number(d.is_share) !== 0 || Number(d.is_sub_platform) !== 0)
                continue
            for (var j = 0; j < d.chan_list.length && found.length < n; ++j) {
                var c = d.chan_list[j]
                if (Number(c.status) !== 1)
                    continue
                if (withSpeed) {
                    var a = JSON.parse(call("/sdk/v4/channel/ability", { "chan_id": c.chan_id }).msg)
                    if (!a.ability || Number(a.ability.rep_speed) !== 1)
                        continue
                }
                var dayes = JSON.parse(call("/sdk/v4/record/dayindex", { "chan_id": c.chan_id, "from": 0,
                                                                       "utc": Pb.dayIndexUtc(1, Pb.utcOffsetHours()),
                                                                       "year": y, "month": m }).msg).dayes
                var days = dayes.map(function(e) { return e.day })
                var shared = common === null ? days : common.filter(function(x) { return days.indexOf(x) >= 0 })
                if (shared.length === 0)
                    continue
                common = shared
                found.push({ "chan": c.chan_id, "dev": d.dev_id, "devName": d.dev_name, "chanName": c.chan_name })
            }
        }
        verify(found.length >= 2, "two online channels recorded on one day")
        return { "channels": found, "year": y, "month": m, "day": common[Math.floor(common.length / 2)] }
    }

    // Opens the channels' windows on the day, each picked in the tree; returns the windows.
    function openWindows(page, set) {
        var out = []
        for (var i = 0; i < set.channels.length; ++i) {
            pickChannel(page, set.channels[i])
            page.openDay(set.year, set.month, set.day)
            tryVerify(function() { return page.wall.openCount() === i + 1 }, 5000)
            var w = page.wall.windowAt(i)
            tryVerify(function() { return w.spans.length > 0 }, 10000)
            out.push(w)
        }
        return out
    }

    // Samples the positions of the playing windows for a while: the windows must be within
    // `limit` ms of each other in the median sample and in at least nine samples of ten (a
    // machine starved of CPU may let a window fall behind for a moment; the controller
    // brings it back). Returns the spreads seen, sorted.
    // Whether every playing window has shown a picture within the last two picture
    // intervals: a window the loaded machine has not scheduled for longer says nothing
    // about where the windows are placed.
    function allFresh(page) {
        var list = page.sync.openWindows()
        for (var i = 0; i < list.length; ++i) {
            if (list[i].syncState !== "play")
                continue
            var c = list[i].player.frameClock()
            if (Number(c[0]) < 0 || Number(c[1]) > 2 * page.sync.frameMs)
                return false
        }
        return true
    }

    // One stretch of `ms` sampled every 50 ms: {ok, text, spreads}. It holds when at least
    // 80 % of the samples saw all n windows playing, a quarter of the samples found every
    // window with a fresh picture, the median of those is under `limit` ms and the share
    // `within` of them are, and the windows were not placed again meanwhile.
    function spreadStretch(page, n, ms, limit, within) {
        var spreads = [], samples = 0, seen = 0
        var corrections = page.sync.corrections
        var end = Date.now() + ms
        while (Date.now() < end) {
            wait(50)
            ++samples
            var p = page.sync.positions()
            if (p.length !== n)
                continue
            ++seen
            if (allFresh(page))
                spreads.push(Sync.spread(p))
        }
        spreads.sort(function(a, b) { return a - b })
        var inside = spreads.filter(function(x) { return x < limit }).length
        var text = n + " windows, " + seen + " of " + samples + " samples saw all, " + spreads.length
                 + " fresh, median " + Sync.median(spreads) + " ms apart, " + inside + " within " + limit
                 + " ms, at most " + spreads[spreads.length - 1] + " ms, placed again "
                 + (page.sync.corrections - corrections) + " times"
        var ok = seen >= samples * 0.8 && spreads.length >= samples * 0.25 && Sync.median(spreads) < limit
                 && inside >= spreads.length * within && page.sync.corrections === corrections
        return { "ok": ok, "text": text, "spreads": spreads }
    }

    // Waits (up to 45 s) for a stretch of `ms` in which the windows stay within
    // `limit` ms of each other. A loaded machine may stall a window after a seek; the
    // windows are then brought together again by the drift check, and the stretch counts
    // from there. Windows that never come together fail with the last stretch seen.
    function sampleSpread(page, n, ms, limit, within) {
        var deadline = Date.now() + 45000
        var r = null
        do {
            r = spreadStretch(page, n, ms, limit, within === undefined ? 0.9 : within)
            console.log("synchronised windows: " + r.text)
            if (r.ok)
                return r.spreads
        } while (Date.now() < deadline)
        fail("windows never stayed together for " + ms + " ms: " + r.text)
        return r.spreads
    }

    // The latest minute that every window records, in the middle of a shared stretch.
    function sharedMinute(windows) {
        for (var m = 1439; m > 0; --m) {
            var all = true
            for (var i = 0; i < windows.length && all; ++i) {
                var inside = false
                for (var k = 0; k < windows[i].spans.length; ++k)
                    if (m >= windows[i].spans[k].begin + 2 && m + 2 < windows[i].spans[k].end)
                        inside = true
                all = inside
            }
            if (all)
                return m
        }
        fail("no minute recorded by every window")
        return -1
    }

    // Switched on, a seek on one bar places every window at that time, and they stay within
    // a picture interval of each other; pause, resume and speed reach every window.
    function test_syncSeekPauseSpeed() {
        var page = openPage()
        page.leftPanel.layout = 4
        var set = channelsOfOneDay(3, true)
        var windows = openWindows(page, set)
        var n = windows.length
        for (var i = 0; i < n; ++i)
            tryVerify(function() { return windows[i].speedEnabled }, 5000)
        var syncButton = findChild(page.bottomBar, "syncButton")
        mouseClick(syncButton)
        var switchedOn = Date.now()
        verify(page.sync.active)
        verify(syncButton.on)

        var minute = sharedMinute(windows)
        var bar = page.bars.barAt(n - 1)
        mouseDoubleClickSequence(bar.track, minute, bar.track.height / 2)
        var target = Sync.msOfMinute(set.year, set.month, set.day, minute)
        tryVerify(function() { return page.sync.positions().length === n }, 10000)
        for (i = 0; i < n; ++i) {
            compare(windows[i].syncState, "play")
            tryVerify(function() { return Math.abs(windows[i].playTime * 1000 - target) < 5000 }, 5000,
                      "window " + i + " at " + Pb.timeText(windows[i].playTime))
        }
        sampleSpread(page, n, 3000, 40)

        // Pause stops every replay at the simulator; play starts all again together.
        var pauseButton = findChild(page.bottomBar, "pauseButton")
        mouseClick(pauseButton)
        verify(page.sync.paused)
        tryVerify(function() {
            for (var k = 0; k < n; ++k)
                if (roomPlaying("rec_" + set.channels[k].chan))
                    return false
            return true
        }, 10000)
        for (i = 0; i < n; ++i) {
            verify(windows[i].paused)
            compare(windows[i].statusText, "暂停中...")
        }
        mouseClick(pauseButton)
        verify(!page.sync.paused)
        tryVerify(function() { return page.sync.positions().length === n }, 10000)
        for (i = 0; i < n; ++i)
            compare(windows[i].statusText, "")
        sampleSpread(page, n, 2000, 40)

        // The speed menu sets every window's speed; they start together at it.
        var menu = findChild(page.bottomBar, "speedMenu")
        menu.itemAt(1).triggered()
        compare(page.sync.speedCode, 4)
        tryVerify(function() {
            for (var k = 0; k < n; ++k)
                if (roomSpeed("rec_" + set.channels[k].chan) !== 4)
                    return false
            return true
        }, 10000)
        for (i = 0; i < n; ++i)
            tryCompare(windows[i], "speedText", "4.0X", 5000)
        tryVerify(function() { return page.sync.positions().length === n }, 10000)
        // At four times the speed a picture interval of wall time holds 160 ms of recording.
        // Every window decodes four times the pictures: on a loaded machine one of them
        // is a picture off more often, the median sample still holds them together.
        sampleSpread(page, n, 2000, 4 * 40, 0.75)
        // Drift is corrected at most once per correction gap (a loaded machine may need some).
        var allowed = 1 + Math.floor((Date.now() - switchedOn) / page.sync.correctionGapMs)
        verify(page.sync.corrections <= allowed, page.sync.corrections + " windows placed again, at most " + allowed)

        // Switched off, every window plays on by itself.
        mouseClick(syncButton)
        verify(!page.sync.active)
        for (i = 0; i < n; ++i) {
            compare(windows[i].sync, null)
            compare(windows[i].syncState, "")
        }
    }

    // A window whose recording has a gap at the common time shows it, dimmed, while the
    // others play, and joins them again where its recording resumes; one whose span ends
    // while the others play on goes into the gap.
    function test_syncGap() {
        var page = openPage()
        page.leftPanel.layout = 4
        var set = channelsOfOneDay(4, false)
        var windows = openWindows(page, set)
        // A window with a gap between two spans (ends e, resumes r) and another one that
        // records from a little before e to a little after r.
        var pair = null
        for (var a = 0; a < windows.length && pair === null; ++a) {
            for (var b = 0; b < windows.length && pair === null; ++b) {
                if (a === b)
                    continue
                var sb = windows[b].spans
                for (var k = 1; k < sb.length && pair === null; ++k) {
                    var e = sb[k - 1].end, r = sb[k].begin
                    for (var j = 0; j < windows[a].spans.length; ++j)
                        if (windows[a].spans[j].begin + 1 <= e && windows[a].spans[j].end - 1 >= r)
                            pair = { "player": windows[a], "gapped": windows[b], "end": e, "resume": r }
                }
            }
        }
        verify(pair !== null, "no window records across another one's gap")
        var sync = page.sync
        mouseClick(findChild(page.bottomBar, "syncButton"))
        verify(sync.active)
        var ms = function(minute) { return Sync.msOfMinute(set.year, set.month, set.day, minute) }
        var w = pair.gapped

        // Into the gap: the span ends, the replay stops, the window says so and tells
        // when its recording resumes.
        sync.seek(ms(pair.end) - 2000)
        tryVerify(function() { return w.syncState === "play" && pair.player.syncState === "play" }, 10000)
        tryCompare(w, "syncState", "gap", 10000)
        verify(sync.time() >= ms(pair.end), "gap shown at " + Sync.clockText(sync.time()))
        compare(w.statusText, "无录像")
        compare(w.gapText, "录像于 " + Sync.clockText(ms(pair.resume)) + " 继续")
        compare(findChild(w, "gapText").visible, true)
        // The title shows the common time, not the window's last picture.
        verify(Math.abs(w.syncTime * 1000 - sync.time()) < 1500)
        compare(findChild(w, "playTimeText").text, Pb.timeText(w.syncTime))
        compare(findChild(w, "videoOutput").opacity, 0.3)
        compare(pair.player.syncState, "play")
        // The connection the device closed at the end of the span is joined again, the
        // window keeps showing the gap.
        tryVerify(function() { return w.player.status >= 2 && roomOf("rec_" + w.chnid) !== null }, 10000)
        verify(!roomPlaying("rec_" + w.chnid))
        compare(w.statusText, "无录像")

        // Out of the gap: placed shortly before its recording resumes, the window waits in
        // the gap and then joins the others within a picture interval.
        sync.seek(ms(pair.resume) - 3000)
        tryCompare(w, "syncState", "gap", 5000)
        compare(pair.player.syncState === "play" || pair.player.syncState === "wait", true)
        tryCompare(w, "syncState", "play", 10000)
        verify(sync.time() >= ms(pair.resume))
        compare(w.statusText, "")
        compare(w.gapText, "")
        var playing = 0
        for (var i = 0; i < windows.length; ++i)
            if (Sync.recordingAt(windows[i].spans, set.year, set.month, set.day, ms(pair.resume) + 4000).recorded)
                ++playing
        tryVerify(function() { return sync.positions().length === playing }, 10000)
        sampleSpread(page, playing, 2000, 40)
    }

    // A window whose channel has no speed control waits while the others play faster,
    // saying so, and joins them again at 1.0X.
    function test_syncHeldAtSpeed() {
        var page = openPage()
        if (keptChannel === null)
            keptChannel = findChannel(false)
        // A day both channels recorded on.
        var first = new Date()
        first.setDate(1)
        first.setMonth(first.getMonth() - 1)
        var y = first.getFullYear(), m = first.getMonth() + 1
        var days = null
        var pair = [channel, keptChannel]
        for (var i = 0; i < pair.length; ++i) {
            var r = call("/sdk/v4/record/dayindex", { "chan_id": pair[i].chan, "from": 0,
                                                      "utc": Pb.dayIndexUtc(1, Pb.utcOffsetHours()), "year": y, "month": m })
            var marked = JSON.parse(r.msg).dayes.map(function(e) { return e.day })
            days = days === null ? marked : days.filter(function(x) { return marked.indexOf(x) >= 0 })
        }
        if (days.length === 0)
            skip("the two channels share no recorded day last month")
        var windows = openWindows(page, { "channels": pair, "year": y, "month": m, "day": days[0] })
        tryVerify(function() { return windows[0].speedEnabled }, 5000)
        verify(!windows[1].speedEnabled)
        mouseClick(findChild(page.bottomBar, "syncButton"))
        var sync = page.sync
        sync.seekMinute(windows[0], sharedMinute(windows))
        tryVerify(function() { return sync.positions().length === 2 }, 10000)

        sync.setSpeed(2)
        tryCompare(windows[1], "syncState", "held", 5000)
        compare(windows[1].statusText, "设备不支持")
        tryVerify(function() { return roomSpeed("rec_" + pair[0].chan) === 2 }, 10000)
        tryVerify(function() { return !roomPlaying("rec_" + pair[1].chan) }, 10000)
        tryCompare(windows[0], "syncState", "play", 5000)

        sync.setSpeed(0)
        tryCompare(windows[1], "syncState", "play", 5000)
        compare(windows[1].statusText, "")
        tryVerify(function() { return sync.positions().length === 2 }, 10000)
        sampleSpread(page, 2, 2000, 40)
    }

    // Switched on with windows on different days: all move to the selected window's day
    // and time.
    function test_syncMovesToOneDay() {
        var page = openPage()
        var set = channelsOfOneDay(2, true)
        set.channels = set.channels.slice(0, 2)
        var windows = openWindows(page, set)
        // The second window on another day its channel recorded.
        var r = call("/sdk/v4/record/dayindex", { "chan_id": set.channels[1].chan, "from": 0,
                                                  "utc": Pb.dayIndexUtc(1, Pb.utcOffsetHours()), "year": set.year, "month": set.month })
        var other = JSON.parse(r.msg).dayes.map(function(e) { return e.day }).filter(function(d) { return d !== set.day })
        if (other.length === 0)
            skip("the channel recorded on one day only")
        pickChannel(page, set.channels[1])
        page.openDay(set.year, set.month, other[0])
        tryCompare(windows[1], "day", other[0], 5000)
        tryVerify(function() { return windows[1].spans.length > 0 && !windows[1].indexPending }, 10000)
        windows[1].setSpeed(2)
        page.select(0)
        mouseClick(findChild(page.bottomBar, "syncButton"))
        compare(windows[1].day, set.day)
        compare(windows[1].speedCode, 0)
        tryVerify(function() { return !windows[1].indexPending }, 10000)
        page.sync.seekMinute(windows[0], sharedMinute(windows))
        tryVerify(function() { return page.sync.positions().length === 2 }, 10000)
        sampleSpread(page, 2, 2000, 40)
    }

    // The platform's `ret` decides the text of a refused playback: -20005 is an offline
    // device, anything else (or no answer) a failed view.
    function test_refusedPlaybackText_data() {
        return [
            { tag: "offline device", how: { "ret": -20005 }, want: "设备不在线..." },
            { tag: "other refusal", how: { "ret": -1 }, want: "观看失败..." },
            { tag: "no answer", how: { "result": -8 }, want: "观看失败..." }
        ]
    }

    function test_refusedPlaybackText(data) {
        var page = openPage()
        pickChannel(page)
        var month = showPreviousMonth(page)
        verify(month.marked.length > 0)
        var d = { "cmd": "refuse_next", "path": "/sdk/v4/record/playback" }
        for (var k in data.how)
            d[k] = data.how[k]
        compare(sim(d).ret, 0)
        clickDay(page.leftPanel.calendar, month.year, month.month, month.marked[0])
        tryVerify(function() { return page.wall.openCount() === 1 }, 5000)
        var w = page.wall.windowAt(0)
        tryCompare(w, "statusText", data.want, 10000)
        compare(w.player.source, "")
        sim({ "cmd": "forget_next" })
    }
}
