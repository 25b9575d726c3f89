import QtQuick 2.12

// One "label: value" row of the information tabs.
Row {
    property alias label: labelText.text
    property alias value: valueText.text
    property int labelWidth: 140
    spacing: 10
    height: 30
    Text {
        id: labelText
        width: parent.labelWidth
        height: parent.height
        horizontalAlignment: Text.AlignRight
        verticalAlignment: Text.AlignVCenter
        font.pixelSize: 13
        color: "#666666"
    }
    Text {
        id: valueText
        height: parent.height
        verticalAlignment: Text.AlignVCenter
        font.pixelSize: 13
        color: "#333333"
    }
}
