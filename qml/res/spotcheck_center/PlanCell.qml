import QtQuick 2.12
import QtQuick.Controls 2.12

// A text cell of the plan table; with `tip`, or when the text is cut at the cell's width,
// resting the pointer a second shows the whole text.
Item {
    id: cell
    property string text: ""
    property bool tip: false
    property color color: "#333333"
    height: parent ? parent.height : 40

    Text {
        id: label
        anchors { fill: parent; leftMargin: 4; rightMargin: 4 }
        verticalAlignment: Text.AlignVCenter
        horizontalAlignment: Text.AlignHCenter
        elide: Text.ElideRight
        maximumLineCount: 1
        textFormat: Text.PlainText
        text: cell.text.replace(/\n/g, " ")
        color: cell.color
        font.pixelSize: 12
    }
    MouseArea {
        id: hover
        anchors.fill: parent
        hoverEnabled: true
        acceptedButtons: Qt.NoButton
    }
    ToolTip.visible: (cell.tip || label.truncated) && hover.containsMouse
    ToolTip.delay: 1000
    ToolTip.text: cell.text
}
