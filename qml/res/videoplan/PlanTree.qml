import QtQuick 2.12
import "../js/orgtree.js" as OrgTree
import "../control"

// The organisation tree of the plan and alarm-settings pages: organisation nodes load
// their children page by page when opened; devices come with their channels. A double
// click on a device or a channel reports it with `selected`.
//
// Node ids: organisation nodes and devices keep their platform ids; a channel node is
// "_" + chan_id + "_" + dev_id so it never meets another node's id. Every device and
// channel node's context is a JSON object {kind: "device"|"channel", id, devId, name,
// online}.
XTreeView {
    id: tree

    // Page size of the organisation list.
    property int pageSize: 2000
    // Devices whose double click reports them (the alarm settings take channels only).
    property bool devicesSelectable: true
    // Id of the top organisation node, once loaded.
    property string rootGid: ""

    // kind "device" or "channel"; id the platform id.
    signal selected(string kind, string id, string devId, string name, bool online)

    function nodeInfo(context) {
        try {
            var o = JSON.parse(context)
            return o !== null && typeof o === "object" && (o.kind === "device" || o.kind === "channel") ? o : null
        } catch (e) {
            return null
        }
    }

    function addGroupNode(parentId, g) {
        if (Number(g.is_sub_platform) === 1)
            return
        var gid = String(g.gid)
        if (Number(g.gtype) === 3) {
            var online = Number(g.status) === 1
            var chans = Array.isArray(g.dev_chanes) ? g.dev_chanes : []
            var devCtx = { "kind": "device", "id": gid, "devId": gid, "name": String(g.gname), "online": online ? 1 : 0 }
            if (!item.addItem(parentId, gid, String(g.gname), JSON.stringify(devCtx), online ? 6 : 8,
                              chans.length > 0 ? 2 : 0, 0, online ? 1 : 0))
                return
            for (var i = 0; i < chans.length; ++i) {
                var c = chans[i]
                var chanOnline = online && Number(c.status) === 1
                var chanCtx = { "kind": "channel", "id": String(c.chan_id), "devId": gid,
                                "name": String(c.name), "online": chanOnline ? 1 : 0 }
                item.addItem(gid, "_" + c.chan_id + "_" + gid, String(c.name), JSON.stringify(chanCtx),
                             chanOnline ? 4 : 2, 0, 0, chanOnline ? 1 : 0)
            }
            return
        }
        item.addItem(parentId, gid, String(g.gname), "", 0, Number(g.has_sub_node) === 1 ? 1 : 0, 0, 0)
    }

    // Loads one page of an organisation node's children and goes on while there are more.
    function loadPage(gid, pageIndex, done) {
        api.group.list(pageIndex, pageSize, gid, 0, tree, function(body, failure) {
            if (failure) {
                done(false)
                return
            }
            var list = OrgTree.usable(body.group_list)
            if (gid === "") {
                if (list.length > 0) {
                    rootGid = String(list[0].gid)
                    addGroupNode("", list[0])
                }
                done(true)
                return
            }
            for (var i = 0; i < list.length; ++i)
                addGroupNode(gid, list[i])
            if (OrgTree.nextPage(pageIndex, pageSize, body, body.group_list.length, 0).more)
                loadPage(gid, pageIndex + 1, done)
            else
                done(true)
        })
    }

    function loadChildren(gid) {
        loading = true
        loadPage(gid, 1, function(ok) {
            loading = false
            // A failed page keeps the children already added; none can be asked again.
            item.setItemExpand(gid, ok || item.getAllItemInfoByParentID(gid).length > 0 ? 3 : 1)
        })
    }

    // Loads the top of the organisation and opens it.
    function reload() {
        item.delAllItem()
        item.toUpdate()
        rootGid = ""
        loading = true
        loadPage("", 1, function(ok) {
            loading = false
            item.toUpdate()
            if (ok && rootGid !== "")
                loadChildren(rootGid)
        })
    }

    function report(id, context) {
        var info = nodeInfo(context)
        if (!info)
            return
        if (info.kind === "device" && !devicesSelectable)
            return
        selectId = id
        selected(info.kind, info.id, info.devId, info.name, info.online === 1)
    }

    onLoadChild: loadChildren(id)
    onParDevNodeInfo: report(nDevFormId, nContext)
    onDoubleClick: report(id, context)
}
