import QtQuick 2.12
import QtQuick.Controls 2.12

// The time bars of the nine windows under an hour ruler, scrolled sideways together.
Rectangle {
    id: bars
    objectName: "playbackBars"
    property var wall: null
    property int selectedIndex: -1
    readonly property int barHeight: 18

    signal barPressed(int index)

    function barAt(index) {
        return repeater.itemAt(index)
    }

    color: "#222222"
    implicitHeight: ruler.height + 9 * barHeight + 14

    Flickable {
        id: flick
        anchors.fill: parent
        anchors.margins: 2
        contentWidth: column.width
        contentHeight: column.height
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        interactive: false
        ScrollBar.horizontal: ScrollBar { policy: flick.contentWidth > flick.width ? ScrollBar.AlwaysOn : ScrollBar.AlwaysOff }

        Column {
            id: column
            Item {
                id: ruler
                width: 66 + 1440 + 8
                height: 16
                Repeater {
                    model: 25
                    Item {
                        x: 66 + index * 60
                        height: ruler.height
                        Rectangle { width: 1; height: 4; y: ruler.height - 4; color: "#888888" }
                        Text {
                            x: index === 24 ? -width : (index === 0 ? 0 : -width / 2)
                            textFormat: Text.PlainText
                            text: (index < 10 ? "0" : "") + index + ":00"
                            color: "#aaaaaa"
                            font.pixelSize: 10
                        }
                    }
                }
            }
            Repeater {
                id: repeater
                model: 9
                TimeBar {
                    objectName: "timeBar" + index
                    number: index + 1
                    height: bars.barHeight
                    window: bars.wall ? bars.wall.windowAt(index) : null
                    selected: index === bars.selectedIndex && window !== null
                    onPressed: bars.barPressed(index)
                }
            }
        }
    }
}
