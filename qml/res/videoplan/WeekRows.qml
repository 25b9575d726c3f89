import QtQuick 2.12
import TaviSen 3.2

// Seven day editors, Monday to Sunday, each with its day name.
Column {
    id: rows
    spacing: 6
    // Whether the editors take mouse and keys.
    property bool editable: true
    readonly property var dayNames: [qsTr("周一"), qsTr("周二"), qsTr("周三"), qsTr("周四"),
                                     qsTr("周五"), qsTr("周六"), qsTr("周日")]

    function editor(day) {
        return repeater.itemAt(day) ? repeater.itemAt(day).edit : null
    }

    // Seven lists of {"startTime", "endTime"}, Monday first.
    function days() {
        var out = []
        for (var d = 0; d < 7; ++d)
            out.push(editor(d) ? JSON.parse(JSON.stringify(editor(d).saveData())) : [])
        return out
    }

    function show(days) {
        for (var d = 0; d < 7; ++d)
            if (editor(d))
                editor(d).showData(Array.isArray(days[d]) ? days[d] : [])
    }

    function clear() {
        for (var d = 0; d < 7; ++d)
            if (editor(d))
                editor(d).delAllPlan()
    }

    function setFlag(bEdit, bCreate, bDelete) {
        for (var d = 0; d < 7; ++d)
            if (editor(d))
                editor(d).setFlag(bEdit, bCreate, bDelete)
    }

    Repeater {
        id: repeater
        model: 7
        delegate: Row {
            readonly property alias edit: dayEdit
            spacing: 8
            Text {
                width: 48
                height: dayEdit.height
                verticalAlignment: Text.AlignVCenter
                horizontalAlignment: Text.AlignRight
                textFormat: Text.PlainText
                text: rows.dayNames[index]
                color: "#333333"
                font.pixelSize: 13
            }
            PlanEdit {
                id: dayEdit
                objectName: "day" + index
                width: rows.width - 56
                height: 44
                enabled: rows.editable
                opacity: rows.editable ? 1 : 0.85
            }
        }
    }
}
