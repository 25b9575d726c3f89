import QtQuick 2.12
import QtQuick.Controls 2.12
import "../control"
import "../qml"

// The advanced search of the plan list: creation time range, repeat mode and state.
Rectangle {
    id: bar
    property alias startText: startField.text
    property alias endText: endField.text
    readonly property int mode: modeBox.currentIndex >= 0 ? modeValues[modeBox.currentIndex] : -1
    readonly property int state: stateBox.currentIndex >= 0 ? stateValues[stateBox.currentIndex] : -1
    readonly property var modeValues: [-1, 3, 2, 1, 0]
    readonly property var stateValues: [-1, 0, 1]
    // The refusal of a start after the end, shown under the fields ("" none).
    property string warning: ""
    signal startSearch()
    signal clearAll()

    height: 44
    color: "white"
    border.color: "#d0d5db"

    function reset() {
        modeBox.currentIndex = 0
        stateBox.currentIndex = 0
        startField.text = ""
        endField.text = ""
        warning = ""
    }

    // Texts of the same form compare in time order.
    function checkRange(changed) {
        if (startField.text !== "" && endField.text !== "" && startField.text > endField.text) {
            changed.text = ""
            warning = qsTr("截止时间不能早于开始时间！")
            warningTimer.restart()
        }
    }

    Timer { id: warningTimer; interval: 3000; onTriggered: bar.warning = "" }

    Row {
        anchors { left: parent.left; leftMargin: 10; verticalCenter: parent.verticalCenter }
        spacing: 8
        Text { text: qsTr("创建时间:"); anchors.verticalCenter: parent.verticalCenter; font.pixelSize: 13 }
        DateTimeField {
            id: startField
            objectName: "startField"
            defaultTime: "00:00:00"
            onChosen: bar.checkRange(startField)
        }
        Text { text: "～"; anchors.verticalCenter: parent.verticalCenter }
        DateTimeField {
            id: endField
            objectName: "endField"
            defaultTime: "23:59:59"
            onChosen: bar.checkRange(endField)
        }
        Text { text: qsTr("重复方式"); anchors.verticalCenter: parent.verticalCenter; font.pixelSize: 13 }
        ComboBox {
            id: modeBox
            objectName: "modeBox"
            width: 100; height: 30
            model: [qsTr("全部"), qsTr("永不"), qsTr("每天"), qsTr("每周"), qsTr("每月")]
        }
        Text { text: qsTr("消息状态："); anchors.verticalCenter: parent.verticalCenter; font.pixelSize: 13 }
        ComboBox {
            id: stateBox
            objectName: "stateBox"
            width: 100; height: 30
            model: [qsTr("全部"), qsTr("已失效"), qsTr("进行中")]
        }
        FlatButton { objectName: "startSearch"; text: qsTr("开始搜索"); primary: true; onClicked: bar.startSearch() }
        FlatButton { objectName: "clearSearch"; text: qsTr("清空"); onClicked: bar.clearAll() }
        Text {
            objectName: "rangeWarning"
            anchors.verticalCenter: parent.verticalCenter
            textFormat: Text.PlainText
            text: bar.warning
            color: "#ed4014"
            font.pixelSize: 12
        }
    }
}
