import QtQuick 2.12
import QtQuick.Controls 2.12

// The tool strip of a video window. Shows the tools whose indices are in `tools`, in that
// order, and reports a click with the tool's index.
Rectangle {
    id: bar
    // Tool indices to show, in order.
    property var tools: []
    // States the pictures and tips follow.
    property bool recording: false
    property bool talking: false
    property bool muted: true
    property bool armed: false
    property bool drawing: false

    // The pointer is over the strip or one of its tools.
    readonly property bool hovered: barHover.containsMouse

    signal toolClicked(int index)

    // One row of tools while they fit; a narrow window (a wall of 36 or 64) wraps them onto
    // more rows instead of cutting off the first ones.
    height: Math.max(28, strip.height + 4)
    color: "#99000000"

    function tipOf(index) {
        switch (index) {
        case 0: return qsTr("截图")
        case 1: return qsTr("录像")
        case 2: return qsTr("画质")
        case 3: return qsTr("对讲")
        case 5: return qsTr("静音")
        case 6: return qsTr("关闭")
        case 7: return qsTr("水平翻转")
        case 8: return qsTr("垂直翻转")
        case 9: return qsTr("区域指定")
        case 10: return qsTr("发送信息")
        case 13: return qsTr("标签调整")
        case 14: return qsTr("添加巡检")
        case 15: return armed ? qsTr("已布防") : qsTr("未布防")
        }
        return ""
    }

    function pictureOf(index) {
        var p = "qrc:/res/images/video/"
        switch (index) {
        case 0: return p + "snapshot.svg"
        case 1: return p + (recording ? "recording.svg" : "record.svg")
        case 2: return p + "quality.svg"
        case 3: return p + (talking ? "talking.svg" : "talk.svg")
        case 5: return p + (muted ? "mute.svg" : "sound.svg")
        case 6: return p + "close.svg"
        case 7: return p + "fliph.svg"
        case 8: return p + "flipv.svg"
        case 9: return p + "region.svg"
        case 10: return p + "message.svg"
        case 13: return p + "label.svg"
        case 14: return p + "inspect.svg"
        case 15: return p + (armed ? "armed.svg" : "disarmed.svg")
        }
        return ""
    }

    // Holds the tools, so that it stays hovered while the pointer is on any of them: the
    // window's own area is not under the tools, and the strip must not hide then.
    MouseArea {
        id: barHover
        anchors.fill: parent
        hoverEnabled: true
        acceptedButtons: Qt.NoButton

        Flow {
            id: strip
            anchors.right: parent.right
            anchors.rightMargin: 4
            anchors.verticalCenter: parent.verticalCenter
            width: Math.max(26, Math.min(bar.width - 8, bar.tools.length * 26 - 2))
            spacing: 2
            Repeater {
                model: bar.tools
                delegate: Rectangle {
                    objectName: "tool_" + modelData
                    // Screen readers and keyboard users get the tool by its name.
                    readonly property string tip: bar.tipOf(modelData)
                    Accessible.role: Accessible.Button
                    Accessible.name: tip
                    Accessible.onPressAction: bar.toolClicked(modelData)
                    width: 24
                    height: 24
                    radius: 3
                    color: toolArea.containsMouse || (modelData === 9 && bar.drawing) ? "#55ffffff" : "transparent"
                    Image {
                        anchors.centerIn: parent
                        width: 18
                        height: 18
                        sourceSize: Qt.size(18, 18)
                        source: bar.pictureOf(modelData)
                    }
                    MouseArea {
                        id: toolArea
                        anchors.fill: parent
                        hoverEnabled: true
                        onClicked: bar.toolClicked(modelData)
                        ToolTip.visible: containsMouse
                        ToolTip.delay: 500
                        ToolTip.text: bar.tipOf(modelData)
                    }
                }
            }
        }
    }
}
