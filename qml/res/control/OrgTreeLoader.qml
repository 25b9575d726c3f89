import QtQml 2.15
import "../js/orgtree.js" as OrgTree

// Loads the organisation for the trees: the children of a node page by page (group/list),
// a text search over every page (device/alllist), and the devices anywhere under a folder
// without opening it. Pages are asked one after the other; a page that fails ends the load
// and keeps what the earlier pages gave. Node kinds, icons and online codes: orgtree.js.
QtObject {
    id: loader

    // The call catalogue (main.qml's `api`).
    required property var catalogue
    // group/list `flag`: 1 in the organisation pickers and the alarm-message tree, 0 elsewhere.
    property int flag: 0
    // Rows asked per page (the answer's `page_size` wins for the pages after the first).
    property int pageSize: 500
    // Loads in flight.
    property int pending: 0
    readonly property bool busy: pending > 0

    // The usable child entries of node gid ("" for the top), page by page: page(nodes) for
    // each answered page, then done(ok, failure, count). A failed page stops the load (ok
    // false); the pages before it were delivered.
    function children(gid, page, done) {
        walk(function(index, size, owner, fn) { catalogue.group.list(index, size, gid, flag, owner, fn) },
             "group_list", OrgTree.usable, page, done)
    }

    // Devices matching text over every page of device/alllist, as group/list device nodes.
    function search(textToFind, page, done) {
        walk(function(index, size, owner, fn) { catalogue.device.alllist(index, size, textToFind, owner, fn) },
             "dev_list", OrgTree.deviceEntries, page, done)
    }

    // How many children node gid has now (group/getsubnodecount, asked with `flag`):
    // done(count, failure); count is -1 when the platform did not tell.
    function subnodeCount(gid, done) {
        catalogue.group.getsubnodecount(gid, flag, loader, function(body, failure) {
            if (failure) {
                done(-1, failure)
                return
            }
            var n = Number(body.sub_node_count)
            done(isFinite(n) && n > 0 ? Math.floor(n) : 0, null)
        })
    }

    function walk(ask, member, usable, page, done) {
        pending += 1
        var count = 0
        var step = function(index, size) {
            ask(index, size, loader, function(body, failure) {
                if (failure) {
                    pending -= 1
                    if (typeof done === "function")
                        done(false, failure, count)
                    return
                }
                var rows = body[member]
                var nodes = usable(rows)
                var room = OrgTree.maxNodes - count
                if (nodes.length > room)
                    nodes = nodes.slice(0, Math.max(0, room))
                count += nodes.length
                if (typeof page === "function" && nodes.length > 0)
                    page(nodes)
                var next = OrgTree.nextPage(index, size, body, rows.length, count)
                if (next.more) {
                    step(index + 1, next.size)
                    return
                }
                pending -= 1
                if (typeof done === "function")
                    done(true, null, count)
            })
        }
        step(1, pageSize)
    }

    // Every device under folder gid, however deep, without touching any tree: done(devices,
    // failure) with the group/list device nodes (their `dev_chanes` included) found before a
    // failure. Sub-platform folders are not entered.
    function devicesUnder(gid, done) {
        var found = []
        var queue = [gid]
        var seen = {}
        var nodes = 0
        var next = function() {
            if (queue.length === 0 || nodes >= OrgTree.maxNodes) {
                done(found, null)
                return
            }
            var at = queue.shift()
            var groups = []
            children(at, function(list) {
                for (var i = 0; i < list.length; ++i) {
                    var n = list[i]
                    var id = OrgTree.text(n.gid)
                    if (seen[id])
                        continue
                    seen[id] = true
                    ++nodes
                    // Devices of cascaded sub-platforms count as devices here; the caller decides.
                    if (Number(n.gtype) === 3)
                        found.push(n)
                    else if (OrgTree.kindOf(n) === "group" && Number(n.has_sub_node) !== 0)
                        groups.push(id)
                }
            }, function(ok, failure) {
                if (!ok) {
                    done(found, failure)
                    return
                }
                queue = groups.concat(queue)
                next()
            })
        }
        next()
    }
}
