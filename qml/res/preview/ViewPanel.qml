import QtQuick 2.12
import "../js/preview.js" as Preview

// "视图": the layout buttons of both groups.
Rectangle {
    id: panel
    objectName: "viewPanel"
    color: "#d6d6d6"
    height: column.height + 8

    property int current: 4
    signal layoutChosen(int layout)

    Column {
        id: column
        x: 6
        y: 4
        width: parent.width - 12
        spacing: 4
        Text { text: qsTr("视图"); font.pixelSize: 13; font.bold: true; color: "#333333" }
        Repeater {
            model: [{ t: qsTr("普通视图"), l: Preview.normalLayouts }, { t: qsTr("特殊视图"), l: Preview.specialLayouts }]
            delegate: Column {
                spacing: 3
                Text { text: modelData.t; font.pixelSize: 12; color: "#555555" }
                Grid {
                    columns: 4
                    spacing: 8
                    Repeater {
                        model: modelData.l
                        delegate: Rectangle {
                            objectName: "layout_" + modelData
                            width: 40
                            height: 30
                            radius: 3
                            color: panel.current === modelData ? "#1468bd" : (lArea.containsMouse ? "#c4c4c4" : "transparent")
                            LayoutGlyph {
                                anchors.centerIn: parent
                                layout: modelData
                                lineColor: panel.current === modelData ? "#0b3f78" : "#5a5a5a"
                            }
                            MouseArea {
                                id: lArea
                                anchors.fill: parent
                                hoverEnabled: true
                                onClicked: panel.layoutChosen(modelData)
                            }
                        }
                    }
                }
            }
        }
    }
}
