.pragma library
.import "common.js" as Common

// The update check shared by the login page and the system settings: one version query to
// the platform and what its reply means for this build.

// "none" for a failed request, a body that is not an object or a non-zero ret; "latest"
// when this version is not older than cur_ver; otherwise "offer" (mandatory when this
// version is also older than min_ver).
function outcome(ret, reply, version) {
    if (ret !== 0 || reply === null || reply.ret !== 0)
        return { "kind": "none" }
    if (Common.versionCompare(version, reply.cur_ver) >= 0)
        return { "kind": "latest" }
    return { "kind": "offer", "version": Common.str(reply.cur_ver), "url": Common.str(reply.up_url),
             "mandatory": Common.versionCompare(version, reply.min_ver) < 0 }
}

// Asks the platform at ip:port for the current version (a one-shot connection owned by
// `owner`) and hands the outcome to done().
function query(session, ip, port, owner, version, done) {
    session.onceCall(ip, port, 1021001, 0, JSON.stringify({ "type": 2 }), owner, function(ret, msg) {
        done(outcome(ret, Common.parseObject(msg), version))
    })
}
