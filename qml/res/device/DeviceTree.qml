import QtQuick 2.12
import "../js/common.js" as Common
import "../js/orgtree.js" as OrgTree
import "../control"

// The organisation tree of device management: groups page by page from group/list,
// devices as leaves under their groups (shared devices among them). With orgOnly it
// holds the organisation nodes only (the pickers).
XTreeView {
    id: tree
    property bool orgOnly: false
    // Id of the account's top node once known.
    property string rootId: ""
    // Group list requests in flight.
    property int pending: 0
    signal deviceChosen(string id)
    signal groupChosen(string id, string name)

    function nodeIcon(n) {
        if (Number(n.gtype) !== 3)
            return 0
        var on = Number(n.status) === 1
        if (Number(n.is_share) === 1)
            return on ? 10 : 12
        return on ? 6 : 8
    }

    function addNode(parentId, n) {
        if (!n || typeof n !== "object" || Number(n.is_sub_platform) === 1)
            return
        var id = String(n.gid === undefined ? "" : n.gid)
        if (id === "" || id.length > 128)
            return
        var device = Number(n.gtype) === 3
        if (device && orgOnly)
            return
        var ctx = { "gtype": Number(n.gtype) || 0 }
        if (device) {
            ctx.dev_type = String(n.dev_type || "")
            ctx.dev_serial = String(n.dev_serial || "")
            ctx.is_share = Number(n.is_share) || 0
            ctx.share_state = Number(n.share_state) || 0
            ctx.status = Number(n.status) === 1 ? 1 : 0
            if (Array.isArray(n.dev_chanes) && n.dev_chanes.length > 0 && n.dev_chanes[0])
                ctx.chan_id = String(n.dev_chanes[0].chan_id || "")
        }
        var expand = device ? 0 : (Number(n.has_sub_node) === 1 ? 1 : 0)
        item.addItem(parentId, id, String(n.gname || id), JSON.stringify(ctx), nodeIcon(n), expand, 0, ctx.status || 0)
    }

    // Asks page after page of a node's children, then shows them (open, for a node). A refresh
    // that fails leaves the node as it was.
    function loadChildren(gid, pageIndex, done, refresh) {
        pending += 1
        loading = true
        api.group.list(pageIndex, 500, gid, orgOnly ? 1 : 0, tree, function(o, failure) {
            pending -= 1
            loading = pending > 0
            if (failure) {
                // A later page that fails keeps what the earlier pages added.
                if (gid !== "" && !refresh)
                    item.setItemExpand(gid, pageIndex > 1 ? 3 : 0)
                return
            }
            var list = OrgTree.usable(o.group_list)
            if (gid === "") {
                if (list.length > 0) {
                    addNode("", list[0])
                    rootId = String(list[0].gid)
                }
                item.toUpdate()
                if (rootId !== "" && item.getItemIcon(rootId) === 0)
                    loadChildren(rootId, 1, done)
                return
            }
            for (var i = 0; i < list.length; ++i)
                addNode(gid, list[i])
            if (OrgTree.nextPage(pageIndex, 500, o, o.group_list.length, 0).more) {
                loadChildren(gid, pageIndex + 1, done, refresh)
                return
            }
            item.setItemExpand(gid, 3)
            if (typeof done === "function")
                done()
        })
    }

    function loadTop() {
        item.delAllItem()
        item.toUpdate()
        rootId = ""
        loadChildren("", 1)
    }

    // Asks a group's children again after adding under it and shows the ones the tree does
    // not hold yet; the nodes it holds keep their own loaded and opened children.
    function reloadGroup(gid, done) {
        if (gid === "" || item.getItemname(gid) === "")
            return
        loadChildren(gid, 1, done, true)
    }

    function removeNode(id) {
        item.delItem(id)
    }

    function setOnline(id, on) {
        var ctx = Common.parseObject(item.getItemContext(id))
        if (!ctx || ctx.gtype !== 3)
            return
        ctx.status = on
        item.setItemContext(id, JSON.stringify(ctx))
        item.setItemState(id, on)
        item.setItemIcon(id, nodeIcon({ "gtype": 3, "status": on, "is_share": ctx.is_share }))
    }

    onLoadChild: loadChildren(id, 1)
    onClick: {
        var ctx = Common.parseObject(item.getItemContext(id))
        if (ctx && ctx.gtype === 3)
            deviceChosen(id)
        else
            groupChosen(id, name)
    }
}
