import QtQuick 2.12
import QtQuick.Controls 2.12
import QtQuick.Dialogs 1.3
import "../js/common.js" as Common
import "../js/inspection.js" as Inspection
import "../js/spotcheck.js" as Spot
import "../control"
import "../qml"

// The inspection ("巡检消息") or spot-check ("点检消息") message list: the organisation tree,
// keyword and advanced search, 20 rows a page, details with replies or verdicts, export.
Rectangle {
    id: msgPage
    // "inspection" or "spotcheck".
    property string kind: "inspection"
    readonly property bool inspection: kind === "inspection"
    color: "#e9ebee"

    property var filter: ({ "keyword": "" })
    property bool searched: false
    property int pageIndex: 1
    property int pageCount: 0
    property bool busy: false
    property bool advanced: false
    property var rows: []
    // "", "暂无数据", "未搜索到相关内容" or "数据获取失败".
    property string emptyText: ""
    property var labels: []
    readonly property alias detail: detailLoader.item

    readonly property var columns: inspection
        ? [qsTr("序号"), qsTr("来源"), qsTr("巡检时间"), qsTr("巡检评分"), qsTr("巡检标签"), qsTr("是否必须回复"), qsTr("消息状态")]
        : [qsTr("序号"), qsTr("来源"), qsTr("点检时间"), qsTr("点检评价"), qsTr("消息状态")]

    function cells(row) {
        return inspection ? [row.ID, row.device, row.time, row.grade, row.label, row.isMustRet, row.msgStatu]
                          : [row.ID, row.device, row.time, row.score, row.msgStatu]
    }

    function loadPage(index) {
        var f = JSON.parse(JSON.stringify(filter))
        f.orgId = orgTree.chosenId
        busy = true
        rows = []
        emptyText = ""
        var history = inspection ? api.inspection.history : api.spotcheck.history
        history(Inspection.historyRequest(kind, f, index), msgPage, function(r, failure) {
            busy = false
            if (failure) {
                emptyText = qsTr("数据获取失败")
                return
            }
            pageIndex = index
            if (index === 1)
                pageCount = Math.floor((Common.num(r.all_size) + 19) / 20)
            var list = inspection ? r.inspect_list : r.spot_check_list
            list = Array.isArray(list) ? list : []
            var out = []
            for (var i = 0; i < list.length; ++i)
                if (list[i] !== null && typeof list[i] === "object")
                    out.push(inspection ? Inspection.inspectionRow(list[i], i, index) : Inspection.spotCheckRow(list[i], i, index))
            rows = out
            if (out.length === 0)
                emptyText = searched ? qsTr("未搜索到相关内容") : qsTr("暂无数据")
        })
    }

    function search(keyword) {
        filter = { "keyword": keyword }
        searched = keyword !== ""
        loadPage(1)
    }

    function advancedSearch() {
        var f = { "keyword": keywordField.text }
        var start = Spot.localSeconds(startField.text), end = Spot.localSeconds(endField.text)
        f.startTs = isNaN(start) ? 0 : start
        f.endTs = isNaN(end) ? 0 : end
        f.replyState = [-1, 1, 0][Math.max(0, stateBox.currentIndex)]
        if (inspection) {
            f.replyMust = [-1, 1, 0][Math.max(0, mustBox.currentIndex)]
            f.label = labelBox.currentIndex > 0 ? labels[labelBox.currentIndex - 1] : "全部"
        } else {
            f.evaState = [-1, 1, 0, -2][Math.max(0, stateBox.currentIndex)]
        }
        filter = f
        searched = true
        loadPage(1)
    }

    function exportTo(path) {
        app.exprotData(path, Inspection.exportRows(kind, rows), inspection ? 2 : 1)
    }

    function openDetail(row) {
        detailLoader.setSource(inspection ? "InspectionDetail.qml" : "SpotCheckDetail.qml", { "row": row, "catalogue": api, "services": app })
        detailLoader.item.answered.connect(function() { msgPage.loadPage(msgPage.pageIndex) })
        detailLoader.item.show()
    }

    function loadLabels() {
        api.user.labelname(1, msgPage, function(r, failure) {
            if (!failure)
                labels = r.name_list.map(function(n) { return String(n) })
        })
    }

    Component.onCompleted: if (inspection) loadLabels()

    OrgTree {
        id: orgTree
        objectName: "orgTree"
        catalogue: api
        anchors { left: parent.left; top: parent.top; bottom: parent.bottom }
        width: 240
        onChosen: msgPage.loadPage(1)
    }

    Column {
        anchors { left: orgTree.right; right: parent.right; top: parent.top; bottom: parent.bottom; margins: 12 }
        spacing: 8

        Row {
            id: tools
            spacing: 8
            height: 32
            TextField {
                id: keywordField
                objectName: "keyword"
                width: 220; height: 30
                selectByMouse: true
                placeholderText: qsTr("请输入关键字")
                onAccepted: if (!msgPage.advanced) msgPage.search(text)
            }
            FlatButton { objectName: "searchButton"; visible: !msgPage.advanced; text: qsTr("搜索"); onClicked: msgPage.search(keywordField.text) }
            FlatButton {
                objectName: "advancedButton"
                text: msgPage.advanced ? qsTr("关闭高级搜索") : qsTr("高级搜索")
                onClicked: msgPage.advanced = !msgPage.advanced
            }
            FlatButton { objectName: "exportData"; text: qsTr("导出数据"); onClicked: saveDialog.open() }
        }

        Flow {
            id: filterBar
            width: parent.width
            visible: msgPage.advanced
            spacing: 8
            Text { text: qsTr("时间:"); height: 30; verticalAlignment: Text.AlignVCenter }
            DateTimeField { id: startField; objectName: "startField"; defaultTime: "00:00:00" }
            Text { text: "～"; height: 30; verticalAlignment: Text.AlignVCenter }
            DateTimeField { id: endField; objectName: "endField"; defaultTime: "23:59:59" }
            Text { visible: msgPage.inspection; text: qsTr("标签:"); height: 30; verticalAlignment: Text.AlignVCenter }
            ComboBox {
                id: labelBox
                objectName: "labelBox"
                visible: msgPage.inspection
                width: 120; height: 30
                model: [qsTr("全部")].concat(msgPage.labels)
            }
            Text { text: qsTr("消息状态："); height: 30; verticalAlignment: Text.AlignVCenter }
            ComboBox {
                id: stateBox
                objectName: "stateBox"
                width: 100; height: 30
                // Inspections: handled or not; spot checks: the verdict, or none yet.
                model: msgPage.inspection ? [qsTr("全部"), qsTr("已处理"), qsTr("未处理")]
                                          : [qsTr("全部"), qsTr("合格"), qsTr("不合格"), qsTr("未处理")]
            }
            Text { visible: msgPage.inspection; text: qsTr("是否必须回复："); height: 30; verticalAlignment: Text.AlignVCenter }
            ComboBox {
                id: mustBox
                objectName: "mustBox"
                visible: msgPage.inspection
                width: 90; height: 30
                model: [qsTr("全部"), qsTr("是"), qsTr("否")]
            }
            FlatButton { objectName: "startSearch"; text: qsTr("开始搜索"); primary: true; onClicked: msgPage.advancedSearch() }
        }

        Rectangle {
            id: table
            width: parent.width
            height: parent.height - tools.height - (filterBar.visible ? filterBar.height + 8 : 0) - pager.height - 16
            color: "white"
            border.color: "#d0d5db"
            function columnWidth() { return Math.floor((width - 2) / msgPage.columns.length) }
            Row {
                id: header
                x: 1; y: 1
                height: 36
                Repeater {
                    model: msgPage.columns
                    Rectangle {
                        width: table.columnWidth(); height: header.height
                        color: "#f2f4f7"
                        Text { anchors.centerIn: parent; text: modelData; font.pixelSize: 13; font.bold: true }
                    }
                }
            }
            ListView {
                id: list
                objectName: "messageList"
                anchors { left: parent.left; right: parent.right; top: header.bottom; bottom: parent.bottom; margins: 1 }
                clip: true
                model: msgPage.rows
                ScrollBar.vertical: ScrollBar {}
                delegate: Rectangle {
                    width: list.width
                    height: 38
                    color: rowMouse.containsMouse ? "#eef5fe" : (index % 2 ? "#fafbfc" : "white")
                    Row {
                        anchors.fill: parent
                        Repeater {
                            model: msgPage.cells(modelData)
                            Text {
                                width: table.columnWidth(); height: 38
                                horizontalAlignment: Text.AlignHCenter
                                verticalAlignment: Text.AlignVCenter
                                elide: Text.ElideRight
                                textFormat: Text.PlainText
                                text: String(modelData)
                                font.pixelSize: 12
                                color: String(modelData) === qsTr("未处理") ? "#ed4014" : "#333333"
                            }
                        }
                    }
                    MouseArea {
                        id: rowMouse
                        anchors.fill: parent
                        hoverEnabled: true
                        cursorShape: Qt.PointingHandCursor
                        onClicked: msgPage.openDetail(modelData)
                    }
                }
            }
            Text {
                objectName: "emptyText"
                anchors.centerIn: list
                visible: !msgPage.busy && msgPage.rows.length === 0
                textFormat: Text.PlainText
                text: msgPage.emptyText
                color: "#999999"
                font.pixelSize: 14
            }
            BusyIndicator { anchors.centerIn: list; running: msgPage.busy; visible: msgPage.busy }
        }

        PagerBar {
            id: pager
            width: parent.width
            pageCount: msgPage.pageCount
            pageIndex: msgPage.pageIndex
            enabled: !msgPage.busy
            onPageRequested: function(index) { msgPage.loadPage(index) }
        }
    }

    Loader { id: detailLoader }

    FileDialog {
        id: saveDialog
        title: qsTr("保存")
        selectExisting: false
        nameFilters: ["Data files (*.csv)"]
        onAccepted: msgPage.exportTo(Inspection.localPath(String(fileUrl)))
    }
}
