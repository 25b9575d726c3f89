import QtQuick 2.12
import QtQuick.Controls 2.12

// A button of the preview's bottom bar: a short label with a tooltip.
Rectangle {
    id: button
    property string text: ""
    property string tip: text
    property bool active: false
    signal clicked()

    width: label.implicitWidth + 18
    height: 28
    radius: 3
    color: !enabled ? "#3a3a3a" : active ? "#1468bd" : (area.containsMouse ? "#4a4a4a" : "#2f2f2f")
    border.color: "#505050"
    opacity: enabled ? 1 : 0.5
    Accessible.role: Accessible.Button
    Accessible.name: tip !== "" ? tip : text
    Accessible.onPressAction: if (enabled) button.clicked()

    Text {
        id: label
        anchors.centerIn: parent
        textFormat: Text.PlainText
        text: button.text
        color: "#f0f0f0"
        font.pixelSize: 12
    }
    MouseArea {
        id: area
        anchors.fill: parent
        hoverEnabled: true
        onClicked: button.clicked()
        ToolTip.visible: containsMouse && button.tip !== ""
        ToolTip.delay: 500
        ToolTip.text: button.tip
    }
}
