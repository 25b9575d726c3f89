import QtQuick 2.12
import QtQuick.Controls 2.12
import QtQuick.Dialogs 1.3
import "../js/common.js" as Common
import "../js/spotcheck.js" as Spot
import "../control"
import "../qml"

// Spot-check plans: the list with search, paging, export and deletion, and the plan dialog.
Rectangle {
    id: center
    objectName: "spotCheckCenter"
    color: "#e9ebee"

    readonly property bool english: golbal.languagetype === 1
    // The request of the list shown now (paging repeats it with another page index).
    property var listRequest: ({ "mode": -1, "state": -1, "conditions": "" })
    property int pageIndex: 1
    property int pageCount: 0
    property bool busy: false
    property bool advanced: false
    // Rows of the current page, as built by spotcheck.js.
    property var rows: []
    property var ticked: ({})
    readonly property int tickedCount: Object.keys(ticked).length
    readonly property alias planDialog: planDialog
    readonly property alias confirmBox: confirmBox

    // Loads one page of the current list.
    function loadPage(page) {
        var req = JSON.parse(JSON.stringify(listRequest))
        req.page_index = page
        req.page_size = 20
        busy = true
        rows = []
        ticked = ({})
        api.spotcheck.plan(req, center, function(r, failure) {
            busy = false
            if (failure)
                return
            pageIndex = page
            if (page === 1)
                pageCount = Math.floor((Common.num(r.all_size) + 19) / 20)
            var list = Array.isArray(r.pan_list) ? r.pan_list : []
            var out = []
            for (var i = 0; i < list.length; ++i)
                if (list[i] !== null && typeof list[i] === "object")
                    out.push(Spot.planRow(list[i], i, page, english))
            rows = out
        })
    }

    function search(keyword) {
        listRequest = { "mode": -1, "state": -1, "conditions": keyword }
        loadPage(1)
    }

    // The advanced search: creation time range, repeat mode, state and keyword.
    function advancedSearch() {
        var start = Spot.localSeconds(filterBar.startText)
        var end = Spot.localSeconds(filterBar.endText)
        listRequest = { "start_ts": isNaN(start) ? null : start, "end_ts": isNaN(end) ? null : end,
                        "mode": filterBar.mode, "state": filterBar.state, "conditions": keywordField.text }
        loadPage(1)
    }

    function clearSearch() {
        filterBar.reset()
        keywordField.text = ""
        listRequest = { "mode": -1, "state": -1, "conditions": "" }
    }

    function setTick(strId, on) {
        var t = JSON.parse(JSON.stringify(ticked))
        if (on)
            t[strId] = true
        else
            delete t[strId]
        ticked = t
    }

    function tickAll(on) {
        var t = ({})
        if (on)
            for (var i = 0; i < rows.length; ++i)
                t[rows[i].strId] = true
        ticked = t
    }

    function deletePlans(ids) {
        api.spotcheck.del(ids, center, function() {
            ticked = ({})
            loadPage(1)
        })
    }

    function askDelete(ids, text) {
        confirmBox.pendingIds = ids
        confirmBox.msgText = text
        confirmBox.show()
    }

    function deleteOne(row) {
        askDelete([row.strId], qsTr("确定删所选除点检任务？\n\n删除后无法恢复"))
    }

    function deleteTicked() {
        var ids = []
        for (var i = 0; i < rows.length; ++i)
            if (ticked[rows[i].strId])
                ids.push(rows[i].strId)
        if (ids.length > 0)
            askDelete(ids, qsTr("确定删除所选点检任务？\n\n   删除后无法恢复"))
    }

    function exportTo(path) {
        app.exprotData(path, Spot.exportRows(rows), 4)
    }

    function openNew() {
        app.store("SelectObj", "[]")
        planDialog.openFor(null)
    }

    function openEdit(row) {
        if (!row.running)
            return
        var chosen = []
        for (var i = 0; i < row.chanNames.length; ++i)
            chosen.push({ "id": row.vecChn.split(",")[i], "name": row.chanNames[i] })
        app.store("SelectObj", JSON.stringify(chosen))
        planDialog.openFor(row)
    }

    Component.onCompleted: loadPage(1)

    Column {
        anchors { fill: parent; margins: 12 }
        spacing: 8

        // Tool row: new, batch delete, export; keyword search and the advanced search switch.
        Row {
            id: tools
            width: parent.width
            height: 32
            spacing: 8
            FlatButton { objectName: "newPlan"; text: qsTr("新建点检任务"); onClicked: center.openNew() }
            FlatButton {
                objectName: "batchDelete"
                text: qsTr("批量删除")
                enabled: center.tickedCount > 0
                onClicked: center.deleteTicked()
            }
            FlatButton { objectName: "exportData"; text: qsTr("导出数据"); onClicked: saveDialog.open() }
            Item { width: tools.width - x - searchRow.width; height: 1; x: 0 }
            Row {
                id: searchRow
                spacing: 8
                TextField {
                    id: keywordField
                    objectName: "keyword"
                    width: 200; height: 30
                    selectByMouse: true
                    placeholderText: qsTr("请输入任务名称")
                    onAccepted: if (!center.advanced) center.search(text)
                }
                FlatButton {
                    objectName: "searchButton"
                    text: qsTr("搜索")
                    visible: !center.advanced
                    onClicked: center.search(keywordField.text)
                }
                FlatButton {
                    objectName: "advancedButton"
                    text: center.advanced ? qsTr("关闭高级搜索") : qsTr("高级搜索")
                    onClicked: center.advanced = !center.advanced
                }
            }
        }

        SpotFilterBar {
            id: filterBar
            width: parent.width
            visible: center.advanced
            onStartSearch: center.advancedSearch()
            onClearAll: center.clearSearch()
        }

        SpotPlanTable {
            id: table
            width: parent.width
            height: parent.height - tools.height - (filterBar.visible ? filterBar.height + 8 : 0) - pager.height - 16
            rows: center.rows
            ticked: center.ticked
            busy: center.busy
            onTick: center.setTick(strId, on)
            onTickAll: center.tickAll(on)
            onEdit: center.openEdit(row)
            onRemove: center.deleteOne(row)
        }

        PagerBar {
            id: pager
            width: parent.width
            pageCount: center.pageCount
            pageIndex: center.pageIndex
            enabled: !center.busy
            onPageRequested: function(index) { center.loadPage(index) }
        }
    }

    MessageBox {
        id: confirmBox
        property var pendingIds: []
        height: 220
        onBtnConfirmClick: if (type === 1) center.deletePlans(pendingIds)
    }

    FileDialog {
        id: saveDialog
        title: qsTr("保存")
        selectExisting: false
        nameFilters: ["Data files (*.csv)"]
        onAccepted: {
            var path = String(fileUrl)
            center.exportTo(path.indexOf("file://") === 0 ? decodeURIComponent(path.substring(7)) : path)
        }
    }

    SpotPlanDialog {
        id: planDialog
        catalogue: api
        store: app
        onSaved: {
            center.listRequest = { "mode": -1, "state": -1, "conditions": "" }
            center.loadPage(1)
        }
    }
}
