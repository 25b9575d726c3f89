import QtQuick 2.15
import QtQuick.Controls 2.12
import "../js/common.js" as Common
import "../js/preview.js" as Preview

// Stream quality of a live window: the qualities the channel offers (asked again each time
// a menu with them opens), the operator's choice, and for wall windows the quality the
// window's size asks for (the "autoQuality" setting) until the operator picks one.
Item {
    id: quality
    required property var catalogue

    // The window (chanId, width, height, maximised, recording) and its stream, which plays
    // again after a switch.
    property var view: null
    property var stream: null
    // The window chooses by its size.
    property bool autoOn: false

    property var qualities: []
    property int current: 0
    property bool manual: false
    // A quality request on its way (0 none): not asked for twice.
    property int pending: 0
    // The quality the window's size asks for, 0 when not chosen automatically.
    readonly property int wanted: autoOn && !manual
                                  ? Preview.autoQuality(qualities, view.width, view.height, view.maximised) : 0
    readonly property var entries: Preview.qualityEntries(qualities)
    readonly property alias menu: qualityMenu

    // A layout switch resizes a window several times: one request once it settles.
    Timer {
        id: settleTimer
        interval: 400
        onTriggered: quality.applyWanted()
    }
    onWantedChanged: {
        if (wanted > 0)
            settleTimer.restart()
    }

    // A recording keeps its stream (one picture size per file): the quality follows after.
    function recordingEnded() {
        if (wanted > 0)
            settleTimer.restart()
    }

    // A new channel: nothing chosen, nothing asked.
    function reset() {
        manual = false
        pending = 0
    }

    // The names of the menus: the configured names for the lowest and the highest quality,
    // "标清" and "高清" for those between.
    function name(rank) {
        if (rank === "low")
            return config.qualityPu
        if (rank === "high")
            return config.qualityBiao
        return rank === "mid1" ? qsTr("标清") : qsTr("高清")
    }

    // The channel's qualities; `then` (optional) runs after the answer, whatever it is.
    function load(id, then) {
        catalogue.preview.getquality(Preview.channelId(id), quality, function(o, failure) {
            if (o) {
                quality.current = Common.num(o.cur_quality)
                quality.qualities = Preview.qualityEntries(o.all_quality).map(function(e) { return e.quality })
            }
            if (then)
                then()
        })
    }

    // Opens a menu with qualities once the channel's current list is known (a failed answer
    // keeps the list known before).
    function openMenu(m) {
        load(view.chanId, function() {
            if (view.visible)
                m.popup()
        })
    }

    // The operator's choice: it stays for this window whatever its size.
    function choose(q) {
        manual = true
        settleTimer.stop()
        request(q)
    }

    // Asks for the quality the window's size wants when it differs from the current one
    // (and from one already asked for); true when a request went out.
    function applyWanted() {
        var q = wanted
        if (q <= 0 || view.chanId === "" || view.recording || q === (pending > 0 ? pending : current))
            return false
        request(q)
        return true
    }

    // Switches the channel's stream quality and plays it again; a failed switch keeps
    // (or opens) the stream as it was.
    function request(q) {
        pending = q
        var chan = view.chanId
        catalogue.preview.setquality(chan, q, quality, function(o, failure) {
            if (chan !== view.chanId)
                return
            quality.pending = 0
            if (o)
                quality.current = q
            if (o || stream.player.status === 0)
                stream.replay()
        })
    }

    Menu {
        id: qualityMenu
        objectName: "qualityMenu"
        Instantiator {
            model: quality.entries
            delegate: MenuItem {
                objectName: "quality_" + modelData.quality
                text: quality.name(modelData.rank)
                checkable: true
                checked: quality.current === modelData.quality
                onTriggered: quality.choose(modelData.quality)
            }
            onObjectAdded: qualityMenu.insertItem(index, object)
            onObjectRemoved: qualityMenu.removeItem(object)
        }
    }
}
