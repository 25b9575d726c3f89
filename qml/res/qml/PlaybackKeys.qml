import QtQuick 2.12
import QtQuick.Window 2.13
import "../js/keys.js" as Keys
import "../js/preview.js" as Preview

// Keyboard operation of playback: arrows move the selection between the windows shown,
// Enter shows the selected window alone and restores the layout before (so does Escape),
// F11 full screen and back, 1-3 choose 1, 4 or 9 windows, Space pauses and resumes (every
// window while they play in step), Ctrl+S saves a snapshot of the selected window. Lives
// beside the wall so that it follows it into the full-screen window; silent while the page
// is hidden or a text field has the keys.
Item {
    id: keys
    objectName: "playbackKeys"
    anchors.fill: parent
    // The playback page: its wall, select, leftPanel.layout, fullScreen, sync.
    required property var page
    // Where snapshots go.
    required property var store
    readonly property var wall: page.wall
    readonly property var layouts: [1, 4, 9]
    // The layout Enter left to show one window alone (0 none).
    property int layoutBefore: 0
    readonly property bool typing: {
        var f = Window.activeFocusItem
        return f !== null && f !== undefined && f.hasOwnProperty("cursorPosition") && f.readOnly !== true
    }
    readonly property bool live: page.visible && !typing
    // What the last snapshot key did, shown a moment over the wall ("" none).
    property string notice: ""

    function move(dir) {
        var layout = wall.layout, cols = wall.columns, rows = Math.ceil(layout / cols)
        var rects = []
        for (var cell = 0; cell < layout; ++cell) {
            var i = wall.page * layout + cell
            if (i < wall.count)
                rects.push({ index: i, x: (cell % cols) * 100, y: Math.floor(cell / cols) * 100,
                             width: 100, height: 100 })
        }
        var next = Keys.neighbour(rects, page.selectedIndex, dir)
        if (next >= 0 && next !== page.selectedIndex)
            page.select(next)
    }

    function toggleAlone() {
        if (layoutBefore > 0) {
            restore()
        } else if (page.selectedIndex >= 0 && page.leftPanel.layout > 1) {
            layoutBefore = page.leftPanel.layout
            page.leftPanel.layout = 1
        }
    }

    function restore() {
        if (layoutBefore > 0)
            page.leftPanel.layout = layoutBefore
        layoutBefore = 0
    }

    function chooseLayout(digit) {
        var n = Keys.layoutOfKey(digit, false, layouts)
        if (n > 0) {
            layoutBefore = 0
            page.leftPanel.layout = n
        }
    }

    function pauseResume() {
        var sync = page.sync
        var w = page.selectedWindow
        if (sync && sync.active && sync.clock !== null) {
            if (sync.paused)
                sync.resume()
            else
                sync.pause()
        } else if (w) {
            if (w.paused)
                w.resume()
            else
                w.pause()
        }
    }

    function snapshot() {
        var w = page.selectedWindow
        var file = w ? keys.store.fileUnder(keys.store.load("ScreenShot_Path"), Preview.captureName(w.chnid, new Date(), true) + ".jpg") : ""
        var path = file === "" ? "" : w.player.getPicture(file)
        notice = !w ? qsTr("请先选择窗口") : path === "" ? qsTr("截图失败") : qsTr("截图成功")
        noticeTimer.restart()
        return path
    }

    // A layout chosen some other way forgets the one Enter would restore.
    Connections {
        target: keys.page.leftPanel
        function onLayoutChanged() {
            if (keys.layoutBefore > 0 && keys.page.leftPanel.layout !== 1)
                keys.layoutBefore = 0
        }
    }

    Timer {
        id: noticeTimer
        interval: 2000
        onTriggered: keys.notice = ""
    }

    Text {
        objectName: "playbackKeysNotice"
        anchors { horizontalCenter: parent.horizontalCenter; top: parent.top; topMargin: 40 }
        visible: keys.notice !== ""
        textFormat: Text.PlainText
        text: keys.notice
        color: "white"
        style: Text.Outline
        styleColor: "black"
        font.pixelSize: 16
        z: 10
    }

    Shortcut { sequences: ["Left"]; enabled: keys.live; onActivated: keys.move("left") }
    Shortcut { sequences: ["Right"]; enabled: keys.live; onActivated: keys.move("right") }
    Shortcut { sequences: ["Up"]; enabled: keys.live; onActivated: keys.move("up") }
    Shortcut { sequences: ["Down"]; enabled: keys.live; onActivated: keys.move("down") }
    Shortcut { sequences: ["Return", "Enter"]; enabled: keys.live; onActivated: keys.toggleAlone() }
    // Escape leaves full screen through the full-screen window's own key.
    Shortcut { sequence: "Esc"; enabled: keys.live && !keys.page.fullScreen && keys.layoutBefore > 0; onActivated: keys.restore() }
    Shortcut { sequence: "F11"; enabled: keys.page.visible; onActivated: keys.page.fullScreen = !keys.page.fullScreen }
    Shortcut { sequence: "Space"; enabled: keys.live; onActivated: keys.pauseResume() }
    Shortcut { sequence: StandardKey.Save; enabled: keys.page.visible; onActivated: keys.snapshot() }
    Repeater {
        model: 3
        Item {
            Shortcut { sequence: String(index + 1); enabled: keys.live; onActivated: keys.chooseLayout(index + 1) }
        }
    }
}
