import QtQuick 2.12
import QtTest 1.2
import QtQuick.Window 2.13
import Tavisen 3.2
import "qrc:/res/js/common.js" as Common
import "qrc:/res/js/preview.js" as Preview
import "qrc:/res/js/keys.js" as Keys
import "qrc:/res/js/orgtree.js" as OrgTree

// The live preview against the simulator: the layout table, where channels open, window
// tools by role, snapshots and recordings read back, pan-tilt-zoom at the media host, the
// retry of a broken stream, tours and favourites.
TestCase {
    id: testCase
    name: "UiPreview"
    when: windowShown

    property var root: null
    property string saveDir: ""

    SLApplication { id: store }
    OpLog { id: opLog }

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
        // The settings file is shared by every UI test: the folders go back to their defaults.
        store.setTableUserName("admin")
        store.store("ScreenShot_Path", "")
        store.store("Record_Path", "")
        store.store("autoView", "false")
        store.store("TourConfig", "[]")
        store.setTableUserName("")
        if (hasSim())
            tryVerify(function() { return sim({ "cmd": "sessions" }).sessions.length === 0 }, 5000)
    }

    function golbalOf() {
        for (var i = 0; i < root.data.length; ++i)
            if (root.data[i].hasOwnProperty("bUpdateTip"))
                return root.data[i]
        return null
    }

    // Logs in and opens the preview; returns its page.
    function openPreview(account, password, settings) {
        if (!hasSim())
            skip("the simulator is not available")
        store.setTableUserName("")
        store.store("server_ip", "127.0.0.1")
        store.store("server_port", String(testSim.entryPort))
        store.store("autoLogin", "false")
        store.store("user_store_list", "[]")
        store.setTableUserName(account)
        saveDir = store.getTmpDir() + "/preview-test"
        store.store("ScreenShot_Path", saveDir + "/shots/")
        store.store("Record_Path", saveDir + "/records/")
        store.store("autoView", "false")
        store.store("autoCache", "false")
        for (var k in (settings || {}))
            store.store(k, settings[k])
        store.setTableUserName("")
        var component = Qt.createComponent("qrc:/main.qml")
        compare(component.status, Component.Ready, component.errorString())
        root = component.createObject(null)
        var form = root.page.form
        form.accountField.text = account
        form.passwordField.text = password
        form.startLogin(0)
        tryCompare(root, "sysStatus", 1, 10000)
        var frame = root.page
        frame.width = 1280
        frame.height = 860
        var tab = frame.openModule("preview")
        verify(tab !== null)
        tryVerify(function() { return tab.page !== null && tab.page.objectName === "previewPage" }, 5000)
        // The new size reaches the page's items before the mouse is used.
        tryVerify(function() { return tab.page.width > 1000 && tab.page.height > 700 }, 5000)
        return tab.page
    }

    // Opens tree nodes down to a site and returns its devices' ids (online devices with
    // at least `minChannels` channels first).
    function onlineChannels(page, wanted) {
        var out = []
        // Walk folders breadth first until enough online channels are loaded.
        var queue = [rootOf(page)]
        while (queue.length > 0 && out.length < wanted) {
            var id = queue.shift()
            var kids = childrenOf(page, id)
            for (var j = 0; j < kids.length; ++j) {
                var info = Preview.nodeInfo(kids[j].context)
                if (info && Number(info.isChan) === 1) {
                    if (kids[j].iconIndex === 4 && Number(info.isSubPlatform) !== 1)
                        out.push(kids[j])
                } else if (!(info && Number(info.isSubPlatform) === 1) && kids[j].iconIndex !== 8) {
                    queue.push(kids[j].id)
                }
            }
        }
        verify(out.length >= wanted, "enough online channels in the tree")
        return out.slice(0, wanted)
    }

    // An online channel of a camera with pan-tilt-zoom, as the platform's ability answer
    // tells the panel.
    function ptzChannel(page) {
        var queue = [rootOf(page)]
        while (queue.length > 0) {
            var kids = childrenOf(page, queue.shift())
            for (var j = 0; j < kids.length; ++j) {
                var info = Preview.nodeInfo(kids[j].context)
                if (info && Number(info.isChan) === 1) {
                    if (kids[j].iconIndex !== 4 || Number(info.isSubPlatform) === 1 || Number(info.isShare) === 1)
                        continue
                    var probe = { "chanId": Preview.channelId(kids[j].id), "tag": "" }
                    page.ptzPanel.loadFor(probe)
                    tryVerify(function() { return Object.keys(page.ptzPanel.ability).length > 0 }, 5000)
                    var able = Number(page.ptzPanel.ability.ptz) === 1
                    page.ptzPanel.loadFor(null)
                    if (able)
                        return kids[j]
                } else if (!(info && Number(info.isSubPlatform) === 1) && kids[j].iconIndex !== 8) {
                    queue.push(kids[j].id)
                }
            }
        }
        fail("no online channel with pan-tilt-zoom in the tree")
    }

    // The organisation's top node (the row under the favourites).
    function rootOf(page) {
        var model = page.treePanel.model
        tryVerify(function() { return model.rowCount() > 1 }, 10000)
        return model.data(model.index(1, 0), 356)
    }

    // Children of a node, loading them when needed.
    function childrenOf(page, id) {
        var model = page.treePanel.model
        var direct = function() {
            return model.getAllItemInfoByParentID(id).filter(function(r) { return model.getparentid(r.id) === id })
        }
        var have = direct()
        if (have.length > 0)
            return have
        page.treePanel.loadChildren(id, model.getItemContext(id))
        tryVerify(function() { return !page.treePanel.tree.loading }, 10000)
        wait(0)
        tryVerify(function() { return !page.treePanel.tree.loading }, 10000)
        return direct()
    }

    function open(page, row, index) {
        var info = Preview.nodeInfo(row.context)
        return page.createPlayer(row.id, "name " + row.text, row.context, index === undefined ? -1 : index, row.text,
                                 Number(info.isSJCJ) === 1)
    }

    // ---- pure decisions

    function test_layoutTable_data() {
        return [
            { tag: "1", layout: 1, rows: 1, cols: 1, big: [] },
            { tag: "4", layout: 4, rows: 2, cols: 2, big: [] },
            { tag: "6", layout: 6, rows: 3, cols: 3, big: [[0, 0, 0, 2]] },
            { tag: "8", layout: 8, rows: 4, cols: 4, big: [[0, 0, 0, 3]] },
            { tag: "9", layout: 9, rows: 3, cols: 3, big: [] },
            { tag: "10", layout: 10, rows: 5, cols: 5, big: [[0, 0, 0, 4]] },
            { tag: "12", layout: 12, rows: 6, cols: 6, big: [[0, 0, 0, 5]] },
            { tag: "13", layout: 13, rows: 4, cols: 4, big: [[5, 1, 1, 2]] },
            { tag: "14", layout: 14, rows: 5, cols: 5, big: [[0, 0, 0, 3], [10, 3, 3, 2]] },
            { tag: "16", layout: 16, rows: 4, cols: 4, big: [] },
            { tag: "17", layout: 17, rows: 5, cols: 5, big: [[6, 1, 1, 3]] },
            { tag: "18", layout: 18, rows: 3, cols: 6, big: [] },
            { tag: "21", layout: 21, rows: 6, cols: 6, big: [[7, 1, 1, 4]] },
            { tag: "25", layout: 25, rows: 5, cols: 5, big: [] },
            { tag: "27", layout: 27, rows: 3, cols: 9, big: [] },
            { tag: "36", layout: 36, rows: 6, cols: 6, big: [] },
            { tag: "49", layout: 49, rows: 7, cols: 7, big: [] },
            { tag: "64", layout: 64, rows: 8, cols: 8, big: [] }
        ]
    }

    // Grid and big windows of each layout; the cells of a page cover the grid once.
    function test_layoutTable(data) {
        var g = Preview.layouts[data.layout]
        compare(g.rows, data.rows)
        compare(g.cols, data.cols)
        var cells = Preview.cells(data.layout)
        compare(cells.length, data.layout)
        var seen = {}
        var bigs = []
        for (var i = 0; i < cells.length; ++i) {
            var c = cells[i]
            if (c.span > 1)
                bigs.push([i, c.row, c.col, c.span])
            for (var r = c.row; r < c.row + c.span; ++r)
                for (var k = c.col; k < c.col + c.span; ++k) {
                    verify(!seen[r + "," + k], "cell " + r + "," + k + " taken once")
                    seen[r + "," + k] = true
                }
        }
        compare(Object.keys(seen).length, data.rows * data.cols)
        compare(bigs, data.big)
        // Whole pixels, the wall covered exactly.
        var area = 0
        for (var j = 0; j < data.layout; ++j) {
            var rect = Preview.cellRect(data.layout, j, 1003, 701)
            area += rect.width * rect.height
        }
        compare(area, 1003 * 701)
        compare(Preview.pageCount(data.layout), Math.ceil(64 / data.layout))
    }

    function test_openingRules_data() {
        var none = []
        for (var i = 0; i < 64; ++i)
            none.push(false)
        var two = none.slice()
        two[0] = true
        two[1] = true
        var all = none.map(function() { return true })
        return [
            { tag: "already shown", state: { shownAt: 7, selected: 2, occupied: two }, action: "select", index: 7 },
            { tag: "selected with video", state: { shownAt: -1, selected: 1, occupied: two }, action: "replace", index: 1 },
            { tag: "selected empty", state: { shownAt: -1, selected: 9, occupied: two }, action: "fill", index: 9 },
            { tag: "first empty", state: { shownAt: -1, selected: -1, occupied: two }, action: "fill", index: 2 },
            { tag: "wall full", state: { shownAt: -1, selected: -1, occupied: all }, action: "full", index: -1 }
        ]
    }

    function test_openingRules(data) {
        var c = Preview.chooseContainer(data.state)
        compare(c.action, data.action)
        compare(c.index, data.index)
    }

    function test_growth_data() {
        return [
            { tag: "4 full", layout: 4, open: 4, want: 4 }, { tag: "4 → 9", layout: 4, open: 5, want: 9 },
            { tag: "1 → 4", layout: 1, open: 2, want: 4 }, { tag: "49 → 64", layout: 49, open: 50, want: 64 },
            { tag: "64 stays", layout: 64, open: 64, want: 64 }, { tag: "6 → 9", layout: 6, open: 7, want: 9 },
            { tag: "8 → 9", layout: 8, open: 9, want: 9 }, { tag: "13 → 16", layout: 13, open: 14, want: 16 },
            { tag: "14 → 16", layout: 14, open: 15, want: 16 }, { tag: "21 → 25", layout: 21, open: 22, want: 25 }
        ]
    }

    function test_growth(data) {
        compare(Preview.grownLayout(data.layout, data.open), data.want)
    }

    function test_fileNames_data() {
        return [
            { tag: "leading zeros", id: "1000123", d: new Date(2026, 0, 5, 9, 7, 3), withId: true, name: "10001232026-01-5-09-07-03" },
            { tag: "zero stays", id: "77", d: new Date(2026, 11, 14, 0, 0, 0), withId: true, name: "772026-12-14-0-0-0" },
            { tag: "two digits", id: "5", d: new Date(2025, 9, 31, 23, 59, 10), withId: true, name: "52025-10-31-23-59-10" },
            { tag: "without id", id: "5", d: new Date(2025, 2, 1, 10, 1, 9), withId: false, name: "2025-03-1-10-01-09" }
        ]
    }

    function test_fileNames(data) {
        compare(Preview.captureName(data.id, data.d, data.withId), data.name)
    }

    function test_ids_data() {
        return [
            { tag: "tree id", id: "_1000123_演示集团-华东区", chan: "1000123" },
            { tag: "favourite", id: "__1000123_演示集团_收藏夹", chan: "1000123" },
            { tag: "bare", id: "1000123", chan: "1000123" }
        ]
    }

    function test_ids(data) {
        compare(Preview.channelId(data.id), data.chan)
    }

    function test_toolsByRole_data() {
        return [
            { tag: "all", opts: { tag: "CHN", unfunc: [] }, tools: [0, 1, 2, 3, 5, 7, 8, 13, 9, 10, 15, 6] },
            { tag: "shared", opts: { tag: "FX", unfunc: [] }, tools: [0, 6] },
            { tag: "sub-platform", opts: { tag: "ZPT", unfunc: [] }, tools: [0, 6] },
            { tag: "lacking", opts: { tag: "x", unfunc: ["JT", "FBL", "DJ", "SHY", "FZH", "BFCF"] }, tools: [1, 13, 9, 10, 6] },
            { tag: "demo", opts: { tag: "x", unfunc: [], demo: true }, tools: [] },
            { tag: "inspection", opts: { tag: "x", unfunc: [], showAddCheck: true }, tools: [0, 1, 2, 3, 5, 7, 8, 13, 14, 9, 10, 15, 6] },
            { tag: "inspection phone", opts: { tag: "x", unfunc: [], showAddCheck: true, isSJCJ: true }, tools: [0, 1, 2, 3, 5, 7, 8, 13, 9, 10, 15, 6] }
        ]
    }

    function test_toolsByRole(data) {
        compare(Preview.visibleTools(data.opts), data.tools)
    }

    function test_favouriteMarks() {
        var list = [
            { User: "a", ID: "__11_x_收藏夹", collect_icon: 4, collect_conText: JSON.stringify([{ isChan: 1, parentID: "D1" }]) },
            { User: "a", ID: "__12_x_收藏夹", collect_icon: 2, collect_conText: JSON.stringify([{ isChan: 1, parentID: "D2" }]) },
            { User: "a", ID: "_D3_收藏夹", collect_icon: 6, collect_conText: JSON.stringify([{ isChan: 0, devId: "D3" }]) },
            { User: "a", ID: "__13_x_收藏夹", collect_icon: 12, collect_conText: JSON.stringify([{ isChan: 1, parentID: "D4" }]) }
        ]
        var marked = Preview.markFavourites(list, ["D2", "D4"])
        compare(marked.map(function(e) { return e.collect_icon }), [2, 4, 8, 10])
    }

    // ---- the screen

    // A double click on an online channel opens it in the first container and it plays;
    // a second double click only selects it.
    function test_openFromTree() {
        var page = openPreview("admin", "admin123")
        var g = golbalOf()
        compare(page.wall.layout, 4)
        var rows = onlineChannels(page, 1)
        var list = findChild(page.treePanel.tree, "treeList")
        var model = page.treePanel.model
        var at = -1
        for (var i = 0; i < list.count && at < 0; ++i)
            if (model.data(model.index(i, 0), 356) === rows[0].id)
                at = i
        verify(at >= 0, "the channel's row is in the tree")
        list.positionViewAtIndex(at, ListView.Center)
        var row = null
        tryVerify(function() {
            for (var k = 0; k < list.contentItem.children.length; ++k)
                if (list.contentItem.children[k].nodeId === rows[0].id)
                    row = list.contentItem.children[k]
            return row !== null
        }, 5000)
        mouseDoubleClickSequence(row, 60, 15)
        var view = page.wall.viewAt(0)
        verify(view !== null, "the channel opened in container 0")
        compare(view.chanId, Preview.channelId(rows[0].id))
        tryCompare(g, "playerNum", 1)
        tryCompare(view.player, "status", 3, 15000)
        var log = opLog.page("admin", {}, true, 0, 1)
        compare(log[0].operateType, "开始预览")
        compare(log[0].operateObj, rows[0].text)
        mouseDoubleClickSequence(row, 60, 15)
        compare(page.wall.openCount(), 1)
        compare(g.curVedioIndex, 0)
    }

    // Already shown → select; selected window → replaced; else first empty; autoView
    // grows 4 → 9; a window past the page turns the page.
    function test_openingInTheWall() {
        var page = openPreview("admin", "admin123", { "autoView": "true" })
        var g = golbalOf()
        var rows = onlineChannels(page, 6)
        for (var i = 0; i < 4; ++i)
            compare(open(page, rows[i]), i)
        compare(page.wall.layout, 4)
        compare(open(page, rows[4]), 4)
        compare(page.wall.layout, 9)
        compare(page.wall.page, 0)
        // Already shown: selected only.
        compare(open(page, rows[1]), 1)
        compare(g.curVedioIndex, 1)
        compare(page.wall.openCount(), 5)
        // Selected: replaced, and no growth while a window is selected.
        compare(open(page, rows[5]), 1)
        compare(page.wall.viewAt(1).chanId, Preview.channelId(rows[5].id))
        compare(page.wall.openCount(), 5)
        tryCompare(g, "playerNum", 5)
        // Page turn: a window opened past the page (the layout grows 1 → 4 first).
        g.clearSelectedVideo()
        page.setLayout(1)
        compare(page.wall.page, 0)
        compare(open(page, rows[1]), 5)
        compare(page.wall.layout, 4)
        compare(page.wall.page, 1)
        page.closeAll()
        tryCompare(g, "playerNum", 0)
        compare(page.wall.openCount(), 0)
    }

    // Maximise, own full screen and back by double clicks and Escape; a drag moves a
    // video to another container.
    function test_maximiseAndMove() {
        var page = openPreview("admin", "admin123")
        var rows = onlineChannels(page, 2)
        open(page, rows[0])
        open(page, rows[1])
        var v0 = page.wall.viewAt(0)
        mouseDoubleClickSequence(v0, 20, 20)
        compare(page.wall.maximisedIndex, 0)
        verify(!page.wall.container(1).visible)
        compare(v0.width, page.wall.width)
        mouseDoubleClickSequence(v0, 20, 20)
        compare(page.fullIndex, 0)
        verify(page.fullWindow !== null)
        page.stepBack()
        compare(page.fullIndex, -1)
        compare(page.wall.maximisedIndex, 0)
        page.stepBack()
        compare(page.wall.maximisedIndex, -1)
        verify(page.wall.container(1).visible)
        // Drag container 0's video onto container 3 (empty), then onto 1 (swap).
        var c3 = page.wall.container(3)
        var to = c3.mapToItem(v0, c3.width / 2, c3.height / 2)
        mousePress(v0, 20, 20)
        mouseMove(v0, to.x, to.y)
        mouseRelease(v0, to.x, to.y)
        compare(page.wall.viewAt(3), v0)
        compare(page.wall.viewAt(0), null)
        var v1 = page.wall.viewAt(1)
        var c1 = page.wall.container(1)
        to = c1.mapToItem(v0, 10, 10)
        mousePress(v0, 20, 20)
        mouseRelease(v0, to.x, to.y)
        compare(page.wall.viewAt(1), v0)
        compare(page.wall.viewAt(3), v1)
        compare(v0.containerIndex, 1)
    }

    // Layout buttons: 49 and 64 windows show 7 × 7 and 8 × 8 containers; pages.
    function test_layoutsAndPages() {
        var page = openPreview("admin", "admin123")
        mouseClick(findChild(page, "layout_49"))
        compare(page.wall.layout, 49)
        var shown = 0
        for (var i = 0; i < 64; ++i)
            if (page.wall.container(i).visible)
                ++shown
        compare(shown, 49)
        var c48 = page.wall.container(48)
        compare(c48.y + c48.height, page.wall.height)
        mouseClick(findChild(page, "layout_64"))
        verify(page.wall.container(63).visible)
        verify(Math.abs(page.wall.container(9).width - page.wall.width / 8) <= 1)
        mouseClick(findChild(page, "layout_9"))
        mouseClick(findChild(page.bottomBar, "nextPageButton"))
        compare(page.wall.page, 1)
        verify(page.wall.container(9).visible)
        verify(!page.wall.container(0).visible)
        for (var p = 0; p < 10; ++p)
            mouseClick(findChild(page.bottomBar, "nextPageButton"))
        compare(page.wall.page, 7)
        verify(page.wall.container(63).visible)
        mouseClick(findChild(page, "layout_13"))
        compare(page.wall.page, 0)
        verify(Math.abs(page.wall.container(5).width - 2 * page.wall.width / 4) <= 1)
        verify(Math.abs(page.wall.container(4).width - page.wall.width / 4) <= 1)
    }

    // Shared and sub-platform windows show only snapshot and close; an expired share
    // opens nothing and says so.
    function test_sharedAndSubPlatformWindows() {
        var page = openPreview("admin", "admin123")
        var top = childrenOf(page, rootOf(page))
        var shareFolder = top.filter(function(r) { return r.text === "共享设备" })[0]
        var shares = childrenOf(page, shareFolder.id)
        compare(shares.length, 4)
        open(page, shares[0])
        var v = page.wall.viewAt(0)
        compare(v.tag, "FX")
        compare(v.toolList, [0, 6])
        var sub = top.filter(function(r) { return r.iconIndex === 14 })[0]
        var subChans = childrenOf(page, sub.id)
        open(page, subChans[0])
        compare(page.wall.viewAt(1).tag, "ZPT")
        compare(page.wall.viewAt(1).toolList, [0, 6])
        // Expired share: a notice, no window.
        var list = findChild(page.treePanel.tree, "treeList")
        page.treePanel.tree.doubleClick(Qt.point(0, 0), shares[1].id, shares[1].context, 0, shares[1].text,
                                        shares[1].text, shareFolder.id, shares[1].iconIndex, 0)
        compare(findChild(page, "wallNotice").text, "该分享已失效")
        page.treePanel.tree.doubleClick(Qt.point(0, 0), shares[3].id, shares[3].context, 0, shares[3].text,
                                        shares[3].text, shareFolder.id, shares[3].iconIndex, 0)
        compare(findChild(page, "wallNotice").text, "原设备已删除")
        compare(page.wall.openCount(), 2)
    }

    // The tool bar stays while the pointer rests on a tool (its tip can be read); the window's
    // texts are outlined so that they show on light pictures.
    function test_toolBarStaysOverItsTools() {
        var page = openPreview("admin", "admin123")
        var rows = onlineChannels(page, 1)
        open(page, rows[0])
        var v = page.wall.viewAt(0)
        tryCompare(v.player, "status", 3, 15000)
        var bar = findChild(v, "toolBar")
        mouseMove(v, v.width / 2, v.height / 2)
        tryVerify(function() { return bar.visible })
        var tool = findChild(v, "tool_0")
        tryVerify(function() { return tool.visible && tool.width > 0 })
        var changes = 0
        var count = function() { ++changes }
        bar.visibleChanged.connect(count)
        // From the window onto the tool, a few steps, then resting there.
        var p = tool.mapToItem(v, tool.width / 2, tool.height / 2)
        for (var k = 1; k <= 5; ++k)
            mouseMove(v, v.width / 2 + (p.x - v.width / 2) * k / 5, v.height / 2 + (p.y - v.height / 2) * k / 5)
        mouseMove(tool, tool.width / 2, tool.height / 2)
        wait(700)
        mouseMove(tool, tool.width / 2 + 1, tool.height / 2)
        wait(100)
        bar.visibleChanged.disconnect(count)
        verify(bar.visible)
        compare(changes, 0)
        // Off the window the bar goes.
        mouseMove(page.bottomBar, 5, 5)
        tryVerify(function() { return !bar.visible })

        var outlined = ["labelText", "nameText", "statusText", "noticeText", "recordingText"]
        for (var i = 0; i < outlined.length; ++i) {
            var t = findChild(v, outlined[i])
            compare(t.style, Text.Outline, outlined[i])
            compare(String(t.styleColor), "#000000", outlined[i])
        }
    }

    // "观看所有频道" fills windows as double clicks would: the first channel in the selected
    // window, the others in free windows; "全部关闭" leaves nothing selected, so the next
    // channels open side by side.
    function test_watchAllFillsAndCloseAllDeselects() {
        var page = openPreview("admin", "admin123")
        var g = golbalOf()
        var model = page.treePanel.model
        var rows = onlineChannels(page, 12)
        var byDevice = {}
        for (var i = 0; i < rows.length; ++i) {
            var parent = model.getparentid(rows[i].id)
            byDevice[parent] = (byDevice[parent] || 0) + 1
        }
        var device = null
        for (var d in byDevice)
            if (byDevice[d] >= 2 && (device === null || byDevice[d] > byDevice[device]))
                device = d
        verify(device !== null, "a device with two online channels")
        var online = model.getAllItemInfoByParentID(device).filter(function(r) {
            return [4, 5, 10, 11].indexOf(Number(r.iconIndex)) >= 0
        }).length
        page.setLayout(16)
        page.selectWindow(2, "")
        page.treePanel.openAllUnder(device, model.getItemContext(device))
        tryVerify(function() { return page.wall.openCount() === online }, 10000)
        // Window 2 (selected) first, then the free ones from the first.
        var want = [2]
        for (var w = 0; want.length < online; ++w)
            if (w !== 2)
                want.push(w)
        var shown = []
        for (var c = 0; c < page.wall.count; ++c)
            if (page.wall.viewAt(c) !== null)
                shown.push(c)
        compare(shown, want.slice().sort(function(a, b) { return a - b }))

        page.selectWindow(1, page.wall.viewAt(1) ? page.wall.viewAt(1).devId : "")
        mouseClick(findChild(page.bottomBar, "closeAllButton"))
        compare(page.wall.openCount(), 0)
        compare(g.curVedioIndex, -1)
        compare(g.curVedioID, "")
        open(page, rows[0])
        open(page, rows[1])
        compare(page.wall.openCount(), 2)
        verify(page.wall.viewAt(0) !== null && page.wall.viewAt(1) !== null)
    }

    // A double click on an offline channel opens nothing and says why.
    function test_offlineChannelSaysSo() {
        var page = openPreview("admin", "admin123")
        var queue = [rootOf(page)], offline = null
        while (queue.length > 0 && offline === null) {
            var kids = childrenOf(page, queue.shift())
            for (var j = 0; j < kids.length && offline === null; ++j) {
                var info = Preview.nodeInfo(kids[j].context)
                if (info && Number(info.isChan) === 1) {
                    if (kids[j].iconIndex === OrgTree.ChannelOffline && Number(info.isShare) !== 1)
                        offline = kids[j]
                } else if (!(info && Number(info.isSubPlatform) === 1)) {
                    queue.push(kids[j].id)
                }
            }
        }
        verify(offline !== null, "an offline channel in the tree")
        var model = page.treePanel.model
        page.treePanel.tree.doubleClick(Qt.point(0, 0), offline.id, offline.context, 0, offline.text,
                                        offline.text, model.getparentid(offline.id), offline.iconIndex, 0)
        compare(findChild(page, "wallNotice").text, "设备不在线")
        compare(page.wall.openCount(), 0)
    }

    // Snapshot tool: a JPEG named by the rule that shows the channel's picture; the
    // recording tool: an MP4 that libavformat reads back.
    function test_snapshotAndRecording() {
        var page = openPreview("admin", "admin123")
        var rows = onlineChannels(page, 1)
        open(page, rows[0])
        var v = page.wall.viewAt(0)
        tryCompare(v.player, "status", 3, 15000)
        mouseMove(v, v.width / 2, v.height / 2)
        var shot = findChild(v, "tool_0")
        tryVerify(function() { return shot !== null && shot.visible && findChild(v, "tool_1").x > 0 })
        var before = new Date()
        mouseClick(shot)
        compare(findChild(v, "noticeText").text, "截图成功")
        var log = opLog.page("admin", {}, true, 0, 1)[0]
        compare(log.operateType, "预览截图")
        compare(log.checkInfo, 1)
        var path = log.imagePath
        verify(path.indexOf(saveDir + "/shots/" + v.chanId + before.getFullYear() + "-") === 0, path)
        verify(/\.jpg$/.test(path))
        var image = JSON.parse(testSim.probeImage(path))
        verify(image.ok, path)
        compare(image.format, "jpeg")
        compare(image.width, v.player.getVideoWidth())
        compare(image.height, v.player.getVideoHeight())
        // The pattern: a dark lower left, a light lower right.
        verify(image.lowerRight > image.lowerLeft + 60, JSON.stringify(image))

        mouseClick(findChild(v, "tool_1"))
        verify(v.recording)
        verify(findChild(v, "recordingText").visible)
        var recordPath = v.recordPath
        verify(/\.mp4$/.test(recordPath))
        // Enough pictures for a whole group of pictures.
        var frames = 0
        var counter = function() { ++frames }
        v.player.playTime.connect(counter)
        tryVerify(function() { return frames >= 4 }, 15000)
        v.player.playTime.disconnect(counter)
        mouseClick(findChild(v, "tool_1"))
        verify(!v.recording)
        var probe = JSON.parse(testSim.mediaInfo(recordPath))
        verify(probe.ok, recordPath)
        compare(probe.codec, "h264")
        compare(probe.width, v.player.getVideoWidth())
        verify(probe.frames >= 10, "frames " + probe.frames)
    }

    // ---- keyboard

    // Arrow keys on a 2 x 2 page, on the 6-window layout (one window of 2 x 2 cells at the top
    // left) and at the edges.
    function test_arrowNeighbour_data() {
        var grid = function(layout) {
            var out = []
            for (var i = 0; i < layout; ++i) {
                var r = Preview.cellRect(layout, i, 300, 300)
                out.push({ index: i, x: r.x, y: r.y, width: r.width, height: r.height })
            }
            return out
        }
        return [
            { tag: "4 right", rects: grid(4), from: 0, dir: "right", to: 1 },
            { tag: "4 down", rects: grid(4), from: 1, dir: "down", to: 3 },
            { tag: "4 left", rects: grid(4), from: 3, dir: "left", to: 2 },
            { tag: "4 up", rects: grid(4), from: 2, dir: "up", to: 0 },
            { tag: "4 right edge stays", rects: grid(4), from: 1, dir: "right", to: 1 },
            { tag: "4 up edge stays", rects: grid(4), from: 0, dir: "up", to: 0 },
            { tag: "nothing selected takes the first", rects: grid(4), from: -1, dir: "left", to: 0 },
            { tag: "selection off the page takes the first", rects: grid(4), from: 7, dir: "down", to: 0 },
            { tag: "no windows", rects: [], from: -1, dir: "down", to: -1 },
            { tag: "6: big right to the upper right", rects: grid(6), from: 0, dir: "right", to: 1 },
            { tag: "6: big down to the lower left", rects: grid(6), from: 0, dir: "down", to: 3 },
            { tag: "6: lower right up the column", rects: grid(6), from: 5, dir: "up", to: 2 },
            { tag: "6: middle right back into the big one", rects: grid(6), from: 4, dir: "up", to: 0 },
            { tag: "6: right column left into the big one", rects: grid(6), from: 2, dir: "left", to: 0 },
        ]
    }

    function test_arrowNeighbour(data) {
        compare(Keys.neighbour(data.rects, data.from, data.dir), data.to)
    }

    function test_layoutOfKey_data() {
        return [
            { tag: "1", digit: 1, alt: false, allowed: null, layout: 1 },
            { tag: "3", digit: 3, alt: false, allowed: null, layout: 9 },
            { tag: "8", digit: 8, alt: false, allowed: null, layout: 64 },
            { tag: "9 none", digit: 9, alt: false, allowed: null, layout: 0 },
            { tag: "Alt+1", digit: 1, alt: true, allowed: null, layout: 6 },
            { tag: "Alt+8", digit: 8, alt: true, allowed: null, layout: 21 },
            { tag: "playback 3", digit: 3, alt: false, allowed: [1, 4, 9], layout: 9 },
            { tag: "playback 4 none", digit: 4, alt: false, allowed: [1, 4, 9], layout: 0 },
        ]
    }

    function test_layoutOfKey(data) {
        compare(Keys.layoutOfKey(data.digit, data.alt, data.allowed), data.layout)
    }

    // A key that closes the window it went to: pressed and released apart, each sent to the
    // window focused at the time (a click would send the release to the closed window).
    function pressKey(key) {
        keyPress(key)
        keyRelease(key)
    }

    // The keys on a logged-in wall: arrows, Enter, Escape, layouts, pages, full screen and
    // a snapshot; a text field keeps its keys.
    function test_wallKeys() {
        var page = openPreview("admin", "admin123")
        var g = golbalOf()
        var rows = onlineChannels(page, 3)
        for (var i = 0; i < 3; ++i)
            open(page, rows[i], i)
        page.setLayout(4)
        page.selectWindow(0, page.wall.viewAt(0).devId)
        var frame = root.page
        frame.requestActivate()
        tryVerify(function() { return frame.active }, 5000)

        keyClick(Qt.Key_Right)
        compare(g.curVedioIndex, 1)
        keyClick(Qt.Key_Down)
        compare(g.curVedioIndex, 3)
        keyClick(Qt.Key_Left)
        compare(g.curVedioIndex, 2)
        keyClick(Qt.Key_Up)
        compare(g.curVedioIndex, 0)
        compare(g.curVedioID, page.wall.viewAt(0).devId)

        keyClick(Qt.Key_Return)
        compare(page.wall.maximisedIndex, 0)
        keyClick(Qt.Key_Return)
        compare(page.wall.maximisedIndex, -1)
        keyClick(Qt.Key_Enter)
        compare(page.wall.maximisedIndex, 0)
        keyClick(Qt.Key_Escape)
        compare(page.wall.maximisedIndex, -1)

        keyClick(Qt.Key_3)
        compare(page.wall.layout, 9)
        keyClick(Qt.Key_2, Qt.AltModifier)
        compare(page.wall.layout, 8)
        keyClick(Qt.Key_1)
        compare(page.wall.layout, 1)
        compare(page.wall.page, 0)
        keyClick(Qt.Key_PageDown)
        compare(page.wall.page, 1)
        keyClick(Qt.Key_PageUp)
        compare(page.wall.page, 0)
        keyClick(Qt.Key_2)
        compare(page.wall.layout, 4)

        // Ctrl+S: a snapshot of the selected window once it shows pictures.
        var v = page.wall.viewAt(0)
        tryCompare(v.player, "status", 3, 15000)
        // Every tool of the window and of the bottom bar has a name (tool tip and screen readers).
        mouseMove(v, v.width / 2, v.height / 2)
        tryVerify(function() { return findChild(v, "tool_0") !== null && findChild(v, "tool_0").visible })
        for (var t = 0; t < 16; ++t) {
            var tool = findChild(v, "tool_" + t)
            if (tool)
                verify(tool.tip !== "", "tool " + t)
        }
        compare(findChild(page.bottomBar, "fullScreenButton").tip, "全屏 (F11)")
        var named = ["closeButton", "closeAllButton", "previousPageButton", "nextPageButton"]
        for (var b = 0; b < named.length; ++b)
            verify(findChild(page.bottomBar, named[b]).tip !== "", named[b])
        keyClick(Qt.Key_S, Qt.ControlModifier)
        var log = opLog.page("admin", {}, true, 0, 1)[0]
        compare(log.operateType, "预览截图")
        verify(JSON.parse(testSim.probeImage(log.imagePath)).ok, log.imagePath)

        // F11: the wall full screen; Escape there, or F11 again, brings it back.
        keyClick(Qt.Key_F11)
        verify(page.wallWindow !== null)
        tryVerify(function() { return page.wallWindow.active }, 5000)
        keyClick(Qt.Key_Right)
        compare(g.curVedioIndex, 1)
        pressKey(Qt.Key_F11)
        compare(page.wallWindow, null)
        frame.requestActivate()
        tryVerify(function() { return frame.active }, 5000)
        keyClick(Qt.Key_F11)
        tryVerify(function() { return page.wallWindow !== null && page.wallWindow.active }, 5000)
        pressKey(Qt.Key_Escape)
        compare(page.wallWindow, null)

        // Typing into the tree's search field is not taken for layouts or moves.
        frame.requestActivate()
        tryVerify(function() { return frame.active }, 5000)
        var field = findChild(page.treePanel, "searchField")
        verify(field !== null, "the tree's search field")
        field.forceActiveFocus()
        keyClick(Qt.Key_3)
        compare(page.wall.layout, 4)
        compare(field.text, "3")
        keyClick(Qt.Key_Left)
        compare(g.curVedioIndex, 1)
        field.text = ""
    }

    // The label tool: the account's labels with the channel's own checked; choosing one opens
    // the label dialog, whose "确定" stores it on the platform and shows it on the window.
    function test_labelTool() {
        var page = openPreview("admin", "admin123")
        var rows = onlineChannels(page, 1)
        open(page, rows[0])
        var v = page.wall.viewAt(0)
        tryCompare(v.player, "status", 3, 15000)
        var before = v.chnLabel
        mouseMove(v, v.width / 2, v.height / 2)
        var tool = findChild(v, "tool_13")
        tryVerify(function() { return tool !== null && tool.visible && tool.width > 0 })
        mouseClick(tool)
        var menu = findChild(v, "labelMenu")
        tryVerify(function() { return menu.opened && menu.count > 0 }, 5000)
        var wanted = before === "后厨" ? "仓库" : "后厨"
        var item = null
        for (var i = 0; i < menu.count; ++i)
            if (menu.itemAt(i).text === wanted)
                item = menu.itemAt(i)
        verify(item !== null, "the account's labels are offered")
        if (before !== "")
            verify(menu.itemAt(menu.names.indexOf(before)).checked)
        // The menu's choice is made directly: once other tests ran, a click on the popup's
        // item does not reach it on the offscreen platform.
        item.triggered()
        var frame = root.page
        tryVerify(function() { return frame.dialogBackup.visible && frame.dialogBackup.page !== null })
        var dlg = frame.dialogBackup.page
        compare(dlg.objectName, "labelDialog")
        compare(dlg.label, wanted)
        compare(findChild(dlg, "chanNameText").text, v.chnName)
        // Nothing is stored before the confirmation.
        compare(v.chnLabel, before)
        mouseClick(findChild(dlg, "okButton"))
        tryVerify(function() { return !frame.dialogBackup.visible }, 5000)
        compare(v.chnLabel, wanted)
        compare(findChild(v, "labelText").text, wanted)
        var stored = sim({ "cmd": "last_request", "path": "/sdk/v4/channel/setlabelname" })
        verify(JSON.stringify(stored).indexOf(wanted) >= 0, JSON.stringify(stored))
    }

    // Talk through the window's tool: one window of the client talks at a time; the other
    // is refused for 3 s, and may talk once the first stops. Needs a sound server (the
    // tst_ui_preview_talk run starts a private one).
    function test_oneTalkAtATime() {
        if (typeof testPulse === "undefined" || testPulse === null || !testPulse.running)
            skip("no sound server in this run (tst_ui_preview_talk has one)")
        // The microphone hears a tone for the whole test.
        var tone = testPulse.playTone(800)
        verify(tone >= 0, "no tone on the microphone")
        var page = openPreview("admin", "admin123")
        var rows = onlineChannels(page, 2)
        open(page, rows[0], 0)
        open(page, rows[1], 1)
        var v0 = page.wall.viewAt(0), v1 = page.wall.viewAt(1)
        tryCompare(v0.player, "status", 3, 15000)
        var clickTool = function(v, index) {
            mouseMove(v, v.width / 2, v.height / 2)
            var tool = findChild(v, "tool_" + index)
            tryVerify(function() { return tool !== null && tool.visible && tool.width > 0 })
            mouseClick(tool)
        }
        clickTool(v0, 3)
        verify(v0.talking)
        compare(golbalOf().curTalkID, v0.devId)
        tryCompare(findChild(v0, "statusText"), "text", "对讲中...", 10000)
        var room = "talk_" + v0.chanId
        tryVerify(function() { return sim({ "cmd": "talk_received", "room": room }).blocks > 0 }, 10000)
        compare(opLog.page("admin", {}, true, 0, 1)[0].operateType, "开始对讲")

        clickTool(v1, 3)
        verify(!v1.talking)
        compare(findChild(v1, "statusText").text, "有其他窗口在对讲，请先关闭")
        compare(golbalOf().curTalkID, v0.devId)
        tryCompare(findChild(v1, "statusText"), "text", "", 5000)

        clickTool(v0, 3)
        verify(!v0.talking)
        compare(golbalOf().curTalkID, "")
        compare(opLog.page("admin", {}, true, 0, 1)[0].operateType, "停止对讲")
        tryVerify(function() { return !sim({ "cmd": "talk_received", "room": room }).talking }, 5000)
        clickTool(v1, 3)
        verify(v1.talking)
        tryCompare(findChild(v1, "statusText"), "text", "对讲中...", 10000)
        // Closing the talking window ends its talk.
        page.closeWindow(1)
        compare(golbalOf().curTalkID, "")
        testPulse.stopTone(tone)
    }

    function mediaRequests(room) {
        return sim({ "cmd": "media_stats" }).requests.filter(function(r) { return r.room === room })
    }

    // Pan-tilt-zoom: a press sends the action, the release the stop action 14; a preset
    // call sends action 18 with its number.
    function test_ptzReachesTheMediaHost() {
        var page = openPreview("admin", "admin123")
        var row = ptzChannel(page)
        open(page, row)
        var v = page.wall.viewAt(0)
        tryCompare(v.player, "status", 3, 15000)
        mouseClick(v, 10, 10)
        compare(page.ptzPanel.target, v)
        // The camera's own abilities enable the controls.
        tryVerify(function() { return Number(page.ptzPanel.ability.ptz) === 1 }, 5000)
        verify(page.ptzPanel.canMove)
        verify(findChild(page.ptzPanel, "ptz_6").enabled)
        var room = v.player.source.split("/")[4]
        var before = mediaRequests(room).length
        var up = findChild(page.ptzPanel, "ptz_6")
        mousePress(up)
        mouseRelease(up)
        var call = findChild(page.ptzPanel, "preset_2_18")
        mouseClick(call)
        var seen = []
        tryVerify(function() {
            seen = mediaRequests(room).slice(before).map(function(r) { return JSON.parse(r.body) })
            return seen.length >= 3
        }, 5000)
        compare(seen[0].action, 6)
        compare(seen[0].time, 10)
        compare(seen[1].action, 14)
        compare(seen[1].time, 1)
        compare(seen[2].action, 18)
        compare(seen[2].prepoint, 2)
        // The window says the preset was called.
        compare(v.noticeText, "正在转到预置点2")
    }

    // Texts of a panel's subtree other than its buttons' glyphs.
    function panelTexts(item, out) {
        for (var i = 0; i < item.children.length; ++i) {
            var c = item.children[i]
            if (String(c.objectName).indexOf("ptz_") === 0)
                continue
            if (c.hasOwnProperty("font") && c.hasOwnProperty("contentWidth") && c.text !== undefined)
                out.push(c)
            panelTexts(c, out)
        }
        return out
    }

    // The panel at its width in the language shown: every label ends before the control
    // next to it (a slider's knob at its lowest value included), all texts but the heading
    // have one size, and nothing runs past the panel.
    function test_ptzPanelLayout() {
        var page = openPreview("admin", "admin123")
        var ptz = page.ptzPanel
        verify(ptz.visible)
        var keys = ["bright", "contrast", "saturation", "hue"]
        for (var i = 0; i < keys.length; ++i) {
            var label = findChild(ptz, "sliderLabel_" + keys[i])
            var slider = findChild(ptz, "slider_" + keys[i])
            var knob = slider.mapToItem(ptz, slider.leftPadding, 0).x
            verify(label.mapToItem(ptz, label.contentWidth, 0).x < knob, keys[i] + " label under the knob")
            verify(slider.mapToItem(ptz, slider.width, 0).x <= ptz.width, keys[i] + " slider past the panel")
        }
        var lens = ["zoom", "aperture", "focus"]
        for (i = 0; i < lens.length; ++i) {
            var l = findChild(ptz, "lensLabel_" + lens[i])
            verify(l.contentWidth <= l.width, lens[i] + " label wider than its column")
        }
        var texts = panelTexts(ptz, [])
        verify(texts.length >= 20)
        for (i = 0; i < texts.length; ++i) {
            if (texts[i].font.bold)
                continue
            compare(texts[i].font.pixelSize, ptz.textSize, "size of \"" + texts[i].text + "\"")
            compare(texts[i].fontSizeMode, Text.FixedSize, "\"" + texts[i].text + "\" shrinks to fit")
            verify(texts[i].mapToItem(ptz, texts[i].width, 0).x <= ptz.width, "\"" + texts[i].text + "\" past the panel")
        }
    }

    // The simulator closes the stream: the window retries and plays again; closing the
    // window stops everything.
    function test_brokenStreamComesBack() {
        var page = openPreview("admin", "admin123")
        var rows = onlineChannels(page, 1)
        open(page, rows[0])
        var v = page.wall.viewAt(0)
        tryCompare(v.player, "status", 3, 15000)
        var room = v.player.source.split("/")[4]
        compare(sim({ "cmd": "media_close", "room": room }).closed, 1)
        tryVerify(function() { return v.retrying }, 5000)
        tryCompare(v.player, "status", 3, 15000)
        verify(!v.retrying)
        // A window closed while retrying leaves no timer and no player behind.
        sim({ "cmd": "media_close", "room": room })
        tryVerify(function() { return v.retrying }, 5000)
        page.closeWindow(0)
        tryCompare(golbalOf(), "playerNum", 0)
        // The window and its retry timer are gone; nobody watches the room.
        tryVerify(function() { return page.wall.viewAt(0) === null })
        tryVerify(function() {
            return sim({ "cmd": "media_stats" }).rooms.filter(function(r) { return r.room === room }).length === 0
        }, 5000)
    }

    // What a window says for each kind of failed stream request; a reply without a stream
    // address never starts the player.
    function test_viewRefused_data() {
        return [
            { tag: "offline", refusal: { "ret": -20005 }, want: "设备不在线..." },
            { tag: "refused", refusal: { "ret": -1 }, want: "观看失败..." },
            { tag: "transport", refusal: { "result": 5 }, want: "观看失败..." },
            { tag: "not JSON", refusal: { "body": "<html>" }, want: "观看失败..." },
            { tag: "no stream", refusal: { "body": "{\"ret\":0}" }, want: "观看失败..." }
        ]
    }

    function test_viewRefused(data) {
        var page = openPreview("admin", "admin123")
        var rows = onlineChannels(page, 1)
        var cmd = { "cmd": "refuse_next", "path": "/sdk/v4/preview/view" }
        for (var k in data.refusal)
            cmd[k] = data.refusal[k]
        compare(sim(cmd).ret, 0)
        open(page, rows[0])
        var v = page.wall.viewAt(0)
        tryCompare(v, "statusText", data.want, 10000)
        compare(v.player.source, "")
        verify(v.player.status !== 3)
    }

    // ---- how a window ends: stream and talk

    function test_retryDelay_data() {
        return [
            { tag: "first", attempt: 0, want: 5000 }, { tag: "second", attempt: 1, want: 10000 },
            { tag: "third", attempt: 2, want: 20000 }, { tag: "fourth", attempt: 3, want: 40000 },
            { tag: "capped", attempt: 4, want: 60000 }, { tag: "still capped", attempt: 7, want: 60000 },
            { tag: "given up", attempt: 8, want: -1 }, { tag: "negative", attempt: -1, want: -1 }
        ]
    }

    // A broken stream is retried later each time, within a bound.
    function test_retryDelay(data) {
        compare(Preview.retryDelay(data.attempt), data.want)
    }

    function test_streamEnd_data() {
        return [
            { tag: "broken", code: -5, want: "retry" }, { tag: "bad context", code: -2, want: "failed" },
            { tag: "dial failed", code: -3, want: "failed" }, { tag: "login refused", code: -4, want: "failed" },
            { tag: "in use", code: -12, want: "failed" }, { tag: "answered", code: 0, want: "none" },
            { tag: "busy", code: -1, want: "none" }
        ]
    }

    function test_streamEnd(data) {
        compare(Preview.streamEnd(data.code), data.want)
    }

    function test_talkEnd_data() {
        return [
            { tag: "no microphone", code: -5, ends: false, reason: "noMicrophone" },
            { tag: "in use", code: -12, ends: true, reason: "inUse" },
            { tag: "source lost", code: 0, ends: true, reason: "sourceLost" },
            { tag: "dial failed", code: -3, ends: true, reason: "failed" },
            { tag: "bad context", code: -2, ends: true, reason: "failed" },
            { tag: "refused", code: -4, ends: true, reason: "failed" }
        ]
    }

    // Talk without a microphone goes on as listening (the live window and the face module).
    function test_talkEnd(data) {
        var end = Preview.talkEnd(data.code)
        compare(end.ends, data.ends)
        compare(end.reason, data.reason)
    }

    function test_qualityEntries_data() {
        return [
            { tag: "four", q: [1, 2, 3, 4], want: [[1, "low"], [2, "mid1"], [3, "mid2"], [4, "high"]] },
            { tag: "three as text, unsorted", q: ["3", "1", "2"], want: [[1, "low"], [2, "mid1"], [3, "high"]] },
            { tag: "two", q: [2, 1], want: [[1, "low"], [2, "high"]] },
            { tag: "one", q: [2], want: [[2, "low"]] },
            { tag: "repeats and junk", q: [4, 4, "x", 0, 1], want: [[1, "low"], [4, "high"]] },
            { tag: "none", q: [], want: [] },
            { tag: "no list", q: null, want: [] }
        ]
    }

    // The quality menu offers every quality of the channel.
    function test_qualityEntries(data) {
        compare(Preview.qualityEntries(data.q).map(function(e) { return [e.quality, e.rank] }), data.want)
    }

    function test_menuEntries_data() {
        return [
            { tag: "all", opts: { tag: "CHN", unfunc: [] }, want: { snapshot: true, record: true, quality: true } },
            { tag: "no JT", opts: { tag: "CHN", unfunc: ["JT"] }, want: { snapshot: false, record: true, quality: true } },
            { tag: "no FBL", opts: { tag: "CHN", unfunc: ["FBL"] }, want: { snapshot: true, record: true, quality: false } },
            { tag: "shared", opts: { tag: "FX", unfunc: [] }, want: { snapshot: true, record: false, quality: false } },
            { tag: "sub-platform", opts: { tag: "ZPT", unfunc: ["JT"] }, want: { snapshot: false, record: false, quality: false } },
            { tag: "demo", opts: { tag: "CHN", unfunc: [], demo: true }, want: { snapshot: false, record: false, quality: false } }
        ]
    }

    // The right-click menu follows the roles and tags as the tool bar does.
    function test_menuEntries(data) {
        compare(Preview.menuEntries(Preview.visibleTools(data.opts)), data.want)
    }

    // Without a microphone (a run without a sound server) talk goes on as listening: a short
    // notice, the window still talks and the device is still heard.
    function test_talkWithoutMicrophone() {
        if (typeof testPulse === "undefined" || testPulse === null || testPulse.running)
            skip("needs a run without a sound server (tst_ui_preview_nomic)")
        var page = openPreview("admin", "admin123")
        var rows = onlineChannels(page, 1)
        open(page, rows[0], 0)
        var v = page.wall.viewAt(0)
        tryCompare(v.player, "status", 3, 15000)
        mouseMove(v, v.width / 2, v.height / 2)
        var tool = findChild(v, "tool_3")
        tryVerify(function() { return tool !== null && tool.visible && tool.width > 0 })
        mouseClick(tool)
        verify(v.talking)
        tryCompare(findChild(v, "noticeText"), "text", "未检测到麦克风", 10000)
        verify(v.talking)
        compare(golbalOf().curTalkID, v.devId)
        compare(findChild(v, "statusText").text, "对讲中...")
        verify(v.talk.status === 2, "the talk link stays open")
        var room = "talk_" + v.chanId
        verify(sim({ "cmd": "talk_received", "room": room }).talking)
        // The second press ends it as usual.
        mouseMove(v, v.width / 2, v.height / 2)
        mouseClick(tool)
        verify(!v.talking)
        compare(golbalOf().curTalkID, "")
    }

    function test_streamCannotOpen_data() {
        return [
            { tag: "dial failed", context: "view://127.0.0.1:1/live/nobody/k" },
            { tag: "not a context", context: "rtsp://nothing" }
        ]
    }

    // A stream that cannot be opened says so and offers a retry, which plays once the
    // platform answers well again.
    function test_streamCannotOpen(data) {
        var page = openPreview("admin", "admin123")
        var rows = onlineChannels(page, 1)
        sim({ "cmd": "override_answer", "path": "/sdk/v4/preview/view", "times": 1,
              "body": { "ret": 0, "view_context": data.context } })
        open(page, rows[0])
        var v = page.wall.viewAt(0)
        tryCompare(findChild(v, "statusText"), "text", "观看失败...", 10000)
        var link = findChild(v, "retryLink")
        tryVerify(function() { return link.visible }, 5000)
        verify(!v.retrying)
        mouseClick(link)
        tryCompare(v.player, "status", 3, 15000)
        compare(findChild(v, "statusText").text, "")
        verify(!link.visible)
        sim({ "cmd": "clear_overrides" })
    }

    // A broken stream is retried later and later while the platform refuses, then plays
    // again; the count starts over once it plays.
    function test_brokenStreamBacksOff() {
        var page = openPreview("admin", "admin123")
        var rows = onlineChannels(page, 1)
        open(page, rows[0])
        var v = page.wall.viewAt(0)
        tryCompare(v.player, "status", 3, 15000)
        v.retryBaseDelay = 200
        var intervals = []
        var noteRetry = function() {
            if (v.retrying)
                intervals.push(v.retryInterval)
        }
        v.retryingChanged.connect(noteRetry)
        for (var i = 0; i < 3; ++i)
            sim({ "cmd": "refuse_next", "path": "/sdk/v4/preview/view", "ret": -1 })
        var room = v.player.source.split("/")[4]
        compare(sim({ "cmd": "media_close", "room": room }).closed, 1)
        tryCompare(findChild(v, "statusText"), "text", "正在重新连接...", 5000)
        tryCompare(v.player, "status", 3, 20000)
        v.retryingChanged.disconnect(noteRetry)
        compare(intervals, [200, 400, 800, 1600])
        compare(v.retryAttempt, 0)
        verify(!findChild(v, "retryLink").visible)
        sim({ "cmd": "forget_next" })
    }

    // ---- the window's menus

    function menuTexts(menu) {
        var out = []
        for (var i = 0; i < menu.count; ++i) {
            var item = menu.itemAt(i)
            if (item.visible)
                out.push(item.text)
        }
        return out
    }

    function openContextMenu(v) {
        var menu = findChild(v, "contextMenu")
        if (menu.opened)
            menu.close()
        tryVerify(function() { return !menu.visible }, 5000)
        // The window takes presses (it is selected by one), and the right click is no double
        // click with the click before.
        mouseClick(v, v.width / 2, v.height / 3)
        tryCompare(golbalOf(), "curVedioIndex", v.containerIndex, 5000)
        wait(Qt.styleHints.mouseDoubleClickInterval + 50)
        var asked = sim({ "cmd": "last_request", "path": "/sdk/v4/preview/getquality" }).count || 0
        mouseClick(v, v.width / 2, v.height / 3, Qt.RightButton)
        tryVerify(function() { return (sim({ "cmd": "last_request", "path": "/sdk/v4/preview/getquality" }).count || 0) > asked },
                  5000, "the right click asks for the qualities")
        tryVerify(function() { return menu.opened }, 5000, "the menu opens")
        return menu
    }

    // The right-click menu offers snapshot, recording and qualities as the roles and tags let
    // the tool bar offer them; the qualities are every one the channel offers.
    function test_contextMenuFollowsRoles() {
        var page = openPreview("admin", "admin123")
        var g = golbalOf()
        // A camera of an ordinary device (phone-capture devices offer no menu).
        var rows = onlineChannels(page, 6).filter(function(r) { return Number(Preview.nodeInfo(r.context).isSJCJ) !== 1 })
        open(page, rows[0], 0)
        var top = childrenOf(page, rootOf(page))
        var shareFolder = top.filter(function(r) { return r.text === "共享设备" })[0]
        open(page, childrenOf(page, shareFolder.id)[0], 1)
        var v = page.wall.viewAt(0), shared = page.wall.viewAt(1)
        tryVerify(function() { return v.qualities.length === 4 }, 10000)
        var all = ["截图", "录像", "流畅", "标清", "高清", "清晰", "统计信息"]
        var cases = [
            { unfunc: [], view: v, want: all },
            { unfunc: ["JT"], view: v, want: all.slice(1) },
            { unfunc: ["FBL"], view: v, want: ["截图", "录像", "统计信息"] },
            { unfunc: ["JT", "FBL"], view: v, want: ["录像", "统计信息"] },
            { unfunc: [], view: shared, want: ["截图", "统计信息"] }
        ]
        for (var i = 0; i < cases.length; ++i) {
            g.unfunc = cases[i].unfunc
            var menu = openContextMenu(cases[i].view)
            compare(menuTexts(menu), cases[i].want, JSON.stringify(cases[i].unfunc))
            menu.close()
        }
        g.unfunc = []
    }

    // The quality menu asks for the channel's qualities each time it opens and offers every
    // one; the choice is sent.
    function test_qualityMenuOffersEvery() {
        var page = openPreview("admin", "admin123")
        golbalOf().autoQuality = false
        var rows = onlineChannels(page, 6).filter(function(r) { return Number(Preview.nodeInfo(r.context).isSJCJ) !== 1 })
        open(page, rows[0], 0)
        var v = page.wall.viewAt(0)
        tryCompare(v.player, "status", 3, 15000)
        tryVerify(function() { return v.qualities.length === 4 }, 10000)
        var asked = sim({ "cmd": "last_request", "path": "/sdk/v4/preview/getquality" }).count || 0
        // The channel now offers three.
        sim({ "cmd": "override_answer", "path": "/sdk/v4/preview/getquality", "times": 1,
              "body": { "ret": 0, "cur_quality": 2, "all_quality": [3, 1, 2] } })
        mouseMove(v, v.width / 2, v.height / 2)
        var tool = findChild(v, "tool_2")
        tryVerify(function() { return tool !== null && tool.visible && tool.width > 0 })
        mouseClick(tool)
        var menu = findChild(v, "qualityMenu")
        tryVerify(function() { return menu.opened }, 5000)
        compare(sim({ "cmd": "last_request", "path": "/sdk/v4/preview/getquality" }).count, asked + 1)
        compare(menuTexts(menu), ["流畅", "标清", "清晰"])
        verify(menu.itemAt(1).checked)
        menu.itemAt(2).triggered()
        menu.close()
        tryVerify(function() {
            var r = sim({ "cmd": "last_request", "path": "/sdk/v4/preview/setquality" })
            return r.count > 0 && r.request.chan_id === v.chanId && Number(r.request.quality) === 3
        }, 5000)
        sim({ "cmd": "clear_overrides" })
    }

    // The question before a preset is set belongs to the panel and outlives a collection;
    // its confirmation sets the preset on the window it was asked for.
    function test_presetQuestionIsOwned() {
        var page = openPreview("admin", "admin123")
        var row = ptzChannel(page)
        open(page, row)
        var v = page.wall.viewAt(0)
        tryCompare(v.player, "status", 3, 15000)
        mouseClick(v, 10, 10)
        tryVerify(function() { return page.ptzPanel.canMove }, 5000)
        var room = v.player.source.split("/")[4]
        var before = mediaRequests(room).length
        mouseClick(findChild(page.ptzPanel, "preset_1_17"))
        var box = page.ptzPanel.presetQuestion
        verify(box !== null && box !== undefined)
        tryVerify(function() { return box.visible }, 5000)
        compare(box.msgText, "确定设定当前位置为预置点1?")
        gc()
        wait(0)
        verify(page.ptzPanel.presetQuestion === box)
        verify(box.visible)
        box.btnConfirmClick(1)
        compare(page.ptzPanel.presetQuestion, null)
        var seen = []
        tryVerify(function() {
            seen = mediaRequests(room).slice(before).map(function(r) { return JSON.parse(r.body) })
            return seen.length >= 1
        }, 5000)
        compare(seen[0].action, 17)
        compare(seen[0].prepoint, 1)
        compare(v.noticeText, "已设定预置点1")
    }

    // A full-screen wall returns on a right double click over a video window too.
    function test_wallFullScreenLeavesOverAVideo() {
        var page = openPreview("admin", "admin123")
        var rows = onlineChannels(page, 1)
        open(page, rows[0], 0)
        var v = page.wall.viewAt(0)
        tryCompare(v.player, "status", 3, 15000)
        mouseClick(findChild(page.bottomBar, "fullScreenButton"))
        verify(page.wallWindow !== null)
        tryCompare(page.wallWindow, "visibility", Window.FullScreen, 5000)
        compare(v.Window.window, page.wallWindow)
        mouseDoubleClickSequence(v, v.width / 2, v.height / 2, Qt.RightButton)
        tryVerify(function() { return page.wallWindow === null }, 5000)
        verify(!golbalOf().bFullScreen)
        compare(page.wall.viewAt(0), v)
    }

    // ---- group tour

    function test_tourLayout_data() {
        return [
            { tag: "fits", layout: 4, wins: [0, 3], want: 4 },
            { tag: "window 10 in 4", layout: 4, wins: [0, 10], want: 16 },
            { tag: "window 9 in 9", layout: 9, wins: [9], want: 16 },
            { tag: "special that fits", layout: 13, wins: [2, 12], want: 13 },
            { tag: "last window", layout: 1, wins: [63], want: 64 },
            { tag: "none", layout: 4, wins: [], want: 4 }
        ]
    }

    function test_tourLayout(data) {
        compare(Preview.tourLayout(data.layout, data.wins), data.want)
    }

    function test_channelFacts() {
        var devices = [
            { gid: "D1", gname: "门店", gtype: 3, is_share: 0, is_sub_platform: 0, dev_type: "NVR",
              dev_chanes: [{ chan_id: "11", name: "前门" }, { chan_id: 12, name: "后门" }] },
            { gid: "D2", gname: "借来的", gtype: 3, is_share: 1, share_state: 0, dev_chanes: [{ chan_id: "21", name: "x" }] },
            { gid: "D3", gname: "下级", gtype: 3, is_sub_platform: 1, dev_chanes: [{ chan_id: "31", name: "下级一" }] },
            { gid: "D4", gname: "手机", gtype: 3, dev_type: "SJCJ", dev_chanes: [{ chan_id: "41", name: "手机一" }] },
            { gid: "D5", gname: "空", gtype: 3 }, null, "junk"
        ]
        var f = Preview.channelFacts(devices)
        compare(Object.keys(f).sort(), ["11", "12", "21", "31", "41"])
        compare(f["11"].name, "前门")
        compare(Preview.nodeInfo(f["11"].context).parentID, "D1")
        compare(Preview.windowTag(f["12"].context), f["12"].context)
        compare(f["21"].name, "借来的")
        compare(Preview.windowTag(f["21"].context), "FX")
        compare(Preview.windowTag(f["31"].context), "ZPT")
        compare(Number(Preview.nodeInfo(f["41"].context).isSJCJ), 1)
    }

    function test_groupTourWithNothingToPlay_data() {
        return [
            { tag: "no assignment", config: "", want: "请先在轮巡设置中配置窗口" },
            { tag: "empty lists", config: JSON.stringify([{ winId: 0, treedata: [] }]), want: "请先在轮巡设置中配置窗口" },
            { tag: "every channel refused", config: JSON.stringify([{ winId: 0, treedata: ["_990001_x", "_990002_x"] },
                                                                   { winId: 1, treedata: ["_990003_x"] }]),
              want: "没有可轮巡的监控点" }
        ]
    }

    // Nothing to tour: the windows stay open, nothing is locked, and the wall says why.
    function test_groupTourWithNothingToPlay(data) {
        var page = openPreview("admin", "admin123")
        var g = golbalOf()
        var rows = onlineChannels(page, 1)
        open(page, rows[0], 0)
        store.setTableUserName("admin")
        store.store("TourConfig", data.config)
        store.setTableUserName("")
        mouseClick(findChild(page.bottomBar, "groupTourButton"))
        tryCompare(findChild(page, "wallNotice"), "text", data.want, 10000)
        verify(!g.isOpenVedioPoll)
        verify(!page.tours.verifying)
        verify(!findChild(page, "leftCover").visible)
        compare(page.wall.openCount(), 1)
        verify(findChild(page.bottomBar, "pictureTourButton").enabled)
    }

    // The tour shows all of its windows on the first page, whatever the layout was.
    function test_groupTourShowsEveryWindow() {
        var page = openPreview("admin", "admin123")
        var g = golbalOf()
        var rows = onlineChannels(page, 2)
        compare(page.wall.layout, 4)
        store.setTableUserName("admin")
        store.store("TourConfig", JSON.stringify([{ winId: 0, treedata: [rows[0].id] }, { winId: 10, treedata: [rows[1].id] }]))
        store.setTableUserName("")
        g.tourTime = 20
        mouseClick(findChild(page.bottomBar, "groupTourButton"))
        tryVerify(function() { return page.wall.viewAt(0) !== null && page.wall.viewAt(10) !== null }, 10000)
        compare(page.wall.layout, 16)
        compare(page.wall.page, 0)
        verify(page.wall.container(0).visible)
        verify(page.wall.container(10).visible)
        mouseClick(findChild(page.bottomBar, "groupTourButton"))
        verify(!g.isOpenVedioPoll)
    }

    // Channels the tree has not loaded open with their names, their tags and their devices.
    function test_groupTourUnloadedChannels() {
        var page = openPreview("admin", "admin123")
        var g = golbalOf()
        rootOf(page)
        var devices = null
        page.treePanel.loader.devicesUnder("", function(list) { devices = list })
        tryVerify(function() { return devices !== null }, 20000)
        var plain = devices.filter(function(d) {
            return Number(d.is_share) === 0 && Number(d.is_sub_platform) !== 1 && Number(d.status) === 1
                   && Array.isArray(d.dev_chanes) && d.dev_chanes.length > 0 && String(d.dev_type) !== "SJCJ"
        })[0]
        var shared = devices.filter(function(d) {
            return Number(d.is_share) !== 0 && Number(d.share_state) === 0 && Array.isArray(d.dev_chanes) && d.dev_chanes.length > 0
        })[0]
        verify(plain && shared)
        var plainChan = String(plain.dev_chanes[0].chan_id), sharedChan = String(shared.dev_chanes[0].chan_id)
        var plainId = "_" + plainChan + "_elsewhere", sharedId = "_" + sharedChan + "_elsewhere"
        compare(page.treePanel.model.getItemname(plainId), "")
        store.setTableUserName("admin")
        store.store("TourConfig", JSON.stringify([{ winId: 0, treedata: [plainId] }, { winId: 1, treedata: [sharedId] }]))
        store.setTableUserName("")
        g.tourTime = 20
        mouseClick(findChild(page.bottomBar, "groupTourButton"))
        tryVerify(function() { return page.wall.viewAt(0) !== null && page.wall.viewAt(1) !== null }, 20000)
        var v0 = page.wall.viewAt(0), v1 = page.wall.viewAt(1)
        compare(v0.chnName, String(plain.dev_chanes[0].name))
        compare(v0.parentDevId, String(plain.gid))
        compare(v0.tag.indexOf("FX"), -1)
        compare(v1.tag, "FX")
        compare(v1.chnName, String(shared.gname))
        compare(v1.toolList, [0, 6])
        mouseClick(findChild(page.bottomBar, "groupTourButton"))
    }

    // A normal layout refuses the picture tour; the group tour steps each window through
    // its channels every tourTime seconds.
    function test_tours() {
        var page = openPreview("admin", "admin123")
        var g = golbalOf()
        var rows = onlineChannels(page, 3)
        mouseClick(findChild(page.bottomBar, "pictureTourButton"))
        compare(findChild(page, "wallNotice").text, "普通视图无法进行画面轮巡，请切换至特殊视图")
        verify(!g.isOpenGroupVedio)

        store.setTableUserName("admin")
        store.store("TourConfig", JSON.stringify([{ winId: 0, treedata: [rows[0].id, rows[1].id] },
                                                  { winId: 2, treedata: [rows[2].id] }]))
        store.setTableUserName("")
        g.tourTime = 1
        mouseClick(findChild(page.bottomBar, "groupTourButton"))
        tryVerify(function() { return g.isOpenVedioPoll }, 5000)
        verify(findChild(page, "leftCover").visible)
        tryVerify(function() { return page.wall.viewAt(0) !== null && page.wall.viewAt(2) !== null }, 5000)
        compare(page.wall.viewAt(0).chanId, Preview.channelId(rows[0].id))
        compare(page.wall.viewAt(2).chanId, Preview.channelId(rows[2].id))
        tryVerify(function() { return page.wall.viewAt(0) && page.wall.viewAt(0).chanId === Preview.channelId(rows[1].id) }, 4000)
        tryVerify(function() { return page.wall.viewAt(0) && page.wall.viewAt(0).chanId === Preview.channelId(rows[0].id) }, 4000)
        compare(page.wall.viewAt(2).chanId, Preview.channelId(rows[2].id))
        // The other wall buttons are off; the picture tour is refused.
        verify(!findChild(page.bottomBar, "pictureTourButton").enabled)
        page.tours.togglePictureTour()
        compare(findChild(page, "wallNotice").text, "请先关闭分组轮巡！")
        mouseClick(findChild(page.bottomBar, "groupTourButton"))
        verify(!g.isOpenVedioPoll)
        compare(page.wall.openCount(), 0)

        // Picture tour in a special layout: the open windows take turns in the big one.
        mouseClick(findChild(page, "layout_6"))
        open(page, rows[0])
        open(page, rows[1])
        open(page, rows[2])
        var first = page.wall.viewAt(0)
        mouseClick(findChild(page.bottomBar, "pictureTourButton"))
        verify(g.isOpenGroupVedio)
        tryVerify(function() { return page.wall.viewAt(0) !== first }, 4000)
        mouseClick(findChild(page.bottomBar, "pictureTourButton"))
        verify(!g.isOpenGroupVedio)
    }

    // ---- stream quality by window size

    function test_autoQualityRule_data() {
        return [
            { tag: "small window, lowest offered", q: [1, 2, 3, 4], w: 330, h: 250, max: false, want: 1 },
            { tag: "large window, highest offered", q: [1, 2, 3, 4], w: 640, h: 400, max: false, want: 4 },
            { tag: "wide but low", q: [1, 2, 3, 4], w: 900, h: 200, max: false, want: 1 },
            { tag: "at the threshold", q: [2, 1], w: Preview.autoQualityMinWidth, h: Preview.autoQualityMinHeight, max: false, want: 2 },
            { tag: "maximised in a small wall", q: [1, 2], w: 300, h: 200, max: true, want: 2 },
            { tag: "unsorted and as text", q: ["3", "1", "2"], w: 100, h: 100, max: false, want: 1 },
            { tag: "nothing offered", q: [], w: 900, h: 900, max: true, want: 0 },
            { tag: "no list", q: undefined, w: 900, h: 900, max: false, want: 0 }
        ]
    }
    function test_autoQualityRule(data) {
        compare(Preview.autoQuality(data.q, data.w, data.h, data.max), data.want)
    }

    // Picture width the simulator sends for each quality.
    readonly property var qualityWidths: ({ 1: 176, 2: 352, 3: 704, 4: 1280 })

    function qualityRequests() {
        return sim({ "cmd": "last_request", "path": "/sdk/v4/preview/setquality" }).count || 0
    }

    // Every window plays the stream of the quality its size asks for.
    function waitForSizes(views, wanted) {
        tryVerify(function() {
            for (var i = 0; i < views.length; ++i) {
                var v = views[i]
                if (v.player.status !== 3 || v.player.getVideoWidth() !== qualityWidths[wanted(v)])
                    return false
            }
            return true
        }, 20000, "every window plays the wanted quality")
    }

    // Small windows play "流畅", large ones "清晰"; a layout switch sends one request per
    // window that changes; the operator's choice wins for its window; a recording window
    // keeps its stream until the recording ends; switched off, nothing is asked.
    function test_autoQualityFollowsTheLayout() {
        var page = openPreview("admin", "admin123")
        var lowest = function(v) { return v.qualities[0] }
        var highest = function(v) { return v.qualities[v.qualities.length - 1] }
        mouseClick(findChild(page, "layout_9"))
        var rows = onlineChannels(page, 4)
        var views = []
        for (var i = 0; i < 4; ++i) {
            open(page, rows[i])
            views.push(page.wall.viewAt(i))
        }
        verify(views[0].width < Preview.autoQualityMinWidth)
        waitForSizes(views, lowest)

        var before = qualityRequests()
        mouseClick(findChild(page, "layout_4"))
        verify(views[0].width >= Preview.autoQualityMinWidth && views[0].height >= Preview.autoQualityMinHeight)
        waitForSizes(views, highest)
        compare(qualityRequests() - before, views.filter(function(v) { return highest(v) !== lowest(v) }).length)

        // The menu's "流畅" on the first window: it stays there in every layout.
        findChild(views[0], "contextMenu").itemAt(2).triggered()
        tryVerify(function() { return views[0].manualQuality && views[0].player.getVideoWidth() === qualityWidths[lowest(views[0])] }, 20000)
        // The second window records: its stream stays as it is until the recording ends.
        views[1].toggleRecord()
        verify(views[1].recording)
        var recordedWidth = views[1].player.getVideoWidth()
        before = qualityRequests()
        mouseClick(findChild(page, "layout_9"))
        waitForSizes([views[0], views[2], views[3]], lowest)
        compare(views[1].player.getVideoWidth(), recordedWidth)
        var changing = [views[1], views[2], views[3]].filter(function(v) { return highest(v) !== lowest(v) })
        compare(qualityRequests() - before, changing.length - (changing.indexOf(views[1]) >= 0 ? 1 : 0))
        // A whole group of pictures in the file before it ends.
        var seconds = 0
        var counter = function() { ++seconds }
        views[1].player.playTime.connect(counter)
        tryVerify(function() { return seconds >= 3 }, 15000)
        views[1].player.playTime.disconnect(counter)
        compare(views[1].player.getVideoWidth(), recordedWidth)
        views[1].toggleRecord()
        var probe = JSON.parse(testSim.mediaInfo(views[1].recordPath))
        verify(probe.ok, views[1].recordPath)
        compare(probe.width, recordedWidth)
        waitForSizes(views, lowest)
        compare(qualityRequests() - before, changing.length)

        // Switched off: a layout switch asks nothing.
        golbalOf().autoQuality = false
        before = qualityRequests()
        mouseClick(findChild(page, "layout_4"))
        wait(600)
        compare(qualityRequests(), before)
        waitForSizes(views, lowest)
    }

    // Pictures per second a window shows, as its statistics tell two refreshes from now
    // (the first may still count the second before).
    function presentedRate(v) {
        var refreshes = 0
        var counter = function() { ++refreshes }
        v.player.statsChanged.connect(counter)
        tryVerify(function() { return refreshes >= 2 }, 5000)
        v.player.statsChanged.disconnect(counter)
        return v.player.stats.presentedFps
    }

    // Windows nobody can see (another page, behind a maximised window) decode nothing and
    // come back when shown; the selected or maximised window has priority.
    function test_hiddenWindowsDecodeNothing() {
        var page = openPreview("admin", "admin123")
        mouseClick(findChild(page, "layout_4"))
        var rows = onlineChannels(page, 2)
        open(page, rows[0])
        open(page, rows[1])
        var v0 = page.wall.viewAt(0), v1 = page.wall.viewAt(1)
        tryVerify(function() { return v0.player.stats.presentedFps > 0 && v1.player.stats.presentedFps > 0 }, 20000)
        verify(!v0.player.hidden && !v1.player.hidden)

        // The first window maximised: the second is behind it.
        mouseDoubleClickSequence(v0, 20, 20)
        compare(page.wall.maximisedIndex, 0)
        verify(v0.player.priority)
        tryVerify(function() { return v1.player.hidden && v1.player.stats.decodeLevel === 3 }, 5000)
        compare(presentedRate(v1), 0)
        verify(presentedRate(v0) > 0)
        page.stepBack()
        compare(page.wall.maximisedIndex, -1)
        verify(!v1.player.hidden)
        tryVerify(function() { return presentedRate(v1) > 0 }, 20000)

        // Another page: both windows are off it.
        mouseClick(findChild(page.bottomBar, "nextPageButton"))
        compare(page.wall.page, 1)
        tryVerify(function() { return v0.player.hidden && v1.player.hidden }, 5000)
        compare(presentedRate(v0), 0)
        mouseClick(findChild(page.bottomBar, "previousPageButton"))
        verify(!v0.player.hidden)
        tryVerify(function() { return presentedRate(v0) > 0 }, 20000)

        // Selection moves the priority.
        page.selectWindow(1, v1.devId)
        verify(v1.player.priority && !v0.player.priority)
    }

    // "收藏" stores the channel under "CollectID"; after a new login the favourites show it.
    function test_favouritesSurviveARestart() {
        var page = openPreview("admin", "admin123")
        store.setTableUserName("admin")
        store.store("CollectID", "[]")
        store.setTableUserName("")
        var rows = onlineChannels(page, 1)
        page.treePanel.addFavourite(rows[0].id)
        store.setTableUserName("admin")
        var saved = JSON.parse(store.load("CollectID"))
        store.setTableUserName("")
        compare(saved.length, 1)
        compare(saved[0].User, "admin")
        compare(saved[0].ID, "_" + rows[0].id + "_收藏夹")
        compare(saved[0].Name, rows[0].text)
        compare(saved[0].collect_icon, 4)
        cleanup()
        page = openPreview("admin", "admin123")
        var model = page.treePanel.model
        page.treePanel.loadChildren("002", "")
        tryVerify(function() { return model.getItemname("_" + rows[0].id + "_收藏夹") === rows[0].text }, 5000)
        compare(model.getItemIcon("_" + rows[0].id + "_收藏夹"), 4)
        page.treePanel.removeFavourite("_" + rows[0].id + "_收藏夹")
        compare(model.getItemname("_" + rows[0].id + "_收藏夹"), "")
        store.setTableUserName("admin")
        compare(JSON.parse(store.load("CollectID")).length, 0)
        store.setTableUserName("")
    }

    // A failed online-state query marks nothing offline: the favourites keep their marks and
    // can still be opened.
    function test_favouritesKeepMarksWithoutAnAnswer() {
        var page = openPreview("admin", "admin123")
        var rows = onlineChannels(page, 1)
        store.setTableUserName("admin")
        store.store("CollectID", "[]")
        store.setTableUserName("")
        page.treePanel.addFavourite(rows[0].id)
        var fav = "_" + rows[0].id + "_收藏夹"
        var model = page.treePanel.model
        compare(sim({ "cmd": "refuse_next", "path": "/sdk/v4/device/getonlinestate", "ret": -1 }).ret, 0)
        var before = sim({ "cmd": "last_request", "path": "/sdk/v4/device/getonlinestate" }).count || 0
        var checks = page.treePanel.favouriteChecks
        page.treePanel.loadChildren("002", "")
        tryVerify(function() { return page.treePanel.favouriteChecks === checks + 1 }, 10000)
        compare(model.getItemIcon(fav), 4)
        store.setTableUserName("admin")
        compare(JSON.parse(store.load("CollectID"))[0].collect_icon, 4)
        store.store("CollectID", "[]")
        store.setTableUserName("")
        compare(sim({ "cmd": "last_request", "path": "/sdk/v4/device/getonlinestate" }).count || 0, before)
    }

    // A text search takes every page of the answer, not only the first.
    function test_searchTakesEveryPage() {
        var page = openPreview("admin", "admin123")
        rootOf(page)
        var all = []
        var api = null
        for (var i = 0; i < root.data.length; ++i)
            if (root.data[i].device && root.data[i].device.alllist)
                api = root.data[i]
        verify(api !== null)
        api.device.alllist(1, 5000, "", testCase, function(r) { all = r.dev_list })
        tryVerify(function() { return all.length > 0 }, 10000)
        // A text shared by at least five devices of this account.
        var counts = {}
        var cond = ""
        for (var k = 0; k < all.length && cond === ""; ++k) {
            var key = String(all[k].dev_name).substring(0, 2)
            counts[key] = (counts[key] || 0) + 1
            if (counts[key] >= 7)
                cond = key
        }
        verify(cond !== "", "a common name start")
        var want = all.filter(function(d) {
            return String(d.dev_name).toLowerCase().indexOf(cond.toLowerCase()) >= 0
                   || String(d.dev_serial).toLowerCase().indexOf(cond.toLowerCase()) >= 0 || String(d.dev_id) === cond
        })
        verify(want.length >= 7)
        sim({ "cmd": "page_limit", "rows": 2 })
        page.treePanel.search(cond)
        tryVerify(function() { return !page.treePanel.searching }, 20000)
        sim({ "cmd": "page_limit", "rows": 0 })
        var model = page.treePanel.model
        var missing = want.filter(function(d) {
            if (Number(d.is_share) !== 0)
                return false
            return model.getItemname(String(d.dev_id)) === ""
        })
        compare(missing.map(function(d) { return d.dev_name }), [])
    }

    // "观看所有频道" on a folder that was never opened opens the online channels under it.
    function test_watchAllOnAFolderNeverOpened() {
        var page = openPreview("admin", "admin123")
        var top = rootOf(page)
        var model = page.treePanel.model
        var kids = childrenOf(page, top)
        // The smallest folder with devices below it.
        var groups = []
        page.treePanel.loader.children(top, function(nodes) { groups = groups.concat(nodes) }, function() {})
        tryVerify(function() { return !page.treePanel.loader.busy && groups.length > 0 }, 10000)
        var folders = groups.filter(function(n) { return Number(n.gtype) !== 3 && Number(n.dev_num) > 0 && Number(n.is_sub_platform) !== 1 })
        folders.sort(function(a, b) { return Number(a.dev_num) - Number(b.dev_num) })
        verify(folders.length > 0)
        var folder = String(folders[0].gid)
        compare(model.getAllItemInfoByParentID(folder).length, 0)
        page.treePanel.openAllUnder(folder, model.getItemContext(folder))
        tryVerify(function() { return page.wall.openCount() > 0 }, 20000)
        // The folder itself was not opened for it.
        compare(model.getAllItemInfoByParentID(folder).length, 0)
    }
}
