import QtQuick 2.12
import QtQuick.Window 2.13
import "../js/keys.js" as Keys
import "../js/preview.js" as Preview

// Keyboard operation of the live wall: arrows move the selection between the windows shown,
// Enter maximises and restores the selected window, F11 shows the wall full screen and back,
// 1-8 (Alt+1-8) choose a common (special) layout, Page Up/Down turn pages, Ctrl+S takes a
// snapshot of the selected window. Escape is the page's own step back. Lives beside the wall
// so that it follows it into the full-screen window; silent while the page is hidden or a
// text field has the keys.
Item {
    id: keys
    objectName: "wallKeys"
    // The preview page: its wall, selectWindow, setLayout, wall full screen and pages.
    required property var page
    readonly property var wall: page.wall
    readonly property bool typing: {
        var f = Window.activeFocusItem
        return f !== null && f !== undefined && f.hasOwnProperty("cursorPosition") && f.readOnly !== true
    }
    readonly property bool live: page.visible && !typing

    // Moves the selection by an arrow ("left", "right", "up", "down").
    function move(dir) {
        var rects = []
        for (var i = 0; i < wall.count; ++i) {
            var c = wall.container(i)
            if (c && c.visible)
                rects.push({ index: i, x: c.x, y: c.y, width: c.width, height: c.height })
        }
        var next = Keys.neighbour(rects, golbal.curVedioIndex, dir)
        if (next < 0 || next === golbal.curVedioIndex)
            return
        var view = wall.viewAt(next)
        page.selectWindow(next, view ? view.devId : "")
    }

    function toggleMaximised() {
        var i = golbal.curVedioIndex
        if (page.touring || i < 0 || !wall.viewAt(i))
            return
        wall.maximisedIndex = wall.maximisedIndex === i ? -1 : i
    }

    function toggleFullScreen() {
        if (page.wallWindow)
            page.leaveWallFullScreen()
        else
            page.enterWallFullScreen()
    }

    function chooseLayout(digit, alt) {
        var n = Keys.layoutOfKey(digit, alt)
        if (n > 0)
            page.setLayout(n)
    }

    function snapshot() {
        var view = wall.viewAt(golbal.curVedioIndex)
        if (!view)
            page.wallNotice(qsTr("请先选择窗口"))
        else if (view.snapshot() === "")
            page.wallNotice(qsTr("截图失败"))
    }

    Shortcut { sequences: ["Left"]; enabled: keys.live; onActivated: keys.move("left") }
    Shortcut { sequences: ["Right"]; enabled: keys.live; onActivated: keys.move("right") }
    Shortcut { sequences: ["Up"]; enabled: keys.live; onActivated: keys.move("up") }
    Shortcut { sequences: ["Down"]; enabled: keys.live; onActivated: keys.move("down") }
    Shortcut { sequences: ["Return", "Enter"]; enabled: keys.live; onActivated: keys.toggleMaximised() }
    Shortcut { sequence: "F11"; enabled: keys.page.visible; onActivated: keys.toggleFullScreen() }
    Shortcut { sequence: "PgUp"; enabled: keys.live; onActivated: keys.page.previousPage() }
    Shortcut { sequence: "PgDown"; enabled: keys.live; onActivated: keys.page.nextPage() }
    Shortcut { sequence: StandardKey.Save; enabled: keys.page.visible; onActivated: keys.snapshot() }
    Repeater {
        model: 8
        Item {
            Shortcut { sequence: String(index + 1); enabled: keys.live; onActivated: keys.chooseLayout(index + 1, false) }
            Shortcut { sequence: "Alt+" + (index + 1); enabled: keys.live; onActivated: keys.chooseLayout(index + 1, true) }
        }
    }
}
