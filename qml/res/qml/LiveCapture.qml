import QtQuick 2.15
import "../js/preview.js" as Preview

// Snapshots and local recordings of a live window, into the folders of "ScreenShot_Path"
// and "Record_Path", named by the capture-name rule.
QtObject {
    id: capture
    required property var store

    // The window (chanId, chnName, notice(), logAction()) and its player.
    property var view: null
    property var player: null

    property bool recording: false
    property string recordPath: ""

    // The file of a snapshot or recording: the channel id goes through the file-name maker
    // and the path must lie inside the save folder; "" when it cannot.
    function savePath(key, ext, withId) {
        return store.fileUnder(store.load(key), Preview.captureName(view.chanId, new Date(), withId !== false) + ext)
    }

    // A picture of what is shown, saved as a file named without (withId false) or with the
    // channel id; the saved path, or "".
    function picture(withId) {
        var file = savePath("ScreenShot_Path", ".jpg", withId)
        return file === "" ? "" : player.getPicture(file)
    }

    // Snapshot of the shown picture; the saved path, or "".
    function snapshot() {
        var path = picture(true)
        if (path === "")
            return ""
        view.notice(qsTr("截图成功"))
        view.logAction("预览截图", view.chnName, 1, path)
        return path
    }

    function toggleRecord() {
        if (recording) {
            player.endRecord()
            recording = false
            view.logAction("停止录像", view.chnName, 2, recordPath)
        } else {
            var path = savePath("Record_Path", ".mp4")
            if (path === "")
                return
            recordPath = path
            player.startRecord(recordPath)
            recording = true
            view.logAction("开始录像", view.chnName, 2, recordPath)
        }
    }

    // Ends a recording without a log record (the window goes away).
    function stop() {
        if (recording) {
            player.endRecord()
            recording = false
        }
    }
}
