import QtQuick 2.12
import QtQuick.Controls 2.12
import "../js/device.js" as Dev

// Drop-down organisation selector: a field with the chosen node and a tree of the
// organisation nodes under it. An employee whose authorised organisation does not start
// at the top may not choose the account's root node.
Rectangle {
    id: picker
    required property var catalogue
    property var manager: null
    property string orgId: ""
    property string orgName: ""
    signal refused(string message)

    implicitWidth: 220
    implicitHeight: 28
    border.color: "#c5ccd4"
    radius: 2

    function choose(id, name) {
        var isRoot = id !== "" && (id === orgTree.rootId || (manager !== null && id === manager.tree.rootId))
        if (manager && Dev.rootRefused(isRoot, manager.typeCode, manager.groupType)) {
            refused(qsTranslate("device", "该账号无法选择根目录"))
            return false
        }
        orgId = id
        orgName = name
        drop.close()
        return true
    }

    // Presets a node by id (its name when the tree holds it).
    function preset(id, name) {
        orgId = id || ""
        orgName = name || ""
    }

    Text {
        anchors { left: parent.left; leftMargin: 8; right: arrow.left; verticalCenter: parent.verticalCenter }
        textFormat: Text.PlainText
        text: picker.orgName
        elide: Text.ElideRight
        font.pixelSize: 13
        color: "#333333"
    }
    Text {
        id: arrow
        anchors { right: parent.right; rightMargin: 8; verticalCenter: parent.verticalCenter }
        text: "▾"
        color: "#888888"
    }
    MouseArea {
        anchors.fill: parent
        onClicked: {
            if (orgTree.rootId === "")
                orgTree.loadTop()
            drop.open()
        }
    }
    Popup {
        id: drop
        y: picker.height
        width: picker.width
        height: 240
        padding: 1
        DeviceTree {
            id: orgTree
            objectName: "orgTree"
            catalogue: picker.catalogue
            anchors.fill: parent
            orgOnly: true
            onGroupChosen: picker.choose(id, name)
        }
    }
    readonly property alias tree: orgTree
}
