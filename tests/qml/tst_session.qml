import QtQuick 2.12
import QtTest 1.2

// Session.qml against the simulator: each callback exactly once, none for a missing owner.
TestCase {
    name: "Session"

    property var session: null
    property var calls: []

    function initTestCase() {
        if (typeof testSim === "undefined" || testSim === null || !testSim.running)
            skip("the simulator is not available")
        var component = Qt.createComponent("qrc:/Session.qml")
        compare(component.status, Component.Ready, component.errorString())
        session = component.createObject(null)
        verify(session !== null)
    }

    function cleanupTestCase() {
        if (session)
            session.close()
    }

    function record(name) {
        return function(ret, msg) { calls.push({ "name": name, "ret": ret, "msg": msg }) }
    }

    function count(name) {
        var n = 0
        for (var i = 0; i < calls.length; ++i)
            if (calls[i].name === name)
                ++n
        return n
    }

    function find(name) {
        for (var i = 0; i < calls.length; ++i)
            if (calls[i].name === name)
                return calls[i]
        return null
    }

    function test_loginAndListTheTree() {
        var owner = {}
        session.dail("127.0.0.1", testSim.entryPort, owner, record("dial"))
        tryVerify(function() { return count("dial") === 1 }, 10000)
        compare(find("dial").ret, 0)

        session.login("admin", Qt.md5("admin123"), false, "0123456789abcdef", owner, record("login"))
        tryVerify(function() { return count("login") === 1 }, 10000)
        compare(find("login").ret, 0)
        compare(session.status, 1)

        var request = { "page_index": 1, "page_size": 100, "gid": "", "flag": 0 }
        session.call("/sdk/v4/group/list", JSON.stringify(request), owner, record("tree"))
        tryVerify(function() { return count("tree") === 1 }, 10000)
        compare(find("tree").ret, 0)
        var reply = JSON.parse(find("tree").msg)
        compare(reply.ret, 0)
        verify(reply.group_list.length > 0)

        // No second call of any callback arrives later.
        session.call("/sdk/v4/user/info", JSON.stringify({ "flag": 0 }), owner, record("info"))
        tryVerify(function() { return count("info") === 1 }, 10000)
        compare(count("dial") + count("login") + count("tree"), 3)
    }

    function test_undefinedOwnerIsNotCalled() {
        session.call("/sdk/v4/user/info", JSON.stringify({ "flag": 0 }), undefined, record("orphan"))
        session.call("/sdk/v4/user/info", JSON.stringify({ "flag": 0 }), {}, record("after"))
        tryVerify(function() { return count("after") === 1 }, 10000)
        compare(count("orphan"), 0)
    }
}
