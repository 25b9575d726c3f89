import QtQuick 2.12
import "../js/common.js" as Common
import "../js/orgtree.js" as OrgTree
import "../control"

// The organisation tree of device management: groups page by page from group/list,
// devices as leaves under their groups (shared devices among them). With orgOnly it
// holds the organisation nodes only (the pickers).
XTreeView {
    id: tree
    // The call catalogue.
    required property var catalogue
    property bool orgOnly: false
    // Id of the account's top node once known.
    property string rootId: ""
    // Group list requests in flight.
    property int pending: 0
    signal deviceChosen(string id)
    signal groupChosen(string id, string name)

    function nodeIcon(n) {
        return Number(n.gtype) === 3 ? OrgTree.deviceIcon(n) : OrgTree.Folder
    }

    OrgTreeLoader {
        id: loader
        catalogue: tree.catalogue
        flag: tree.orgOnly ? 1 : 0
        pageSize: 500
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
            ctx.status = OrgTree.isOnline(n.status) ? 1 : 0
            if (Array.isArray(n.dev_chanes) && n.dev_chanes.length > 0 && n.dev_chanes[0])
                ctx.chan_id = String(n.dev_chanes[0].chan_id || "")
        }
        var expand = device ? 0 : (Number(n.has_sub_node) === 1 ? 1 : 0)
        item.addItem(parentId, id, String(n.gname || id), JSON.stringify(ctx), nodeIcon(n), expand, 0, ctx.status || 0)
    }

    // Asks page after page of a node's children and shows them (open, for a node); done()
    // when every page came. A page that fails keeps what the earlier pages added; a node that
    // got nothing can be opened again, and a refresh that fails leaves the node as it was.
    function loadChildren(gid, done, refresh) {
        pending += 1
        loading = true
        var top = null
        loader.children(gid, function(nodes) {
            if (gid === "") {
                if (top === null)
                    top = nodes[0]
                return
            }
            for (var i = 0; i < nodes.length; ++i)
                addNode(gid, nodes[i])
        }, function(ok) {
            pending -= 1
            loading = pending > 0
            if (gid === "") {
                if (top !== null) {
                    addNode("", top)
                    rootId = String(top.gid)
                }
                item.toUpdate()
                if (rootId !== "" && item.getItemIcon(rootId) === OrgTree.Folder)
                    loadChildren(rootId, done)
                return
            }
            if (!ok) {
                if (!refresh)
                    item.setItemExpand(gid, item.getAllItemInfoByParentID(gid).length > 0 ? 3 : 1)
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
        loadChildren("")
    }

    // Asks a group's children again after adding under it and shows the ones the tree does
    // not hold yet; the nodes it holds keep their own loaded and opened children.
    function reloadGroup(gid, done) {
        if (gid === "" || item.getItemname(gid) === "")
            return
        loadChildren(gid, done, true)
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
        item.setItemIcon(id, nodeIcon({ "gtype": 3, "status": on, "is_share": ctx.is_share, "dev_type": ctx.dev_type }))
    }

    onLoadChild: loadChildren(id)
    onClick: {
        var ctx = Common.parseObject(item.getItemContext(id))
        if (ctx && ctx.gtype === 3)
            deviceChosen(id)
        else
            groupChosen(id, name)
    }
}
