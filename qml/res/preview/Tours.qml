import QtQuick 2.12
import "../js/common.js" as Common
import "../js/preview.js" as Preview

// The two tours of the preview wall. Group tour: each window of the saved assignment
// ("TourConfig") steps through its own list of channels. Picture tour: the open windows
// of the page take turns in the big window of a special layout.
Item {
    id: tours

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
        var config = Common.parseArray(app.load("TourConfig"))
        var checks = []
        for (var i = 0; i < config.length; ++i) {
            var ids = Array.isArray(config[i].treedata) ? config[i].treedata : []
            for (var k = 0; k < ids.length; ++k)
                checks.push({ win: i, id: String(ids[k]) })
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
        api.channel.getchanneldisable(Preview.channelId(c.id), tours, function(o, failure) {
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
        for (var i = 0; i < config.length; ++i) {
            var winId = Common.num(config[i].winId)
            if (winId < 0 || winId >= Preview.containerCount)
                continue
            lists.push({ "winId": winId, "treedata": kept[i] || [] })
        }
        app.store("NewTourConfig", JSON.stringify(lists))
        preview.closeAll()
        groupLists = lists
        groupPos = {}
        golbal.isOpenVedioPoll = true
        groupTimer.interval = 1000
        groupTimer.start()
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
            var name = model.getItemname(id)
            var context = model.getItemContext(id)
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
        Common.showWinodwDlg(preview, "qrc:/res/tour/TourTimeDialog.qml", null, null)
    }
}
