import QtQuick 2.12
import QtQuick.Window 2.13
import QtQuick.Controls 2.12
import "../js/common.js" as Common
import "../js/orgtree.js" as OrgTree
import "../control"
import "../qml"

// "选择设备": the channels of site devices, ticked in a tree and moved to the chosen list with
// ">>". The chosen list is kept in "SelectObj" as [{id, name}].
Window {
    id: picker
    // The call catalogue and the settings store.
    required property var catalogue
    required property var store
    width: 720
    height: 520
    transientParent: null
    flags: Qt.Dialog
    modality: Qt.ApplicationModal
    title: qsTr("选择设备")

    // The chosen channels: [{id, name}].
    property var chosen: []
    // Tree loading failed at the top ("重新加载" is offered).
    property bool loadFailed: false
    property bool searching: false
    property string notice: ""
    signal accepted(var ids, int count)

    function readSelected() {
        var list = Common.parseArray(picker.store.load("SelectObj"))
        var out = []
        if (list)
            for (var i = 0; i < list.length; ++i)
                if (list[i] && list[i].id !== undefined)
                    out.push({ "id": String(list[i].id), "name": String(list[i].name === undefined ? "" : list[i].name) })
        return out
    }

    function isChosen(chanId) {
        for (var i = 0; i < chosen.length; ++i)
            if (chosen[i].id === chanId)
                return true
        return false
    }

    function openPicker() {
        chosen = readSelected()
        searchField.text = ""
        loadTop()
        show()
    }

    // ---------------------------------------------------------------- tree
    function addChannels(devId, devName, chans, nameKey) {
        for (var i = 0; i < chans.length; ++i) {
            var c = chans[i]
            if (!c || c.chan_id === undefined)
                continue
            var cid = String(c.chan_id)
            tree.item.addItem(devId, cid, String(c[nameKey] === undefined ? "" : c[nameKey]), "CHN",
                              OrgTree.channelIcon(c.status), 0, isChosen(cid) ? 2 : 0, 0, 1)
        }
    }

    function deviceLabel(id) {
        return tree.item.getItemname(id)
    }

    function addNodes(parentId, parentContext, nodes) {
        var added = 0
        for (var i = 0; i < nodes.length; ++i) {
            var n = nodes[i]
            if (!n || Common.num(n.is_sub_platform) === 1)
                continue
            var gid = String(n.gid)
            if (Array.isArray(n.dev_chanes)) {
                if (Common.num(n.is_share) !== 0 || parentContext !== "2")
                    continue
                tree.item.addItem(parentId, gid, String(n.gname), "DEV", OrgTree.deviceIcon(n),
                                  n.dev_chanes.length > 0 ? 2 : 0, 0, 0, 1)
                addChannels(gid, String(n.gname), n.dev_chanes, "name")
            } else if (Common.num(n.gtype) !== 3) {
                tree.item.addItem(parentId, gid, String(n.gname), String(Common.num(n.gtype)), 0,
                                  Common.num(n.has_sub_node) !== 0 ? 1 : 0, 0, 0, 1)
            } else {
                continue
            }
            ++added
        }
        return added
    }

    OrgTreeLoader {
        id: loader
        catalogue: picker.catalogue
        flag: 0
        pageSize: 500
    }

    // Every page of the children of gid, then done(ok, nodes) (a failed page: ok false).
    function fetchGroup(gid, done) {
        var nodes = []
        loader.children(gid, function(page) { nodes = nodes.concat(page) },
                        function(ok) { done(ok, nodes) })
    }

    function loadTop() {
        tree.item.delAllItem()
        topIds = []
        tree.item.toUpdate()
        loadFailed = false
        notice = ""
        tree.loading = true
        fetchGroup("", function(ok, nodes) {
            tree.loading = false
            var top = null
            for (var i = 0; ok && i < nodes.length && top === null; ++i)
                if (nodes[i] && Common.num(nodes[i].is_sub_platform) !== 1)
                    top = nodes[i]
            if (!ok || top === null) {
                loadFailed = true
                return
            }
            tree.item.addItem("", String(top.gid), String(top.gname), String(Common.num(top.gtype)), 0,
                              Common.num(top.has_sub_node) !== 0 ? 1 : 0, 0, 0, 1)
            topIds = [String(top.gid)]
            tree.item.toUpdate()
            if (Common.num(top.has_sub_node) !== 0)
                loadChildren(String(top.gid), String(Common.num(top.gtype)))
        })
    }

    function loadChildren(gid, context) {
        if (context === "DEV") {
            loadDevice(gid)
            return
        }
        fetchGroup(gid, function(ok, nodes) {
            var added = ok ? addNodes(gid, context, nodes) : 0
            tree.item.setItemExpand(gid, added > 0 ? 3 : 0)
            tree.item.toUpdate()
        })
    }

    function loadDevice(devId) {
        picker.catalogue.channel.list(devId, picker, function(r, failure) {
            if (failure)
                return
            var list = r.chan_list
            tree.item.delAllChildItem(devId)
            addChannels(devId, deviceLabel(devId), list, "chan_name")
            tree.item.setItemExpand(devId, list.length > 0 ? 3 : 0)
            tree.item.toUpdate()
        })
    }

    function refresh(id, context) {
        if (context === "DEV") {
            loadDevice(id)
            return
        }
        loader.subnodeCount(id, function(count, failure) {
            if (failure)
                return
            tree.item.delAllChildItem(id)
            if (count === 0) {
                tree.item.setItemExpand(id, 0)
                tree.item.toUpdate()
            } else {
                loadChildren(id, context)
            }
        })
    }

    // Search: site devices whose names match, with their channels, replace the tree.
    function search(text) {
        if (text.trim() === "") {
            loadTop()
            return
        }
        searching = true
        notice = ""
        tree.loading = true
        var devices = []
        loader.search(text, function(page) { devices = devices.concat(page) }, function(ok) {
            searching = false
            tree.loading = false
            tree.item.delAllItem()
            var shown = 0
            var tops = []
            for (var i = 0; ok && i < devices.length; ++i) {
                var d = devices[i]
                if (!d || Common.num(d.is_share) !== 0 || Common.num(d.is_sub_platform) !== 0 || Common.num(d.org_type) !== 1)
                    continue
                var chans = d.dev_chanes
                tree.item.addItem("", String(d.gid), OrgTree.text(d.gname), "DEV", OrgTree.deviceIcon(d),
                                  chans.length > 0 ? 3 : 0, 0, 0, 1)
                addChannels(String(d.gid), OrgTree.text(d.gname), chans, "name")
                tops.push(String(d.gid))
                ++shown
            }
            topIds = tops
            tree.item.toUpdate()
            if (shown === 0)
                notice = qsTr("未搜索到设备")
        })
    }

    // Ids of the top-level nodes shown now, in tree order.
    property var topIds: []

    // Every node of the tree, depth first in tree order.
    function treeOrder() {
        var out = []
        for (var t = 0; t < topIds.length; ++t) {
            out.push(topIds[t])
            var below = tree.item.getAllItemInfoByParentID(topIds[t])
            for (var i = 0; i < below.length; ++i)
                out.push(below[i].id)
        }
        return out
    }

    // ">>": the ticked channels of the tree, in tree order, become the chosen list.
    function moveTicked() {
        var ids = treeOrder()
        var out = []
        for (var i = 0; i < ids.length; ++i) {
            var id = ids[i]
            if (tree.item.getItemContext(id) !== "CHN" || tree.item.getEnableState(id) !== 1
                    || !tree.item.getItemChecked(id))
                continue
            var dev = tree.item.getparentid(id)
            out.push({ "id": id, "name": tree.item.getItemname(dev) + "-" + tree.item.getItemname(id) })
        }
        chosen = out
        picker.store.store("SelectObj", JSON.stringify(out))
    }

    function removeChosen(index) {
        var list = chosen.slice()
        var gone = list.splice(index, 1)
        chosen = list
        picker.store.store("SelectObj", JSON.stringify(list))
        if (gone.length === 1)
            tree.item.setItemChecked(gone[0].id, 0)
    }

    function confirm() {
        var ids = []
        for (var i = 0; i < chosen.length; ++i)
            ids.push(chosen[i].id)
        picker.store.store("SelectObj", JSON.stringify(chosen))
        close()
        accepted(ids, ids.length)
    }

    Rectangle {
        anchors.fill: parent
        color: "#f5f6f8"

        Row {
            id: body
            anchors { left: parent.left; right: parent.right; top: parent.top; bottom: buttons.top; margins: 12 }
            spacing: 10
            Column {
                width: 320
                height: parent.height
                spacing: 6
                TextField {
                    id: searchField
                    objectName: "pickerSearch"
                    width: parent.width
                    height: 30
                    selectByMouse: true
                    placeholderText: qsTr("搜索")
                    onAccepted: picker.search(text)
                }
                XTreeView {
                    id: tree
                    objectName: "pickerTree"
                    width: parent.width
                    height: parent.height - searchField.height - 6
                    checkBox: true
                    onLoadChild: picker.loadChildren(id, context)
                    onContextMenu: {
                        if (context === "CHN")
                            return
                        menu.nodeId = id
                        menu.nodeContext = context
                        menu.popup()
                    }
                    Text {
                        anchors.centerIn: parent
                        visible: picker.notice !== ""
                        textFormat: Text.PlainText
                        text: picker.notice
                        color: "#999999"
                    }
                    FlatButton {
                        anchors.centerIn: parent
                        visible: picker.loadFailed
                        text: qsTr("重新加载")
                        onClicked: picker.loadTop()
                    }
                }
            }
            FlatButton {
                objectName: "pickerMove"
                anchors.verticalCenter: parent.verticalCenter
                implicitWidth: 50
                text: ">>"
                onClicked: picker.moveTicked()
            }
            Rectangle {
                width: body.width - 320 - 50 - 20
                height: parent.height
                color: "white"
                border.color: "#d0d5db"
                Text {
                    id: chosenTitle
                    objectName: "chosenTitle"
                    x: 8; y: 6
                    textFormat: Text.PlainText
                    text: qsTr("已选择（") + picker.chosen.length + qsTr("个）")
                    font.pixelSize: 13
                }
                ListView {
                    anchors { left: parent.left; right: parent.right; top: chosenTitle.bottom; bottom: parent.bottom; margins: 6 }
                    clip: true
                    model: picker.chosen
                    delegate: Item {
                        width: ListView.view.width
                        height: 26
                        Text {
                            anchors { left: parent.left; right: removeMark.left; verticalCenter: parent.verticalCenter }
                            elide: Text.ElideRight
                            textFormat: Text.PlainText
                            text: modelData.name
                            font.pixelSize: 12
                        }
                        Text {
                            id: removeMark
                            objectName: "removeChosen_" + index
                            anchors { right: parent.right; verticalCenter: parent.verticalCenter }
                            text: "✕"
                            color: "#ed4014"
                            MouseArea {
                                anchors.fill: parent
                                anchors.margins: -4
                                onClicked: picker.removeChosen(index)
                            }
                        }
                    }
                }
            }
        }
        Row {
            id: buttons
            anchors { bottom: parent.bottom; bottomMargin: 12; horizontalCenter: parent.horizontalCenter }
            spacing: 20
            FlatButton { objectName: "pickerOk"; text: qsTr("确定"); primary: true; onClicked: picker.confirm() }
            FlatButton { text: qsTr("取消"); onClicked: picker.close() }
        }
    }

    Menu {
        id: menu
        property string nodeId: ""
        property string nodeContext: ""
        MenuItem { text: qsTr("刷新"); onTriggered: picker.refresh(menu.nodeId, menu.nodeContext) }
    }
}
