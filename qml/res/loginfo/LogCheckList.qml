import QtQuick 2.12
import QtQuick.Controls 2.12

// A drop-down check list: the chosen items shown joined by commas, "全部" when none.
Rectangle {
    id: list
    property var model: []
    property var checkedItems: []
    // Shown texts of the items (the stored texts are the model's).
    property var display: function(item) { return qsTr(item) }
    // The operation types as the catalogue knows them.
    readonly property var knownTexts: [QT_TR_NOOP("云台控制"), QT_TR_NOOP("开始预览"), QT_TR_NOOP("停止录像"),
        QT_TR_NOOP("开始录像"), QT_TR_NOOP("预览截图"), QT_TR_NOOP("停止对讲"), QT_TR_NOOP("开始对讲"),
        QT_TR_NOOP("日志搜索"), QT_TR_NOOP("用户登录"), QT_TR_NOOP("操作日志"), QT_TR_NOOP("系统日志")]
    width: 180
    height: 28
    radius: 2
    border.color: "#c5ccd4"

    function setChecked(item, on) {
        var out = []
        for (var i = 0; i < checkedItems.length; ++i)
            if (checkedItems[i] !== item)
                out.push(checkedItems[i])
        if (on)
            out.push(item)
        checkedItems = out
    }
    function clear() { checkedItems = [] }

    Text {
        anchors { left: parent.left; right: arrow.left; leftMargin: 6; verticalCenter: parent.verticalCenter }
        elide: Text.ElideRight
        font.pixelSize: 12
        textFormat: Text.PlainText
        text: {
            if (list.checkedItems.length === 0)
                return qsTr("全部")
            var shown = []
            for (var i = 0; i < list.checkedItems.length; ++i)
                shown.push(list.display(list.checkedItems[i]))
            return shown.join(",")
        }
    }
    Text { id: arrow; anchors { right: parent.right; rightMargin: 6; verticalCenter: parent.verticalCenter } text: "▾" }
    MouseArea { anchors.fill: parent; cursorShape: Qt.PointingHandCursor; onClicked: popup.open() }

    Popup {
        id: popup
        y: list.height
        width: list.width
        height: Math.min(260, column.implicitHeight + 12)
        padding: 4
        Flickable {
            anchors.fill: parent
            contentHeight: column.implicitHeight
            clip: true
            Column {
                id: column
                width: parent.width
                Repeater {
                    model: list.model
                    delegate: CheckBox {
                        objectName: "check_" + modelData
                        text: list.display(modelData)
                        font.pixelSize: 12
                        height: 26
                        checked: list.checkedItems.indexOf(modelData) >= 0
                        onToggled: list.setChecked(modelData, checked)
                    }
                }
            }
        }
    }
}
