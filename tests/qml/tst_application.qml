import QtQuick 2.12
import QtTest 1.2
import Tavisen 3.2

TestCase {
    name: "SLApplication"

    SLApplication { id: application }

    function init() {
        application.setTableUserName("")
    }

    function test_storeAndLoad_data() {
        return [
            { tag: "text", key: "qml_text", value: "服务器" },
            { tag: "number stored as text", key: "qml_number", value: 2, expected: "2" },
            { tag: "bool stored as text", key: "qml_bool", value: true, expected: "true" },
            { tag: "quote and placeholder", key: "qml'%3A", value: "a'b%1" },
        ]
    }

    function test_storeAndLoad(data) {
        application.store(data.key, data.value)
        compare(application.load(data.key), data.expected !== undefined ? data.expected : data.value)
    }

    function test_missingKeyIsEmptyText() {
        compare(application.load("qml_never_stored"), "")
    }

    function test_accountTablesAreSeparate() {
        application.store("qml_shared", "common")
        application.setTableUserName("qml.user@x-1")
        application.store("qml_shared", "user")
        compare(application.load("qml_shared"), "user")
        application.setTableUserName("")
        compare(application.load("qml_shared"), "common")
    }

    function test_contextsCountUp() {
        var first = application.newContext()
        compare(application.newContext(), first + 1)
    }
}
