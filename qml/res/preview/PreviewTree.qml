import QtQuick 2.12
import QtQml 2.12
import QtQuick.Controls 2.12
import "../control"
import "../js/common.js" as Common
import "../js/preview.js" as Preview

// The monitoring-point tree of the preview: favourites ("收藏夹", id "002") on top, then
// the organisation loaded page by page, devices with their channels, search by text.
Item {
    id: panel

    // A channel to open: tree id, window tag (or node context), name, device id, isSJCJ.
    signal openChannel(string id, string context, string name, string chnName, bool isSJCJ)
    // Close the windows of these tree ids.
    signal closeChannels(var ids)
    // A notice to show on the wall.
    signal notice(string text)

    property alias tree: treeView
    readonly property alias model: treeView.item
    readonly property string favouritesId: "002"
    // Channel id -> tree ids showing it (for online pushes and playing marks).
    property var nodesOfChannel: ({})

    function account() {
        return typeof app !== "undefined" ? app.load("user") : ""
    }

    // ---- node contexts

    function contextText(o) {
        return JSON.stringify([o])
    }

    function ancestorsSuffix(parentId) {
        var names = []
        var id = parentId
        for (var guard = 0; id !== "" && guard < 32; ++guard) {
            names.unshift(model.getItemname(id))
            id = model.getparentid(id)
        }
        return names.join("-")
    }

    function rememberChannel(chanId, nodeId) {
        var m = nodesOfChannel
        if (!m[chanId])
            m[chanId] = []
        if (m[chanId].indexOf(nodeId) < 0)
            m[chanId].push(nodeId)
    }

    // ---- loading

    // Requests for tree nodes still unanswered; the tree shows it is loading while any is.
    property int pendingLoads: 0

    function reload() {
        model.delAllItem()
        model.toUpdate()
        nodesOfChannel = {}
        model.addItem("", favouritesId, qsTr("收藏夹"), "", 0, 1, 0, 0)
        model.toUpdate()
        loadGroup("", "", 1)
    }

    // Children of an organisation node (gid "" for the top), page after page.
    function loadGroup(gid, parentId, pageIndex) {
        ++panel.pendingLoads
        session.call("/sdk/v4/group/list", JSON.stringify({ "page_index": pageIndex, "page_size": 500,
                                                           "gid": gid, "flag": 0 }), panel, function(ret, msg) {
            panel.pendingLoads = Math.max(0, panel.pendingLoads - 1)
            var o = ret === 0 ? Common.parseObject(msg) : null
            if (!o || !Array.isArray(o.group_list)) {
                if (gid !== "")
                    model.setItemContext(gid, Common.str(model.getItemContext(gid)))
                panel.loadFailed = true
                return
            }
            panel.loadFailed = false
            var list = o.group_list
            if (gid === "") {
                if (list.length > 0) {
                    addNode("", list[0])
                    model.toUpdate()
                    loadGroup(Common.str(list[0].gid), Common.str(list[0].gid), 1)
                }
                return
            }
            for (var i = 0; i < list.length; ++i)
                addNode(parentId, list[i])
            if (Common.num(o.all_size) > pageIndex * Common.num(o.page_size || 500))
                loadGroup(gid, parentId, pageIndex + 1)
            else
                model.setItemExpand(parentId, 3)
        })
    }

    property bool loadFailed: false

    function addNode(parentId, n) {
        var gid = Common.str(n.gid)
        var name = Common.str(n.gname)
        if (Common.num(n.gtype) !== 3) {
            model.addItem(parentId, gid, name, "", 0, Common.num(n.has_sub_node) ? 1 : 0, 0, 1)
            return
        }
        var online = Common.num(n.status) === 1
        var sub = Common.num(n.is_sub_platform) === 1
        var share = Common.num(n.is_share) !== 0
        var shareState = Common.num(n.share_state)
        var sjcj = Common.str(n.dev_type) === "SJCJ"
        var ctx = { "isChan": 0, "isShare": share ? 1 : 0, "shareState": shareState, "isSubPlatform": sub ? 1 : 0,
                    "nodeName": name, "parentID": parentId, "isSJCJ": sjcj ? 1 : 0, "devId": gid }
        if (share) {
            // A shared camera is one channel shown as a leaf.
            var chans = Array.isArray(n.dev_chanes) ? n.dev_chanes : []
            if (chans.length === 0)
                return
            var chanId = Common.str(chans[0].chan_id)
            var usable = online && shareState === 0
            var prefix = shareState === 1 || shareState === 2 ? qsTr("(已失效)") : shareState === 3 ? qsTr("(已删除)") : ""
            ctx.isChan = 1
            ctx.parentID = gid
            var id = "_" + chanId + "_" + ancestorsSuffix(parentId)
            model.addItem(parentId, id, prefix + name, contextText(ctx), usable ? 10 : 12, 0, 0, usable ? 1 : 0)
            rememberChannel(chanId, id)
            return
        }
        var icon = sub ? 14 : sjcj ? (online ? 16 : 18) : (online ? 6 : 8)
        model.addItem(parentId, gid, name, contextText(ctx), icon, Common.num(n.has_sub_node) ? 1 : 0, 0, online ? 1 : 0)
    }

    // Channels of a device node.
    function loadChannels(nodeId, info) {
        ++panel.pendingLoads
        var devId = Common.str(info.devId)
        session.call("/sdk/v4/channel/list", JSON.stringify({ "dev_id": devId }), panel, function(ret, msg) {
            panel.pendingLoads = Math.max(0, panel.pendingLoads - 1)
            var o = ret === 0 ? Common.parseObject(msg) : null
            if (!o || o.ret !== 0 || !Array.isArray(o.chan_list))
                return
            var suffix = ancestorsSuffix(nodeId)
            for (var i = 0; i < o.chan_list.length; ++i) {
                var c = o.chan_list[i]
                var chanId = Common.str(c.chan_id)
                var online = Common.num(c.status) === 1
                var ctx = { "isChan": 1, "isShare": 0, "shareState": 0, "isSubPlatform": Common.num(info.isSubPlatform),
                            "nodeName": Common.str(c.chan_name), "parentID": devId, "isSJCJ": Common.num(info.isSJCJ) }
                var id = "_" + chanId + "_" + suffix
                model.addItem(nodeId, id, Common.str(c.chan_name), contextText(ctx), online ? 4 : 2, 0, 0, online ? 1 : 0)
                rememberChannel(chanId, id)
            }
            model.setItemExpand(nodeId, 3)
            panel.channelsLoaded(nodeId)
        })
    }

    // A device's channels arrived (used by "观看所有频道").
    signal channelsLoaded(string nodeId)

    function loadChildren(id, context) {
        if (id === favouritesId) {
            refreshFavourites()
            return
        }
        var info = Preview.nodeInfo(context)
        if (info && Number(info.isChan) !== 1)
            loadChannels(id, info)
        else
            loadGroup(id, id, 1)
    }

    // ---- favourites ("CollectID" in the user table)

    function favourites() {
        return Common.parseArray(app.load("CollectID"))
    }

    function ownFavourites() {
        var me = account()
        return favourites().filter(function(e) { return e.User === me })
    }

    function favouriteId(nodeId) {
        return "_" + nodeId + "_" + "收藏夹"
    }

    function isFavourite(nodeId) {
        var id = favouriteId(nodeId)
        return ownFavourites().some(function(e) { return e.ID === id })
    }

    function addFavourite(nodeId) {
        if (isFavourite(nodeId))
            return
        var all = favourites()
        var entry = { "User": account(), "ID": favouriteId(nodeId), "Name": model.getItemname(nodeId),
                      "collect_Eexpand": model.getItemIcon(nodeId) >= 6 && Preview.nodeInfo(model.getItemContext(nodeId))
                                         && Number(Preview.nodeInfo(model.getItemContext(nodeId)).isChan) !== 1 ? 1 : 0,
                      "collect_icon": model.getItemIcon(nodeId), "collect_conText": model.getItemContext(nodeId) }
        all.push(entry)
        app.store("CollectID", JSON.stringify(all))
        showFavourites(ownFavourites())
    }

    function removeFavourite(nodeId) {
        var id = nodeId.indexOf("_收藏夹") > 0 && model.getparentid(nodeId) === favouritesId ? nodeId : favouriteId(nodeId)
        var me = account()
        var all = favourites().filter(function(e) { return !(e.User === me && e.ID === id) })
        app.store("CollectID", JSON.stringify(all))
        showFavourites(ownFavourites())
    }

    // Rebuilds the favourites node from entries.
    function showFavourites(list) {
        var open = false
        var rows = model.getAllItemInfoByParentID(favouritesId)
        for (var r = 0; r < rows.length; ++r)
            if (model.getparentid(rows[r].id) === favouritesId)
                model.delItem(rows[r].id)
        for (var i = 0; i < list.length; ++i) {
            var e = list[i]
            var online = [4, 5, 6, 7, 10, 11, 16, 17].indexOf(Number(e.collect_icon)) >= 0
            model.addItem(favouritesId, e.ID, Common.str(e.Name), Common.str(e.collect_conText),
                          Number(e.collect_icon), Number(e.collect_Eexpand) ? 1 : 0, 0, online ? 1 : 0)
            var info = Preview.nodeInfo(e.collect_conText)
            if (info && Number(info.isChan) === 1)
                rememberChannel(Preview.channelId(e.ID), e.ID)
        }
        model.setItemExpand(favouritesId, 3)
    }

    // Opens the favourites with fresh online marks.
    function refreshFavourites() {
        var mine = ownFavourites()
        var devs = []
        for (var i = 0; i < mine.length; ++i) {
            var d = Preview.favouriteDevice(mine[i])
            if (d !== "" && devs.indexOf(d) < 0)
                devs.push(d)
        }
        session.call("/sdk/v4/device/getonlinestate", JSON.stringify({ "dev_id_list": devs }), panel, function(ret, msg) {
            var o = ret === 0 ? Common.parseObject(msg) : null
            var online = o && Array.isArray(o.list) ? o.list.map(String) : []
            var marked = Preview.markFavourites(mine, online)
            var me = panel.account()
            var others = panel.favourites().filter(function(e) { return e.User !== me })
            app.store("CollectID", JSON.stringify(others.concat(marked)))
            panel.showFavourites(marked)
        })
    }

    // ---- pushes and playing marks

    function setPlaying(nodeId, playing) {
        var ids = nodesOfChannel[Preview.channelId(nodeId)] || [nodeId]
        for (var i = 0; i < ids.length; ++i)
            model.setClickState(ids[i], playing ? 1 : 0)
    }

    function applyOnline(text, isChannel) {
        var cut = text.lastIndexOf("_")
        if (cut <= 0)
            return
        var id = text.substring(0, cut)
        var on = text.substring(cut + 1) === "1"
        if (isChannel) {
            var ids = nodesOfChannel[id] || []
            for (var i = 0; i < ids.length; ++i) {
                var icon = model.getItemIcon(ids[i])
                if (icon >= 10 && icon <= 13)
                    model.setItemIcon(ids[i], on ? 10 : 12)
                else
                    model.setItemIcon(ids[i], on ? 4 : 2)
                model.setItemState(ids[i], on ? 1 : 0)
            }
        } else if (model.getItemname(id) !== "") {
            var di = model.getItemIcon(id)
            if (di !== 14)
                model.setItemIcon(id, di >= 16 ? (on ? 16 : 18) : (on ? 6 : 8))
            model.setItemState(id, on ? 1 : 0)
        }
    }

    Connections {
        target: typeof golbal !== "undefined" ? golbal : null
        function onCurDevidOnlineChanged() { panel.applyOnline(golbal.curDevidOnline, false) }
        function onCurChnidOnlineChanged() { panel.applyOnline(golbal.curChnidOnline, true) }
    }

    // ---- search

    // Labels chosen in the label filter.
    property var labels: []
    property var labelNames: []

    function toggleLabel(name) {
        var l = labels.slice()
        var at = l.indexOf(name)
        if (at >= 0)
            l.splice(at, 1)
        else
            l.push(name)
        labels = l
        filterByLabels()
    }

    // Channels carrying the chosen labels (and the search text), grouped by device.
    function filterByLabels() {
        if (labels.length === 0) {
            search(searchField.text)
            return
        }
        ++panel.pendingLoads
        session.call("/sdk/v4/channel/list2", JSON.stringify({ "dev_id": "", "keyword": searchField.text.trim(),
                                                              "label_name_list": labels }), panel, function(ret, msg) {
            panel.pendingLoads = Math.max(0, panel.pendingLoads - 1)
            var o = ret === 0 ? Common.parseObject(msg) : null
            if (!o || !Array.isArray(o.list))
                return
            model.delAllItem()
            model.toUpdate()
            panel.nodesOfChannel = {}
            model.addItem("", panel.favouritesId, qsTr("收藏夹"), "", 0, 1, 0, 0)
            for (var i = 0; i < o.list.length; ++i) {
                var c = o.list[i]
                var devId = Common.str(c.dev_id)
                var devOn = Common.str(c.dev_state) === "1"
                var sub = Common.num(c.is_sub_platform) === 1
                if (model.getItemname(devId) === "") {
                    var dctx = { "isChan": 0, "isShare": 0, "shareState": 0, "isSubPlatform": sub ? 1 : 0,
                                 "nodeName": Common.str(c.dev_name), "parentID": "", "isSJCJ": 0, "devId": devId }
                    model.addItem("", devId, Common.str(c.dev_name), panel.contextText(dctx), sub ? 14 : (devOn ? 6 : 8), 3, 0, devOn ? 1 : 0)
                }
                var chanId = Common.str(c.chan_id)
                var on = Common.str(c.chan_state) === "1"
                var ctx = { "isChan": 1, "isShare": 0, "shareState": 0, "isSubPlatform": sub ? 1 : 0,
                            "nodeName": Common.str(c.chan_name), "parentID": devId, "isSJCJ": 0 }
                var id = "_" + chanId + "_" + Common.str(c.dev_name)
                model.addItem(devId, id, Common.str(c.chan_name), panel.contextText(ctx), on ? 4 : 2, 0, 0, on ? 1 : 0)
                panel.rememberChannel(chanId, id)
            }
            model.toUpdate()
        })
    }

    Rectangle {
        id: labelButton
        objectName: "labelFilterButton"
        anchors { right: parent.right; top: parent.top; margins: 4 }
        width: 40
        height: 26
        radius: 3
        color: panel.labels.length > 0 ? "#1468bd" : "#e8e8e8"
        border.color: "#b0b0b0"
        Text {
            anchors.centerIn: parent
            text: qsTr("标签")
            font.pixelSize: 12
            color: panel.labels.length > 0 ? "white" : "#333333"
        }
        MouseArea {
            anchors.fill: parent
            onClicked: {
                session.call("/sdk/v4/user/labelname", JSON.stringify({ "flag": 0 }), panel, function(ret, msg) {
                    var o = ret === 0 ? Common.parseObject(msg) : null
                    panel.labelNames = o && Array.isArray(o.name_list) ? o.name_list.map(String) : []
                    labelMenu.popup(labelButton, 0, labelButton.height)
                })
            }
        }
        Menu {
            id: labelMenu
            Instantiator {
                model: panel.labelNames
                delegate: MenuItem {
                    text: modelData
                    checkable: true
                    checked: panel.labels.indexOf(modelData) >= 0
                    onTriggered: panel.toggleLabel(modelData)
                }
                onObjectAdded: labelMenu.insertItem(index, object)
                onObjectRemoved: labelMenu.removeItem(object)
            }
        }
    }

    Rectangle {
        id: searchBox
        anchors { left: parent.left; right: labelButton.left; top: parent.top; margins: 4 }
        height: 26
        radius: 3
        color: "white"
        border.color: "#b0b0b0"
        TextField {
            id: searchField
            objectName: "searchField"
            anchors { left: parent.left; right: parent.right; verticalCenter: parent.verticalCenter }
            background: null
            font.pixelSize: 12
            selectByMouse: true
            placeholderText: qsTr("搜索")
            onAccepted: panel.labels.length > 0 ? panel.filterByLabels() : panel.search(text)
        }
    }

    // Search by text: the matching devices and channels replace the organisation; an
    // empty text brings the organisation back.
    function search(text) {
        if (text.trim() === "") {
            reload()
            return
        }
        ++panel.pendingLoads
        session.call("/sdk/v4/device/alllist", JSON.stringify({ "page_index": 1, "page_size": 500, "condition": text.trim() }),
                     panel, function(ret, msg) {
            panel.pendingLoads = Math.max(0, panel.pendingLoads - 1)
            var o = ret === 0 ? Common.parseObject(msg) : null
            if (!o || !Array.isArray(o.dev_list))
                return
            model.delAllItem()
            model.toUpdate()
            panel.nodesOfChannel = {}
            model.addItem("", panel.favouritesId, qsTr("收藏夹"), "", 0, 1, 0, 0)
            for (var i = 0; i < o.dev_list.length; ++i) {
                var d = o.dev_list[i]
                var chans = Array.isArray(d.chan_list) ? d.chan_list : []
                var n = { "gid": d.dev_id, "gname": d.dev_name, "gtype": 3, "status": Common.str(d.dev_onlie) === "1" ? 1 : 0,
                          "is_sub_platform": d.is_sub_platform, "is_share": d.is_share, "share_state": d.share_state,
                          "dev_type": d.dev_type, "has_sub_node": chans.length > 0 ? 1 : 0,
                          "dev_chanes": chans.map(function(c) { return { "chan_id": c.chan_id, "name": c.chan_name, "status": c.status } }) }
                panel.addNode("", n)
            }
            model.toUpdate()
        })
    }

    XTreeView {
        id: treeView
        objectName: "previewTree"
        anchors { left: parent.left; right: parent.right; top: searchBox.bottom; bottom: parent.bottom; topMargin: 4 }
        loading: panel.pendingLoads > 0

        onLoadChild: panel.loadChildren(id, context)
        onDoubleClick: {
            var info = Preview.nodeInfo(context)
            if (!info || Number(info.isChan) !== 1)
                return
            if (Number(info.isShare) === 1 && Number(info.shareState) !== 0) {
                var st = Number(info.shareState)
                panel.notice(st === 3 ? qsTr("原设备已删除") : qsTr("该分享已失效"))
                return
            }
            if (onLineState !== 1)
                return
            panel.openChannel(id, context, name, devChnName, Number(info.isSJCJ) === 1)
        }
        onClick: {
            selectId = id
            if (icon !== 0 && typeof golbal !== "undefined") {
                golbal.titleBarname = "  " + name
                golbal.titleBarStatus = [4, 5, 6, 7, 10, 11, 16, 17].indexOf(icon) >= 0 ? qsTr(" [已在线]") : qsTr(" [未在线]")
            }
        }
        onContextMenu: panel.showMenu(pos, id, context, expand)
    }

    // ---- context menus

    property string menuId: ""
    property string menuContext: ""

    function showMenu(pos, id, context, expand) {
        menuId = id
        menuContext = context
        var info = Preview.nodeInfo(context)
        if (id === favouritesId)
            return
        var fav = isFavourite(id) || model.getparentid(id) === favouritesId
        if (info && Number(info.isChan) === 1) {
            chanMenu.favourite = fav
            chanMenu.popup()
        } else {
            nodeMenu.favourite = fav
            nodeMenu.isDevice = info !== null
            nodeMenu.popup()
        }
    }

    // Every channel node loaded under a node.
    function channelsUnder(id) {
        var out = []
        var rows = model.getAllItemInfoByParentID(id)
        for (var i = 0; i < rows.length; ++i) {
            var info = Preview.nodeInfo(rows[i].context)
            if (info && Number(info.isChan) === 1)
                out.push(rows[i])
        }
        return out
    }

    // Opens every online channel under a node; a device not loaded yet is loaded first.
    function openAllUnder(id, context) {
        var info = Preview.nodeInfo(context)
        var rows = channelsUnder(id)
        if (rows.length === 0 && info && Number(info.isChan) !== 1) {
            pendingOpenAll = id
            loadChannels(id, info)
            return
        }
        for (var i = 0; i < rows.length; ++i) {
            var ci = Preview.nodeInfo(rows[i].context)
            var online = [4, 5, 10, 11].indexOf(Number(rows[i].iconIndex)) >= 0
            if (!online)
                continue
            var parentName = model.getItemname(model.getparentid(rows[i].id))
            var name = Number(ci.isShare) === 1 ? rows[i].text : parentName + "-" + rows[i].text
            openChannel(rows[i].id, rows[i].context, name, rows[i].text, Number(ci.isSJCJ) === 1)
        }
    }

    property string pendingOpenAll: ""
    onChannelsLoaded: {
        if (nodeId === pendingOpenAll) {
            pendingOpenAll = ""
            openAllUnder(nodeId, model.getItemContext(nodeId))
        }
    }

    Menu {
        id: chanMenu
        objectName: "channelMenu"
        property bool favourite: false
        MenuItem {
            text: qsTr("观看")
            onTriggered: {
                var id = panel.menuId
                var info = Preview.nodeInfo(panel.menuContext)
                if (model.getItemIcon(id) === 2 || model.getItemIcon(id) === 12)
                    return
                var name = model.getItemname(model.getparentid(id)) + "-" + model.getItemname(id)
                panel.openChannel(id, panel.menuContext, name, model.getItemname(id), info && Number(info.isSJCJ) === 1)
            }
        }
        MenuItem { text: qsTr("关闭"); onTriggered: panel.closeChannels([panel.menuId]) }
        MenuItem {
            text: chanMenu.favourite ? qsTr("取消收藏") : qsTr("收藏")
            onTriggered: chanMenu.favourite ? panel.removeFavourite(panel.menuId) : panel.addFavourite(panel.menuId)
        }
    }

    Menu {
        id: nodeMenu
        objectName: "nodeMenu"
        property bool favourite: false
        property bool isDevice: false
        MenuItem {
            text: qsTr("刷新")
            onTriggered: {
                var id = panel.menuId
                var rows = model.getAllItemInfoByParentID(id)
                for (var i = rows.length - 1; i >= 0; --i)
                    if (model.getparentid(rows[i].id) === id)
                        model.delItem(rows[i].id)
                model.setItemExpand(id, 1)
                panel.loadChildren(id, panel.menuContext)
            }
        }
        MenuItem { text: qsTr("观看所有频道"); onTriggered: panel.openAllUnder(panel.menuId, panel.menuContext) }
        MenuItem {
            text: qsTr("关闭所有频道")
            onTriggered: panel.closeChannels(panel.channelsUnder(panel.menuId).map(function(r) { return r.id }))
        }
        MenuItem {
            text: nodeMenu.favourite ? qsTr("取消收藏") : qsTr("收藏")
            enabled: nodeMenu.isDevice
            height: nodeMenu.isDevice ? implicitHeight : 0
            visible: nodeMenu.isDevice
            onTriggered: nodeMenu.favourite ? panel.removeFavourite(panel.menuId) : panel.addFavourite(panel.menuId)
        }
    }

    Rectangle {
        anchors.centerIn: treeView
        visible: panel.loadFailed
        width: reloadText.width + 20
        height: 28
        color: "#c9c9c9"
        radius: 3
        Text { id: reloadText; anchors.centerIn: parent; text: qsTr("重新加载"); color: "#1468bd"; font.pixelSize: 13 }
        MouseArea { anchors.fill: parent; cursorShape: Qt.PointingHandCursor; onClicked: panel.reload() }
    }

    Component.onCompleted: reload()
}
