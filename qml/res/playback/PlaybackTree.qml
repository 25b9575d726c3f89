import QtQuick 2.12
import QtQuick.Controls 2.12
import "../control"
import "../js/common.js" as Common
import "../js/orgtree.js" as OrgTree

// The monitoring-point tree of the playback screen with its search field: groups page
// by page, devices with their channels; a search replaces the tree by the devices found.
Item {
    id: root
    required property var catalogue
    property alias view: tree
    property alias searchField: search
    // Text shown instead of the tree ("" none).
    property string notice: ""
    // Channels get check boxes (cloud playback).
    property bool checkable: false

    // A channel was clicked: its id, the window title (device name "-" channel name).
    signal channelClicked(string chnid, string title)

    readonly property int pageSize: 500

    // The channel id of a channel node id ("_" + chan_id + "_" + device id).
    // Window titles (device name "-" channel name) of channel ids, by id.
    function namesOf(chans) {
        var out = {}
        var ids = tree.item.getALLItemChecked()
        for (var i = 0; i < ids.length; ++i) {
            var c = chanOf(ids[i])
            if (String(ids[i]).indexOf("_") === 0 && chans.indexOf(c) >= 0 && !out[c])
                out[c] = tree.item.getItemname(tree.item.getparentid(ids[i])) + "-" + tree.item.getItemname(ids[i])
        }
        return out
    }

    // The channel ids of the ticked channel nodes.
    function checkedChannels() {
        var out = []
        var ids = tree.item.getALLItemChecked()
        for (var i = 0; i < ids.length; ++i)
            if (String(ids[i]).indexOf("_") === 0 && tree.item.getItemContext(ids[i]) === "CHN"
                    && tree.item.getItemChecked(ids[i]) && out.indexOf(chanOf(ids[i])) < 0)
                out.push(chanOf(ids[i]))
        return out
    }

    function chanOf(nodeId) {
        var parts = String(nodeId).split("_")
        return parts.length > 1 ? parts[1] : ""
    }

    function reload() {
        tree.item.delAllItem()
        tree.item.toUpdate()
        notice = ""
        ++generation
        active = 0
        loadPage("")
    }

    // Loads of the tree shown now; a reload or a search leaves the answers of earlier ones
    // unused.
    property int generation: 0
    property int active: 0

    OrgTreeLoader {
        id: loader
        catalogue: root.catalogue
        flag: 0
        pageSize: root.pageSize
    }

    // A group's children, page after page (gid "" for the top: its first node, then that
    // node's children). A failed page keeps what the earlier pages added.
    function loadPage(gid) {
        var gen = generation
        ++active
        tree.loading = true
        var top = null
        loader.children(gid, function(nodes) {
            if (gen !== root.generation)
                return
            if (gid === "") {
                if (top === null)
                    top = nodes[0]
                return
            }
            for (var i = 0; i < nodes.length; ++i)
                addNode(gid, nodes[i])
        }, function(ok) {
            if (gen !== root.generation)
                return
            tree.loading = --root.active > 0
            if (gid === "") {
                if (!ok || top === null) {
                    if (!ok)
                        root.notice = qsTr("重新加载")
                    return
                }
                tree.item.addItem("", top.gid, Common.str(top.gname), String(top.gtype), 0,
                                  Number(top.has_sub_node) ? 1 : 0, 0, 1)
                tree.item.toUpdate()
                if (Number(top.has_sub_node))
                    loadPage(String(top.gid))
                return
            }
            if (!ok)
                tree.item.setItemExpand(gid, 1)
            else
                tree.item.setItemExpand(gid, tree.item.getAllItemInfoByParentID(gid).length > 0 ? 3 : 0)
            tree.item.toUpdate()
        })
    }

    function addNode(parentId, n) {
        if (Number(n.is_sub_platform) === 1)
            return
        if (Array.isArray(n.dev_chanes) || Number(n.gtype) === 3) {
            addDevice(parentId, n.gid, Common.str(n.gname), OrgTree.isOnline(n.status),
                      Number(n.is_share) !== 0, n.dev_chanes || [], "name", "status")
            return
        }
        tree.item.addItem(parentId, n.gid, Common.str(n.gname), String(n.gtype), 0,
                          Number(n.has_sub_node) ? 1 : 0, 0, 1)
    }

    // A device and its channels (shared devices show none).
    function addDevice(parentId, devId, name, online, shared, chans, nameKey, stateKey) {
        var icon = shared ? (online ? OrgTree.SharedOnline : OrgTree.SharedOffline)
                          : (online ? OrgTree.DeviceOnline : OrgTree.DeviceOffline)
        var shown = shared ? [] : chans
        tree.item.addItem(parentId, devId, name, shared ? "FX" : "DEV", icon, shown.length > 0 ? 2 : 0, 0,
                          online ? 1 : 0)
        for (var i = 0; i < shown.length; ++i) {
            var c = shown[i]
            var on = OrgTree.isOnline(c[stateKey])
            tree.item.addItem(devId, "_" + c.chan_id + "_" + devId, Common.str(c[nameKey]), "CHN",
                              OrgTree.channelIcon(c[stateKey]), 0, 0, on ? 1 : 0, checkable ? 1 : 0)
        }
    }

    function runSearch(text) {
        var t = String(text).trim()
        if (t === "") {
            reload()
            return
        }
        tree.item.delAllItem()
        tree.item.toUpdate()
        notice = ""
        ++generation
        active = 0
        searchPage(t)
    }

    // Devices whose names match, over every page of the answer.
    function searchPage(text) {
        var gen = generation
        ++active
        tree.loading = true
        loader.search(text, function(nodes) {
            if (gen !== root.generation)
                return
            for (var i = 0; i < nodes.length; ++i) {
                var d = nodes[i]
                if (Number(d.is_sub_platform) === 1)
                    continue
                addDevice("", d.gid, Common.str(d.gname), OrgTree.isOnline(d.status),
                          Number(d.is_share) !== 0, d.dev_chanes, "name", "status")
                tree.item.setItemExpand(d.gid, 3)
            }
            tree.item.toUpdate()
        }, function(ok) {
            if (gen !== root.generation)
                return
            tree.loading = --root.active > 0
            if (tree.item.getAllItemInfoByParentID("").length === 0)
                root.notice = qsTr("未搜索到设备")
        })
    }

    Rectangle {
        id: searchBox
        anchors { left: parent.left; right: parent.right; top: parent.top; margins: 4 }
        height: 26
        radius: 2
        color: "#ffffff"
        border.color: "#b5b5b5"
        TextField {
            id: search
            objectName: "treeSearch"
            anchors.fill: parent
            anchors.rightMargin: 26
            placeholderText: qsTr("请输入设备名称")
            font.pixelSize: 12
            background: null
            selectByMouse: true
            onAccepted: root.runSearch(text)
        }
        Text {
            anchors { right: parent.right; rightMargin: 6; verticalCenter: parent.verticalCenter }
            text: "\u2315"
            font.pixelSize: 16
            color: "#666666"
            MouseArea {
                anchors.fill: parent
                anchors.margins: -4
                onClicked: root.runSearch(search.text)
            }
        }
    }

    XTreeView {
        id: tree
        objectName: "playbackTree"
        checkBox: root.checkable
        anchors { left: parent.left; right: parent.right; top: searchBox.bottom; bottom: parent.bottom; topMargin: 4 }
        onLoadChild: {
            item.setItemExpand(id, 2)
            root.loadPage(id)
        }
        onClick: {
            selectId = id
            if (icon >= 2 && icon <= 5) {
                var dev = item.getparentid(id)
                root.channelClicked(root.chanOf(id), item.getItemname(dev) + "-" + name)
            }
        }
    }

    Text {
        anchors.centerIn: tree
        visible: root.notice !== ""
        textFormat: Text.PlainText
        text: root.notice
        color: "#1E90FF"
        font.pixelSize: 13
        MouseArea {
            anchors.fill: parent
            enabled: root.notice === qsTr("重新加载")
            onClicked: root.reload()
        }
    }

    Component.onCompleted: reload()
}
