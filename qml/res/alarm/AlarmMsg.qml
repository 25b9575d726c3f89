import QtQuick 2.12
import QtQuick.Controls 2.12
import QtQuick.Dialogs 1.3
import "../control"
import "../qml"
import "../js/alarm.js" as Alarm
import "../js/orgtree.js" as OrgTree

// The alarm message module: the organisation tree on the left, past alarms of the chosen
// node on the right, 20 a page, with a plain or an advanced search and the export.
Rectangle {
    id: page
    objectName: "alarmMsg"
    color: "#d6d6d6"

    property string account: ""
    property string node: ""
    property bool advanced: false
    property alias searchText: searchField.text
    property alias filterIndex: filterBox.currentIndex
    property alias startText: startField.text
    property alias endText: endField.text
    property int pageIndex: 1
    property int allSize: 0
    readonly property int pageTotal: Alarm.pages(allSize)
    // "" while rows are shown, otherwise the text in place of the table.
    property string emptyText: ""
    property bool loading: false
    // The query of the rows shown (kept for the page buttons).
    property var query: null
    readonly property alias tree: tree
    readonly property alias rows: rowModel
    readonly property alias filterBoxItem: filterBox
    property string lastExport: ""

    function loadSetting(key) {
        app.setTableUserName(account)
        return app.load(key)
    }

    // "yyyy-MM-dd hh:mm:ss" local time in seconds since 1970, NaN when not a time.
    function parseTime(text) {
        var m = /^\s*(\d{4})-(\d{1,2})-(\d{1,2})(?:\s+(\d{1,2}):(\d{1,2})(?::(\d{1,2}))?)?\s*$/.exec(text)
        if (!m)
            return NaN
        var d = new Date(Number(m[1]), Number(m[2]) - 1, Number(m[3]), Number(m[4] || 0), Number(m[5] || 0), Number(m[6] || 0))
        return Math.floor(d.getTime() / 1000)
    }

    // ------------------------------------------------------------------ tree
    OrgTreeLoader {
        id: loader
        catalogue: api
        flag: 1
    }

    // An organisation node (groups and sites only) under parentId; false when skipped.
    function addGroup(parentId, g) {
        if (OrgTree.kindOf(g) !== "group")
            return false
        var gtype = Number(g.gtype)
        if (gtype !== 1 && gtype !== 2)
            return false
        return tree.item.addItem(parentId, Alarm.field(g.gid), Alarm.field(g.gname), "", OrgTree.Folder,
                                 Number(g.has_sub_node) ? 1 : 0, 0, 0)
    }

    // The children of gid page after page ("" for the top: its first node, chosen at once,
    // then that node's children). A failed page keeps what the earlier pages added; a node
    // that got nothing can be opened again.
    function loadGroups(gid) {
        var top = null
        loader.children(gid, function(nodes) {
            if (gid === "") {
                if (top === null)
                    top = nodes[0]
                return
            }
            for (var i = 0; i < nodes.length; ++i)
                addGroup(gid, nodes[i])
            tree.item.toUpdate()
        }, function(ok) {
            if (gid === "") {
                if (top === null || !addGroup("", top))
                    return
                var id = Alarm.field(top.gid)
                tree.item.toUpdate()
                page.choose(id)
                tree.selectId = id
                loadGroups(id)
                return
            }
            tree.item.setItemExpand(gid, ok || tree.item.getAllItemInfoByParentID(gid).length > 0 ? 3 : 1)
            tree.item.toUpdate()
        })
    }

    // The expand value of a node on a visible row (-1 when it is not shown).
    function expandOf(gid) {
        var m = tree.item
        for (var i = 0; i < m.rowCount(); ++i)
            if (m.data(m.index(i, 0), 356) === gid)
                return m.data(m.index(i, 0), 360)
        return -1
    }

    // Refreshes whether a node has children: none makes it a leaf; some give it an expander,
    // and a node shown open gets its children loaded again.
    function refreshNode(gid) {
        loader.subnodeCount(gid, function(count, failure) {
            if (failure)
                return
            var open = expandOf(gid) === 3
            tree.item.delAllChildItem(gid)
            tree.item.setItemExpand(gid, count > 0 ? 1 : 0)
            tree.item.toUpdate()
            if (count > 0 && open)
                loadGroups(gid)
        })
    }

    // ------------------------------------------------------------------ list
    function choose(gid) {
        node = gid
        search()
    }

    function search() {
        if (node === "")
            return
        var q = { node: node, page: 1, text: searchField.text.trim(), advanced: advanced, filter: filterBox.currentIndex }
        if (advanced) {
            q.startTs = parseTime(startField.text)
            q.endTs = parseTime(endField.text)
            if (isNaN(q.startTs) || isNaN(q.endTs) || q.startTs > q.endTs) {
                timeError.visible = true
                return
            }
        }
        timeError.visible = false
        query = q
        loadPage(1)
    }

    function loadPage(n) {
        if (!query)
            return
        query.page = n
        var req = Alarm.historyRequest(query)
        var searching = query.text !== "" || query.advanced
        loading = true
        api.alarm.history(req, page, function(o, failure) {
            loading = false
            rowModel.clear()
            if (failure) {
                // An answer that is no list shows "暂无数据"; a refusal or no answer says so.
                page.allSize = 0
                page.emptyText = failure.kind === "body" || failure.kind === "member" ? qsTr("暂无数据") : qsTr("数据获取失败")
                return
            }
            var list = o.alarm_list
            page.pageIndex = n
            page.allSize = Number(o.all_size) || 0
            for (var i = 0; i < list.length && i < 20; ++i) {
                var a = list[i] || {}
                var content = Alarm.listContent(a.alarm_type, a.sensor_type, a.context)
                rowModel.append({
                    "no": (n - 1) * 20 + i + 1,
                    "device": Alarm.field(a.dp_name),
                    "time": Alarm.field(a.alarm_time),
                    "typeText": Alarm.listTypeText(a.alarm_type, a.sensor_type),
                    "content": content.text,
                    "unit": content.unit,
                    "images": JSON.stringify(Alarm.urlsOf(a.alarm_image)),
                    "videos": JSON.stringify(Alarm.urlsOf(a.alarm_video))
                })
            }
            page.emptyText = rowModel.count > 0 ? "" : (searching ? qsTr("未搜索到相关内容") : qsTr("暂无数据"))
        })
    }

    function download(urls, folderKey, ext) {
        var folder = loadSetting(folderKey)
        var paths = Alarm.downloadPaths(folder, account, Date.now(), urls.length, ext)
        for (var i = 0; i < urls.length; ++i)
            app.downPackVeido(urls[i], paths[i])
        app.openFileDir(Alarm.downloadFolder(folder, account))
    }

    // The rows shown, as plain text, into a comma-separated file.
    function exportRows(path) {
        var out = []
        for (var i = 0; i < rowModel.count; ++i) {
            var r = rowModel.get(i)
            out.push({ "alarmId": r.no, "source": r.device, "alarmTime": r.time, "type": r.typeText,
                       "content": r.content + r.unit })
        }
        lastExport = path
        app.exprotData(path, out, 0)
    }

    function askExportPath() {
        exportDialog.folder = "file://" + loadSetting("Record_Path")
        exportDialog.open()
    }

    Component.onCompleted: {
        app.setTableUserName("")
        account = app.load("user")
        var now = new Date()
        endField.text = Qt.formatDateTime(now, "yyyy-MM-dd hh:mm:ss")
        startField.text = Qt.formatDateTime(new Date(now.getTime() - 7 * 86400000), "yyyy-MM-dd") + " 00:00:00"
        loadGroups("")
    }

    ListModel { id: rowModel }

    FileDialog {
        id: exportDialog
        title: qsTr("导出数据")
        selectExisting: false
        nameFilters: ["*.csv"]
        onAccepted: {
            var path = String(fileUrl).replace(/^file:\/\//, "")
            if (!/\.csv$/i.test(path))
                path += ".csv"
            page.exportRows(decodeURIComponent(path))
        }
    }

    XTreeView {
        id: tree
        objectName: "alarmTree"
        anchors { left: parent.left; top: parent.top; bottom: parent.bottom; margins: 6 }
        width: 240
        color: "#ffffff"
        onLoadChild: page.loadGroups(id)
        onClick: {
            tree.selectId = id
            page.choose(id)
        }
        onParDevNodeInfo: page.refreshNode(nDevFormId)
    }

    Rectangle {
        id: listSide
        anchors { left: tree.right; right: parent.right; top: parent.top; bottom: parent.bottom; margins: 6 }
        color: "#ffffff"

        Row {
            id: toolbar
            anchors { left: parent.left; top: parent.top; margins: 10 }
            spacing: 10
            TextField {
                id: searchField
                objectName: "searchField"
                width: 220
                height: 30
                placeholderText: qsTr("搜索")
                selectByMouse: true
                font.pixelSize: 13
                onAccepted: page.search()
            }
            FlatButton {
                objectName: "searchButton"
                primary: true
                text: qsTr("搜索")
                onClicked: page.search()
            }
            FlatButton {
                objectName: "advancedButton"
                text: page.advanced ? qsTr("关闭高级搜索") : qsTr("高级搜索")
                onClicked: page.advanced = !page.advanced
            }
            FlatButton {
                objectName: "exportButton"
                text: qsTr("导出数据")
                enabled: rowModel.count > 0
                onClicked: page.askExportPath()
            }
        }

        Row {
            id: advancedRow
            visible: page.advanced
            anchors { left: parent.left; top: toolbar.bottom; margins: 10 }
            height: visible ? 30 : 0
            spacing: 8
            Text { anchors.verticalCenter: parent.verticalCenter; text: qsTr("开始时间"); font.pixelSize: 13 }
            TextField { id: startField; objectName: "startField"; width: 170; height: 30; font.pixelSize: 13; selectByMouse: true }
            Text { anchors.verticalCenter: parent.verticalCenter; text: qsTr("结束时间"); font.pixelSize: 13 }
            TextField { id: endField; objectName: "endField"; width: 170; height: 30; font.pixelSize: 13; selectByMouse: true }
            Text { anchors.verticalCenter: parent.verticalCenter; text: qsTr("报警类型"); font.pixelSize: 13 }
            ComboBox {
                id: filterBox
                objectName: "filterBox"
                width: 130
                height: 30
                font.pixelSize: 13
                model: Alarm.filters.map(function(f) { return qsTranslate("alarm", f.text) })
            }
            Text {
                id: timeError
                objectName: "timeError"
                visible: false
                anchors.verticalCenter: parent.verticalCenter
                text: qsTr("时间格式错误")
                color: "#e8383d"
                font.pixelSize: 12
            }
        }

        // Column widths: 序号, 报警设备, 报警时间, 报警类型, 报警内容, 报警联动.
        readonly property var columns: [0.06, 0.22, 0.2, 0.18, 0.18, 0.16]
        function colWidth(i) { return (table.width - 20) * columns[i] }

        Rectangle {
            id: head
            anchors { left: parent.left; right: parent.right; top: advancedRow.bottom; margins: 10 }
            height: 32
            color: "#eef1f4"
            Row {
                anchors { left: parent.left; leftMargin: 10; verticalCenter: parent.verticalCenter }
                Repeater {
                    model: [qsTr("序号"), qsTr("报警设备"), qsTr("报警时间"), qsTr("报警类型"), qsTr("报警内容"), qsTr("报警联动")]
                    Text { width: listSide.colWidth(index); text: modelData; font.pixelSize: 13; font.bold: true; color: "#333333" }
                }
            }
        }

        ListView {
            id: table
            objectName: "alarmTable"
            anchors { left: parent.left; right: parent.right; top: head.bottom; bottom: pager.top; leftMargin: 10; rightMargin: 10 }
            clip: true
            model: rowModel
            delegate: Rectangle {
                width: table.width
                height: 34
                color: index % 2 ? "#f7f8fa" : "#ffffff"
                Row {
                    anchors { left: parent.left; leftMargin: 10; verticalCenter: parent.verticalCenter }
                    Text { width: listSide.colWidth(0); text: model.no; font.pixelSize: 12; color: "#333333" }
                    Text { width: listSide.colWidth(1); text: model.device; font.pixelSize: 12; color: "#333333"; elide: Text.ElideRight }
                    Text { width: listSide.colWidth(2); text: model.time; font.pixelSize: 12; color: "#333333" }
                    Text { width: listSide.colWidth(3); text: model.typeText; font.pixelSize: 12; color: "#333333"; elide: Text.ElideRight }
                    Item {
                        width: listSide.colWidth(4)
                        height: 20
                        Row {
                            anchors.verticalCenter: parent.verticalCenter
                            Text { text: model.content; font.pixelSize: 12; color: "#333333" }
                            Text { text: model.unit; font.pixelSize: 12; color: "#e8383d" }
                        }
                    }
                    Row {
                        width: listSide.colWidth(5)
                        height: 20
                        spacing: 10
                        Text {
                            readonly property var urls: JSON.parse(model.images)
                            visible: urls.length > 0
                            text: qsTr("截图")
                            color: "#2d8cf0"
                            font.pixelSize: 12
                            font.underline: true
                            MouseArea {
                                anchors.fill: parent
                                cursorShape: Qt.PointingHandCursor
                                onClicked: page.download(parent.urls, "AlarmLinkRecord_Path", "jpg")
                            }
                        }
                        Text {
                            readonly property var urls: JSON.parse(model.videos)
                            visible: urls.length > 0
                            text: qsTr("录像")
                            color: "#2d8cf0"
                            font.pixelSize: 12
                            font.underline: true
                            MouseArea {
                                anchors.fill: parent
                                cursorShape: Qt.PointingHandCursor
                                onClicked: page.download(parent.urls, "AlarmLinkVideo_Path", "h264")
                            }
                        }
                    }
                }
            }
            Text {
                objectName: "emptyText"
                anchors.centerIn: parent
                visible: rowModel.count === 0 && !page.loading
                textFormat: Text.PlainText
                text: page.emptyText
                color: "#8a8a8a"
                font.pixelSize: 14
            }
        }

        Row {
            id: pager
            anchors { bottom: parent.bottom; bottomMargin: 10; horizontalCenter: parent.horizontalCenter }
            spacing: 12
            FlatButton {
                objectName: "prevPage"
                implicitWidth: 36
                text: "<"
                enabled: page.pageIndex > 1 && !page.loading
                onClicked: page.loadPage(page.pageIndex - 1)
            }
            Text {
                objectName: "pageText"
                anchors.verticalCenter: parent.verticalCenter
                textFormat: Text.PlainText
                text: (page.pageTotal === 0 ? 0 : page.pageIndex) + "/" + page.pageTotal
                font.pixelSize: 13
            }
            FlatButton {
                objectName: "nextPage"
                implicitWidth: 36
                text: ">"
                enabled: page.pageIndex < page.pageTotal && !page.loading
                onClicked: page.loadPage(page.pageIndex + 1)
            }
        }
    }
}
