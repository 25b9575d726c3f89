import QtQuick 2.12
import QtQuick.Controls 2.12
import TaviSen 3.2

// The tree of groups, devices and channels used by every screen: a list over
// its own XTreeModel (`item`) with expanders, optional check boxes and icons.
Rectangle {
    id: root

    // The model; screens fill it with addItem and rebuild with toUpdate/setItemExpand.
    property alias item: treeModel
    // Shows a cover with a turning picture and keeps the mouse off the tree.
    property bool loading: false
    // Shows a check box on every row.
    property bool checkBox: false
    // Id of the row drawn as selected.
    property string selectId: ""

    signal contextMenu(var pos, string id, string context, int expand, int icon, string name)
    signal loadChild(string id, string context, int icon)
    signal doubleClick(var pos, string id, string context, int onLineState, string devChnName,
                       string name, string parentId, int icon, int expand)
    signal checkClick(string id, string context)
    signal parNodeInfo(string nPlatformId, int onLineState, string nName, string context)
    signal parDevNodeInfo(string nDevFormId, string nContext)
    signal click(string id, string name, int icon)

    color: "#d6d6d6"
    clip: true

    readonly property int rowHeight: 30
    readonly property int gap: 3

    // Pictures by picture number; odd numbers are the open variants.
    readonly property var pictures: [
        "tree/folder_closed.svg", "tree/folder_open.svg",
        "tree/channel_offline.svg", "tree/channel_offline.svg",
        "tree/channel_online.svg", "tree/channel_online.svg",
        "tree/device_online.svg", "tree/device_online.svg",
        "tree/device_offline.svg", "tree/device_offline.svg",
        "tree/shared_online.svg", "tree/shared_online.svg",
        "tree/shared_offline.svg", "tree/shared_offline.svg",
        "tree/subplatform.svg", "tree/subplatform.svg",
        "tree/phone_online.svg", "tree/phone_online.svg",
        "tree/phone_offline.svg", "tree/phone_offline.svg",
        "tree/cloud.svg", "tree/cloud.svg"
    ]

    function pictureOf(icon, expand) {
        var n = icon === 7 ? 7 : Math.floor(icon / 2) * 2
        if (expand === 3)
            n += 1
        return n >= 0 && n < pictures.length ? pictures[n] : ""
    }

    function checkPictureOf(checked, enablestate, state) {
        if (enablestate === 1)
            return checked === 2 ? "tree/check_on.svg"
                                 : checked === 1 ? "tree/check_part.svg" : "tree/check_off.svg"
        if (checked === 1 || checked === 2 || state === 1)
            return "tree/check_part.svg"
        return "tree/check_off.svg"
    }

    function toggleExpand(id, expand, context, icon) {
        if (expand === 2)
            treeModel.setItemExpand(id, 3)
        else if (expand === 3)
            treeModel.setItemExpand(id, 2)
        else if (expand === 1)
            loadChild(id, context, icon)
    }

    // One tool tip for the tree: the whole name of the row under the pointer.
    ToolTip {
        id: nameTip
        objectName: "nameTip"
        delay: 500
    }

    function showName(row, right, name) {
        nameTip.parent = row
        nameTip.x = Math.max(0, Math.min(list.contentX + 20, right - 20))
        nameTip.y = row.height
        nameTip.text = name
        nameTip.open()
    }

    XTreeModel {
        id: treeModel
        font.pixelSize: 13
    }

    ListView {
        id: list
        objectName: "treeList"
        anchors.fill: parent
        model: treeModel
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        flickableDirection: Flickable.AutoFlickIfNeeded
        contentWidth: Math.max(width, treeModel.minWidth)
        ScrollBar.vertical: ScrollBar {}
        ScrollBar.horizontal: ScrollBar {}

        delegate: Rectangle {
            id: row
            readonly property string nodeId: model.gid
            width: Math.max(list.width, treeModel.minWidth)
            height: root.rowHeight
            color: model.gid === root.selectId ? "#c2c1c1" : "transparent"

            // The name reaches past the panel's visible width.
            readonly property bool cut: rowContent.x + rowContent.width > list.contentX + list.width

            MouseArea {
                id: rowArea
                anchors.fill: parent
                acceptedButtons: Qt.LeftButton | Qt.RightButton
                hoverEnabled: true
                // A name cut at the panel's edge shows whole while the pointer rests on it.
                onContainsMouseChanged: {
                    if (containsMouse && row.cut)
                        root.showName(row, rowContent.x + rowContent.width, String(model.text).substring(0, 256))
                    else if (nameTip.parent === row)
                        nameTip.close()
                }
                onClicked: function(mouse) {
                    root.click(model.gid, model.text, model.icon)
                    if (model.icon === 0)
                        root.parNodeInfo(model.gid, model.state, model.text, model.context)
                    if (mouse.button === Qt.RightButton)
                        root.contextMenu(mapToItem(root, mouse.x, mouse.y), model.gid, model.context,
                                         model.expand, model.icon, model.text)
                }
                onDoubleClicked: function(mouse) {
                    if (mouse.button !== Qt.LeftButton)
                        return
                    var id = model.gid
                    switch (model.expand) {
                    case 3:
                        root.parDevNodeInfo(id, model.context)
                        treeModel.setItemExpand(id, 2)
                        break
                    case 2:
                        root.parDevNodeInfo(id, model.context)
                        treeModel.setItemExpand(id, 3)
                        break
                    case 1:
                        root.loadChild(id, model.context, model.icon)
                        break
                    case 0:
                        var parentId = treeModel.getparentid(id)
                        var name = (model.icon >= 10 && model.icon <= 13)
                                ? model.text
                                : treeModel.getItemname(parentId) + "-" + model.text
                        root.doubleClick(mapToItem(root, mouse.x, mouse.y), id, model.context,
                                         model.state, model.text, name, parentId, model.icon,
                                         model.expand)
                        break
                    }
                }
            }

            Row {
                id: rowContent
                anchors.verticalCenter: parent.verticalCenter
                x: 10 + 10 * model.depth
                spacing: root.gap

                // The expander keeps its room on leaves so icons line up.
                Item {
                    width: 9
                    height: 9
                    anchors.verticalCenter: parent.verticalCenter
                    Image {
                        anchors.fill: parent
                        visible: model.expand !== 0
                        source: model.expand === 3 ? "tree/arrow_open.svg" : "tree/arrow_closed.svg"
                        sourceSize: Qt.size(9, 9)
                    }
                    MouseArea {
                        objectName: "expander"
                        anchors.fill: parent
                        anchors.margins: -4
                        enabled: model.expand !== 0
                        onClicked: root.toggleExpand(model.gid, model.expand, model.context, model.icon)
                        onDoubleClicked: {}
                    }
                }

                Image {
                    visible: root.checkBox
                    width: 13
                    height: 13
                    anchors.verticalCenter: parent.verticalCenter
                    source: root.checkPictureOf(model.checked, model.enablestate, model.state)
                    sourceSize: Qt.size(13, 13)
                    opacity: model.enablestate === 1 ? 1.0 : 0.6
                    MouseArea {
                        objectName: "checkBox"
                        anchors.fill: parent
                        anchors.margins: -2
                        enabled: model.enablestate === 1
                        onClicked: {
                            var id = model.gid
                            root.checkClick(id, model.context)
                            treeModel.setItemChecked(id, model.checked !== 0 ? 0 : 2)
                        }
                        onDoubleClicked: {}
                    }
                }

                Image {
                    width: 16
                    height: 16
                    anchors.verticalCenter: parent.verticalCenter
                    source: root.pictureOf(model.icon, model.expand)
                    sourceSize: Qt.size(16, 16)
                }

                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    // A platform name: plain text, and only its beginning is laid out.
                    textFormat: Text.PlainText
                    text: model.text === undefined || model.text === null ? "" : String(model.text).substring(0, 256)
                    font: treeModel.font
                    color: model.clickstate !== 0 ? "#1E90FF" : "#666666"
                }
            }
        }
    }

    Rectangle {
        objectName: "loadingCover"
        anchors.fill: parent
        visible: root.loading
        color: "#66000000"
        z: 10

        MouseArea {
            anchors.fill: parent
            acceptedButtons: Qt.AllButtons
            hoverEnabled: true
            preventStealing: true
            onWheel: function(wheel) { wheel.accepted = true }
        }

        Image {
            anchors.centerIn: parent
            width: 40
            height: 40
            source: "tree/loading.svg"
            sourceSize: Qt.size(40, 40)
            RotationAnimator on rotation {
                from: 0
                to: 360
                duration: 900
                loops: Animation.Infinite
                running: root.loading
            }
        }
    }
}
