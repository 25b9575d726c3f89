import QtQuick 2.15

// A square button of the title bar; its picture is given as children.
Rectangle {
    id: button
    signal clicked()
    property color hoverColor: Qt.lighter("#2b6cb0", 1.3)
    width: 40
    height: parent.height
    color: area.containsMouse ? hoverColor : "transparent"

    MouseArea {
        id: area
        anchors.fill: parent
        hoverEnabled: true
        onClicked: button.clicked()
    }
}
