import QtQuick 2.12
import QtQuick.Controls 2.12
import "../js/loginfo.js" as LogInfo
import "../qml"

// "日志过滤": keyword, log type and operation types, the order, "清空过滤" and "更多条件".
Rectangle {
    id: panel
    objectName: "logFilterPanel"
    property alias keywordField: keywordField
    property alias logTypeBox: logTypeBox
    property alias operateTypeList: operateTypeList
    property alias orderBox: orderBox
    // true: newest first.
    property bool newestFirst: true
    signal filterRequested(string keyword, string logType, var operateTypes)
    signal clearRequested()
    signal orderRequested(bool newestFirst)
    signal moreRequested()

    implicitWidth: Math.max(330, content.implicitWidth + 24)
    implicitHeight: content.implicitHeight + 24
    width: implicitWidth
    height: implicitHeight
    color: "#ffffff"
    border.color: "#c5ccd4"
    radius: 3

    function clearFields() {
        keywordField.text = ""
        logTypeBox.clear()
        operateTypeList.clear()
    }

    MouseArea { anchors.fill: parent } // keeps clicks inside the panel

    Column {
        id: content
        x: 12; y: 12
        width: parent.width - 24
        spacing: 8

        Text { text: qsTr("按关键字过滤:"); font.pixelSize: 12; color: "#333333" }
        Row {
            spacing: 6
            TextField {
                id: keywordField
                objectName: "keywordField"
                width: 200; height: 28
                font.pixelSize: 12
                selectByMouse: true
                placeholderText: qsTr("过滤")
            }
        }
        Text { text: qsTr("按条件过滤:"); font.pixelSize: 12; color: "#333333" }
        Row {
            spacing: 6
            Text { width: 70; height: 28; verticalAlignment: Text.AlignVCenter; text: qsTr("日志类型:"); font.pixelSize: 12 }
            // A drop-down check list: none or both ticked is every log type.
            LogCheckList {
                id: logTypeBox
                objectName: "logTypeBox"
                model: LogInfo.logTypes
                readonly property string value: checkedItems.length === 1 ? checkedItems[0] : "全部"
                onCheckedItemsChanged: operateTypeList.clear()
            }
        }
        Row {
            spacing: 6
            Text { width: 70; height: 28; verticalAlignment: Text.AlignVCenter; text: qsTr("操作类型:"); font.pixelSize: 12 }
            LogCheckList {
                id: operateTypeList
                objectName: "operateTypeList"
                model: LogInfo.operateTypesFor(logTypeBox.value)
            }
        }
        Row {
            spacing: 6
            Text { width: 70; height: 28; verticalAlignment: Text.AlignVCenter; text: qsTr("排序:"); font.pixelSize: 12 }
            ComboBox {
                id: orderBox
                objectName: "orderBox"
                width: 180; height: 28
                font.pixelSize: 12
                model: [qsTr("最新在前"), qsTr("最早在前")]
                currentIndex: panel.newestFirst ? 0 : 1
                onActivated: panel.orderRequested(index === 0)
            }
        }
        Row {
            spacing: 8
            FlatButton {
                objectName: "startFilter"
                text: qsTr("开始过滤")
                primary: true
                onClicked: panel.filterRequested(keywordField.text, logTypeBox.value, operateTypeList.checkedItems)
            }
            FlatButton {
                objectName: "clearFilter"
                text: qsTr("清空过滤")
                onClicked: {
                    panel.clearFields()
                    panel.clearRequested()
                }
            }
            FlatButton {
                objectName: "moreConditions"
                text: qsTr("更多条件")
                onClicked: panel.moreRequested()
            }
        }
    }
}
