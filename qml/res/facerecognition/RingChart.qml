import QtQuick 2.12
import QtCharts 2.3

// A ring chart: an outer ring of shares with a thin inner ring, the title in the middle and
// a legend of labels and percentages beside it.
Item {
    id: ring

    property string title: ""
    property var labels: []
    // Whole percentages, one per label; [] shows an empty ring.
    property var values: []
    property var colors: ["#4a90e2", "#f06292", "#ffb74d", "#81c784", "#9575cd"]
    readonly property alias series: outer

    function refresh() {
        outer.clear()
        var any = false
        for (var k = 0; k < values.length; ++k)
            any = any || Number(values[k]) > 0
        if (!any) {
            var empty = outer.append("", 1)
            empty.color = "#d8dadd"
            empty.borderColor = "#d8dadd"
            return
        }
        for (var i = 0; i < labels.length; ++i) {
            var slice = outer.append(labels[i], i < values.length ? Math.max(0, Number(values[i])) : 0)
            slice.color = colors[i % colors.length]
            slice.borderColor = "#ffffff"
            slice.borderWidth = 1
        }
    }

    onValuesChanged: refresh()
    onLabelsChanged: refresh()
    Component.onCompleted: refresh()

    ChartView {
        id: chart
        anchors { left: parent.left; top: parent.top; bottom: parent.bottom }
        width: Math.min(parent.height, parent.width * 0.6)
        antialiasing: true
        backgroundColor: "transparent"
        legend.visible: false
        margins { left: 0; right: 0; top: 0; bottom: 0 }

        PieSeries {
            id: outer
            size: 0.95
            holeSize: 0.66
        }
        PieSeries {
            size: 0.6
            holeSize: 0.56
            PieSlice { value: 1; color: "#c3c8cf"; borderColor: "#c3c8cf" }
        }
    }

    Text {
        anchors.centerIn: chart
        textFormat: Text.PlainText
        text: ring.title
        horizontalAlignment: Text.AlignHCenter
        color: "#555b63"
        font.pixelSize: 14
        font.bold: true
    }

    Column {
        anchors { left: chart.right; leftMargin: 8; verticalCenter: parent.verticalCenter }
        spacing: 6
        Repeater {
            model: ring.labels.length
            Row {
                spacing: 6
                Rectangle {
                    width: 12; height: 12
                    anchors.verticalCenter: parent.verticalCenter
                    color: ring.colors[index % ring.colors.length]
                }
                Text {
                    objectName: "legend" + index
                    textFormat: Text.PlainText
                    text: ring.labels[index] + "  " + (index < ring.values.length ? ring.values[index] + "%" : "--")
                    color: "#444a52"
                    font.pixelSize: 13
                }
            }
        }
    }
}
