import QtQuick 2.12
import QtQuick.Window 2.13
import "../js/keys.js" as Keys

// "快捷键": the keys of the live wall and of playback, from the one list the keys follow.
Window {
    id: help
    objectName: "shortcutHelp"
    readonly property var rows: Keys.shortcutList({
        move: qsTr("选择相邻窗口"),
        maximise: qsTr("最大化/还原选中窗口"),
        single: qsTr("单独显示选中窗口/还原"),
        back: qsTr("返回上一步（还原、退出全屏）"),
        leaveFull: qsTr("还原布局、退出全屏"),
        fullScreen: qsTr("全屏/退出全屏"),
        layouts: qsTr("布局 1、4、9、16、25、36、49、64"),
        playbackLayouts: qsTr("1 – 3：布局 1、4、9"),
        specialLayouts: qsTr("特殊布局 6、8、10、12、13、14、17、21"),
        pages: qsTr("上一页/下一页"),
        snapshot: qsTr("选中窗口截图"),
        space: qsTr("空格"),
        pause: qsTr("暂停/继续")
    })

    width: 700
    height: 60 + 32 * (rows.length + 1) + 20
    minimumWidth: width; maximumWidth: width
    minimumHeight: height; maximumHeight: height
    transientParent: null
    flags: Qt.Dialog | Qt.FramelessWindowHint | Qt.WindowStaysOnTopHint
    title: qsTr("快捷键")
    color: "#ffffff"

    function ask() {
        x = Screen.virtualX + (Screen.width - width) / 2
        y = Screen.virtualY + (Screen.height - height) / 2
        show()
        raise()
        requestActivate()
    }

    Shortcut { sequence: "Esc"; onActivated: help.close() }

    Rectangle {
        anchors.fill: parent
        z: 10
        color: "transparent"
        border.color: "#5b6472"
    }
    Rectangle {
        id: strip
        anchors { left: parent.left; right: parent.right; top: parent.top }
        height: 32
        color: "#2b2f36"
        Text {
            anchors { left: parent.left; leftMargin: 12; verticalCenter: parent.verticalCenter }
            text: qsTr("快捷键")
            color: "white"
            font.pixelSize: 14
        }
        MouseArea {
            anchors.fill: parent
            property point pressPos
            onPressed: pressPos = Qt.point(mouse.x, mouse.y)
            onPositionChanged: {
                help.x += mouse.x - pressPos.x
                help.y += mouse.y - pressPos.y
            }
        }
        Image {
            objectName: "helpClose"
            anchors { right: parent.right; rightMargin: 10; verticalCenter: parent.verticalCenter }
            source: "qrc:/res/images/title/close.svg"
            MouseArea {
                anchors.fill: parent
                anchors.margins: -6
                cursorShape: Qt.PointingHandCursor
                onClicked: help.close()
            }
        }
    }
    Column {
        anchors { left: parent.left; right: parent.right; top: strip.bottom; margins: 14 }
        Repeater {
            model: [{ keys: qsTr("按键"), wall: qsTr("预览"), playback: qsTr("回放"), head: true }].concat(help.rows)
            Row {
                height: 32
                readonly property bool head: modelData.head === true
                Repeater {
                    model: [{ t: modelData.keys, w: 110 }, { t: modelData.wall, w: 300 }, { t: modelData.playback, w: 262 }]
                    Text {
                        width: modelData.w
                        height: 32
                        verticalAlignment: Text.AlignVCenter
                        textFormat: Text.PlainText
                        text: modelData.t === "" ? "—" : modelData.t
                        elide: Text.ElideRight
                        wrapMode: Text.WordWrap
                        maximumLineCount: 2
                        font.pixelSize: 12
                        font.bold: parent.head
                        color: modelData.t === "" ? "#aaaaaa" : "#333333"
                    }
                }
            }
        }
    }
}
