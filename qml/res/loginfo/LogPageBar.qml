import QtQuick 2.12
import "../js/loginfo.js" as LogInfo

// "第一页", "<", the page numbers around the current page, ">", "最后一页".
Row {
    id: bar
    property int current: 1
    property int count: 1
    signal pageRequested(int page)
    spacing: 4
    height: 28

    component PageButton: Rectangle {
        property alias text: label.text
        property bool active: false
        signal clicked()
        width: Math.max(28, label.implicitWidth + 14)
        height: 26
        radius: 2
        color: active ? "#2d8cf0" : (m.containsMouse && enabled ? "#eef4fc" : "#ffffff")
        border.color: active ? "#2d8cf0" : "#c5ccd4"
        opacity: enabled ? 1 : 0.45
        Text { id: label; anchors.centerIn: parent; font.pixelSize: 12; color: parent.active ? "white" : "#333333" }
        MouseArea { id: m; anchors.fill: parent; hoverEnabled: true; cursorShape: Qt.PointingHandCursor; onClicked: parent.clicked() }
    }

    PageButton { objectName: "firstPage"; text: qsTr("第一页"); enabled: bar.current > 1; onClicked: bar.pageRequested(1) }
    PageButton { objectName: "prevPage"; text: "<"; enabled: bar.current > 1; onClicked: bar.pageRequested(bar.current - 1) }
    Repeater {
        model: LogInfo.pageWindow(bar.current, bar.count, 7)
        PageButton {
            objectName: "page_" + modelData
            text: String(modelData)
            active: modelData === bar.current
            onClicked: bar.pageRequested(modelData)
        }
    }
    PageButton { objectName: "nextPage"; text: ">"; enabled: bar.current < bar.count; onClicked: bar.pageRequested(bar.current + 1) }
    PageButton { objectName: "lastPage"; text: qsTr("最后一页"); enabled: bar.current < bar.count; onClicked: bar.pageRequested(bar.count) }
}
