import QtQuick 2.12
import QtQml 2.12
import QtQuick.Controls 2.12
import "../control"
import "../js/common.js" as Common
import "../js/preview.js" as Preview
import "../js/orgtree.js" as OrgTree

// The monitoring-point tree of the preview: favourites ("收藏夹", id "002") on top, then
// the organisation loaded page by page, devices with their channels, search by text.
Item {
    id: panel
    required property var catalogue
    required property var store

    // A channel to open: tree id, window tag (or node context), name, device id, isSJCJ.
    signal openChannel(string id, string context, string name, string chnName, bool isSJCJ)
    // Close the windows of these tree ids.
    signal closeChannels(var ids)
    // A notice to show on the wall.
    signal notice(string text)

    property alias tree: treeView
    readonly property alias loader: loader
    readonly property alias model: treeView.item
    readonly property string favouritesId: "002"
    // Channel id -> tree ids showing it (for online pushes and playing marks).
    property var nodesOfChannel: ({})

    function account() {
        return store.load("user")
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
        loadGroup("", "")
    }

    OrgTreeLoader {
        id: loader
        catalogue: panel.catalogue
        flag: 0
        pageSize: 500
    }

    // Children of an organisation node (gid "" for the top), page after page. A page that
    // fails keeps the nodes already added; a node that got nothing can be opened again.
    function loadGroup(gid, parentId) {
        ++panel.pendingLoads
        var added = 0
        var top = ""
        loader.children(gid, function(nodes) {
            if (gid === "") {
                if (top === "" && nodes.length > 0) {
                    addNode("", nodes[0])
                    top = Common.str(nodes[0].gid)
                }
                return
            }
            for (var i = 0; i < nodes.length; ++i)
                if (addNode(parentId, nodes[i]))
                    ++added
        }, function(ok) {
            panel.pendingLoads = Math.max(0, panel.pendingLoads - 1)
            panel.loadFailed = !ok
            if (gid === "") {
                model.toUpdate()
                if (top !== "")
                    loadGroup(top, top)
                return
            }
            if (ok || added > 0)
                model.setItemExpand(parentId, 3)
        })
    }

    property bool loadFailed: false

    function addNode(parentId, n) {
        var gid = Common.str(n.gid)
        var name = Common.str(n.gname)
        if (Common.num(n.gtype) !== 3)
            return model.addItem(parentId, gid, name, "", 0, Common.num(n.has_sub_node) ? 1 : 0, 0, 1)
        var online = OrgTree.isOnline(n.status)
        var sub = Common.num(n.is_sub_platform) === 1
        var share = Common.num(n.is_share) !== 0
        var shareState = Common.num(n.share_state)
        var sjcj = Common.str(n.dev_type) === "SJCJ"
        var ctx = { "isChan": 0, "isShare": share ? 1 : 0, "shareState": shareState, "isSubPlatform": sub ? 1 : 0,
                    "nodeName": name, "parentID": parentId, "isSJCJ": sjcj ? 1 : 0, "devId": gid }
        if (share) {
            // A shared camera is one channel shown as a leaf.
            var chans = Array.isArray(n.dev_chanes) ? n.dev_chanes : []
            if (chans.length === 0 || !chans[0])
                return false
            var chanId = Common.str(chans[0].chan_id)
            var usable = online && shareState === 0
            var prefix = shareState === 1 || shareState === 2 ? qsTr("(已失效)") : shareState === 3 ? qsTr("(已删除)") : ""
            ctx.isChan = 1
            ctx.parentID = gid
            var id = "_" + chanId + "_" + ancestorsSuffix(parentId)
            if (!model.addItem(parentId, id, prefix + name, contextText(ctx), usable ? OrgTree.SharedOnline : OrgTree.SharedOffline, 0, 0, usable ? 1 : 0))
                return false
            rememberChannel(chanId, id)
            return true
        }
        return model.addItem(parentId, gid, name, contextText(ctx), OrgTree.deviceIcon(n),
                             Common.num(n.has_sub_node) ? 1 : 0, 0, online ? 1 : 0)
    }

    // Channels of a device node.
    function loadChannels(nodeId, info) {
        ++panel.pendingLoads
        var devId = Common.str(info.devId)
        catalogue.channel.list(devId, panel, function(o, failure) {
            panel.pendingLoads = Math.max(0, panel.pendingLoads - 1)
            if (failure)
                return
            var suffix = ancestorsSuffix(nodeId)
            for (var i = 0; i < o.chan_list.length; ++i) {
                var c = o.chan_list[i]
                if (!c || typeof c !== "object")
                    continue
                var chanId = Common.str(c.chan_id)
                var online = OrgTree.isOnline(c.status)
                var ctx = { "isChan": 1, "isShare": 0, "shareState": 0, "isSubPlatform": Common.num(info.isSubPlatform),
                            "nodeName": Common.str(c.chan_name), "parentID": devId, "isSJCJ": Common.num(info.isSJCJ) }
                var id = "_" + chanId + "_" + suffix
                model.addItem(nodeId, id, Common.str(c.chan_name), contextText(ctx), OrgTree.channelIcon(c.status), 0, 0, online ? 1 : 0)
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
            loadGroup(id, id)
    }

    // ---- favourites ("CollectID" in the user table)

    function favourites() {
        return Common.parseArray(store.load("CollectID"))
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
        store.store("CollectID", JSON.stringify(all))
        showFavourites(ownFavourites())
    }

    function removeFavourite(nodeId) {
        var id = nodeId.indexOf("_收藏夹") > 0 && model.getparentid(nodeId) === favouritesId ? nodeId : favouriteId(nodeId)
        var me = account()
        var all = favourites().filter(function(e) { return !(e.User === me && e.ID === id) })
        store.store("CollectID", JSON.stringify(all))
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
            var online = OrgTree.isOnlineIcon(e.collect_icon)
            model.addItem(favouritesId, e.ID, Common.str(e.Name), Common.str(e.collect_conText),
                          Number(e.collect_icon), Number(e.collect_Eexpand) ? 1 : 0, 0, online ? 1 : 0)
            var info = Preview.nodeInfo(e.collect_conText)
            if (info && Number(info.isChan) === 1)
                rememberChannel(Preview.channelId(e.ID), e.ID)
        }
        model.setItemExpand(favouritesId, 3)
    }

    // Online-state answers taken for the favourites (good or not).
    property int favouriteChecks: 0

    // Opens the favourites with fresh online marks.
    function refreshFavourites() {
        var mine = ownFavourites()
        var devs = []
        for (var i = 0; i < mine.length; ++i) {
            var d = Preview.favouriteDevice(mine[i])
            if (d !== "" && devs.indexOf(d) < 0)
                devs.push(d)
        }
        catalogue.device.getonlinestate(devs, panel, function(o, failure) {
            panel.favouriteChecks += 1
            // Without an answer the stored marks stay as they are: nothing is marked offline.
            if (failure) {
                panel.showFavourites(mine)
                return
            }
            var online = o.list.map(String)
            var marked = Preview.markFavourites(mine, online)
            var me = panel.account()
            var others = panel.favourites().filter(function(e) { return e.User !== me })
            store.store("CollectID", JSON.stringify(others.concat(marked)))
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
                if (icon >= OrgTree.SharedOnline && icon < OrgTree.SubPlatform)
                    model.setItemIcon(ids[i], on ? OrgTree.SharedOnline : OrgTree.SharedOffline)
                else
                    model.setItemIcon(ids[i], OrgTree.channelIcon(on ? 1 : 0))
                model.setItemState(ids[i], on ? 1 : 0)
            }
        } else if (model.getItemname(id) !== "") {
            var di = model.getItemIcon(id)
            if (di !== OrgTree.SubPlatform)
                model.setItemIcon(id, di >= OrgTree.PhoneOnline ? (on ? OrgTree.PhoneOnline : OrgTree.PhoneOffline)
                                                                : (on ? OrgTree.DeviceOnline : OrgTree.DeviceOffline))
            model.setItemState(id, on ? 1 : 0)
        }
    }

    Connections {
        target: golbal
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
        catalogue.channel.list2("", searchField.text.trim(), labels, panel, function(o, failure) {
            panel.pendingLoads = Math.max(0, panel.pendingLoads - 1)
            if (failure)
                return
            model.delAllItem()
            model.toUpdate()
            panel.nodesOfChannel = {}
            model.addItem("", panel.favouritesId, qsTr("收藏夹"), "", 0, 1, 0, 0)
            for (var i = 0; i < o.list.length; ++i) {
                var c = o.list[i]
                if (!c || typeof c !== "object" || Common.str(c.dev_id) === "")
                    continue
                var devId = Common.str(c.dev_id)
                var devOn = OrgTree.isOnline(c.dev_state)
                var sub = Common.num(c.is_sub_platform) === 1
                if (model.getItemname(devId) === "") {
                    var dctx = { "isChan": 0, "isShare": 0, "shareState": 0, "isSubPlatform": sub ? 1 : 0,
                                 "nodeName": Common.str(c.dev_name), "parentID": "", "isSJCJ": 0, "devId": devId }
                    model.addItem("", devId, Common.str(c.dev_name), panel.contextText(dctx),
                                  OrgTree.deviceIcon({ "status": devOn ? 1 : 0, "is_sub_platform": sub ? 1 : 0 }), 3, 0, devOn ? 1 : 0)
                }
                var chanId = Common.str(c.chan_id)
                var on = OrgTree.isOnline(c.chan_state)
                var ctx = { "isChan": 1, "isShare": 0, "shareState": 0, "isSubPlatform": sub ? 1 : 0,
                            "nodeName": Common.str(c.chan_name), "parentID": devId, "isSJCJ": 0 }
                var id = "_" + chanId + "_" + Common.str(c.dev_name)
                model.addItem(devId, id, Common.str(c.chan_name), panel.contextText(ctx), OrgTree.channelIcon(on ? 1 : 0), 0, 0, on ? 1 : 0)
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
                catalogue.user.labelname(0, panel, function(o, failure) {
                    panel.labelNames = failure ? [] : o.name_list.map(String)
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
        var found = []
        searching = true
        loader.search(text.trim(), function(nodes) {
            found = found.concat(nodes)
        }, function(ok) {
            panel.pendingLoads = Math.max(0, panel.pendingLoads - 1)
            searching = false
            // A failed search with nothing found leaves the tree as it was.
            if (!ok && found.length === 0)
                return
            model.delAllItem()
            model.toUpdate()
            panel.nodesOfChannel = {}
            model.addItem("", panel.favouritesId, qsTr("收藏夹"), "", 0, 1, 0, 0)
            for (var i = 0; i < found.length; ++i)
                panel.addNode("", found[i])
            model.toUpdate()
        })
    }

    property bool searching: false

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
            if (onLineState !== 1) {
                panel.notice(qsTr("设备不在线"))
                return
            }
            panel.openChannel(id, context, name, devChnName, Number(info.isSJCJ) === 1)
        }
        onClick: {
            selectId = id
            if (icon !== 0) {
                golbal.titleBarname = "  " + name
                golbal.titleBarStatus = OrgTree.isOnlineIcon(icon) ? qsTr(" [已在线]") : qsTr(" [未在线]")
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

    // Opens every online channel under a node; a device not loaded yet is loaded first, a
    // folder is asked for all the devices under it, opened or not.
    function openAllUnder(id, context) {
        var info = Preview.nodeInfo(context)
        if (!info && id !== favouritesId) {
            openAllInFolder(id)
            return
        }
        var rows = channelsUnder(id)
        if (rows.length === 0 && info && Number(info.isChan) !== 1) {
            pendingOpenAll = id
            loadChannels(id, info)
            return
        }
        var opened = 0
        for (var i = 0; i < rows.length; ++i) {
            var ci = Preview.nodeInfo(rows[i].context)
            var online = [4, 5, 10, 11].indexOf(Number(rows[i].iconIndex)) >= 0
            if (!online)
                continue
            var parentName = model.getItemname(model.getparentid(rows[i].id))
            var name = Number(ci.isShare) === 1 ? rows[i].text : parentName + "-" + rows[i].text
            openNext(opened++, rows[i].id, rows[i].context, name, rows[i].text, Number(ci.isSJCJ) === 1)
        }
    }

    // One channel of "观看所有频道": the first goes where a double click would put it (the
    // selected window, if any); the selection is then let go so that the others fill free
    // windows instead of replacing each other in the selected one.
    function openNext(n, id, context, name, chnName, isSJCJ) {
        if (n > 0)
            golbal.clearSelectedVideo()
        openChannel(id, context, name, chnName, isSJCJ)
    }

    // The online channels of devices found under a folder, as the tree would show them.
    function openAllInFolder(gid) {
        ++panel.pendingLoads
        var suffix = ancestorsSuffix(gid)
        loader.devicesUnder(gid, function(devices, failure) {
            var opened = 0
            panel.pendingLoads = Math.max(0, panel.pendingLoads - 1)
            if (failure)
                panel.notice(qsTr("部分设备加载失败"))
            for (var i = 0; i < devices.length; ++i) {
                var d = devices[i]
                var devId = Common.str(d.gid)
                var devName = Common.str(d.gname)
                var share = Common.num(d.is_share) !== 0
                if (!OrgTree.isOnline(d.status) || (share && Common.num(d.share_state) !== 0))
                    continue
                var chans = Array.isArray(d.dev_chanes) ? d.dev_chanes : []
                for (var k = 0; k < chans.length; ++k) {
                    var c = chans[k]
                    if (!c || typeof c !== "object" || !OrgTree.isOnline(c.status) || Common.str(c.chan_id) === "")
                        continue
                    var chanName = Common.str(c.name)
                    var ctx = { "isChan": 1, "isShare": share ? 1 : 0, "shareState": 0,
                                "isSubPlatform": Common.num(d.is_sub_platform) === 1 ? 1 : 0,
                                "nodeName": share ? devName : chanName, "parentID": devId,
                                "isSJCJ": Common.str(d.dev_type) === "SJCJ" ? 1 : 0 }
                    var nodeId = "_" + Common.str(c.chan_id) + "_" + suffix + (share ? "" : "-" + devName)
                    openNext(opened++, nodeId, contextText(ctx), share ? devName : devName + "-" + chanName,
                             share ? devName : chanName, ctx.isSJCJ === 1)
                    if (share)
                        break
                }
            }
        })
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
