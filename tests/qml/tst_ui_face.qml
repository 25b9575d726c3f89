import QtQuick 2.12
import QtTest 1.2
import Tavisen 3.2
import "qrc:/res/js/face.js" as Face
import "qrc:/res/js/modules.js" as Modules

// Face recognition against the simulator: the share and row rules as tables; the face
// camera's pictures in the capture strip and their identification (16th capture and 11th
// identification drop the oldest, a stranger adds nothing); face areas over the video;
// statistics charts from the simulator's figures; pictures that do not decode and broken
// statistics; leaving the module removes the pictures.
TestCase {
    id: testCase
    name: "UiFace"
    when: windowShown
    width: 200
    height: 200

    property var root: null

    SLApplication { id: store }

    readonly property bool simRunning: typeof testSim !== "undefined" && testSim !== null && testSim.running

    function sim(command) {
        return JSON.parse(testSim.control(JSON.stringify(command)))
    }

    function cleanup() {
        if (root) {
            root.destroy()
            root = null
        }
        if (simRunning)
            tryVerify(function() { return sim({ "cmd": "sessions" }).sessions.length === 0 }, 5000)
    }

    function openModule() {
        if (!simRunning)
            skip("the simulator is not available")
        store.setTableUserName("")
        store.store("server_ip", "127.0.0.1")
        store.store("server_port", String(testSim.entryPort))
        store.store("autoLogin", "false")
        store.store("user_store_list", "[]")
        var component = Qt.createComponent("qrc:/main.qml")
        compare(component.status, Component.Ready, component.errorString())
        root = component.createObject(null)
        var form = root.page.form
        form.accountField.text = "admin"
        form.passwordField.text = "admin123"
        form.startLogin(0)
        tryCompare(root, "sysStatus", 1, 10000)
        root.page.width = 1280
        root.page.height = 800
        var tab = root.page.openModule("face")
        tryVerify(function() { return tab.page && tab.page.objectName === "faceRecognition" }, 5000)
        var page = tab.page
        tryVerify(function() { return page.tree.ready }, 10000)
        verify(page.tree.readOk)
        verify(page.tree.devices.length > 0, "face devices in the tree")
        return page
    }

    // The first online device with an online channel: { dev, chan }.
    function onlineChannel(page) {
        var devs = page.tree.devices
        for (var i = 0; i < devs.length; ++i)
            for (var j = 0; j < devs[i].chans.length; ++j)
                if (devs[i].chans[j].online)
                    return { "dev": devs[i], "chan": devs[i].chans[j] }
        return null
    }

    function findChild(item, name) {
        if (!item)
            return null
        if (item.objectName === name)
            return item
        var kids = item.children
        for (var i = 0; i < kids.length; ++i) {
            var found = findChild(kids[i], name)
            if (found)
                return found
        }
        return null
    }

    // The tree row of a node, scrolled into view.
    function treeRow(page, nodeId) {
        var list = findChild(page.tree, "treeList")
        for (var n = 0; n < list.count; ++n) {
            list.positionViewAtIndex(n, ListView.Contain)
            var kids = list.contentItem.children
            for (var i = 0; i < kids.length; ++i)
                if (kids[i].nodeId === nodeId)
                    return kids[i]
        }
        return null
    }

    // Opens the channel with a real double click on its row; waits for pictures.
    function playChannel(page, found) {
        // A double click on the device opens it (and chooses a single channel).
        var devRow = treeRow(page, found.dev.id)
        verify(devRow, "tree row of the device")
        mouseDoubleClickSequence(devRow, 60, devRow.height / 2)
        if (found.dev.chans.length > 1) {
            var row = null
            tryVerify(function() { row = treeRow(page, "_" + found.chan.id + "_" + found.dev.id); return row !== null }, 5000)
            mouseDoubleClickSequence(row, 60, row.height / 2)
        }
        tryCompare(page, "chanId", found.chan.id, 5000)
        tryVerify(function() { return page.video.pictureWidth > 0 && page.video.statusText === "" }, 15000)
        tryVerify(function() { return sim({ "cmd": "face_push", "chan_id": found.chan.id, "persons": [] }).ret === 0 }, 5000)
    }

    function fileSize(path) {
        var xhr = new XMLHttpRequest()
        xhr.open("GET", "file://" + path, false)
        xhr.responseType = "arraybuffer"
        xhr.send()
        return xhr.response ? xhr.response.byteLength : -1
    }

    function push(chanId, persons) {
        var r = sim({ "cmd": "face_push", "chan_id": chanId, "persons": persons, "gap_ms": 30 })
        compare(r.ret, 0, JSON.stringify(r))
    }

    // ---------------------------------------------------------------- pure rules
    function test_sexShares_data() {
        return [
            { tag: "3 men, 1 woman", man: 3, woman: 1, want: { women: 25, men: 75 } },
            { tag: "counts as text", man: "1", woman: "2", want: { women: 67, men: 33 } },
            { tag: "women only", man: 0, woman: 9, want: { women: 100, men: 0 } },
            { tag: "nobody", man: 0, woman: 0, want: null },
            { tag: "men missing", man: undefined, woman: 4, want: null },
            { tag: "negative", man: -2, woman: 7, want: null },
            { tag: "not a number", man: "x", woman: 1, want: null },
            { tag: "fraction", man: 1.5, woman: 1, want: null },
        ]
    }
    function test_sexShares(data) {
        compare(Face.sexShares(data.man, data.woman), data.want)
    }

    function test_ageShares_data() {
        return [
            { tag: "31-40 and 41-50 added", list: [1, 1, 1, 1, 0], want: [25, 25, 50, 0] },
            { tag: "each section rounded", list: [1, 1, 1, 0, 0], want: [33, 33, 33, 0] },
            { tag: "one section", list: [0, 0, 0, 0, 8], want: [0, 0, 0, 100] },
            { tag: "all 0", list: [0, 0, 0, 0, 0], want: null },
            { tag: "four sections", list: [1, 1, 1, 1], want: null },
            { tag: "negative", list: [5, -1, 1, 1, 1], want: null },
            { tag: "missing entry", list: [1, null, 1, 1, 1], want: null },
            { tag: "not a list", list: "1,1,1,1,1", want: null },
        ]
    }
    function test_ageShares(data) {
        compare(Face.ageShares(data.list), data.want)
    }

    function test_statisticView_data() {
        return [
            { tag: "good", ret: 0, body: { ret: 0, all_size: 4, man_num: 3, woman_num: 1, age_list: [1, 1, 1, 1, 0] },
              want: { total: 4, sex: { women: 25, men: 75 }, ages: [25, 25, 50, 0] } },
            { tag: "ages broken", ret: 0, body: { ret: 0, all_size: 4, man_num: 3, woman_num: 1, age_list: [] },
              want: { total: 4, sex: { women: 25, men: 75 }, ages: null } },
            { tag: "sex broken", ret: 0, body: { ret: 0, all_size: 5, woman_num: 5, age_list: [1, 1, 1, 1, 1] },
              want: { total: 5, sex: null, ages: [20, 20, 40, 20] } },
            { tag: "both broken", ret: 0, body: { ret: 0, all_size: 5, man_num: -2, woman_num: 7, age_list: [1, 2] }, want: null },
            { tag: "total 0", ret: 0, body: { ret: 0, all_size: 0, man_num: 3, woman_num: 1 }, want: null },
            { tag: "total missing", ret: 0, body: { ret: 0, man_num: 3, woman_num: 1 }, want: null },
            { tag: "total negative", ret: 0, body: { ret: 0, all_size: -4, man_num: 3, woman_num: 1 }, want: null },
            { tag: "platform refused", ret: 0, body: { ret: -1, all_size: 4, man_num: 3, woman_num: 1 }, want: null },
            { tag: "request failed", ret: -8, body: null, want: null },
        ]
    }
    function test_statisticView(data) {
        compare(Face.statisticView(data.ret, data.body), data.want)
    }

    function test_identifyRow_data() {
        return [
            { tag: "known", ret: 0, body: { ret: 0, face_id: "7", name: "王芳", sex: 0, age: 28, path: "http://h/f.jpg", match: 91.5 },
              want: { faceId: "7", name: "王芳", sex: "女", age: "28", captured: "/c.jpg", matched: "http://h/f.jpg", match: 91.5 } },
            { tag: "man", ret: 0, body: { ret: 0, face_id: 8, name: "张伟", sex: 1, age: 35, path: "", match: 80 },
              want: { faceId: "8", name: "张伟", sex: "男", age: "35", captured: "/c.jpg", matched: "", match: 80 } },
            { tag: "age 0", ret: 0, body: { ret: 0, face_id: "9", name: "访客", sex: 0, age: 0, path: "", match: 70 },
              want: { faceId: "9", name: "访客", sex: "--", age: "--", captured: "/c.jpg", matched: "", match: 70 } },
            { tag: "no face_id", ret: 0, body: { ret: 0, name: "", sex: 0, age: 0 }, want: null },
            { tag: "empty face_id", ret: 0, body: { ret: 0, face_id: "", name: "x" }, want: null },
            { tag: "refused", ret: 0, body: { ret: -20030, face_id: "9" }, want: null },
            { tag: "failed", ret: -8, body: null, want: null },
        ]
    }
    function test_identifyRow(data) {
        compare(Face.identifyRow(data.ret, data.body, "/c.jpg"), data.want)
    }

    function test_faceRects_data() {
        var two = JSON.stringify({ area: [{ left: 176, top: 144, width: 44, height: 36 }, { left: 0, top: 0, width: 352, height: 288 }] })
        var six = []
        for (var i = 0; i < 6; ++i)
            six.push({ left: i * 10, top: 0, width: 8, height: 8 })
        return [
            { tag: "scaled and placed", text: two, w: 352, h: 288, box: [10, 20, 704, 576],
              want: [{ x: 362, y: 308, width: 88, height: 72 }, { x: 10, y: 20, width: 704, height: 576 }] },
            { tag: "five at most", text: JSON.stringify({ area: six }), w: 100, h: 100, box: [0, 0, 100, 100], count: 5 },
            { tag: "not JSON", text: "{area", w: 352, h: 288, box: [0, 0, 352, 288], want: [] },
            { tag: "no area list", text: "{\"area\":3}", w: 352, h: 288, box: [0, 0, 352, 288], want: [] },
            { tag: "no picture size yet", text: two, w: 0, h: 0, box: [0, 0, 352, 288], want: [] },
            { tag: "broken entries skipped", text: JSON.stringify({ area: [null, { left: "a" }, { left: 1, top: 1, width: 0, height: 5 },
                                                                             { left: 1, top: 2, width: 3, height: 4 }] }),
              w: 10, h: 10, box: [0, 0, 10, 10], want: [{ x: 1, y: 2, width: 3, height: 4 }] },
        ]
    }
    function test_faceRects(data) {
        var got = Face.faceRects(data.text, data.w, data.h, data.box[0], data.box[1], data.box[2], data.box[3], Face.areaLimit)
        if (data.want !== undefined)
            compare(got, data.want)
        if (data.count !== undefined) {
            compare(got.length, data.count)
            compare(got[4].x, 40)
        }
    }

    function test_pushHead() {
        var list = []
        for (var i = 1; i <= 16; ++i)
            list = Face.pushHead(list, i, 15)
        compare(list.length, 15)
        compare(list[0], 16)
        compare(list[14], 2)
    }

    // The module shows on the control panel with its build flag and the account's role.
    function test_panel_data() {
        return [
            { tag: "flag on, role has it", flag: true, unfunc: [], want: true },
            { tag: "flag on, role lacks it", flag: true, unfunc: ["RLSB"], want: false },
            { tag: "flag off", flag: false, unfunc: [], want: false },
        ]
    }
    function test_panel(data) {
        compare(Modules.visible(Modules.byKey("face"), { "isShowFace": data.flag }, data.unfunc, false), data.want)
    }

    // ---------------------------------------------------------------- against the simulator
    function test_capturesAndIdentification() {
        var page = openModule()
        var found = onlineChannel(page)
        verify(found, "an online face channel")
        playChannel(page, found)

        // Persons 0-4 are known, 5 is known without an age, 6 is a stranger.
        var persons = [0, 1, 2, 3, 4, 5, 6, 0, 1, 2, 3, 4, 5, 6, 0]
        push(found.chan.id, persons)
        tryVerify(function() { return page.captures.length === 15 && page.identifyAnswered === 15 }, 20000)
        compare(page.identifySent, 15)
        var names = ["张伟", "王芳", "李娜", "刘洋", "陈静", "未知访客"]
        // 13 known faces; the newest 10 are shown, newest first.
        var known = persons.filter(function(p) { return p !== 6 })
        compare(page.identified.length, 10)
        for (var i = 0; i < 10; ++i)
            compare(page.identified[i].name, names[known[known.length - 1 - i]], "identification " + i)
        var visitor = page.identified.filter(function(r) { return r.name === "未知访客" })[0]
        compare(visitor.age, "--")
        compare(visitor.sex, "--")
        var wang = page.identified.filter(function(r) { return r.name === "王芳" })[0]
        compare(wang.sex, "女")
        compare(wang.age, "28")
        verify(wang.matched.indexOf("/face/") > 0)
        // Every identification names the picture it was made from, which is still shown.
        for (var j = 0; j < page.identified.length; ++j)
            verify(page.captures.indexOf(page.identified[j].captured) >= 0)

        var sent = sim({ "cmd": "last_request", "path": "/sdk/v4/face/identify" }).request
        compare(sent.chan_id, found.chan.id)
        compare(sent.image_type, "Base64")
        compare(sent.face_field, "age,sex")
        compare(sent.image.length, Math.ceil(fileSize(page.captures[0]) / 3) * 4)

        // The 16th capture drops the oldest; its identification drops the oldest too.
        var before = page.captures.slice()
        var shown = page.identified.slice()
        push(found.chan.id, [1])
        tryVerify(function() { return page.identifyAnswered === 16 }, 10000)
        compare(page.captures.length, 15)
        verify(before.indexOf(page.captures[0]) < 0, "the newest capture is new")
        compare(page.captures.slice(1), before.slice(0, 14))
        compare(page.identified.length, 10)
        compare(page.identified[0].name, "王芳")
        compare(page.identified[0].captured, page.captures[0])
        compare(page.identified.slice(1).map(function(r) { return r.captured }),
                shown.slice(0, 9).map(function(r) { return r.captured }))

        // The strip shows the pictures themselves.
        var grid = findChild(page, "captureGrid")
        tryVerify(function() {
            var first = findChild(grid, "capture0")
            return first !== null && first.status === Image.Ready && first.implicitWidth > 0
        }, 5000)
        verify(fileSize(page.captures[0]) > 0)

        // Leaving the module removes the face pictures.
        var kept = page.captures[0]
        var tabs = root.page.tabView
        tabs.closeItem(tabs.indexOfModule("face"))
        tryVerify(function() { return fileSize(kept) <= 0 }, 5000)
    }

    // A refused stream request: an offline device is named as such, anything else fails,
    // and the player is never started.
    function test_videoRefused_data() {
        return [
            { tag: "offline", refusal: { "ret": -20005 }, want: "设备不在线" },
            { tag: "refused", refusal: { "ret": -1 }, want: "观看失败" },
            { tag: "no stream", refusal: { "body": "{\"ret\":0,\"view_context\":\"\"}" }, want: "观看失败" }
        ]
    }

    function test_videoRefused(data) {
        var page = openModule()
        var found = onlineChannel(page)
        verify(found)
        var cmd = { "cmd": "refuse_next", "path": "/sdk/v4/preview/view" }
        for (var k in data.refusal)
            cmd[k] = data.refusal[k]
        compare(sim(cmd).ret, 0)
        page.openChannel(found.chan.id, found.chan.name)
        tryCompare(page.video, "statusText", data.want, 10000)
        compare(page.video.player.source, "")
    }

    function test_faceAreas() {
        var page = openModule()
        var found = onlineChannel(page)
        verify(found)
        playChannel(page, found)
        var video = page.video
        var sent = sim({ "cmd": "face_area", "chan_id": found.chan.id, "count": 6 })
        compare(sent.ret, 0)
        tryVerify(function() { return video.faceRects.length === 5 }, 5000)
        var area = JSON.parse(sent.text).area
        compare(area.length, 6)
        var r = video.output.contentRect
        var first = findChild(video, "faceRect0")
        verify(first.visible)
        fuzzyCompare(first.x, video.output.x + r.x + area[0].left * r.width / video.pictureWidth, 0.5)
        fuzzyCompare(first.width, area[0].width * r.width / video.pictureWidth, 0.5)
        fuzzyCompare(first.height, area[0].height * r.height / video.pictureHeight, 0.5)
        verify(findChild(video, "faceRect4").visible)

        // One face: the other four go.
        sim({ "cmd": "face_area", "chan_id": found.chan.id, "count": 1 })
        tryVerify(function() { return video.faceRects.length === 1 }, 5000)
        verify(!findChild(video, "faceRect1").visible)

        // A broken text hides them all.
        sim({ "cmd": "face_area", "chan_id": found.chan.id, "text": "{\"area\":[{\"left\":" })
        tryVerify(function() { return video.faceRects.length === 0 && video.areaText.indexOf("{\"area\":[{") === 0 }, 5000)
        verify(!first.visible)
    }

    function talkRoom(chanId) {
        return sim({ "cmd": "talk_received", "room": "talk_" + chanId, "ms": 0 })
    }

    // The talk tool listens at the channel's talk room until pressed again; a room another
    // client holds is refused with its notice, which goes after 3 s.
    function test_talk() {
        var page = openModule()
        var found = onlineChannel(page)
        verify(found)
        playChannel(page, found)
        var video = page.video
        var button = findChild(video, "tool_3")
        verify(button && button.visible)
        mouseClick(button)
        tryVerify(function() { return talkRoom(found.chan.id).talking }, 10000)
        verify(video.talking)
        compare(video.talk.mode, 1)
        mouseClick(button)
        tryVerify(function() { return !talkRoom(found.chan.id).talking }, 10000)
        verify(!video.talking)

        // Another client in the room first, with a talk context of its own.
        var session = null
        for (var i = 0; i < root.data.length; ++i)
            if (root.data[i].hasOwnProperty("syncCall"))
                session = root.data[i]
        verify(session)
        var context = ""
        session.call("/sdk/v4/preview/talk", JSON.stringify({ "chan_id": found.chan.id }), testCase, function(ret, msg) {
            context = JSON.parse(msg).talk_context
        })
        tryVerify(function() { return context !== "" }, 5000)
        var other = Qt.createQmlObject("import Tavisen 3.2; SLTalk {}", testCase, "otherTalk")
        other.source = context
        other.start()
        other.mode = 1
        tryVerify(function() { return talkRoom(found.chan.id).talking }, 10000)
        mouseClick(button)
        var notice = findChild(video, "videoNotice")
        tryVerify(function() { return notice.visible && notice.text === "该功能正在被其他账号使用" }, 10000)
        verify(!video.talking)
        tryVerify(function() { return !notice.visible }, 5000)
        other.mode = -1
        other.stop()
        other.destroy()
        tryVerify(function() { return !talkRoom(found.chan.id).talking }, 10000)
    }

    function test_badPictures() {
        var page = openModule()
        var found = onlineChannel(page)
        verify(found)
        playChannel(page, found)
        // Pictures that do not decode are dropped; the good ones between them go on.
        push(found.chan.id, [-1, 3, -1, -1])
        tryVerify(function() { return page.identifyAnswered === 1 }, 10000)
        push(found.chan.id, [6, 2])
        tryVerify(function() { return page.identifyAnswered === 3 }, 10000)
        compare(page.captures.length, 3)
        // The stranger adds no identification.
        compare(page.identified.map(function(r) { return r.name }), ["李娜", "刘洋"])
        compare(page.identifySent, 3)
    }

    function test_statistics() {
        var page = openModule()
        var found = onlineChannel(page)
        verify(found)
        var stats = page.statistics
        compare(findChild(stats, "noStatistics").visible, true)
        playChannel(page, found)
        compare(stats.timer.interval, 3000)
        verify(stats.timer.running)
        tryVerify(function() { return stats.answers > 0 }, 5000)
        var asked = sim({ "cmd": "last_request", "path": "/sdk/v4/face/statistic" }).request
        compare(asked.chan_id, found.chan.id)
        compare(asked.age_sec_list, [{ min: 1, max: 18 }, { min: 19, max: 30 }, { min: 31, max: 40 },
                                     { min: 41, max: 50 }, { min: 50, max: 100 }])
        compare(asked.start_ts, 0)
        compare(asked.end_ts, 0)

        function answer(body) {
            compare(sim({ "cmd": "face_statistic", "chan_id": found.chan.id, "answer": body }).ret, 0)
            // An answer asked before the change is awaited first.
            tryVerify(function() { return !stats.pending }, 5000)
            var n = stats.answers
            stats.ask()
            tryVerify(function() { return stats.answers > n }, 5000)
        }
        function slices(chart) {
            var out = []
            for (var i = 0; i < chart.series.count; ++i)
                out.push(chart.series.at(i).value)
            return out
        }

        answer({ "all_size": 4, "man_num": 3, "woman_num": 1, "age_list": [1, 1, 1, 1, 0] })
        compare(findChild(stats, "total").text, "4")
        compare(slices(stats.sexChart), [25, 75])
        compare(slices(stats.ageChart), [25, 25, 50, 0])
        compare(findChild(stats.sexChart, "legend1").text, "男  75%")
        verify(!findChild(stats, "noStatistics").visible)

        // Broken figures: missing or negative counts, a refusal, nobody counted.
        answer({ "all_size": 5, "woman_num": 5, "age_list": [1, 1, 1, 1, 1] })
        compare(slices(stats.sexChart).length, 1, "an empty ring for sex")
        compare(slices(stats.ageChart), [20, 20, 40, 20])
        answer({ "all_size": 5, "man_num": -2, "woman_num": 7, "age_list": [1, -2, 1, 1, 1] })
        verify(findChild(stats, "noStatistics").visible)
        answer({ "all_size": 4, "man_num": 3, "woman_num": 1, "age_list": [1, 1, 1, 1, 0] })
        verify(!findChild(stats, "noStatistics").visible)
        answer({ "ret": -1, "msg": "busy" })
        verify(findChild(stats, "noStatistics").visible)
        answer({ "all_size": 0, "man_num": 0, "woman_num": 0, "age_list": [0, 0, 0, 0, 0] })
        verify(findChild(stats, "noStatistics").visible)
        answer({ "all_size": "lots" })
        verify(findChild(stats, "noStatistics").visible)

        // The simulator's own figures again.
        sim({ "cmd": "face_statistic", "chan_id": found.chan.id })
        var n = stats.answers
        tryVerify(function() { return stats.answers > n }, 8000)
        verify(stats.view !== null)
        var ages = stats.view.ages
        compare(ages[0] + ages[1] + ages[2] + ages[3] >= 98, true)
    }
}
