import QtQuick 2.12

// Icon button of the title bar.
Rectangle {
    id: button
    property string icon: ""
    property color hoverColor: "#3a3a3a"
    signal clicked()

    width: 34
    height: parent ? parent.height : 27
    color: mouse.containsMouse && enabled ? hoverColor : "transparent"
    opacity: enabled ? 1 : 0.35
    Image { anchors.centerIn: parent; source: button.icon }
    MouseArea {
        id: mouse
        anchors.fill: parent
        hoverEnabled: true
        onClicked: button.clicked()
    }
}
