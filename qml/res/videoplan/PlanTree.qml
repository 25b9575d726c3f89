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
    // The call catalogue.
    required property var catalogue

    // Page size of the organisation list.
    property int pageSize: 500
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

    OrgTreeLoader {
        id: loader
        catalogue: tree.catalogue
        flag: 0
        pageSize: tree.pageSize
    }

    function addGroupNode(parentId, g) {
        if (OrgTree.kindOf(g) !== "group" && OrgTree.kindOf(g) !== "device")
            return
        var gid = String(g.gid)
        if (Number(g.gtype) === 3) {
            var online = OrgTree.isOnline(g.status)
            var chans = Array.isArray(g.dev_chanes) ? g.dev_chanes : []
            var devCtx = { "kind": "device", "id": gid, "devId": gid, "name": String(g.gname), "online": online ? 1 : 0 }
            if (!item.addItem(parentId, gid, String(g.gname), JSON.stringify(devCtx), OrgTree.deviceIcon(g),
                              chans.length > 0 ? 2 : 0, 0, online ? 1 : 0))
                return
            for (var i = 0; i < chans.length; ++i) {
                var c = chans[i]
                if (!c || typeof c !== "object")
                    continue
                var chanOnline = online && OrgTree.isOnline(c.status)
                var chanCtx = { "kind": "channel", "id": String(c.chan_id), "devId": gid,
                                "name": String(c.name), "online": chanOnline ? 1 : 0 }
                item.addItem(gid, "_" + c.chan_id + "_" + gid, String(c.name), JSON.stringify(chanCtx),
                             OrgTree.channelIcon(chanOnline ? 1 : 0), 0, 0, chanOnline ? 1 : 0)
            }
            return
        }
        item.addItem(parentId, gid, String(g.gname), "", OrgTree.Folder, Number(g.has_sub_node) === 1 ? 1 : 0, 0, 0)
    }

    // Loads an organisation node's children, page after page, and opens it. A failed page
    // keeps the children already added; a node that got none can be opened again.
    function loadChildren(gid) {
        loading = true
        loader.children(gid, function(nodes) {
            for (var i = 0; i < nodes.length; ++i)
                addGroupNode(gid, nodes[i])
        }, function(ok) {
            loading = loader.busy
            item.setItemExpand(gid, ok || item.getAllItemInfoByParentID(gid).length > 0 ? 3 : 1)
        })
    }

    // Loads the top of the organisation and opens it.
    function reload() {
        item.delAllItem()
        item.toUpdate()
        rootGid = ""
        loading = true
        var top = null
        loader.children("", function(nodes) {
            if (top === null)
                top = nodes[0]
        }, function(ok) {
            loading = loader.busy
            if (top !== null) {
                rootGid = String(top.gid)
                addGroupNode("", top)
            }
            item.toUpdate()
            if (rootGid !== "")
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
