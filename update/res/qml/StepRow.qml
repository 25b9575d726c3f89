import QtQuick 2.15
import QtQuick.Controls 2.15

// One step of the update: its name, a progress bar (or the failure text) and a button.
Item {
    id: row
    property string label
    property string buttonText
    property bool buttonVisible: false
    property bool failed: false
    property alias barValue: bar.value
    property alias barIndeterminate: bar.indeterminate
    signal buttonClicked()

    anchors.fill: parent

    Text {
        id: name
        anchors.left: parent.left
        anchors.leftMargin: 20
        anchors.verticalCenter: parent.verticalCenter
        width: 70
        text: row.label
        font.pixelSize: 14
        color: "#333333"
    }

    ProgressBar {
        id: bar
        objectName: row.objectName + "Bar"
        anchors.left: name.right
        anchors.right: action.left
        anchors.rightMargin: 16
        anchors.verticalCenter: parent.verticalCenter
        visible: !row.failed
        from: 0
        to: 100
        value: 0
    }

    Text {
        objectName: row.objectName + "Failed"
        anchors.left: name.right
        anchors.verticalCenter: parent.verticalCenter
        visible: row.failed
        text: qsTr("校验失败")
        font.pixelSize: 14
        color: "#d9534f"
    }

    Button {
        id: action
        objectName: row.objectName + "Button"
        anchors.right: parent.right
        anchors.rightMargin: 20
        anchors.verticalCenter: parent.verticalCenter
        width: 80
        visible: row.buttonVisible
        text: row.buttonText
        onClicked: row.buttonClicked()
    }
}
