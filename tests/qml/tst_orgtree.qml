import QtQuick 2.12
import QtTest 1.2
import "qrc:/res/js/orgtree.js" as OrgTree

// The organisation-tree loader against the simulator: pages sized by the answer, a search
// over every page, the devices under a folder never opened, a failed page keeping what came
// before, bad entries skipped; the paging rule and node kinds as tables.
TestCase {
    id: testCase
    name: "OrgTreeLoader"

    property var session: null
    property var api: null
    property var loader: null
    property string rootGid: ""

    function sim(command) {
        return JSON.parse(testSim.control(JSON.stringify(command)))
    }

    function calls(path) {
        return sim({ "cmd": "last_request", "path": path }).count || 0
    }

    function initTestCase() {
        if (typeof testSim === "undefined" || testSim === null || !testSim.running)
            skip("the simulator is not available")
        session = Qt.createComponent("qrc:/Session.qml").createObject(null)
        api = Qt.createComponent("qrc:/Catalogue.qml").createObject(null, { "session": session })
        var c = Qt.createComponent("qrc:/res/control/OrgTreeLoader.qml")
        compare(c.status, Component.Ready, c.errorString())
        loader = c.createObject(null, { "catalogue": api })
        verify(loader !== null)
        var done = []
        session.dail("127.0.0.1", testSim.entryPort, testCase, function(ret) { done.push(ret) })
        tryVerify(function() { return done.length === 1 }, 10000)
        session.login("admin", Qt.md5("admin123"), true, "0123456789abcdef", testCase, function(ret) { done.push(ret) })
        tryVerify(function() { return done.length === 2 }, 10000)
        compare(done[1], 0)
        var top = load("")
        verify(top.ok)
        rootGid = String(top.nodes[0].gid)
    }

    function cleanupTestCase() {
        if (session)
            session.close()
    }

    function cleanup() {
        sim({ "cmd": "page_limit", "rows": 0 })
        sim({ "cmd": "forget_next" })
    }

    // All pages of a node's children: {ok, failure, nodes, pages}.
    function load(gid) {
        var out = { "nodes": [], "pages": 0, "done": false }
        loader.children(gid, function(nodes) { out.nodes = out.nodes.concat(nodes); out.pages += 1 },
                        function(ok, failure) { out.ok = ok; out.failure = failure; out.done = true })
        tryVerify(function() { return out.done }, 20000)
        verify(!loader.busy)
        return out
    }

    function find(nodes, test) {
        for (var i = 0; i < nodes.length; ++i)
            if (test(nodes[i]))
                return nodes[i]
        return null
    }

    // ---- pure rules

    function test_nextPage_data() {
        return [
            { tag: "more to come", index: 1, asked: 500, answer: { "page_size": 500, "all_size": 1200 }, rows: 500, nodes: 500, more: true, size: 500 },
            { tag: "all_size reached exactly", index: 2, asked: 500, answer: { "page_size": 500, "all_size": 1000 }, rows: 500, nodes: 1000, more: false, size: 500 },
            { tag: "the answer's page size", index: 1, asked: 500, answer: { "page_size": 100, "all_size": 1200 }, rows: 100, nodes: 100, more: true, size: 100 },
            { tag: "short page", index: 1, asked: 500, answer: { "page_size": 500, "all_size": 99999 }, rows: 20, nodes: 20, more: false, size: 500 },
            { tag: "empty page", index: 3, asked: 500, answer: { "page_size": 500, "all_size": 99999 }, rows: 0, nodes: 1000, more: false, size: 500 },
            { tag: "no all_size", index: 1, asked: 500, answer: { "page_size": 500 }, rows: 500, nodes: 500, more: false, size: 500 },
            { tag: "all_size not a number", index: 1, asked: 500, answer: { "page_size": 500, "all_size": "lots" }, rows: 500, nodes: 500, more: false, size: 500 },
            { tag: "bad page size", index: 1, asked: 50, answer: { "page_size": -3, "all_size": 900 }, rows: 50, nodes: 50, more: true, size: 50 },
            { tag: "fractional page size", index: 1, asked: 50, answer: { "page_size": 2.5, "all_size": 900 }, rows: 50, nodes: 50, more: true, size: 50 },
            { tag: "page limit", index: OrgTree.maxPages, asked: 10, answer: { "page_size": 10, "all_size": 1e9 }, rows: 10, nodes: 100, more: false, size: 10 },
            { tag: "node limit", index: 3, asked: 10, answer: { "page_size": 10, "all_size": 1e9 }, rows: 10, nodes: OrgTree.maxNodes, more: false, size: 10 }
        ]
    }

    function test_nextPage(data) {
        var n = OrgTree.nextPage(data.index, data.asked, data.answer, data.rows, data.nodes)
        compare(n.more, data.more)
        compare(n.size, data.size)
    }

    function test_kinds_data() {
        var longId = ""
        for (var i = 0; i < 130; ++i)
            longId += "x"
        return [
            { tag: "null", n: null, kind: "" },
            { tag: "number", n: 7, kind: "" },
            { tag: "no gid", n: { "gname": "a" }, kind: "" },
            { tag: "empty gid", n: { "gid": "" }, kind: "" },
            { tag: "object gid", n: { "gid": { "a": 1 } }, kind: "" },
            { tag: "long gid", n: { "gid": longId }, kind: "" },
            { tag: "folder", n: { "gid": "g", "gtype": 1 }, kind: "group" },
            { tag: "numeric gid", n: { "gid": 12, "gtype": 2 }, kind: "group" },
            { tag: "device", n: { "gid": "d", "gtype": 3 }, kind: "device" },
            { tag: "sub-platform", n: { "gid": "s", "gtype": 1, "is_sub_platform": 1 }, kind: "subplatform" }
        ]
    }

    function test_kinds(data) {
        compare(OrgTree.kindOf(data.n), data.kind)
    }

    function test_icons_data() {
        return [
            { tag: "device online", n: { "status": 1 }, icon: 6 },
            { tag: "device online as text", n: { "status": "1" }, icon: 6 },
            { tag: "device offline", n: { "status": 0 }, icon: 8 },
            { tag: "status missing", n: {}, icon: 8 },
            { tag: "status empty", n: { "status": "" }, icon: 8 },
            { tag: "shared online", n: { "status": 1, "is_share": 1 }, icon: 10 },
            { tag: "shared offline", n: { "status": 0, "is_share": 2 }, icon: 12 },
            { tag: "phone capture", n: { "status": 1, "dev_type": "SJCJ" }, icon: 16 },
            { tag: "phone capture offline", n: { "status": 0, "dev_type": "SJCJ" }, icon: 18 },
            { tag: "sub-platform", n: { "status": 1, "is_sub_platform": 1 }, icon: 14 }
        ]
    }

    function test_icons(data) {
        compare(OrgTree.deviceIcon(data.n), data.icon)
        compare(OrgTree.isOnlineIcon(data.icon), [6, 10, 16].indexOf(data.icon) >= 0)
    }

    // ---- against the simulator

    // The platform answers 3 rows a page although 500 were asked: every page is fetched and
    // the later requests ask the answer's size.
    function test_pageSizeFromTheAnswer() {
        var all = load(rootGid)
        verify(all.ok)
        verify(all.nodes.length > 6, "the root has enough children")
        sim({ "cmd": "page_limit", "rows": 3 })
        var before = calls("/sdk/v4/group/list")
        var paged = load(rootGid)
        verify(paged.ok)
        compare(paged.nodes.map(function(n) { return n.gid }), all.nodes.map(function(n) { return n.gid }))
        compare(paged.pages, Math.ceil(all.nodes.length / 3))
        compare(calls("/sdk/v4/group/list") - before, Math.ceil(all.nodes.length / 3))
        var last = sim({ "cmd": "last_request", "path": "/sdk/v4/group/list" }).request
        compare(last.page_size, 3)
        compare(last.page_index, Math.ceil(all.nodes.length / 3))
    }

    // A device on the third page of the search is found with its channels.
    function test_searchFindsTheThirdPage() {
        sim({ "cmd": "page_limit", "rows": 2 })
        var out = { "nodes": [], "done": false }
        loader.search("", function(nodes) { out.nodes = out.nodes.concat(nodes) },
                      function(ok) { out.ok = ok; out.done = true })
        tryVerify(function() { return out.done }, 60000)
        verify(out.ok)
        verify(out.nodes.length > 5)
        var fifth = out.nodes[4]
        compare(fifth.gtype, 3)
        verify(Array.isArray(fifth.dev_chanes))
        // The same device as the platform's third page holds.
        sim({ "cmd": "page_limit", "rows": 0 })
        var third = []
        api.device.alllist(3, 2, "", testCase, function(r) { third = r.dev_list })
        tryVerify(function() { return third.length > 0 }, 10000)
        compare(String(fifth.gid), String(third[0].dev_id))
        if (third[0].chan_list.length > 0)
            compare(String(fifth.dev_chanes[0].chan_id), String(third[0].chan_list[0].chan_id))
    }

    // The devices anywhere under a folder, found without opening it in any tree.
    function test_devicesUnderAFolder() {
        var everyDevice = []
        api.device.alllist(1, 5000, "", testCase, function(r) { everyDevice = r.dev_list })
        tryVerify(function() { return everyDevice.length > 0 }, 10000)
        // A device two folders or more below the root.
        var top = load(rootGid).nodes.filter(function(n) { return OrgTree.kindOf(n) === "group" && Number(n.has_sub_node) !== 0 })
        verify(top.length > 0)
        var found = null
        var failure = "unset"
        loader.devicesUnder(String(top[0].gid), function(devices, f) { found = devices; failure = f })
        tryVerify(function() { return found !== null }, 30000)
        compare(failure, null)
        verify(found.length > 0)
        var ids = everyDevice.map(function(d) { return String(d.dev_id) })
        for (var i = 0; i < found.length; ++i) {
            compare(found[i].gtype, 3)
            verify(ids.indexOf(String(found[i].gid)) >= 0)
        }
        // None of them is a direct child of the folder's own first page only.
        var direct = load(String(top[0].gid)).nodes.filter(function(n) { return Number(n.gtype) === 3 })
        verify(found.length >= direct.length)
    }

    // The second page fails: the first page's nodes were delivered, the load says it failed.
    function test_failedPageKeepsTheLoadedPart() {
        sim({ "cmd": "page_limit", "rows": 2 })
        var whole = load(rootGid)
        verify(whole.ok)
        verify(whole.nodes.length > 4)
        compare(sim({ "cmd": "refuse_next", "path": "/sdk/v4/group/list", "after": 1, "ret": -1 }).ret, 0)
        var part = load(rootGid)
        verify(!part.ok)
        compare(part.failure.code, -1)
        compare(part.nodes.map(function(n) { return n.gid }), whole.nodes.slice(0, 2).map(function(n) { return n.gid }))
        compare(sim({ "cmd": "refuse_next", "path": "/sdk/v4/group/list", "result": -8 }).ret, 0)
        var none = load(rootGid)
        verify(!none.ok)
        compare(none.nodes.length, 0)
    }

    // Null and malformed entries are skipped; the good ones on the page stay and paging goes
    // on by the page's own length.
    function test_badEntriesSkipped() {
        var body = JSON.stringify({ "ret": 0, "page_size": 4, "all_size": 6, "group_list": [
            null, { "gid": "g-ok", "gname": "好", "gtype": 1 }, 7, { "gname": "no id" }] })
        compare(sim({ "cmd": "refuse_next", "path": "/sdk/v4/group/list", "body": body }).ret, 0)
        var last = JSON.stringify({ "ret": 0, "page_size": 4, "all_size": 6, "group_list": [
            { "gid": "g-two", "gname": "二", "gtype": 2 }, null] })
        compare(sim({ "cmd": "refuse_next", "path": "/sdk/v4/group/list", "body": last }).ret, 0)
        var got = load("anything")
        verify(got.ok)
        compare(got.nodes.map(function(n) { return n.gid }), ["g-ok", "g-two"])
        // A page that claims more than it holds ends the paging.
        var lying = JSON.stringify({ "ret": 0, "page_size": 4, "all_size": 1000000, "group_list": [{ "gid": "only", "gtype": 1 }] })
        compare(sim({ "cmd": "refuse_next", "path": "/sdk/v4/group/list", "body": lying }).ret, 0)
        var before = calls("/sdk/v4/group/list")
        got = load("anything")
        verify(got.ok)
        compare(got.nodes.length, 1)
        compare(calls("/sdk/v4/group/list"), before)
    }

    // A node's child count as the platform tells it, asked with the loader's flag; a refusal
    // says so, anything but a positive count is none.
    function test_subnodeCount_data() {
        return [
            { tag: "counted", body: "{\"ret\":0,\"sub_node_count\":7}", want: 7 },
            { tag: "none", body: "{\"ret\":0,\"sub_node_count\":0}", want: 0 },
            { tag: "negative", body: "{\"ret\":0,\"sub_node_count\":-4}", want: 0 },
            { tag: "refused", how: { "ret": -1 }, want: -1 },
            { tag: "no count", body: "{\"ret\":0}", want: -1 }
        ]
    }

    function test_subnodeCount(data) {
        var d = { "cmd": "refuse_next", "path": "/sdk/v4/group/getsubnodecount" }
        if (data.body)
            d.body = data.body
        for (var k in data.how || {})
            d[k] = data.how[k]
        compare(sim(d).ret, 0)
        loader.flag = 1
        var got = null
        loader.subnodeCount(rootGid, function(count, failure) { got = { "count": count, "failure": failure } })
        tryVerify(function() { return got !== null }, 10000)
        loader.flag = 0
        compare(got.count, data.want)
        compare(got.failure !== null, data.want < 0)
    }

    // The question carries the node and the loader's flag.
    function test_subnodeCountAsks() {
        loader.flag = 1
        var got = null
        loader.subnodeCount(rootGid, function(count, failure) { got = { "count": count, "failure": failure } })
        tryVerify(function() { return got !== null }, 10000)
        loader.flag = 0
        compare(got.failure, null)
        verify(got.count > 0)
        var sent = sim({ "cmd": "last_request", "path": "/sdk/v4/group/getsubnodecount" }).request
        compare(sent.group_id, rootGid)
        compare(sent.type, 1)
    }
}
