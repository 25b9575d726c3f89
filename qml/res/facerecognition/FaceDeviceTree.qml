import QtQuick 2.12
import "../js/common.js" as Common
import "../js/face.js" as Face
import "../control"

// The devices with face recognition ("设备列表"), read page by page, with their channels.
// A double click on a channel, or on a device with a single channel, chooses it.
//
// Node ids: devices keep their platform ids; a channel node is "_" + chan_id + "_" + dev_id.
// Every node's context is a JSON object {kind: "device"|"channel", id, name, online, chans}.
XTreeView {
    id: tree
    // The call catalogue.
    required property var catalogue

    readonly property int pageSize: 500
    // Devices read so far: {id, name, online, chans: [{id, name, online}]}.
    property var devices: []
    property var reading: []
    // True once every page is read.
    property bool ready: false
    // False when the last reading failed.
    property bool readOk: true

    signal chosen(string chanId, string name, bool online)

    function nodeInfo(context) {
        var o = Common.parseObject(context)
        return o !== null && (o.kind === "device" || o.kind === "channel") ? o : null
    }

    function addDevice(dev) {
        if (dev === null || typeof dev !== "object" || dev.dev_id === undefined || dev.dev_id === null)
            return
        var devId = String(dev.dev_id)
        var online = String(dev.is_online) === "1"
        var name = Face.deviceName(dev)
        var list = Array.isArray(dev.chan_list) ? dev.chan_list : []
        var chans = []
        for (var i = 0; i < list.length; ++i) {
            var c = list[i]
            if (c === null || typeof c !== "object" || c.chan_id === undefined || c.chan_id === null)
                continue
            chans.push({ "id": String(c.chan_id), "name": Common.str(c.chan_name),
                         "online": online && String(c.is_online) === "1" })
        }
        var ctx = { "kind": "device", "id": devId, "name": name, "online": online, "chans": chans }
        if (!item.addItem("", devId, name, JSON.stringify(ctx), online ? 6 : 8, chans.length > 0 ? 2 : 0, 0,
                          online ? 1 : 0))
            return
        reading.push(ctx)
        for (var j = 0; j < chans.length; ++j) {
            var ch = chans[j]
            var chCtx = { "kind": "channel", "id": ch.id, "name": ch.name, "online": ch.online }
            item.addItem(devId, "_" + ch.id + "_" + devId, ch.name, JSON.stringify(chCtx), ch.online ? 4 : 2, 0, 0,
                         ch.online ? 1 : 0)
        }
    }

    function loadPage(pageIndex) {
        catalogue.face.devlist(pageIndex, pageSize, tree, function(r, failure) {
            if (failure) {
                readOk = false
                loading = false
                item.toUpdate()
                devices = reading
                ready = true
                return
            }
            for (var i = 0; i < r.dev_list.length; ++i)
                addDevice(r.dev_list[i])
            if (Number(r.all_size) > pageIndex * pageSize && r.dev_list.length > 0) {
                loadPage(pageIndex + 1)
                return
            }
            loading = false
            item.toUpdate()
            devices = reading
            ready = true
        })
    }

    function reload() {
        item.delAllItem()
        item.toUpdate()
        reading = []
        devices = []
        ready = false
        readOk = true
        loading = true
        loadPage(1)
    }

    function choose(id, context) {
        var info = nodeInfo(context)
        if (!info)
            return
        if (info.kind === "device") {
            if (info.chans.length !== 1)
                return
            selectId = "_" + info.chans[0].id + "_" + info.id
            chosen(info.chans[0].id, info.name, info.chans[0].online)
            return
        }
        selectId = id
        chosen(info.id, info.name, info.online)
    }

    onParDevNodeInfo: choose(nDevFormId, nContext)
    onDoubleClick: choose(id, context)
}
