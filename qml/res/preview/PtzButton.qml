import QtQuick 2.12

// A button of the pan-tilt-zoom panel: pressing sends its action, releasing stops.
Rectangle {
    id: button
    // The panel that sends the actions.
    property var panel: null
    property int action: 0
    property string label: ""
    property bool able: panel !== null && panel.canMove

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
    }
}
