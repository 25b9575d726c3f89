import QtQuick 2.12

// A module button of the control panel: icon and title.
Rectangle {
    id: button
    property string title: ""
    property string icon: ""
    property string moduleKey: ""
    signal clicked()

    width: 160
    height: 100
    radius: 4
    color: mouse.pressed ? "#e4ecf6" : mouse.containsMouse ? "#f7fafd" : "#ffffff"
    border.color: mouse.containsMouse ? "#2d8cf0" : "#c4c8cd"

    // The icon keeps its place whether the title takes one line or two.
    Image {
        id: iconImage
        objectName: "moduleIcon"
        anchors.horizontalCenter: parent.horizontalCenter
        y: 14
        width: 54; height: 36
        sourceSize: Qt.size(54, 36)
        source: button.icon
    }
    Text {
        id: titleText
        objectName: "moduleTitle"
        anchors { top: iconImage.bottom; topMargin: 8; horizontalCenter: parent.horizontalCenter }
        width: button.width - 12
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignTop
        wrapMode: Text.WordWrap
        maximumLineCount: 2
        elide: Text.ElideRight
        textFormat: Text.PlainText
        text: button.title
        color: "#333333"
        font.pixelSize: 14
    }
    MouseArea {
        id: mouse
        anchors.fill: parent
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onClicked: button.clicked()
    }
}
