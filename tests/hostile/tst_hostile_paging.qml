import QtQuick 2.12
import QtTest 1.2
import "qrc:/res/js/orgtree.js" as OrgTree

// A hostile platform pages the organisation tree: answers that claim a billion entries with
// full pages, empty pages with a large `all_size`, a null among the entries. The loader asks
// a bounded number of pages, keeps a bounded number of nodes, stops on an empty page and
// skips a bad entry instead of emptying the folder.
TestCase {
    id: testCase
    name: "HostilePaging"

    property var session: null
    property var api: null
    property var loader: null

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
        loader = Qt.createComponent("qrc:/res/control/OrgTreeLoader.qml").createObject(null, { "catalogue": api })
        verify(loader !== null)
        var done = []
        session.dail("127.0.0.1", testSim.entryPort, testCase, function(ret) { done.push(ret) })
        tryVerify(function() { return done.length === 1 }, 10000)
        session.login("admin", Qt.md5("admin123"), true, "0123456789abcdef", testCase, function(ret) { done.push(ret) })
        tryVerify(function() { return done.length === 2 }, 10000)
        compare(done[1], 0)
    }

    function cleanupTestCase() {
        sim({ "cmd": "clear_overrides" })
        if (session)
            session.close()
    }

    function cleanup() {
        sim({ "cmd": "clear_overrides" })
    }

    function groups(n, prefix) {
        var out = []
        for (var i = 0; i < n; ++i)
            out.push({ "gid": prefix + i, "gname": "<img src=\"http://127.0.0.1:1/beacon.png\">" + i, "gtype": 1 })
        return out
    }

    function test_paging_data() {
        return [
            { tag: "full pages, a billion claimed", body: { "ret": 0, "all_size": 1000000000, "page_size": 500,
                                                            "group_list": groups(500, "g") },
              maxCalls: OrgTree.maxPages + 1, maxNodes: OrgTree.maxNodes + 500, minNodes: 500 },
            { tag: "empty pages, a billion claimed", body: { "ret": 0, "all_size": 1000000000, "page_size": 500,
                                                             "group_list": [] },
              maxCalls: 1, maxNodes: 0, minNodes: 0 },
            { tag: "a null among the entries", body: { "ret": 0, "all_size": 3, "page_size": 500,
                                                       "group_list": [null, { "gid": "a", "gname": "A", "gtype": 1 },
                                                                      { "gid": "b", "gname": "B", "gtype": 1 }] },
              maxCalls: 1, maxNodes: 2, minNodes: 2 }
        ]
    }

    function test_paging(data) {
        var before = calls("/sdk/v4/group/list")
        sim({ "cmd": "override_answer", "path": "/sdk/v4/group/list", "body": data.body })
        var out = { "nodes": 0, "done": false }
        var started = Date.now()
        loader.children("", function(nodes) { out.nodes += nodes.length },
                        function(ok) { out.ok = ok; out.done = true })
        tryVerify(function() { return out.done }, 60000)
        var asked = calls("/sdk/v4/group/list") - before
        verify(asked >= 1 && asked <= data.maxCalls, "pages asked: " + asked)
        verify(out.nodes >= data.minNodes && out.nodes <= data.maxNodes, "nodes: " + out.nodes)
        // Nothing keeps asking once it is done.
        wait(300)
        compare(calls("/sdk/v4/group/list") - before, asked)
        verify(Date.now() - started < 60000)
    }
}
