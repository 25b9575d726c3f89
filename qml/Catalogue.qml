import QtQml 2.15
import "res/js/calls.js" as Calls

// Every platform operation the screens use, as one named function per operation, grouped by
// area: api.record.getplan(dpId, recordType, owner, done), api.alarm.history(request, owner,
// done), ... The last two arguments are the object that must still exist for the answer to
// be delivered, and done(result, failure): result is the checked reply (null on failure);
// failure is null on success, otherwise { code, kind, message } with the operation's text
// for that code (message may be "" when the operation names none). The transport result,
// the body and its `ret` are checked here once; screens never call the session themselves.
QtObject {
    id: catalogue

    // The platform session (Session.qml).
    required property QtObject session

    readonly property var user: area("user")
    readonly property var group: area("group")
    readonly property var device: area("device")
    readonly property var channel: area("channel")
    readonly property var preview: area("preview")
    readonly property var record: area("record")
    readonly property var alarm: area("alarm")
    readonly property var sensor: area("sensor")
    readonly property var config: area("config")
    readonly property var runtime: area("runtime")
    readonly property var icloud: area("icloud")
    readonly property var inspection: area("inspection")
    readonly property var spotcheck: area("spotcheck")
    readonly property var face: area("face")

    // Failure codes found in the answer itself.
    readonly property int notAnObject: Calls.NotAnObject
    readonly property int incomplete: Calls.Incomplete

    // Runs operation name ("area/op") with a request body already made.
    function send(name, body, owner, done) {
        var path = "/sdk/v4/" + name
        session.call(path, JSON.stringify(body), owner, function(ret, msg) {
            var a = Calls.answer(name, ret, msg)
            if (a.failure) {
                if (a.failure.message !== "")
                    a.failure.message = qsTranslate("calls", a.failure.message)
                console.log("call " + name + " failed:", a.failure.kind, a.failure.code)
                if (typeof done === "function")
                    done(null, a.failure)
                return
            }
            if (typeof done === "function")
                done(a.result, null)
        })
    }

    function operation(name) {
        return function() {
            var op = Calls.ops[name]
            var n = op.args === null ? 1 : op.args.length
            var given = Array.prototype.slice.call(arguments)
            catalogue.send(name, Calls.request(name, given.slice(0, n)), given[n], given[n + 1])
        }
    }

    function area(prefix) {
        var out = {}
        var names = Calls.areas()[prefix] || []
        for (var i = 0; i < names.length; ++i)
            out[names[i]] = operation(prefix + "/" + names[i])
        return out
    }
}
