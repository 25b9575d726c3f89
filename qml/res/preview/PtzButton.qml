import QtQuick 2.12
import QtQuick.Controls 2.12

// A button of the pan-tilt-zoom panel: pressing sends its action, releasing stops.
Rectangle {
    id: button
    // The panel that sends the actions.
    property var panel: null
    property int action: 0
    property string label: ""
    property bool able: panel !== null && panel.canMove
    // What the button does, for its tool tip and screen readers.
    readonly property string tip: {
        switch (action) {
        case 0: return qsTr("变倍+")
        case 1: return qsTr("变倍-")
        case 2: return qsTr("光圈+")
        case 3: return qsTr("光圈-")
        case 4: return qsTr("调焦+")
        case 5: return qsTr("调焦-")
        case 6: return qsTr("上")
        case 7: return qsTr("下")
        case 8: return qsTr("左")
        case 9: return qsTr("右")
        case 10: return qsTr("左上")
        case 11: return qsTr("右上")
        case 12: return qsTr("左下")
        case 13: return qsTr("右下")
        }
        return label
    }
    Accessible.role: Accessible.Button
    Accessible.name: tip

    objectName: "ptz_" + action
    width: 30
    height: 26
    radius: 3
    color: !able ? "#bdbdbd" : (area.pressed ? "#1468bd" : "#e8e8e8")
    border.color: "#a0a0a0"
    Text {
        anchors.centerIn: parent
        textFormat: Text.PlainText
        text: button.label
        color: button.able ? "#333333" : "#888888"
        font.pixelSize: 13
    }
    MouseArea {
        id: area
        anchors.fill: parent
        enabled: button.able
        onPressed: button.panel.press(button.action)
        onReleased: button.panel.release()
        hoverEnabled: true
        ToolTip.visible: containsMouse
        ToolTip.delay: 500
        ToolTip.text: button.tip
    }
}
