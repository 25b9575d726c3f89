import QtQuick 2.12

// "label value" line of a message detail; the label column fits the English labels too.
Row {
    property string label: ""
    property var value: ""
    spacing: 6
    Text { width: 140; text: parent.label; color: "#666666"; font.pixelSize: 13 }
    Text { text: parent.value === undefined ? "" : String(parent.value); font.pixelSize: 13; color: "#333333" }
}
