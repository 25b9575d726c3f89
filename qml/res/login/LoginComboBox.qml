import QtQuick 2.12
import QtQuick.Controls 2.12

// Drop-down of the remembered accounts: most recent first, one 24-pixel row each.
Popup {
    id: combo
    // Entries {user, passwd, keep, auto} shown in the list.
    property var entries: []
    // A row was double-clicked.
    signal picked(var entry)
    // The remove mark of a row was clicked.
    signal removeRequested(int row, var entry)

    readonly property int rowHeight: 24
    padding: 1
    height: entries.length === 0 ? rowHeight : (entries.length >= 4 ? 100 : entries.length * rowHeight + 2)
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutsideParent

    background: Rectangle { color: "white"; border.color: "#aab2bd" }

    contentItem: ListView {
        id: listView
        objectName: "accountList"
        clip: true
        model: combo.entries.length
        currentIndex: 0
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar { policy: combo.entries.length > 4 ? ScrollBar.AsNeeded : ScrollBar.AlwaysOff }
        delegate: Rectangle {
            readonly property var entry: combo.entries[index]
            width: listView.width
            height: combo.rowHeight
            color: ListView.isCurrentItem ? "#e6f1fd" : (rowMouse.containsMouse ? "#f4f6f8" : "white")
            Text {
                anchors { left: parent.left; leftMargin: 8; verticalCenter: parent.verticalCenter }
                textFormat: Text.PlainText
                text: entry ? entry.user : ""
                color: "#333333"
                font.pixelSize: 12
            }
            MouseArea {
                id: rowMouse
                anchors.fill: parent
                hoverEnabled: true
                onClicked: listView.currentIndex = index
                onDoubleClicked: combo.picked(entry)
            }
            Image {
                objectName: "removeAccount"
                visible: parent.ListView.isCurrentItem
                anchors { right: parent.right; rightMargin: 8; verticalCenter: parent.verticalCenter }
                source: "qrc:/res/images/login/remove.svg"
                MouseArea {
                    anchors.fill: parent
                    anchors.margins: -4
                    cursorShape: Qt.PointingHandCursor
                    onClicked: combo.removeRequested(index, entry)
                }
            }
        }
    }
}
