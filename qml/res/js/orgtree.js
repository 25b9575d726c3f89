.pragma library

// The one table of organisation-tree node kinds, icons and online codes, and the paging
// decision every tree follows. Pure functions: OrgTreeLoader and the trees call them, the
// tests call them with tables.

// Icon numbers of the tree (pictures of XTreeView).
var Folder = 0
var ChannelOffline = 2
var ChannelOnline = 4
var DeviceOnline = 6
var DeviceOffline = 8
var SharedOnline = 10
var SharedOffline = 12
var SubPlatform = 14
var PhoneOnline = 16
var PhoneOffline = 18

// Icons that show something online (closed and open pictures).
var onlineIcons = [4, 5, 6, 7, 10, 11, 16, 17]

// Limits of one load: pages asked for one node (or one search) and nodes kept from them.
var maxPages = 200
var maxNodes = 20000
// The longest id the trees take from the platform.
var maxIdLength = 128

function isOnlineIcon(icon) {
    return onlineIcons.indexOf(Number(icon)) >= 0
}

// The platform's online marks: `status`, `dev_onlie`, `is_online`, `dev_state`, `chan_state`
// are 1 or "1" when online; missing, empty or anything else is offline.
function isOnline(v) {
    return v === 1 || v === "1" || v === true
}

function text(v) {
    return v === undefined || v === null ? "" : String(v)
}

// What a node of group/list is: "group", "device", "subplatform", or "" for an entry to skip
// (not an object, or without a usable id).
function kindOf(n) {
    if (n === null || typeof n !== "object" || Array.isArray(n))
        return ""
    if (typeof n.gid !== "string" && typeof n.gid !== "number")
        return ""
    var id = text(n.gid)
    if (id === "" || id.length > maxIdLength)
        return ""
    if (Number(n.is_sub_platform) === 1)
        return "subplatform"
    return Number(n.gtype) === 3 ? "device" : "group"
}

// A device node of group/list made from an entry of device/alllist (the search answer).
function deviceNode(d) {
    if (d === null || typeof d !== "object")
        return null
    var chans = Array.isArray(d.chan_list) ? d.chan_list : []
    return { "gid": d.dev_id, "gname": d.dev_name, "gtype": 3, "status": isOnline(d.dev_onlie) ? 1 : 0,
             "is_sub_platform": d.is_sub_platform, "is_share": d.is_share, "share_state": d.share_state,
             "dev_type": d.dev_type, "dev_serial": d.dev_serial, "org_id": d.org_id, "org_type": d.org_type,
             "has_sub_node": chans.length > 0 ? 1 : 0,
             "dev_chanes": chans.filter(function(c) { return c !== null && typeof c === "object" })
                                .map(function(c) { return { "chan_id": c.chan_id, "name": c.chan_name, "status": c.status } }) }
}

// The icon of a device node.
function deviceIcon(n) {
    var on = isOnline(n.status)
    if (Number(n.is_sub_platform) === 1)
        return SubPlatform
    if ((Number(n.is_share) || 0) !== 0)
        return on ? SharedOnline : SharedOffline
    if (text(n.dev_type) === "SJCJ")
        return on ? PhoneOnline : PhoneOffline
    return on ? DeviceOnline : DeviceOffline
}

function channelIcon(status) {
    return isOnline(status) ? ChannelOnline : ChannelOffline
}

// The usable entries of a page (nulls and entries without an id left out).
function usable(list) {
    var out = []
    for (var i = 0; i < list.length; ++i)
        if (kindOf(list[i]) !== "")
            out.push(list[i])
    return out
}

function deviceEntries(list) {
    var out = []
    for (var i = 0; i < list.length; ++i) {
        var n = deviceNode(list[i])
        if (n !== null && kindOf(n) !== "")
            out.push(n)
    }
    return out
}

// After page pageIndex was answered: whether to ask the next page, and its size. The size
// comes from the answer when it gives one (a positive whole number), else it is the one
// asked. Paging stops on an empty or short page (counted before unusable entries are left
// out), when `all_size` is reached, and at the page and node limits.
function nextPage(pageIndex, asked, answer, rows, nodesSoFar) {
    var size = Number(answer.page_size)
    if (!(size > 0 && size === Math.floor(size)))
        size = asked
    var all = Number(answer.all_size)
    var more = rows > 0 && rows >= size && isFinite(all) && all > pageIndex * size
               && pageIndex < maxPages && nodesSoFar < maxNodes
    return { "more": more, "size": size }
}
