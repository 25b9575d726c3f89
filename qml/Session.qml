import QtQuick 2.12
import Tavisen 3.2

// The platform session with callback functions: each wrapper remembers {obj, func} under
// a fresh context and the answer calls the function once.
SLSession {
    id: sessionRoot
    property var syncCall: ({})
    // Answer handlers that threw since the start (each is a fault of its screen).
    property int handlerErrors: 0

    function saveContext(ctx, obj, func) {
        try {
            if (typeof syncCall !== "object" || syncCall === null)
                syncCall = {}
            syncCall[String(ctx)] = { "obj": obj, "func": func }
        } catch (e) {
            console.log("saveContext:", e)
        }
    }

    function callContext(ctx, ret, msg) {
        try {
            var key = String(ctx)
            if (!syncCall.hasOwnProperty(key))
                return
            var entry = syncCall[key]
            delete syncCall[key]
            if (typeof entry !== "object" || entry === null)
                return
            if (typeof entry.obj !== "object" || entry.obj === null) {
                console.log("===================================: obj is null")
                return
            }
            // An owner on its way out (its ids read null already) gets no answer.
            if (!ownerAlive(entry.obj))
                return
            if (typeof entry.func === "function")
                entry.func(ret, msg)
        } catch (e) {
            // A fault in a screen's answer handler: said as a warning and counted.
            ++handlerErrors
            console.warn("callContext:", e)
        }
    }

    function dail(ip, port, obj, func) {
        var ctx = newContext()
        saveContext(ctx, obj, func)
        doDail(ip, port, ctx)
    }

    function login(name, passwd, force, unique, obj, func) {
        var ctx = newContext()
        saveContext(ctx, obj, func)
        doLogin(name, passwd, force, unique, ctx)
    }

    function call(key, req, obj, func) {
        var ctx = newContext()
        saveContext(ctx, obj, func)
        doCall(key, req, ctx)
    }

    function nonAuthCall(key, req, obj, func) {
        var ctx = newContext()
        saveContext(ctx, obj, func)
        doNonAuthCall(key, req, ctx)
    }

    function onceCall(ip, port, msgID, fnID, req, obj, func) {
        var ctx = newContext()
        saveContext(ctx, obj, func)
        doOnceCall(ip, Number(port), Number(msgID), Number(fnID), req, ctx)
    }

    onSyncResponse: callContext(ctx, ret, msg)
}
