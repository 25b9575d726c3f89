import QtQuick 2.12
import QtQuick.Controls 2.12

// Page bar of the paged lists: previous, the page numbers around the current one, next,
// and a jump field. Pages count from 1; nothing is shown for fewer than one page.
Item {
    id: bar
    property int pageCount: 0
    property int pageIndex: 1
    signal pageRequested(int page)

    implicitHeight: 32
    height: implicitHeight

    function go(page) {
        if (page >= 1 && page <= pageCount && page !== pageIndex)
            pageRequested(page)
    }

    // Page numbers shown: at most seven around the current page.
    function shownPages() {
        var first = Math.max(1, Math.min(pageIndex - 3, pageCount - 6))
        var out = []
        for (var p = first; p <= pageCount && out.length < 7; ++p)
            out.push(p)
        return out
    }

    Row {
        anchors.centerIn: parent
        spacing: 6
        visible: bar.pageCount > 0
        PagerCell { objectName: "pagePrev"; label: "<"; enabled: bar.pageIndex > 1; onClicked: bar.go(bar.pageIndex - 1) }
        Repeater {
            model: bar.shownPages()
            PagerCell {
                objectName: "page_" + modelData
                label: String(modelData)
                current: modelData === bar.pageIndex
                onClicked: bar.go(modelData)
            }
        }
        PagerCell { objectName: "pageNext"; label: ">"; enabled: bar.pageIndex < bar.pageCount; onClicked: bar.go(bar.pageIndex + 1) }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            textFormat: Text.PlainText
            text: qsTr("共%1页").arg(bar.pageCount)
            color: "#555555"
            font.pixelSize: 13
        }
        TextField {
            id: jump
            width: 48; height: 26
            anchors.verticalCenter: parent.verticalCenter
            validator: IntValidator { bottom: 1; top: Math.max(1, bar.pageCount) }
            selectByMouse: true
            font.pixelSize: 12
            onAccepted: bar.go(parseInt(text, 10))
        }
        PagerCell { label: qsTr("跳转"); onClicked: bar.go(parseInt(jump.text, 10)) }
    }
}
