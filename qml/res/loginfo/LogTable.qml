import QtQuick 2.12
import QtQuick.Controls 2.12

// One page of log records: time, user, log type, operation type, object and "查看" for a
// record that points to a snapshot or a recording.
Rectangle {
    id: table
    property var rows: []
    signal viewRequested(var record)
    // The log and operation types as the catalogue knows them (shown translated).
    readonly property var knownTexts: [QT_TR_NOOP("操作日志"), QT_TR_NOOP("系统日志"), QT_TR_NOOP("云台控制"),
        QT_TR_NOOP("开始预览"), QT_TR_NOOP("停止录像"), QT_TR_NOOP("开始录像"), QT_TR_NOOP("预览截图"),
        QT_TR_NOOP("停止对讲"), QT_TR_NOOP("开始对讲"), QT_TR_NOOP("日志搜索"), QT_TR_NOOP("用户登录")]
    color: "#ffffff"
    border.color: "#d8dde3"

    readonly property var columns: [
        { title: qsTr("操作时间"), key: "operateTime", share: 0.20 },
        { title: qsTr("用户名"), key: "userName", share: 0.12 },
        { title: qsTr("日志类型"), key: "logType", share: 0.14 },
        { title: qsTr("操作类型"), key: "operateType", share: 0.18 },
        { title: qsTr("操作对象"), key: "operateObj", share: 0.26 },
        { title: qsTr("查看"), key: "", share: 0.10 }
    ]

    Row {
        id: header
        x: 1; y: 1
        width: parent.width - 2
        height: 34
        Repeater {
            model: table.columns
            Rectangle {
                width: header.width * modelData.share
                height: header.height
                color: "#eef1f4"
                Text {
                    anchors.fill: parent
                    anchors.leftMargin: 8
                    verticalAlignment: Text.AlignVCenter
                    textFormat: Text.PlainText
                    text: modelData.title
                    font.pixelSize: 13
                    font.bold: true
                    color: "#333333"
                    elide: Text.ElideRight
                }
            }
        }
    }

    ListView {
        id: view
        objectName: "logRows"
        anchors { left: parent.left; right: parent.right; top: header.bottom; bottom: parent.bottom; margins: 1 }
        clip: true
        // A page of 20 scrolls when the window is too low for all of it.
        interactive: contentHeight > height
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar { policy: view.interactive ? ScrollBar.AlwaysOn : ScrollBar.AlwaysOff }
        model: table.rows
        delegate: Rectangle {
            id: row
            property var record: modelData
            property int rowIndex: index
            width: view.width
            height: 30
            color: index % 2 ? "#f7f9fb" : "#ffffff"
            Row {
                anchors.fill: parent
                Repeater {
                    model: table.columns
                    Item {
                        width: row.width * modelData.share
                        height: row.height
                        Text {
                            visible: modelData.key !== ""
                            anchors.fill: parent
                            anchors.leftMargin: 8
                            verticalAlignment: Text.AlignVCenter
                            textFormat: Text.PlainText
                            text: modelData.key === "" ? "" : (modelData.key === "logType" || modelData.key === "operateType"
                                  ? qsTr(String(row.record[modelData.key])) : String(row.record[modelData.key]))
                            font.pixelSize: 12
                            color: "#333333"
                            elide: Text.ElideRight
                        }
                        Text {
                            objectName: modelData.key === "" ? "view_" + row.rowIndex : ""
                            visible: modelData.key === "" && row.record.checkInfo > 0
                            anchors.fill: parent
                            anchors.leftMargin: 8
                            verticalAlignment: Text.AlignVCenter
                            text: qsTr("查看")
                            font.pixelSize: 12
                            font.underline: viewMouse.containsMouse
                            color: "#2d8cf0"
                            MouseArea {
                                id: viewMouse
                                anchors.fill: parent
                                enabled: parent.visible
                                hoverEnabled: true
                                cursorShape: Qt.PointingHandCursor
                                onClicked: table.viewRequested(row.record)
                            }
                        }
                    }
                }
            }
        }
    }
    Text {
        anchors.centerIn: view
        visible: table.rows.length === 0
        text: qsTr("暂无数据")
        color: "#999999"
        font.pixelSize: 13
    }
}
