import QtQuick 2.12
import QtQuick.Controls 2.12
import "../control"
import "../js/common.js" as Common
import "../js/orgtree.js" as OrgTree

// "轮巡配置": assigns channels of the tree to each of the 64 windows for the group tour,
// stored as "TourConfig" ([{winId, treedata}]) in the user table. A channel belongs to
// at most one window.
Rectangle {
    id: dlg
    required property var catalogue
    required property var store
    objectName: "tourWindowDialog"
    width: 760
    height: 540
    color: "#ffffff"
    border.color: "#2b2f36"

    // The time dialog's choices, handed back when it is reopened.
    property var timeParam: null
    // Working copy of the assignment.
    property var working: []
    // The row being configured or modified, -1 none.
    property int currentWin: -1
    property bool saveEnabled: false
    readonly property alias tree: treeView
    readonly property alias rows: rowModel

    function setParamInfo(param) {
        timeParam = param
    }

    function stored() {
        return Common.parseArray(dlg.store.load("TourConfig"))
    }

    function write(list) {
        dlg.store.store("TourConfig", JSON.stringify(list))
    }

    function elementOf(list, win) {
        for (var i = 0; i < list.length; ++i)
            if (Common.num(list[i].winId) === win)
                return list[i]
        return null
    }

    function infoText(n) {
        return n > 0 ? qsTr("已选") + n + qsTr("个监控点") : ""
    }

    // ---- tree

    OrgTreeLoader {
        id: loader
        catalogue: dlg.catalogue
        flag: 0
    }

    // The children of gid page after page under parentId ("" for the top: its first node,
    // then that node's children). A failed page keeps what the earlier pages added.
    function loadGroup(gid, parentId) {
        treeView.loading = true
        var top = null
        loader.children(gid, function(nodes) {
            if (gid === "") {
                if (top === null)
                    top = nodes[0]
                return
            }
            for (var i = 0; i < nodes.length; ++i)
                dlg.addNode(parentId, nodes[i])
        }, function(ok) {
            treeView.loading = loader.busy
            if (gid === "") {
                if (top !== null) {
                    dlg.addNode("", top)
                    treeView.item.toUpdate()
                    dlg.loadGroup(Common.str(top.gid), Common.str(top.gid))
                }
                return
            }
            treeView.item.setItemExpand(parentId, ok || treeView.item.getAllItemInfoByParentID(parentId).length > 0 ? 3 : 1)
        })
    }

    function suffixOf(parentId) {
        var names = []
        var id = parentId
        for (var guard = 0; id !== "" && guard < 32; ++guard) {
            names.unshift(treeView.item.getItemname(id))
            id = treeView.item.getparentid(id)
        }
        return names.join("-")
    }

    // Checked and locked when another window has it, checked when this one does.
    function initialCheck(id) {
        return 0
    }

    function addNode(parentId, n) {
        var m = treeView.item
        var gid = Common.str(n.gid)
        var name = Common.str(n.gname)
        var live = editing ? 1 : 0
        if (Common.num(n.gtype) !== 3) {
            m.addItem(parentId, gid, name, "", 0, Common.num(n.has_sub_node) ? 1 : 0, 0, 0, live)
            return
        }
        var chans = (Array.isArray(n.dev_chanes) ? n.dev_chanes : []).filter(function(c) { return c !== null && typeof c === "object" })
        if (Common.num(n.is_share) !== 0) {
            if (chans.length === 0)
                return
            var sid = "_" + Common.str(chans[0].chan_id) + "_" + suffixOf(parentId)
            m.addItem(parentId, sid, name, "FX", OrgTree.deviceIcon(n), 0, 0, 0, live)
            markLoaded(sid)
            return
        }
        m.addItem(parentId, gid, name, "", OrgTree.deviceIcon(n), chans.length > 0 ? 2 : 0, 0, 0, live)
        var suffix = suffixOf(parentId) === "" ? name : suffixOf(parentId) + "-" + name
        for (var i = 0; i < chans.length; ++i) {
            var c = chans[i]
            var cid = "_" + Common.str(c.chan_id) + "_" + suffix
            m.addItem(gid, cid, Common.str(c.name), "CHN", OrgTree.channelIcon(c.status), 0, 0, 0, live)
            markLoaded(cid)
        }
    }

    // A channel item arrived while a row is edited: show its assignment.
    function markLoaded(id) {
        if (!editing)
            return
        var list = working
        for (var i = 0; i < list.length; ++i) {
            var ids = list[i].treedata || []
            if (ids.indexOf(id) >= 0) {
                setChecked(id, true)
                treeView.item.setEnableState(id, Common.num(list[i].winId) === currentWin && modifying ? 1 : 0)
            }
        }
    }

    property bool editing: false
    property bool modifying: false

    function setChecked(id, want) {
        var m = treeView.item
        if (want !== m.getItemChecked(id))
            m.setItemChecked(id, want ? 2 : 0)
    }

    function assignable(id) {
        var c = treeView.item.getItemContext(id)
        return c === "CHN" || c === "FX"
    }

    // Every item in tree order.
    function allItems() {
        var out = []
        var m = treeView.item
        var tops = m.getAllItemInfoByParentID("")
        return tops
    }

    function rootIds() {
        var m = treeView.item
        return m.getALLItemChecked().filter(function(id) { return m.getparentid(id) === "" })
    }

    function itemsInOrder() {
        var m = treeView.item
        var out = []
        var roots = rootIds()
        for (var r = 0; r < roots.length; ++r) {
            out.push({ id: roots[r] })
            out = out.concat(m.getAllItemInfoByParentID(roots[r]))
        }
        return out
    }

    // Check boxes live (1) or off (0) everywhere.
    function setAllEnabled(on) {
        var m = treeView.item
        var ids = m.getALLItemChecked()
        for (var i = 0; i < ids.length; ++i)
            m.setEnableState(ids[i], on ? 1 : 0)
        editing = on
    }

    // Clears every check box: a toggle makes a partly checked top node fully checked, a
    // second one clears it with everything under it.
    function uncheckAll() {
        var m = treeView.item
        var ids = m.getALLItemChecked()
        for (var i = 0; i < ids.length; ++i) {
            if (m.getparentid(ids[i]) !== "" || !m.getItemChecked(ids[i]))
                continue
            m.setItemChecked(ids[i], 2)
            if (m.getItemChecked(ids[i]))
                m.setItemChecked(ids[i], 0)
        }
    }

    // Shows every assigned channel checked; those of `editable` window live, others locked.
    function showAssigned(editable) {
        var m = treeView.item
        for (var i = 0; i < working.length; ++i) {
            var win = Common.num(working[i].winId)
            var ids = working[i].treedata || []
            for (var k = 0; k < ids.length; ++k) {
                if (m.getItemname(ids[k]) === "")
                    continue
                setChecked(ids[k], true)
                m.setEnableState(ids[k], win === editable ? 1 : 0)
            }
        }
    }

    // ---- row buttons

    function configure(row) {
        var r = rowModel.get(row)
        if (r.conCtrl === "3") {
            if (rootIds().length === 0 || treeView.item.getAllItemInfoByParentID(rootIds()[0]).length === 0)
                return
            cancelOthers(row)
            rowModel.setProperty(row, "conCtrl", "1")
            rowModel.setProperty(row, "isEdit", true)
            currentWin = row
            modifying = false
            uncheckAll()
            setAllEnabled(true)
            showAssigned(-1)
            saveEnabled = true
        } else if (r.conCtrl === "1") {
            rowModel.setProperty(row, "conCtrl", "3")
            rowModel.setProperty(row, "isEdit", false)
            var m = treeView.item
            var ids = m.getALLItemChecked()
            for (var i = 0; i < ids.length; ++i)
                if (assignable(ids[i]) && m.getEnableState(ids[i]) === 1 && m.getItemChecked(ids[i]))
                    setChecked(ids[i], false)
            setAllEnabled(false)
            saveEnabled = false
            currentWin = -1
        }
    }

    function cancelOthers(row) {
        for (var i = 0; i < rowModel.count; ++i) {
            if (i === row)
                continue
            if (rowModel.get(i).conCtrl === "1")
                rowModel.setProperty(i, "conCtrl", "3")
            rowModel.setProperty(i, "isEdit", false)
        }
    }

    function modify(row) {
        var r = rowModel.get(row)
        if (r.conCtrl !== "2")
            return
        if (r.isEdit) {
            rowModel.setProperty(row, "isEdit", false)
            setAllEnabled(false)
            saveEnabled = false
            modifying = false
            currentWin = -1
            return
        }
        cancelOthers(row)
        rowModel.setProperty(row, "isEdit", true)
        currentWin = row
        modifying = true
        uncheckAll()
        setAllEnabled(true)
        showAssigned(row)
        saveEnabled = true
    }

    function remove(row) {
        var box = Qt.createComponent("qrc:/res/qml/MessageBox.qml").createObject(null, {
            "msgText": qsTr("确认清除当前") + rowModel.get(row).winNum + qsTr("的配置?") })
        box.btnConfirmClick.connect(function(type) {
            if (type === 1)
                dlg.removeNow(row)
            box.destroy()
        })
        lastBox = box
        box.show()
    }

    property var lastBox: null

    function removeNow(row) {
        var list = stored().filter(function(e) { return Common.num(e.winId) !== row })
        write(list)
        working = list
        rowModel.setProperty(row, "conCtrl", "3")
        rowModel.setProperty(row, "conInfo", "")
        rowModel.setProperty(row, "isEdit", false)
        if (currentWin === row) {
            uncheckAll()
            setAllEnabled(false)
            currentWin = -1
        }
        saveEnabled = false
    }

    // "保存".
    function save() {
        if (currentWin < 0)
            return
        var m = treeView.item
        var list = stored()
        var chosen = []
        var items = itemsInOrder()
        for (var i = 0; i < items.length; ++i) {
            var id = items[i].id
            if (assignable(id) && m.getItemChecked(id) && m.getEnableState(id) === 1) {
                chosen.push(id)
                m.setEnableState(id, 0)
            }
        }
        var row = rowModel.get(currentWin)
        var win = currentWin
        if (chosen.length === 0 && row.conCtrl !== "2") {
            write(list.filter(function(e) { return Common.num(e.winId) !== win }))
            working = stored()
            return
        }
        var old = elementOf(list, win)
        if (old && row.conCtrl === "2") {
            var kept = (old.treedata || []).filter(function(id) { return m.getItemname(id) === "" })
            chosen = chosen.concat(kept)
        }
        var element = { "winId": win, "treedata": chosen }
        var out = list.filter(function(e) { return Common.num(e.winId) !== win })
        if (chosen.length > 0)
            out.push(element)
        out.sort(function(a, b) { return Common.num(a.winId) - Common.num(b.winId) })
        write(out)
        working = out
        rowModel.setProperty(win, "conCtrl", chosen.length > 0 ? "2" : "3")
        rowModel.setProperty(win, "conInfo", infoText(chosen.length))
        rowModel.setProperty(win, "isEdit", false)
        setAllEnabled(false)
        saveEnabled = false
        modifying = false
        currentWin = -1
    }

    function close() {
        Common.cleanWindowDlg(dlg, null)
    }

    function backToTime() {
        var param = timeParam
        var owner = Common.findOwner(dlg, "showWinodwDlg")
        Common.cleanWindowDlg(dlg, null)
        if (owner)
            owner.showWinodwDlg("qrc:/res/tour/TourTimeDialog.qml", param, null,
                                { "catalogue": dlg.catalogue, "store": dlg.store })
    }

    ListModel { id: rowModel }

    // ---- layout

    Rectangle {
        id: strip
        anchors { left: parent.left; right: parent.right; top: parent.top }
        height: 32
        color: "#2b2f36"
        Text {
            objectName: "timeTitle"
            anchors { left: parent.left; leftMargin: 12; verticalCenter: parent.verticalCenter }
            text: qsTr("轮巡配置")
            color: "white"
            font.pixelSize: 14
            font.underline: titleArea.containsMouse
            MouseArea { id: titleArea; anchors.fill: parent; hoverEnabled: true; onClicked: dlg.backToTime() }
        }
        Text {
            anchors { right: parent.right; rightMargin: 12; verticalCenter: parent.verticalCenter }
            text: "×"
            color: "white"
            font.pixelSize: 18
            MouseArea { anchors.fill: parent; anchors.margins: -6; onClicked: dlg.close() }
        }
    }

    Text { id: leftTitle; x: 14; y: 42; text: qsTr("监控点列表："); font.pixelSize: 13 }
    XTreeView {
        id: treeView
        objectName: "tourTree"
        x: 14
        y: 64
        width: 300
        height: dlg.height - 64 - 60
        checkBox: true
        onLoadChild: dlg.loadGroup(id, id)
    }

    Text { x: 330; y: 42; text: qsTr("窗口配置结果："); font.pixelSize: 13 }
    ListView {
        id: rowList
        objectName: "windowRows"
        x: 330
        y: 64
        width: dlg.width - 344
        height: treeView.height
        clip: true
        model: rowModel
        ScrollBar.vertical: ScrollBar {}
        delegate: Rectangle {
            width: rowList.width
            height: 32
            color: isEdit ? "#e3eefb" : (index % 2 ? "#f4f4f4" : "#ffffff")
            Text { x: 8; anchors.verticalCenter: parent.verticalCenter; text: winNum; font.pixelSize: 13; width: 60 }
            Text { x: 76; anchors.verticalCenter: parent.verticalCenter; text: conInfo; font.pixelSize: 12; color: "#1468bd" }
            Row {
                anchors { right: parent.right; rightMargin: 6; verticalCenter: parent.verticalCenter }
                spacing: 4
                Button {
                    objectName: "configure_" + index
                    text: conCtrl === "1" ? qsTr("取消") : qsTr("配置")
                    enabled: conCtrl !== "2"
                    height: 26
                    onClicked: dlg.configure(index)
                }
                Button {
                    objectName: "modify_" + index
                    text: qsTr("修改")
                    enabled: conCtrl === "2"
                    height: 26
                    onClicked: dlg.modify(index)
                }
                Button {
                    objectName: "delete_" + index
                    text: qsTr("删除")
                    enabled: conCtrl === "2"
                    height: 26
                    onClicked: dlg.remove(index)
                }
            }
        }
    }

    Text {
        x: 14
        anchors { bottom: parent.bottom; bottomMargin: 20 }
        text: qsTr("*请在右侧选择需要配置的窗口")
        color: "#e02020"
        font.pixelSize: 12
    }
    Button {
        objectName: "saveButton"
        anchors { right: parent.right; rightMargin: 14; bottom: parent.bottom; bottomMargin: 12 }
        text: qsTr("保存")
        enabled: dlg.saveEnabled
        onClicked: dlg.save()
    }

    Component.onCompleted: {
        working = stored()
        for (var i = 0; i < 64; ++i) {
            var e = elementOf(working, i)
            var n = e && Array.isArray(e.treedata) ? e.treedata.length : 0
            rowModel.append({ "winNum": qsTr("窗口") + (i + 1), "conInfo": infoText(n), "conCtrl": n > 0 ? "2" : "3",
                              "isEdit": false })
        }
        loadGroup("", "")
    }
}
