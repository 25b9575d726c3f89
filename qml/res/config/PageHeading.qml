import QtQuick 2.12

// The title line of a settings page.
Column {
    property alias text: title.text
    spacing: 6
    width: parent ? parent.width : 400
    Text { id: title; font.pixelSize: 15; font.bold: true; color: "#333333" }
    Rectangle { width: parent.width; height: 1; color: "#e4e7eb" }
}
