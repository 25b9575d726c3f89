import QtQuick 2.12
import QtTest 1.2
import Tavisen 3.2
import "qrc:/res/js/inspection.js" as Inspection

// Inspection and spot-check messages against the simulator: the star score table, list
// rows, a reply with nine pictures uploaded in order, a failed upload that sends nothing,
// the tenth picture refused, a reply of spaces, and a spot-check verdict.
TestCase {
    id: testCase
    name: "UiInspection"
    when: windowShown
    width: 200
    height: 200

    property var root: null
    readonly property string picturesDir: "/tmp/ruvo-inspection-" + Qt.md5(String(Date.now()))

    SLApplication { id: store }

    // Source of the test pictures: a coloured square of a size per picture.
    Rectangle {
        id: swatch
        width: 20; height: 20
        color: "#3a7"
        Text { anchors.centerIn: parent; text: swatch.width; font.pixelSize: 8 }
    }

    function sim(command) {
        return JSON.parse(testSim.control(JSON.stringify(command)))
    }

    readonly property bool simRunning: typeof testSim !== "undefined" && testSim !== null && testSim.running

    function cleanup() {
        if (root) {
            root.destroy()
            root = null
        }
        if (simRunning)
            tryVerify(function() { return sim({ "cmd": "sessions" }).sessions.length === 0 }, 5000)
    }

    function openModule(key) {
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
        var tab = root.page.openModule(key)
        tryVerify(function() { return tab.page && tab.page.kind !== undefined }, 5000)
        var page = tab.page
        tryVerify(function() { return !page.busy && page.rows.length > 0 }, 10000)
        return page
    }

    // Writes n JPEG pictures of different sizes; returns their "file://" paths.
    function makePictures(n) {
        var paths = []
        for (var i = 0; i < n; ++i) {
            swatch.width = 20 + 6 * i
            swatch.height = 20 + 6 * i
            var path = picturesDir + "-" + i + ".jpg"
            var saved = false
            waitForRendering(swatch)
            swatch.grabToImage(function(result) { saved = result.saveToFile(path) })
            tryVerify(function() { return saved }, 5000)
            paths.push("file://" + path)
        }
        return paths
    }

    function fileSize(url) {
        var xhr = new XMLHttpRequest()
        xhr.open("GET", url, false)
        xhr.responseType = "arraybuffer"
        xhr.send()
        return xhr.response ? xhr.response.byteLength : -1
    }

    function firstRow(page, test) {
        for (var i = 0; i < page.rows.length; ++i)
            if (test(page.rows[i]))
                return page.rows[i]
        return null
    }

    // ---------------------------------------------------------------- pure rules
    function test_score_data() {
        return [
            { tag: "left end", x: 0, score: 0 }, { tag: "5 px", x: 5, score: 0 }, { tag: "6 px", x: 6, score: 10 },
            { tag: "10 px", x: 10, score: 10 }, { tag: "20 px", x: 20, score: 20 }, { tag: "25 px", x: 25, score: 30 },
            { tag: "30 px", x: 30, score: 40 }, { tag: "40 px", x: 40, score: 50 }, { tag: "50 px", x: 50, score: 60 },
            { tag: "55 px", x: 55, score: 70 }, { tag: "65 px", x: 65, score: 80 }, { tag: "70 px", x: 70, score: 90 },
            { tag: "71 px", x: 71, score: 100 }, { tag: "far right", x: 500, score: 100 },
        ]
    }
    function test_score(data) {
        compare(Inspection.scoreAt(data.x), data.score)
    }

    function test_rows_data() {
        return [
            { tag: "spot check not yet checked", kind: "spot", item: { state: -1 }, score: "--", statu: "未处理" },
            { tag: "spot check without state", kind: "spot", item: {}, score: "--", statu: "未处理" },
            { tag: "spot check passed", kind: "spot", item: { state: 1 }, score: "合格", statu: "已处理" },
            { tag: "spot check failed", kind: "spot", item: { state: 0 }, score: "不合格", statu: "已处理" },
            { tag: "inspection handled, reply required", kind: "inspection", item: { reply_state: 1, reply_must: 1, grade: 70 },
              must: "是", statu: "已处理" },
            { tag: "inspection open, labels of every kind", kind: "inspection",
              item: { reply_state: 0, label_name_list: ["门店", null, 3], img_url_list: [{ url: "http://a/1" }, "http://a/2", ""] },
              must: "否", statu: "未处理", label: "门店,3", pictures: 2 },
        ]
    }
    function test_rows(data) {
        var row = data.kind === "spot" ? Inspection.spotCheckRow(data.item, 0, 2) : Inspection.inspectionRow(data.item, 0, 2)
        compare(row.ID, 21)
        compare(row.msgStatu, data.statu)
        if (data.score !== undefined)
            compare(row.score, data.score)
        if (data.must !== undefined)
            compare(row.isMustRet, data.must)
        if (data.label !== undefined)
            compare(row.label, data.label)
        if (data.pictures !== undefined)
            compare(row.pictures.length, data.pictures)
    }

    // ---------------------------------------------------------------- against the simulator
    function test_replyWithNinePictures() {
        var page = openModule("inspection")
        var row = firstRow(page, function(r) { return !r.handled })
        verify(row, "an unhandled inspection")
        page.openDetail(row)
        var detail = page.detail
        verify(detail.visible)
        compare(detail.title, "巡检消息-未处理")

        var pictures = makePictures(9)
        // The first four through the picture chooser ("选择图片"), the rest added directly.
        testShell.setPictures(pictures.slice(0, 4).map(function(u) { return u.substring(7) }))
        detail.choosePictures()
        tryVerify(function() { return detail.replyPictures.length === 4 }, 5000)
        compare(detail.replyPictures[0], pictures[0])
        detail.addPictures(pictures.slice(4))
        compare(detail.replyPictures.length, 9)
        compare(detail.message, "")
        detail.addPictures([pictures[0]])
        compare(detail.replyPictures.length, 9)
        compare(detail.message, "最多只能添加9张图片")

        var before = sim({ "cmd": "last_request", "path": "/sdk/v4/inspection/message" }).count || 0
        detail.replyField.text = "已整改，见图"
        detail.submit()
        tryVerify(function() { return !detail.visible }, 15000)
        var sent = sim({ "cmd": "last_request", "path": "/sdk/v4/inspection/message" })
        compare(sent.count, before + 1)
        compare(sent.request.inspect_id, row.id)
        compare(sent.request.chan_id, row.chanId)
        compare(sent.request.content, "已整改，见图")
        compare(sent.request.key_list.length, 9)
        // Keys in upload order: the picture behind each key has the size of the file chosen
        // in that place.
        for (var i = 0; i < 9; ++i) {
            var up = sim({ "cmd": "upload", "key": sent.request.key_list[i] })
            compare(up.ret, 0)
            compare(up.size, fileSize(pictures[i]), "picture " + i)
        }
        // The list shows the message handled now.
        tryVerify(function() { return firstRow(page, function(r) { return r.id === row.id && r.handled }) !== null }, 5000)
    }

    function test_failedUploadSendsNothing() {
        var page = openModule("inspection")
        var row = firstRow(page, function(r) { return !r.handled })
        verify(row)
        page.openDetail(row)
        var detail = page.detail
        var pictures = makePictures(1)
        var before = sim({ "cmd": "last_request", "path": "/sdk/v4/inspection/message" }).count || 0
        // A reply of spaces without a picture is refused first.
        detail.replyField.text = "    "
        detail.submit()
        compare(detail.message, "回复内容不能全为空格，请重新输入")
        compare(detail.replyField.text, "")
        detail.addPictures([pictures[0], "file:///tmp/ruvo-no-such-picture.jpg"])

        detail.replyField.text = "有图"
        detail.submit()
        tryVerify(function() { return !detail.sending }, 10000)
        compare(detail.message, "图片上传失败，请重试")
        verify(detail.visible)
        compare(sim({ "cmd": "last_request", "path": "/sdk/v4/inspection/message" }).count || 0, before)
        detail.close()
    }

    // The platform refuses the reply: the dialog stays open with the text and the pictures
    // and says so; a reply of pictures alone then goes with an empty text.
    function test_refusedReplyKeepsInput() {
        var page = openModule("inspection")
        var row = firstRow(page, function(r) { return !r.handled })
        verify(row)
        page.openDetail(row)
        var detail = page.detail
        var pictures = makePictures(2)
        detail.addPictures(pictures)
        detail.replyField.text = "已整改"
        var before = sim({ "cmd": "last_request", "path": "/sdk/v4/inspection/message" }).count || 0
        var refusals = [{ "ret": -30003 }, { "result": -8 }, { "body": "oops" }]
        for (var i = 0; i < refusals.length; ++i) {
            var d = { "cmd": "refuse_next", "path": "/sdk/v4/inspection/message" }
            for (var k in refusals[i])
                d[k] = refusals[i][k]
            compare(sim(d).ret, 0)
            detail.submit()
            tryVerify(function() { return !detail.sending }, 15000)
            verify(detail.visible, JSON.stringify(refusals[i]))
            compare(detail.message, "提交失败")
            compare(findChild(detail.contentItem, "detailMessage").text, "提交失败")
            compare(detail.replyField.text, "已整改")
            compare(detail.replyPictures, pictures)
        }
        compare(sim({ "cmd": "last_request", "path": "/sdk/v4/inspection/message" }).count || 0, before)

        // Pictures without a text are a reply too.
        detail.replyField.text = "  "
        detail.submit()
        tryVerify(function() { return !detail.visible }, 15000)
        var sent = sim({ "cmd": "last_request", "path": "/sdk/v4/inspection/message" })
        compare(sent.count, before + 1)
        compare(sent.request.content, "")
        compare(sent.request.key_list.length, 2)
    }

    // A refused verdict leaves the dialog open with the choice and the error.
    function test_refusedVerdictStaysOpen() {
        var page = openModule("spotcheckmsg")
        var row = firstRow(page, function(r) { return r.state === -1 })
        verify(row)
        page.openDetail(row)
        var detail = page.detail
        findChild(detail.contentItem, "failButton").checked = true
        var before = sim({ "cmd": "last_request", "path": "/sdk/v4/spotcheck/post" }).count || 0
        var refusals = [{ "ret": -30003 }, { "result": -8 }, { "body": "" }]
        for (var i = 0; i < refusals.length; ++i) {
            var d = { "cmd": "refuse_next", "path": "/sdk/v4/spotcheck/post" }
            for (var k in refusals[i])
                d[k] = refusals[i][k]
            compare(sim(d).ret, 0)
            detail.submit()
            tryVerify(function() { return !detail.sending }, 10000)
            verify(detail.visible, JSON.stringify(refusals[i]))
            compare(detail.message, "提交失败")
            compare(detail.verdict, 0)
        }
        compare(sim({ "cmd": "last_request", "path": "/sdk/v4/spotcheck/post" }).count || 0, before)
        detail.submit()
        tryVerify(function() { return !detail.visible }, 10000)
        compare(sim({ "cmd": "last_request", "path": "/sdk/v4/spotcheck/post" }).request.state, 0)
    }

    // "消息状态" of the spot-check list filters by the verdict: the request carries eva_state.
    function test_spotCheckStateFilter_data() {
        return [
            { tag: "not judged", index: 3, eva: -2, state: -1 },
            { tag: "passed", index: 1, eva: 1, state: 1 },
            { tag: "failed", index: 2, eva: 0, state: 0 },
            { tag: "all", index: 0, eva: -1, state: null }
        ]
    }

    function test_spotCheckStateFilter(data) {
        var page = openModule("spotcheckmsg")
        var box = findChild(page, "stateBox")
        box.currentIndex = data.index
        page.advancedSearch()
        tryVerify(function() { return !page.busy }, 10000)
        compare(sim({ "cmd": "last_request", "path": "/sdk/v4/spotcheck/history" }).request.eva_state, data.eva)
        if (data.state !== null) {
            verify(page.rows.length > 0 || page.emptyText !== "")
            for (var i = 0; i < page.rows.length; ++i)
                compare(page.rows[i].state, data.state)
        } else {
            var states = page.rows.map(function(r) { return r.state })
            verify(states.indexOf(-1) >= 0 && (states.indexOf(0) >= 0 || states.indexOf(1) >= 0), JSON.stringify(states))
        }
    }

    function test_spotCheckVerdict() {
        var page = openModule("spotcheckmsg")
        var row = firstRow(page, function(r) { return r.state === -1 })
        verify(row, "an unchecked spot check")
        compare(row.score, "--")
        page.openDetail(row)
        var detail = page.detail
        compare(detail.title, "点检消息-未处理")
        findChild(detail.contentItem, "failButton").checked = true
        detail.submit()
        tryVerify(function() { return !detail.visible }, 5000)
        var post = sim({ "cmd": "last_request", "path": "/sdk/v4/spotcheck/post" }).request
        compare(post.spot_check_id, row.id)
        compare(post.chan_id, row.chanId)
        compare(post.state, 0)
        compare(post.content, "")
        tryVerify(function() { return firstRow(page, function(r) { return r.id === row.id && r.score === "不合格" }) !== null }, 5000)
    }

    function test_searchAndExport() {
        var page = openModule("inspection")
        page.search("不会有这样的内容")
        tryVerify(function() { return !page.busy }, 5000)
        compare(page.rows.length, 0)
        compare(page.emptyText, "未搜索到相关内容")
        var req = sim({ "cmd": "last_request", "path": "/sdk/v4/inspection/history" }).request
        compare(req.conditions, "不会有这样的内容")
        compare(req.page_size, 20)
        compare(req.org_id_list.length, 1)
        page.search("")
        tryVerify(function() { return !page.busy && page.rows.length > 0 }, 5000)
        var path = picturesDir + ".csv"
        page.exportTo(path)
        var xhr = new XMLHttpRequest()
        xhr.open("GET", "file://" + path, false)
        xhr.send()
        var lines = xhr.responseText.split("\r\n")
        compare(lines[0], "序号,来源,巡检时间,巡检评分,巡检标签,是否必须回复,消息状态")
        // Every field is one quoted cell.
        compare(lines[1].split("\",\"")[1], page.rows[0].device)
    }

    // One of the objects the client's root shares with its pages (the call catalogue, the
    // store), found by what it offers.
    function shared(offers) {
        for (var i = 0; i < root.data.length; ++i)
            if (offers(root.data[i]))
                return root.data[i]
        fail("the client's root shares no such object")
    }

    // A marked-up snapshot sent as an inspection: the PNG behind the key is the canvas, the
    // request carries the score, labels and comment; the refusals come first.
    function test_addInspection() {
        var page = openModule("inspection")
        var frame = root.page
        var snapshot = makePictures(1)[0]
        var chanId = page.rows[0].chanId
        frame.showWinodwDlg("qrc:/res/inspection/AddInspection.qml",
                            { "chanId": chanId, "chanName": "门店", "snapshot": snapshot }, null,
                            { "catalogue": shared(function(o) { return o.inspection && o.inspection.message }),
                              "store": shared(function(o) { return typeof o.getGuid === "function" }) })
        var dialog = findChild(frame.contentItem || frame, "dialogBackup").page
        verify(dialog)
        tryVerify(function() { return dialog.labels.length > 0 }, 5000)
        waitForRendering(dialog)
        // Two strokes drawn with the mouse.
        var c = dialog.canvas
        mousePress(c, 20, 20); mouseMove(c, 60, 40); mouseMove(c, 120, 80); mouseRelease(c, 120, 80)
        mousePress(c, 200, 200); mouseMove(c, 240, 220); mouseRelease(c, 240, 220)
        compare(c.strokes.length, 2)
        // The score from the pointer: 30 px into the stars is two stars.
        mouseClick(dialog.stars, 30, 5)
        compare(dialog.stars.score, 40)

        var before = sim({ "cmd": "last_request", "path": "/sdk/v4/inspection/message" }).count || 0
        dialog.commentField.text = "货架不整齐"
        dialog.send()
        compare(dialog.message, "请先添加标签！")
        dialog.setTick(dialog.labels[0], true)
        dialog.commentField.text = "   "
        dialog.send()
        compare(dialog.message, "评价内容不能全为空格，请重新输入")
        compare(dialog.commentField.text, "")
        compare(sim({ "cmd": "last_request", "path": "/sdk/v4/inspection/message" }).count || 0, before)

        dialog.commentField.text = "货架不整齐"
        dialog.replyMust.checked = false
        dialog.send()
        tryCompare(dialog, "result", "添加成功", 10000)
        var sent = sim({ "cmd": "last_request", "path": "/sdk/v4/inspection/message" }).request
        compare(sent.chan_id, chanId)
        compare(sent.inspect_id, "")
        compare(sent.grade, 40)
        compare(sent.reply_must, 0)
        compare(sent.content, "货架不整齐")
        compare(sent.label_name_list, [dialog.labels[0]])
        compare(sent.key_list.length, 1)
        var key = sent.key_list[0]
        verify(/^[0-9a-f]{32}$/.test(key))
        // The uploaded picture is the saved canvas, a PNG named by its key in the data folder.
        var local = "file://" + store.getDataDir() + "/" + key + ".png"
        var up = sim({ "cmd": "upload", "key": key })
        compare(up.ret, 0)
        compare(up.size, fileSize(local))
        var xhr = new XMLHttpRequest()
        xhr.open("GET", local, false)
        xhr.responseType = "arraybuffer"
        xhr.send()
        var head = new Uint8Array(xhr.response, 0, 4)
        compare([head[0], head[1], head[2], head[3]], [0x89, 0x50, 0x4e, 0x47])
    }

    function findChild(item, name) {
        if (!item)
            return null
        if (item.objectName === name)
            return item
        var kids = item.children || []
        for (var i = 0; i < kids.length; ++i) {
            var hit = findChild(kids[i], name)
            if (hit)
                return hit
        }
        return null
    }

    // The expand value of a node on a shown row (-1 when not shown).
    function expandOf(tree, id) {
        var m = tree.item
        for (var i = 0; i < m.rowCount(); ++i)
            if (m.data(m.index(i, 0), 356) === id)
                return m.data(m.index(i, 0), 360)
        return -1
    }

    // The message lists' organisation tree: a page that fails keeps the groups the pages
    // before it gave; a node that got nothing can be opened again.
    function test_orgTreeKeepsLoadedPages() {
        var page = openModule("inspection")
        var tree = findChild(page, "orgTree")
        var top = tree.chosenId
        verify(top !== "")
        var m = tree.item
        tryVerify(function() { return m.getAllItemInfoByParentID(top).length > 2 }, 5000)
        var all = m.getAllItemInfoByParentID(top).filter(function(x) { return m.getparentid(x.id) === top }).length
        m.delAllChildItem(top)
        m.setItemExpand(top, 1)
        sim({ "cmd": "page_limit", "rows": 2 })
        compare(sim({ "cmd": "refuse_next", "path": "/sdk/v4/group/list", "after": 1, "ret": -1 }).ret, 0)
        tree.loadChildren(top)
        tryVerify(function() { return expandOf(tree, top) === 3 }, 5000)
        compare(m.getAllItemInfoByParentID(top).length, 2)
        // Nothing at all: the node can be opened again, and then it shows every group.
        m.delAllChildItem(top)
        m.setItemExpand(top, 2)
        sim({ "cmd": "page_limit", "rows": 0 })
        compare(sim({ "cmd": "refuse_next", "path": "/sdk/v4/group/list", "ret": -1 }).ret, 0)
        tree.loadChildren(top)
        tryVerify(function() { return expandOf(tree, top) === 1 }, 5000)
        compare(m.getAllItemInfoByParentID(top).length, 0)
        tree.loadChildren(top)
        tryVerify(function() { return expandOf(tree, top) === 3 && m.getAllItemInfoByParentID(top).length > 0 }, 5000)
        compare(m.getAllItemInfoByParentID(top).filter(function(x) { return m.getparentid(x.id) === top }).length, all)
        sim({ "cmd": "forget_next" })
    }
}
