import QtQuick 2.12
import "../js/stats.js" as Stats

// The statistics of a video window's stream over its top-left corner: picture size, codec,
// received and presented frames a second, bitrate, arrival-to-picture latency, decoder
// queue, dropped and skipped frames, decoding level. Rows whose figures the player does not
// give are left out. Shown by the window's menu (toggle()) and, for every window at once,
// by the global switch golbal.showStats (Ctrl+I), which it follows when it changes.
Rectangle {
    id: overlay
    objectName: "statsOverlay"

    // The player whose `stats` map is shown (refreshed by it about once a second).
    property var player: null
    property bool shown: false
    readonly property var stats: player && player.stats !== undefined && player.stats !== null ? player.stats : ({})
    readonly property var rows: Stats.rows(stats)
    // Room in the window (the overlay clips what does not fit).
    property real maxWidth: parent ? parent.width - 8 : 0
    property real maxHeight: parent ? parent.height - 8 : 0
    readonly property bool small: maxHeight < 232 || maxWidth < 312
    readonly property int fontSize: small ? 10 : 12
    // Rows side by side in pairs when one column would cover most of a wide, low window.
    readonly property bool twoColumns: rows.length > 1 && maxWidth >= 300
                                       && rows.length * Math.ceil(fontSize * 1.35) + 8 > maxHeight * 0.6

    function toggle() {
        shown = !shown
    }

    visible: shown
    width: Math.max(0, Math.min(content.implicitWidth + 12, maxWidth))
    height: Math.max(0, Math.min(content.implicitHeight + 8, maxHeight))
    color: "#b0000000"
    radius: 3
    clip: true

    Grid {
        id: content
        x: 6
        y: 4
        columns: overlay.twoColumns ? 2 : 1
        columnSpacing: 10
        Repeater {
            model: overlay.rows
            Text {
                objectName: "stat_" + modelData.key
                textFormat: Text.PlainText
                text: qsTranslate("StatsOverlay", modelData.label) + ": "
                      + (modelData.translateValue ? qsTranslate("StatsOverlay", modelData.value) : modelData.value)
                color: "#f0f0f0"
                font.pixelSize: overlay.fontSize
            }
        }
        Text {
            objectName: "stat_none"
            visible: overlay.rows.length === 0
            text: qsTr("暂无统计")
            color: "#f0f0f0"
            font.pixelSize: overlay.fontSize
        }
    }

    Connections {
        target: golbal
        ignoreUnknownSignals: true
        function onShowStatsChanged() {
            overlay.shown = golbal.showStats
        }
    }

    Component.onCompleted: {
        if (golbal.showStats !== undefined)
            shown = golbal.showStats
    }
}
