import QtQuick 2.12
import QtTest 1.2
import Tavisen 3.2
import "qrc:/res/js/common.js" as Common
import "qrc:/res/js/playback.js" as Pb
import "qrc:/res/js/evidence.js" as Ev

// The evidence export of the playback screen against the simulator: the dialog's checks,
// an export through the progress dialog to a bundle on disk, a cancel; the dialog's pure
// decisions as tables.
TestCase {
    id: testCase
    name: "UiExport"
    when: windowShown

    property var root: null
    // A channel that records, online, with speed control: {chan, dev, devName, chanName}.
    property var channel: null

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

    function app() {
        return offering("downPackVeido")
    }

    // A good download over HTTP ends in a file that libavformat reads with the span's

    // ---------------------------------------------------------------- pure decisions

    function test_exportCheck_data() {
        var s = [{ "begin": 60, "end": 120 }, { "begin": 130, "end": 200 }]
        return [
            { tag: "inside one span", start: 70, end: 80, spans: [s], result: 0, bad: -1 },
            { tag: "across a gap (noted, not refused)", start: 100, end: 150, spans: [s], result: 0, bad: -1 },
            { tag: "longer than ten minutes", start: 60, end: 200, spans: [s], result: 0, bad: -1 },
            { tag: "end not after start", start: 80, end: 80, spans: [s], result: 1, bad: -1 },
            { tag: "end before start", start: 90, end: 80, spans: [s], result: 1, bad: -1 },
            { tag: "no channel", start: 70, end: 80, spans: [], result: 2, bad: -1 },
            { tag: "inside the gap", start: 121, end: 129, spans: [s], result: 3, bad: 0 },
            { tag: "the second channel has nothing", start: 70, end: 80, spans: [s, [{ "begin": 300, "end": 400 }]],
              result: 3, bad: 1 },
            { tag: "touching a span's end only", start: 120, end: 130, spans: [s], result: 3, bad: 0 },
        ]
    }
    function test_exportCheck(data) {
        var bad = { "value": -1 }
        compare(Ev.exportCheck(data.start, data.end, data.spans, bad), data.result)
        compare(bad.value, data.bad)
    }

    function test_timeLeftText_data() {
        return [
            { tag: "unknown", s: -1, text: "--:--" },
            { tag: "zero", s: 0, text: "0:00" },
            { tag: "seconds", s: 59.7, text: "0:59" },
            { tag: "minutes", s: 605, text: "10:05" },
            { tag: "hours", s: 3725, text: "1:02:05" },
        ]
    }
    function test_timeLeftText(data) {
        compare(Ev.timeLeftText(data.s), data.text)
    }

    function test_defaultExportName() {
        compare(Ev.defaultExportName("录像导出", new Date(2026, 0, 5, 7, 8, 9)), "录像导出_20260105_070809")
    }

    function setSpan(dialog, startMin, endMin) {
        dialog.startHour.value = Math.floor(startMin / 60)
        dialog.startMinute.value = startMin % 60
        dialog.endHour.value = Math.floor(endMin / 60)
        dialog.endMinute.value = endMin % 60
    }

    // ---------------------------------------------------------------- the screen

    function openExportDialog(page) {
        mouseClick(findChild(page.bottomBar, "exportButton"))
        var dialog = page.exportDialog
        tryVerify(function() { return dialog.opened }, 5000)
        return dialog
    }

    function test_exportChecks() {
        var page = openPage()
        mouseClick(findChild(page.bottomBar, "exportButton"))
        compare(page.noticeBox.msgText, "  请先选择需要导出的通道和时间")
        tryVerify(function() { return page.noticeBox.visible }, 5000)
        page.noticeBox.close()

        var w = openMarkedDay(page)
        verify(w.spans.length >= 2)
        var dialog = openExportDialog(page)
        compare(dialog.channels.length, 1)
        compare(dialog.channels[0].title, w.title)
        verify(dialog.channels[0].checked)
        compare(dialog.folderField.text, app().localFolder("C:/monitoring system/"))
        verify(dialog.nameField.text.indexOf("录像导出_") === 0)
        // the range from the time bar's cursor
        w.cursorMinute = w.spans[0].begin + 7
        mouseClick(findChild(dialog.contentItem, "startFromBar"))
        compare(dialog.startHour.value * 60 + dialog.startMinute.value, w.spans[0].begin + 7)
        w.cursorMinute = w.spans[0].begin + 30
        mouseClick(findChild(dialog.contentItem, "endFromBar"))
        compare(dialog.endHour.value * 60 + dialog.endMinute.value, w.spans[0].begin + 30)
        // hours and minutes read with two digits
        var end = w.spans[0].begin + 30
        compare(dialog.endHour.displayText, (end < 600 ? "0" : "") + Math.floor(end / 60))
        compare(dialog.endMinute.displayText, (end % 60 < 10 ? "0" : "") + end % 60)

        var s0 = w.spans[0], s1 = w.spans[1]
        var cases = [
            { start: s0.begin + 5, end: s0.begin + 5, text: "结束时间必须大于开始时间" },
            { start: s0.end, end: s1.begin, text: "选择的时间段存在无录像时间，请重新选择\n" + w.title },
        ]
        for (var i = 0; i < cases.length; ++i) {
            setSpan(dialog, cases[i].start, cases[i].end)
            mouseClick(findChild(dialog.contentItem, "exportConfirm"))
            compare(dialog.errorText, cases[i].text, "case " + i)
            verify(dialog.opened)
        }
        // more than ten minutes and across a gap is an export's to make
        setSpan(dialog, s0.end - 12, s1.begin + 1)
        dialog.setChecked(0, false)
        mouseClick(findChild(dialog.contentItem, "exportConfirm"))
        compare(dialog.errorText, "请先选择需要导出的通道")
        dialog.close()
    }

    // An export through both dialogs ends in a bundle; a cancelled one leaves nothing.
    function test_exportRunsAndCancels() {
        var page = openPage()
        var w = openMarkedDay(page)
        var folder = app().getTmpDir() + "/export-" + Date.now()
        var dialog = openExportDialog(page)
        dialog.folderField.text = folder
        dialog.nameField.text = "case 1"
        var s0 = w.spans[0]
        setSpan(dialog, s0.begin + 1, s0.begin + 3)
        mouseClick(findChild(dialog.contentItem, "exportConfirm"))
        verify(!dialog.opened)
        var progress = page.exportProgress
        tryVerify(function() { return progress.opened }, 5000)
        tryCompare(progress, "state", "done", 60000)
        compare(progress.total, 1)
        compare(progress.fractions[0], 1)
        var bundle = folder + "/case_1"
        verify(progress.resultText.indexOf(bundle) >= 0, progress.resultText)
        verify(app().checkFileExist(bundle + "/manifest.json"))
        verify(app().checkFileExist(bundle + "/manifest.sig"))
        verify(app().checkFileExist(bundle + "/public.key"))
        var manifest = readJson(bundle + "/manifest.json")
        compare(manifest.operator, "admin")
        compare(manifest.files.length, 1)
        compare(manifest.files[0].channel_id, channel.chan)
        compare(manifest.files[0].channel_name, w.title)
        var info = JSON.parse(testSim.mediaInfo(bundle + "/" + manifest.files[0].file))
        verify(info.ok, JSON.stringify(info))
        verify(Math.abs(info.seconds - 120) <= 1, "length " + info.seconds)
        compare(manifest.files[0].reencoded, false)
        mouseClick(findChild(progress.contentItem, "exportClose"))
        verify(!progress.opened)

        // With the caption at the smallest files' quality.
        dialog = openExportDialog(page)
        dialog.folderField.text = folder
        dialog.nameField.text = "captioned"
        setSpan(dialog, s0.begin + 1, s0.begin + 2)
        verify(!dialog.qualityBox.enabled)
        mouseClick(dialog.captionBox)
        verify(dialog.captionBox.checked)
        verify(dialog.qualityBox.enabled)
        dialog.qualityBox.currentIndex = 2
        mouseClick(findChild(dialog.contentItem, "exportConfirm"))
        tryVerify(function() { return progress.opened }, 5000)
        tryCompare(progress, "state", "done", 60000)
        compare(page.exporter.captionCrf, 28)
        manifest = readJson(folder + "/captioned/manifest.json")
        compare(manifest.caption.crf, 28)
        compare(manifest.files[0].reencoded, true)
        info = JSON.parse(testSim.mediaInfo(folder + "/captioned/" + manifest.files[0].file))
        verify(Math.abs(info.seconds - 60) <= 1, "length " + info.seconds)
        mouseClick(findChild(progress.contentItem, "exportClose"))

        // The same name again is refused before anything starts.
        dialog = openExportDialog(page)
        dialog.folderField.text = folder
        dialog.nameField.text = "case 1"
        setSpan(dialog, s0.begin + 1, s0.begin + 3)
        mouseClick(findChild(dialog.contentItem, "exportConfirm"))
        compare(page.noticeBox.msgText, "导出名称已存在，请换一个名称")
        page.noticeBox.close()

        // Cancelled while a piece stands still: nothing under the folder.
        sim({ "cmd": "record_file_stall", "on": true })
        dialog = openExportDialog(page)
        dialog.folderField.text = folder
        dialog.nameField.text = "cancelled"
        setSpan(dialog, s0.begin + 1, s0.begin + 3)
        mouseClick(findChild(dialog.contentItem, "exportConfirm"))
        tryVerify(function() { return progress.opened }, 5000)
        // the piece's first 64 KB arrived, then the transfer stands still
        tryVerify(function() { return page.exporter.pieceBytes() > 0 }, 20000)
        mouseClick(findChild(progress.contentItem, "exportCancel"))
        tryCompare(progress, "state", "cancelled", 20000)
        verify(!progress.opened)
        sim({ "cmd": "record_file_stall", "on": false })
        verify(!app().checkFileExist(folder + "/cancelled"))
    }

    function readJson(path) {
        var xhr = new XMLHttpRequest()
        xhr.open("GET", "file://" + path, false)
        xhr.send()
        return JSON.parse(xhr.responseText)
    }
}
