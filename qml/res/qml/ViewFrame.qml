import QtQuick 2.12
import QtQuick.Window 2.13
import QtQuick.Controls 2.12

// Main frame (page state 1). The modules join it as they are built.
Window {
    width: 1280
    height: 800
    // The root is an invisible item: without this Qt waits for it to get a window.
    transientParent: null
    visible: true
    title: config.apptitle + golbal.titleBarname + golbal.titleBarStatus
    color: "#1a1a1a"

    Text {
        anchors.centerIn: parent
        text: config.apptitle
        color: "white"
        font.pixelSize: 28
    }
    onClosing: windows.sysStatus = -1
}
