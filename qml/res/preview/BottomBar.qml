import QtQuick 2.12
import QtQml 2.12
import QtQuick.Controls 2.12
import "../js/preview.js" as Preview

// The 42-pixel bar under the wall: layout menu, close, close all, pages, tours, full screen.
Rectangle {
    id: bar
    objectName: "bottomBar"
    height: 42
    color: "#232323"

    property int layout: 4
    property int page: 0
    property bool groupTour: false
    property bool pictureTour: false
    // Wall buttons other than the group tour's are off while it runs.
    property bool locked: false
    // The role lacks "LX": no tour buttons.
    property bool toursAllowed: true

    signal layoutChosen(int layout)
    signal closeSelected()
    signal closeAll()
    signal previousPage()
    signal nextPage()
    signal groupTourClicked()
    signal pictureTourClicked()
    signal tourSettingsClicked()
    signal fullScreenClicked()

    Row {
        anchors.left: parent.left
        anchors.leftMargin: 10
        anchors.verticalCenter: parent.verticalCenter
        spacing: 6

        Rectangle {
            objectName: "viewMenuButton"
            width: 46
            height: 28
            radius: 3
            color: vArea.containsMouse ? "#4a4a4a" : "#2f2f2f"
            border.color: "#505050"
            enabled: !bar.locked
            opacity: enabled ? 1 : 0.5
            LayoutGlyph { anchors.centerIn: parent; layout: bar.layout; fillColor: "#cfcfcf"; lineColor: "#2f2f2f" }
            MouseArea {
                id: vArea
                anchors.fill: parent
                hoverEnabled: true
                onClicked: layoutMenu.popup(0, -layoutMenu.implicitHeight)
            }
            Menu {
                id: layoutMenu
                Menu {
                    title: qsTr("普通视图")
                    id: normalMenu
                    Instantiator {
                        model: Preview.normalLayouts
                        delegate: MenuItem { text: qsTr("%1画面").arg(modelData); onTriggered: bar.layoutChosen(modelData) }
                        onObjectAdded: normalMenu.insertItem(index, object)
                        onObjectRemoved: normalMenu.removeItem(object)
                    }
                }
                Menu {
                    title: qsTr("特殊视图")
                    id: specialMenu
                    Instantiator {
                        model: Preview.specialLayouts
                        delegate: MenuItem { text: qsTr("%1画面").arg(modelData); onTriggered: bar.layoutChosen(modelData) }
                        onObjectAdded: specialMenu.insertItem(index, object)
                        onObjectRemoved: specialMenu.removeItem(object)
                    }
                }
            }
        }
        BarButton { objectName: "closeButton"; text: qsTr("关闭"); enabled: !bar.locked; onClicked: bar.closeSelected() }
        BarButton { objectName: "closeAllButton"; text: qsTr("全部关闭"); enabled: !bar.locked; onClicked: bar.closeAll() }
        BarButton { objectName: "previousPageButton"; text: qsTr("上一页"); onClicked: bar.previousPage() }
        Text {
            objectName: "pageText"
            anchors.verticalCenter: parent.verticalCenter
            textFormat: Text.PlainText
            text: (bar.page + 1) + "/" + Preview.pageCount(bar.layout)
            color: "#d0d0d0"
            font.pixelSize: 12
        }
        BarButton { objectName: "nextPageButton"; text: qsTr("下一页"); onClicked: bar.nextPage() }
    }

    Row {
        anchors.right: parent.right
        anchors.rightMargin: 10
        anchors.verticalCenter: parent.verticalCenter
        spacing: 6
        BarButton {
            objectName: "groupTourButton"
            text: qsTr("分组轮巡")
            visible: bar.toursAllowed
            active: bar.groupTour
            onClicked: bar.groupTourClicked()
        }
        BarButton {
            objectName: "pictureTourButton"
            text: qsTr("画面轮巡")
            visible: bar.toursAllowed
            enabled: !bar.locked
            active: bar.pictureTour
            onClicked: bar.pictureTourClicked()
        }
        BarButton {
            objectName: "tourSettingsButton"
            text: qsTr("轮巡设置")
            visible: bar.toursAllowed
            enabled: !bar.locked && !bar.pictureTour
            onClicked: bar.tourSettingsClicked()
        }
        BarButton { objectName: "fullScreenButton"; text: qsTr("全屏"); tip: qsTr("全屏") + " (F11)"; onClicked: bar.fullScreenClicked() }
    }
}
