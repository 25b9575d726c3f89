import QtQuick 2.12

// The wall of nine containers; `layout` of them (1, 4 or 9) show on a page, the page
// follows the selected window.
Item {
    id: wall
    // Handed to every window for its calls.
    required property var catalogue
    objectName: "playbackWall"
    property int layout: 1
    property int selectedIndex: -1
    // The synchronised-playback controller while it is on, given to every window.
    property var sync: null
    readonly property int count: 9
    readonly property int columns: layout === 9 ? 3 : (layout === 4 ? 2 : 1)
    readonly property int page: selectedIndex >= 0 ? Math.floor(selectedIndex / layout) : shownPage
    property int shownPage: 0
    // Windows by container index (null for an empty container).
    property var windows: [null, null, null, null, null, null, null, null, null]

    signal windowClicked(int index)
    signal windowInUse(int index)

    function windowAt(index) {
        return index >= 0 && index < count ? windows[index] : null
    }

    function indexOfChannel(chnid) {
        for (var i = 0; i < count; ++i)
            if (windows[i] && windows[i].chnid === chnid)
                return i
        return -1
    }

    function firstEmpty() {
        for (var i = 0; i < count; ++i)
            if (!windows[i])
                return i
        return -1
    }

    function openCount() {
        var n = 0
        for (var i = 0; i < count; ++i)
            if (windows[i])
                ++n
        return n
    }

    function createWindow(index, chnid, title) {
        var container = containers.itemAt(index)
        var w = windowComponent.createObject(container, { "chnid": chnid, "title": title })
        w.clicked.connect(function() { wall.windowClicked(index) })
        w.inUse.connect(function() { wall.windowInUse(index) })
        w.selected = Qt.binding(function() { return wall.selectedIndex === index })
        w.sync = Qt.binding(function() { return wall.sync })
        var list = windows.slice()
        list[index] = w
        windows = list
        shownPage = Math.floor(index / layout)
        return w
    }

    function removeWindow(index) {
        var w = windows[index]
        if (!w)
            return
        var list = windows.slice()
        list[index] = null
        windows = list
        w.stop()
        w.destroy()
    }

    onLayoutChanged: shownPage = 0

    Component {
        id: windowComponent
        PlaybackWindow {
            anchors.fill: parent
            catalogue: wall.catalogue
        }
    }

    Repeater {
        id: containers
        model: wall.count
        Rectangle {
            objectName: "container" + index
            readonly property int cell: index - wall.page * wall.layout
            readonly property int rows: Math.ceil(wall.layout / wall.columns)
            visible: cell >= 0 && cell < wall.layout
            x: (cell % wall.columns) * wall.width / wall.columns
            y: Math.floor(cell / wall.columns) * wall.height / rows
            width: wall.width / wall.columns
            height: wall.height / rows
            color: "#111111"
            border.color: "#333333"
            border.width: 1
            MouseArea {
                anchors.fill: parent
                onClicked: wall.windowClicked(index)
            }
        }
    }
}
