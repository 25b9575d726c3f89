import QtQuick 2.12
import "../js/common.js" as Common
import "../js/preview.js" as Preview

// The two tours of the preview wall. Group tour: each window of the saved assignment
// ("TourConfig") steps through its own list of channels. Picture tour: the open windows
// of the page take turns in the big window of a special layout.
Item {
    id: tours
    // The call catalogue and the settings store.
    required property var catalogue
    required property var store

    // The preview page (createPlayer, closeAll, wall, notices).
    property var preview: null
    // Group tour: the verified assignment and each window's position in its list.
    property var groupLists: []
    property var groupPos: ({})
    // Picture tour: the windows taking turns, and whose turn it is.
    property var pictureViews: []
    property int pictureTurn: 0
    // Verification of the assignment is under way.
    property bool verifying: false
    // Channels of the tour the preview tree has not loaded: channel id -> {name, context},
    // as the tree would show them.
    property var channelFacts: ({})

    function stopAll() {
        groupTimer.stop()
        pictureTimer.stop()
        verifying = false
        golbal.isOpenVedioPoll = false
        golbal.isOpenGroupVedio = false
    }

    // ---- group tour

    function toggleGroupTour() {
        if (golbal.isOpenGroupVedio) {
            preview.wallNotice(qsTr("请先关闭画面轮巡！"))
            return
        }
        if (golbal.isOpenVedioPoll || verifying) {
            groupTimer.stop()
            verifying = false
            golbal.isOpenVedioPoll = false
            preview.closeAll()
            return
        }
        var config = Common.parseArray(tours.store.load("TourConfig"))
        var checks = []
        for (var i = 0; i < config.length; ++i) {
            var ids = config[i] && Array.isArray(config[i].treedata) ? config[i].treedata : []
            for (var k = 0; k < ids.length; ++k)
                checks.push({ win: i, id: String(ids[k]) })
        }
        // Nothing assigned: the wall stays as it is and says why.
        if (checks.length === 0) {
            preview.wallNotice(qsTr("请先在轮巡设置中配置窗口"))
            return
        }
        verifying = true
        verify(config, checks, 0, {})
    }

    // Asks for each channel in turn; a channel stays when its `is_disable` is 1.
    function verify(config, checks, at, kept) {
        if (!verifying)
            return
        if (at >= checks.length) {
            verifying = false
            start(config, kept)
            return
        }
        var c = checks[at]
        tours.catalogue.channel.getchanneldisable(Preview.channelId(c.id), tours, function(o, failure) {
            if (!failure && Common.num(o.is_disable) === 1) {
                if (!kept[c.win])
                    kept[c.win] = []
                kept[c.win].push(c.id)
            }
            tours.verify(config, checks, at + 1, kept)
        })
    }

    function start(config, kept) {
        var lists = []
        var playable = []
        for (var i = 0; i < config.length; ++i) {
            var winId = Common.num(config[i].winId)
            if (winId < 0 || winId >= Preview.containerCount)
                continue
            lists.push({ "winId": winId, "treedata": kept[i] || [] })
            if ((kept[i] || []).length > 0)
                playable.push(winId)
        }
        tours.store.store("NewTourConfig", JSON.stringify(lists))
        // Every channel refused: nothing is closed or locked, and the wall says so.
        if (playable.length === 0) {
            preview.wallNotice(qsTr("没有可轮巡的监控点"))
            return
        }
        var unknown = lists.some(function(l) {
            return l.treedata.some(function(id) { return tours.treeNode(id) === "" })
        })
        if (!unknown) {
            begin(lists, playable, {})
            return
        }
        // Channels the tree has not loaded yet: their names, tags and devices from the
        // organisation, so that they open as the tree would open them.
        verifying = true
        preview.treePanel.loader.devicesUnder("", function(devices, failure) {
            if (!tours.verifying)
                return
            tours.verifying = false
            tours.begin(lists, playable, Preview.channelFacts(devices))
        })
    }

    function begin(lists, playable, facts) {
        preview.closeAll()
        channelFacts = facts
        // Every window of the tour on the first page, so that all of them can be watched.
        preview.wall.maximisedIndex = -1
        var layout = Preview.tourLayout(preview.wall.layout, playable)
        if (layout !== preview.wall.layout)
            preview.wall.setLayout(layout)
        preview.wall.page = 0
        groupLists = lists
        groupPos = {}
        golbal.isOpenVedioPoll = true
        groupTimer.interval = 1000
        groupTimer.start()
    }

    // The preview tree's node for a tour entry: the entry itself when loaded, else another
    // node of the same channel (a favourite, another place), else "".
    function treeNode(id) {
        var model = preview.treePanel.model
        if (model.getItemname(id) !== "")
            return id
        var others = preview.treePanel.nodesOfChannel[Preview.channelId(id)] || []
        for (var i = 0; i < others.length; ++i)
            if (model.getItemname(others[i]) !== "")
                return others[i]
        return ""
    }

    function showPositions(pos, only) {
        for (var i = 0; i < groupLists.length; ++i) {
            var l = groupLists[i]
            var key = String(l.winId)
            if (only !== undefined && only !== l.winId)
                continue
            if (!pos.hasOwnProperty(key))
                continue
            var id = l.treedata[pos[key]]
            var view = preview.wall.viewAt(l.winId)
            if (view && view.devId === id)
                continue
            var model = preview.treePanel.model
            var node = treeNode(id)
            var fact = channelFacts[Preview.channelId(id)]
            var name = node !== "" ? model.getItemname(node) : (fact ? fact.name : "")
            var context = node !== "" ? model.getItemContext(node) : (fact ? fact.context : "")
            var info = Preview.nodeInfo(context)
            preview.createPlayer(id, name !== "" ? name : Preview.channelId(id), context, l.winId,
                              name, info !== null && Number(info.isSJCJ) === 1)
        }
    }

    function groupStep() {
        groupPos = Preview.tourAdvance(groupLists, groupPos, 1)
        showPositions(groupPos)
    }

    // The selected window's list one back or on.
    function stepGroup(step) {
        var win = golbal.curVedioIndex
        var lists = groupLists.filter(function(l) { return l.winId === win })
        if (lists.length === 0)
            return
        var moved = Preview.tourAdvance(lists, groupPos, step)
        var pos = {}
        for (var k in groupPos)
            pos[k] = groupPos[k]
        pos[String(win)] = moved[String(win)]
        groupPos = pos
        showPositions(pos, win)
    }

    Timer {
        id: groupTimer
        repeat: true
        onTriggered: {
            interval = Math.max(1, golbal.tourTime) * 1000
            tours.groupStep()
        }
    }

    // ---- picture tour

    function bigIndex() {
        var big = Preview.layouts[preview.wall.layout].big
        return big.length > 0 ? preview.wall.layout * preview.wall.page + big[0].index : -1
    }

    function togglePictureTour() {
        if (golbal.isOpenVedioPoll) {
            preview.wallNotice(qsTr("请先关闭分组轮巡！"))
            return
        }
        if (golbal.isOpenGroupVedio) {
            pictureTimer.stop()
            golbal.isOpenGroupVedio = false
            return
        }
        if (!Preview.isSpecial(preview.wall.layout)) {
            preview.wallNotice(qsTr("普通视图无法进行画面轮巡，请切换至特殊视图"))
            return
        }
        preview.wall.maximisedIndex = -1
        var first = preview.wall.layout * preview.wall.page
        var views = []
        for (var i = first; i < Math.min(first + preview.wall.layout, Preview.containerCount); ++i) {
            var v = preview.wall.viewAt(i)
            if (v)
                views.push(v)
        }
        pictureViews = views
        pictureTurn = 0
        golbal.isOpenGroupVedio = true
        pictureTimer.interval = Math.max(1, golbal.tourTime) * 1000
        pictureTimer.start()
    }

    // Moves the next (or previous) window of the tour into the big window.
    function stepPicture(step) {
        var views = pictureViews.filter(function(v) { return v && v.containerIndex >= 0 })
        var big = bigIndex()
        if (views.length === 0 || big < 0)
            return
        pictureTurn = ((pictureTurn + step) % views.length + views.length) % views.length
        var v = views[pictureTurn]
        if (v.containerIndex !== big)
            preview.wall.swap(v.containerIndex, big)
    }

    Timer {
        id: pictureTimer
        repeat: true
        onTriggered: {
            interval = Math.max(1, golbal.tourTime) * 1000
            tours.stepPicture(1)
        }
    }

    // ---- settings

    function openSettings() {
        Common.showWinodwDlg(preview, "qrc:/res/tour/TourTimeDialog.qml", null, null,
                             { "catalogue": tours.catalogue, "store": tours.store })
    }
}
