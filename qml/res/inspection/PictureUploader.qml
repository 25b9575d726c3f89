import QtQuick 2.12
import "../js/common.js" as Common
import "../js/inspection.js" as Inspection

// Uploads pictures one after another, each under a new key: an upload address from
// "/sdk/v4/icloud/upfileurl", then the PUT upload. A key is kept only once its picture is
// uploaded; the first failure stops the run.
QtObject {
    id: uploader
    // The call catalogue and the application services (keys, address check, upload).
    required property var catalogue
    required property var services
    property bool running: false
    // Keys of the pictures uploaded so far, in upload order.
    property var keys: []
    // finished(ok, keys): ok is false when a picture could not be uploaded.
    signal finished(bool ok, var keys)

    function start(paths) {
        startWithKeys(paths, [])
    }

    // As start, with the keys of the first pictures given (a file already named by its key).
    function startWithKeys(paths, givenKeys) {
        running = true
        keys = []
        next(paths.slice(), [], givenKeys.slice())
    }

    function next(rest, done, givenKeys) {
        if (rest.length === 0) {
            running = false
            keys = done
            finished(true, done)
            return
        }
        var path = Inspection.localPath(rest.shift())
        var key = givenKeys.length > 0 ? givenKeys.shift() : services.getGuid()
        catalogue.icloud.upfileurl(key, uploader, function(r, failure) {
            // The upload address must be a web address: a file: or local path is never written.
            if (failure || !services.isTransferUrl(r.url)) {
                fail(done)
                return
            }
            services.uploadFile(r.url, path, function(upRet) {
                if (upRet !== 0) {
                    fail(done)
                    return
                }
                next(rest, done.concat([key]), givenKeys)
            })
        })
    }

    function fail(done) {
        running = false
        keys = done
        finished(false, done)
    }
}
