import QtQuick 2.12
import "../js/preview.js" as Preview

// The wall of 64 window containers: the current page of the layout, or one maximised
// window over the whole wall. Each container holds at most one video window.
Rectangle {
    id: wall
    objectName: "videoWall"
    color: "#1b1b1b"

    // Windows on one page (one of the 18 layouts) and the page shown.
    property int layout: 4
    property int page: 0
    // Container shown over the whole wall, -1 none.
    property int maximisedIndex: -1
    // Selected container (-1 none), kept by the page in golbal.curVedioIndex.
    property int selectedIndex: -1
    // A full-screen window holds the video of this container, -1 none.
    property int fullScreenIndex: -1

    readonly property int count: Preview.containerCount

    signal containerPressed(int index)

    function container(i) {
        return i >= 0 && i < count ? cells.itemAt(i) : null
    }

    function viewAt(i) {
        var c = container(i)
        return c ? c.view : null
    }

    function occupied() {
        var out = []
        for (var i = 0; i < count; ++i)
            out.push(viewAt(i) !== null)
        return out
    }

    function openCount() {
        var n = 0
        for (var i = 0; i < count; ++i)
            if (viewAt(i) !== null)
                ++n
        return n
    }

    // Container showing the channel (bare channel id), -1 none.
    function indexOfChannel(chanId) {
        for (var i = 0; i < count; ++i) {
            var v = viewAt(i)
            if (v && v.chanId === chanId)
                return i
        }
        return -1
    }

    // Container under a point of the scene, among those shown; -1 none.
    function indexAt(sceneX, sceneY) {
        var p = wall.mapFromItem(null, sceneX, sceneY)
        for (var i = 0; i < count; ++i) {
            var c = container(i)
            if (c.visible && p.x >= c.x && p.x < c.x + c.width && p.y >= c.y && p.y < c.y + c.height)
                return i
        }
        return -1
    }

    function setLayout(n) {
        if (!Preview.isLayout(n))
            return
        maximisedIndex = -1
        layout = n
        page = 0
    }

    // Puts a window into a container (its parent and index follow).
    function place(view, i) {
        var c = container(i)
        c.view = view
        if (view) {
            view.parent = c.holder
            view.containerIndex = i
        }
    }

    // Swaps the windows of two containers (either may be empty).
    function swap(a, b) {
        if (a === b)
            return
        var va = viewAt(a), vb = viewAt(b)
        place(null, a)
        place(null, b)
        if (va)
            place(va, b)
        if (vb)
            place(vb, a)
    }

    Repeater {
        id: cells
        model: wall.count
        delegate: Item {
            id: cell
            objectName: "container" + index
            // The window in this container, null when empty.
            property var view: null
            readonly property bool hasVideo: view !== null
            readonly property int localIndex: index - wall.layout * wall.page
            readonly property bool onPage: localIndex >= 0 && localIndex < wall.layout
            readonly property var rect: wall.maximisedIndex === index
                                        ? { x: 0, y: 0, width: wall.width, height: wall.height }
                                        : Preview.cellRect(wall.layout, Math.max(0, localIndex), wall.width, wall.height)
            property alias holder: holder
            visible: wall.maximisedIndex >= 0 ? wall.maximisedIndex === index : onPage
            x: rect.x
            y: rect.y
            width: rect.width
            height: rect.height
            z: wall.maximisedIndex === index ? 1 : 0

            Rectangle {
                anchors.fill: parent
                color: "#101010"
                border.width: wall.selectedIndex === index ? 2 : 1
                border.color: wall.selectedIndex === index ? "#21a0ff" : "#3a3a3a"
                visible: !cell.hasVideo
                MouseArea {
                    anchors.fill: parent
                    onPressed: wall.containerPressed(index)
                }
            }
            Item {
                id: holder
                anchors.fill: parent
                // A window moved to the full-screen window leaves this holder.
                onChildrenChanged: {
                    for (var i = 0; i < children.length; ++i)
                        children[i].anchors.fill = holder
                }
            }
        }
    }
}
