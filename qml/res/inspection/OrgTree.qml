import QtQuick 2.12
import "../js/common.js" as Common
import "../js/orgtree.js" as OrgTree
import "../control"

// The organisation tree of the message lists: groups and sites only; choosing a node
// filters the list by it. The top node is chosen once it is loaded.
XTreeView {
    id: orgTree
    property string chosenId: ""
    signal chosen(string id)

    function fetch(gid, pageIndex, nodes, done) {
        api.group.list(pageIndex, 500, gid, 1, orgTree, function(r, failure) {
            if (failure) {
                done(false, nodes)
                return
            }
            nodes = nodes.concat(OrgTree.usable(r.group_list))
            if (OrgTree.nextPage(pageIndex, 500, r, r.group_list.length, nodes.length).more)
                fetch(gid, pageIndex + 1, nodes, done)
            else
                done(true, nodes)
        })
    }

    function loadTop() {
        item.delAllItem()
        loading = true
        fetch("", 1, [], function(ok, nodes) {
            loading = false
            if (!ok || nodes.length === 0 || !nodes[0])
                return
            var top = nodes[0]
            item.addItem("", String(top.gid), String(top.gname), String(Common.num(top.gtype)), 0,
                         Common.num(top.has_sub_node) !== 0 ? 1 : 0, 0, 0)
            item.toUpdate()
            choose(String(top.gid))
            if (Common.num(top.has_sub_node) !== 0)
                loadChildren(String(top.gid))
        })
    }

    function loadChildren(gid) {
        fetch(gid, 1, [], function(ok, nodes) {
            var added = 0
            for (var i = 0; ok && i < nodes.length; ++i) {
                var n = nodes[i]
                if (!n || Common.num(n.is_sub_platform) === 1 || Common.num(n.gtype) === 3)
                    continue
                item.addItem(gid, String(n.gid), String(n.gname), String(Common.num(n.gtype)), 0,
                             Common.num(n.has_sub_node) !== 0 ? 1 : 0, 0, 0)
                ++added
            }
            item.setItemExpand(gid, added > 0 ? 3 : 0)
            item.toUpdate()
        })
    }

    function choose(id) {
        chosenId = id
        selectId = id
        chosen(id)
    }

    onLoadChild: loadChildren(id)
    onClick: choose(id)
    Component.onCompleted: loadTop()
}
