import QtQuick 2.15
import "../js/common.js" as Common
import "../js/preview.js" as Preview

// The stream of a live window: asks the platform for it and starts the window's player.
// A broken stream is retried later each time, within a bound; a stream that cannot be
// opened says so and offers a retry. The alarm pop-up's windows ask an offline device
// again after offlineDelay ms.
Item {
    id: stream
    required property var catalogue
    required property var store

    // The window (chanId, statusText) and its player.
    property var view: null
    property var player: null

    // Offline devices are asked again (the alarm pop-up) instead of showing "设备不在线...".
    property bool retryOffline: false
    property int offlineDelay: 5000
    // Delay of the first retry of a broken stream; it doubles up to maxDelay.
    property int baseDelay: Preview.retryBase
    property int maxDelay: Preview.retryCap
    // Retries made since the stream last played.
    property int attempt: 0
    // Viewing failed and nothing retries by itself: the window offers "重试".
    property bool offered: false
    readonly property alias retrying: retryTimer.running
    readonly property alias interval: retryTimer.interval
    // The newest view request; an older answer is dropped.
    property int request: 0

    Timer {
        id: retryTimer
        interval: stream.baseDelay
        onTriggered: stream.replay()
    }

    Timer {
        id: offlineTimer
        interval: stream.offlineDelay
        onTriggered: stream.replay()
    }

    Connections {
        target: stream.player
        function onPlayEnd(code) { stream.playEnded(code) }
        function onStatusChanged() {
            if (stream.player.status === 3) {
                retryTimer.stop()
                stream.attempt = 0
                stream.offered = false
            }
        }
    }

    // Asks for the stream and starts the player; a later answer replaces an earlier one.
    function replay() {
        var chan = view.chanId
        if (chan === "")
            return
        offlineTimer.stop()
        offered = false
        if (!(retryOffline && view.statusText === qsTr("正在连接中...")))
            view.statusText = qsTr("正在加载...")
        var mine = ++request
        catalogue.preview.view(chan, stream, function(o, failure) {
            if (mine !== stream.request)
                return
            var offline = failure !== null && failure.kind === "ret" && failure.code === -20005
            if (!failure) {
                // Cleared first: a context the player refuses at once says so from start().
                view.statusText = ""
                player.stop()
                player.source = Common.str(o.view_context)
                player.start()
                player.openCache(store.load("autoCache") === "true")
            } else if (offline && stream.retryOffline) {
                view.statusText = qsTr("正在连接中...")
                if (!retryTimer.running)
                    offlineTimer.start()
            } else if (stream.attempt > 0) {
                // A retry under way goes on.
                view.statusText = qsTr("正在重新连接...")
                stream.scheduleRetry()
            } else {
                view.statusText = offline ? qsTr("设备不在线...") : qsTr("观看失败...")
                stream.offered = true
            }
        })
    }

    function playEnded(code) {
        var action = Preview.streamEnd(code)
        if (action === "retry") {
            view.statusText = qsTr("正在重新连接...")
            scheduleRetry()
        } else if (action === "failed" && attempt > 0) {
            // A stream that broke and cannot be opened again yet is still retried.
            view.statusText = qsTr("正在重新连接...")
            scheduleRetry()
        } else if (action === "failed") {
            view.statusText = qsTr("观看失败...")
            offered = true
        }
    }

    // The next automatic retry, each one later than the one before; after the last one the
    // window says viewing failed and offers a retry.
    function scheduleRetry() {
        if (retryTimer.running)
            return
        var delay = Preview.retryDelay(attempt, baseDelay, maxDelay)
        if (delay < 0) {
            attempt = 0
            view.statusText = qsTr("观看失败...")
            offered = true
            return
        }
        ++attempt
        retryTimer.interval = delay
        retryTimer.start()
    }

    // The operator's "重试".
    function retryNow() {
        retryTimer.stop()
        attempt = 0
        replay()
    }

    // Nothing retries and no answer is taken any more; the player stops.
    function stop() {
        retryTimer.stop()
        offlineTimer.stop()
        attempt = 0
        offered = false
        ++request
        player.stop()
    }
}
