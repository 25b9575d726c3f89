import QtQuick 2.12
import "../js/common.js" as Common
import "../js/orgtree.js" as OrgTree
import "../control"

// The organisation tree of the message lists: groups and sites only; choosing a node
// filters the list by it. The top node is chosen once it is loaded.
XTreeView {
    id: orgTree
    // The call catalogue.
    required property var catalogue
    property string chosenId: ""
    signal chosen(string id)

    OrgTreeLoader {
        id: loader
        catalogue: orgTree.catalogue
        flag: 1
    }

    function loadTop() {
        item.delAllItem()
        loading = true
        var top = null
        loader.children("", function(nodes) {
            if (top === null)
                top = nodes[0]
        }, function(ok) {
            loading = loader.busy
            if (top === null)
                return
            var id = String(top.gid)
            item.addItem("", id, OrgTree.text(top.gname), String(Common.num(top.gtype)), OrgTree.Folder,
                         Common.num(top.has_sub_node) !== 0 ? 1 : 0, 0, 0)
            item.toUpdate()
            choose(id)
            if (Common.num(top.has_sub_node) !== 0)
                loadChildren(id)
        })
    }

    // Groups and sites under gid, page after page; a failed page keeps the ones added, and a
    // node that got none can be opened again.
    function loadChildren(gid) {
        var added = 0
        loader.children(gid, function(nodes) {
            for (var i = 0; i < nodes.length; ++i) {
                var n = nodes[i]
                if (OrgTree.kindOf(n) !== "group")
                    continue
                if (item.addItem(gid, String(n.gid), OrgTree.text(n.gname), String(Common.num(n.gtype)), OrgTree.Folder,
                                 Common.num(n.has_sub_node) !== 0 ? 1 : 0, 0, 0))
                    ++added
            }
        }, function(ok) {
            item.setItemExpand(gid, added > 0 ? 3 : (ok ? 0 : 1))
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
