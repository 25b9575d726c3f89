import QtQuick 2.12
import QtQuick.Controls 2.12
import "../js/spotcheck.js" as Spot

// The table of spot-check plans: tick boxes, the plan columns, edit and delete per row.
Rectangle {
    id: table
    property var rows: []
    property var ticked: ({})
    property bool busy: false
    signal tick(string strId, bool on)
    signal tickAll(bool on)
    signal edit(var row)
    signal remove(var row)

    color: "white"
    border.color: "#d0d5db"

    // Column titles and their share of the width.
    readonly property var columns: [
        { title: qsTr("序号"), share: 0.07 }, { title: qsTr("任务名称"), share: 0.12 },
        { title: qsTr("点检设备"), share: 0.17 }, { title: qsTr("点检时间"), share: 0.17 },
        { title: qsTr("任务要求"), share: 0.11 }, { title: qsTr("重复方式"), share: 0.07 },
        { title: qsTr("创建时间"), share: 0.12 }, { title: qsTr("状态"), share: 0.07 },
        { title: qsTr("操作"), share: 0.10 }
    ]
    function columnWidth(i) { return Math.floor((table.width - 2) * columns[i].share) }
    readonly property bool allTicked: rows.length > 0 && Object.keys(ticked).length === rows.length

    Rectangle {
        id: header
        x: 1; y: 1
        width: parent.width - 2
        height: 36
        color: "#f2f4f7"
        Row {
            anchors.fill: parent
            Repeater {
                model: table.columns.length
                Item {
                    width: table.columnWidth(index)
                    height: header.height
                    CheckBox {
                        objectName: "tickAll"
                        visible: index === 0
                        anchors { left: parent.left; verticalCenter: parent.verticalCenter }
                        checked: table.allTicked
                        onClicked: table.tickAll(checked)
                    }
                    Text {
                        anchors.centerIn: parent
                        anchors.horizontalCenterOffset: index === 0 ? 14 : 0
                        textFormat: Text.PlainText
                        text: table.columns[index].title
                        font.pixelSize: 13
                        font.bold: true
                        color: "#333333"
                    }
                }
            }
        }
    }

    ListView {
        id: list
        objectName: "planList"
        anchors { left: parent.left; right: parent.right; top: header.bottom; bottom: parent.bottom; margins: 1 }
        clip: true
        model: table.rows
        ScrollBar.vertical: ScrollBar {}
        delegate: Rectangle {
            readonly property var row: modelData
            width: list.width
            height: 40
            color: index % 2 ? "#fafbfc" : "white"
            Row {
                anchors.fill: parent
                Item {
                    width: table.columnWidth(0); height: parent.height
                    CheckBox {
                        objectName: "tick_" + row.strId
                        anchors { left: parent.left; verticalCenter: parent.verticalCenter }
                        checked: table.ticked[row.strId] === true
                        onClicked: table.tick(row.strId, checked)
                    }
                    Text { anchors.centerIn: parent; anchors.horizontalCenterOffset: 14; text: row.ID; font.pixelSize: 12 }
                }
                PlanCell { width: table.columnWidth(1); text: row.taskName }
                PlanCell { width: table.columnWidth(2); text: row.device; tip: Spot.needsTip(row.device) }
                PlanCell { width: table.columnWidth(3); text: row.time }
                PlanCell { width: table.columnWidth(4); text: row.taskDemand; tip: Spot.needsTip(row.taskDemand) }
                PlanCell { width: table.columnWidth(5); text: row.reType }
                PlanCell { width: table.columnWidth(6); text: row.makeTime }
                PlanCell { width: table.columnWidth(7); text: row.statu; color: row.running ? "#19be6b" : "#999999" }
                Item {
                    width: table.columnWidth(8); height: parent.height
                    Row {
                        anchors.centerIn: parent
                        spacing: 12
                        Text {
                            objectName: "edit_" + row.strId
                            text: qsTr("编辑")
                            color: row.running ? "#2d8cf0" : "#aaaaaa"
                            font.pixelSize: 12
                            MouseArea {
                                anchors.fill: parent
                                enabled: row.running
                                cursorShape: Qt.PointingHandCursor
                                onClicked: table.edit(row)
                            }
                        }
                        Text {
                            objectName: "delete_" + row.strId
                            text: qsTr("删除")
                            color: "#ed4014"
                            font.pixelSize: 12
                            MouseArea {
                                anchors.fill: parent
                                cursorShape: Qt.PointingHandCursor
                                onClicked: table.remove(row)
                            }
                        }
                    }
                }
            }
        }
    }

    Text {
        anchors.centerIn: list
        visible: !table.busy && table.rows.length === 0
        text: qsTr("暂无数据")
        color: "#999999"
        font.pixelSize: 14
    }

    BusyIndicator {
        objectName: "busy"
        anchors.centerIn: list
        running: table.busy
        visible: table.busy
    }
}
