import QtQuick 2.12
import QtMultimedia 5.12
import Tavisen 3.2

// One live window of the alarm pop-up: asks the platform to view its channel and plays
// it. An offline device is asked again every `retryDelay` ms.
Rectangle {
    id: slot

    // The channel shown; "" shows an empty window.
    property string chanId: ""
    property int retryDelay: 5000
    // "" while playing or empty, otherwise the text over the window.
    property string statusText: ""
    // Requests sent for the current channel (the first and every retry).
    property int requests: 0
    readonly property alias player: player

    color: "#101214"
    border.color: "#3a3f47"

    function stopVideo() {
        retry.stop()
        player.stop()
        player.source = ""
    }

    function requestView() {
        if (chanId === "")
            return
        ++requests
        var asked = chanId
        session.call("/sdk/v4/preview/view", JSON.stringify({ "chan_id": asked }), slot, function(ret, msg) {
            if (asked !== slot.chanId)
                return
            var o = null
            try { o = JSON.parse(msg) } catch (e) { o = null }
            if (ret !== 0 || !o || typeof o !== "object") {
                slot.statusText = qsTr("观看失败...")
                return
            }
            if (o.ret === 0 && typeof o.view_context === "string" && o.view_context !== "") {
                slot.statusText = ""
                player.source = o.view_context
                player.start()
            } else if (o.ret === -20005) {
                slot.statusText = qsTr("正在连接中...")
                retry.restart()
            } else {
                slot.statusText = qsTr("观看失败...")
            }
        })
    }

    onChanIdChanged: {
        stopVideo()
        requests = 0
        statusText = chanId === "" ? "" : qsTr("正在连接中...")
        requestView()
    }
    Component.onDestruction: stopVideo()

    SLPlayer { id: player }

    VideoOutput {
        anchors.fill: parent
        anchors.margins: 1
        source: player
        fillMode: VideoOutput.PreserveAspectFit
        visible: slot.chanId !== "" && slot.statusText === ""
    }

    Text {
        objectName: "videoStatus"
        anchors.centerIn: parent
        text: slot.statusText
        color: "#cfcfcf"
        font.pixelSize: 13
    }

    Timer {
        id: retry
        interval: slot.retryDelay
        onTriggered: slot.requestView()
    }
}
