import QtQuick 2.12

// A short notice in the middle of its parent that fades after a few seconds.
Rectangle {
    id: notice
    property string text: ""
    anchors.centerIn: parent
    width: Math.min(parent ? parent.width - 40 : 400, label.implicitWidth + 40)
    height: label.implicitHeight + 24
    radius: 4
    color: "#cc000000"
    visible: false
    z: 100

    function show(t) {
        text = t
        visible = true
        hide.restart()
    }

    Text {
        id: label
        anchors.centerIn: parent
        width: Math.min(implicitWidth, notice.parent ? notice.parent.width - 80 : 360)
        textFormat: Text.PlainText
        text: notice.text
        color: "white"
        font.pixelSize: 14
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignHCenter
    }
    Timer {
        id: hide
        interval: 3000
        onTriggered: notice.visible = false
    }
}
