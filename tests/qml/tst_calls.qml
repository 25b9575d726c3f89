import QtQuick 2.12
import QtTest 1.2
import "qrc:/res/js/calls.js" as Calls

// The call catalogue against the simulator: every kind of failure of every kind of call
// gives one failure value with the operation's text, never a half-filled result.
TestCase {
    id: testCase
    name: "Calls"

    property var session: null
    property var api: null
    property var answers: []

    function sim(command) {
        return JSON.parse(testSim.control(JSON.stringify(command)))
    }

    function initTestCase() {
        if (typeof testSim === "undefined" || testSim === null || !testSim.running)
            skip("the simulator is not available")
        session = Qt.createComponent("qrc:/Session.qml").createObject(null)
        verify(session !== null)
        var c = Qt.createComponent("qrc:/Catalogue.qml")
        compare(c.status, Component.Ready, c.errorString())
        api = c.createObject(null, { "session": session })
        verify(api !== null)
        var done = []
        session.dail("127.0.0.1", testSim.entryPort, testCase, function(ret) { done.push(ret) })
        tryVerify(function() { return done.length === 1 }, 10000)
        compare(done[0], 0)
        session.login("admin", Qt.md5("admin123"), true, "0123456789abcdef", testCase, function(ret) { done.push(ret) })
        tryVerify(function() { return done.length === 2 }, 10000)
        compare(done[1], 0)
    }

    function cleanupTestCase() {
        if (session)
            session.close()
    }

    function cleanup() {
        sim({ "cmd": "forget_next" })
    }

    // Runs fn(owner, done) and waits for its one answer: {result, failure}.
    function ask(fn) {
        var got = []
        fn(testCase, function(result, failure) { got.push({ "result": result, "failure": failure }) })
        tryVerify(function() { return got.length >= 1 }, 10000)
        wait(0)
        compare(got.length, 1)
        return got[0]
    }

    // One call of each kind: a list, a get, a set and a page of history.
    function calls() {
        return [
            { "kind": "list", "path": "/sdk/v4/channel/list", "text": "",
              "run": function(o, d) { api.channel.list("3000005", o, d) },
              "missing": "{\"ret\":0,\"msg\":\"OK\"}" },
            { "kind": "get", "path": "/sdk/v4/record/getplan", "text": "获取录像计划失败",
              "run": function(o, d) { api.record.getplan("nochannel", 0, o, d) },
              "missing": "{\"ret\":0,\"record_enable\":1,\"cur_index\":0}" },
            { "kind": "set", "path": "/sdk/v4/record/setplan", "text": "设置录像计划失败",
              "run": function(o, d) { api.record.setplan("nochannel", 1, 0, 0, [], o, d) }, "missing": null },
            { "kind": "paged history", "path": "/sdk/v4/inspection/history", "text": "数据获取失败",
              "run": function(o, d) { api.inspection.history({ "page_index": 1 }, o, d) },
              "missing": "{\"ret\":0,\"all_size\":3}" }
        ]
    }

    function test_failures_data() {
        var rows = []
        var list = calls()
        for (var i = 0; i < list.length; ++i) {
            var c = list[i]
            rows.push({ tag: c.kind + ": refused", call: c, directive: { "ret": -7 }, kind: "ret", code: -7 })
            rows.push({ tag: c.kind + ": no answer", call: c, directive: { "result": -8 }, kind: "transport", code: -8 })
            rows.push({ tag: c.kind + ": not JSON", call: c, directive: { "body": "<html>busy</html>" },
                        kind: "body", code: Calls.NotAnObject })
            rows.push({ tag: c.kind + ": an array", call: c, directive: { "body": "[0]" },
                        kind: "body", code: Calls.NotAnObject })
            if (c.missing !== null)
                rows.push({ tag: c.kind + ": member missing", call: c, directive: { "body": c.missing },
                            kind: "member", code: Calls.Incomplete })
        }
        return rows
    }

    function test_failures(data) {
        var d = { "cmd": "refuse_next", "path": data.call.path }
        for (var k in data.directive)
            d[k] = data.directive[k]
        compare(sim(d).ret, 0)
        var a = ask(data.call.run)
        compare(a.result, null)
        verify(a.failure !== null)
        compare(a.failure.kind, data.kind)
        compare(a.failure.code, data.code)
        compare(a.failure.message, data.call.text)
    }

    // Known codes get their own texts; others the operation's text.
    function test_codes() {
        var a = ask(function(o, d) { api.record.playback("nochannel", o, d) })
        compare(a.failure.kind, "ret")
        compare(a.failure.message, "观看失败...")
        sim({ "cmd": "refuse_next", "path": "/sdk/v4/record/playback", "ret": -20005 })
        a = ask(function(o, d) { api.record.playback("nochannel", o, d) })
        compare(a.failure.code, -20005)
        compare(a.failure.message, "设备不在线...")
        sim({ "cmd": "refuse_next", "path": "/sdk/v4/channel/add_share_channel", "ret": -20014 })
        a = ask(function(o, d) { api.channel.add_share_channel("ZZ1", "g", "n", o, d) })
        compare(a.failure.message, "该分享码已失效")
    }

    // A good answer is the whole parsed body; the request carries the named members.
    function test_success() {
        var a = ask(function(o, d) { api.user.info(o, d) })
        compare(a.failure, null)
        compare(a.result.ret, 0)
        verify(a.result.type_code !== undefined)
        var r = sim({ "cmd": "last_request", "path": "/sdk/v4/user/info" }).request
        compare(r.flag, 0)
        a = ask(function(o, d) { api.record.getplan("nochannel", 0, o, d) })
        verify(a.failure !== null)
        r = sim({ "cmd": "last_request", "path": "/sdk/v4/record/getplan" }).request
        compare(r.dp_id, "nochannel")
        compare(r.record_type, 0)
        // A path-bound refusal waits for its own call.
        sim({ "cmd": "refuse_next", "path": "/sdk/v4/record/getplan", "ret": -1 })
        a = ask(function(o, d) { api.user.info(o, d) })
        compare(a.failure, null)
    }

    // The checks alone, as a table.
    function test_answer_data() {
        return [
            { tag: "good", t: 0, body: "{\"ret\":0,\"statu\":1}", want: "ok" },
            { tag: "number as text", t: 0, body: "{\"ret\":\"0\",\"statu\":\"1\"}", want: "ok" },
            { tag: "no ret", t: 0, body: "{\"statu\":1}", want: "body" },
            { tag: "null", t: 0, body: "null", want: "body" },
            { tag: "empty", t: 0, body: "", want: "body" },
            { tag: "statu missing", t: 0, body: "{\"ret\":0}", want: "member" },
            { tag: "statu not a number", t: 0, body: "{\"ret\":0,\"statu\":\"on\"}", want: "member" },
            { tag: "statu null", t: 0, body: "{\"ret\":0,\"statu\":null}", want: "member" },
            { tag: "refused", t: 0, body: "{\"ret\":-20001}", want: "ret" },
            { tag: "time-out", t: -8, body: "", want: "transport" },
            { tag: "time-out with a good body", t: -8, body: "{\"ret\":0,\"statu\":1}", want: "transport" }
        ]
    }

    function test_answer(data) {
        var a = Calls.answer("alarm/getdisarmstatu", data.t, data.body)
        if (data.want === "ok") {
            verify(a.result !== undefined)
            verify(a.failure === undefined)
        } else {
            verify(a.result === undefined)
            compare(a.failure.kind, data.want)
        }
    }

    function test_request() {
        compare(Calls.request("record/playback", ["c1"]), { "chan_id": "c1", "form": 0 })
        compare(Calls.request("icloud/upfileurl", ["k"]), { "key": "k", "minute": 43200 })
        compare(Calls.request("inspection/history", [{ "page_index": 2 }]), { "page_index": 2, "page_size": 20 })
        compare(Calls.request("channel/list2", ["", "x"]), { "dev_id": "", "keyword": "x" })
    }
}
