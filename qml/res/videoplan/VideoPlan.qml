import QtQuick 2.12

// The recording-plan module: the organisation tree on the left, the plan page or the
// template editor on the right.
Rectangle {
    id: videoPlan
    objectName: "videoPlan"
    color: "#e9ebee"

    readonly property var names: [qsTr("全天模板"), qsTr("工作日模板"), qsTr("录像模板1"), qsTr("录像模板2"),
                                  qsTr("录像模板3"), qsTr("录像模板4"), qsTr("录像模板5"), qsTr("录像模板6")]
    readonly property alias tree: planTree
    readonly property alias planPage: page
    readonly property alias editor: templateEditor
    property bool treeShown: true

    TemplateStore {
        id: store
        settings: app
        storeKey: "videoPlanTem"
    }

    Component.onCompleted: {
        app.setTableUserName(app.load("user"))
        app.initVideoPlan()
        store.read()
        page.setNotice(store.problem)
        // Until a node is chosen the page shows the first template.
        page.templateBox.currentIndex = 0
        page.chooseTemplate(0)
        planTree.reload()
    }

    PlanTree {
        id: planTree
        objectName: "planTree"
        catalogue: api
        anchors { left: parent.left; top: parent.top; bottom: parent.bottom }
        width: videoPlan.treeShown ? 240 : 0
        visible: videoPlan.treeShown
        onSelected: {
            templateEditor.visible = false
            page.select(kind, id, name)
        }
    }

    // Folds the tree away and back.
    Rectangle {
        id: fold
        objectName: "foldTree"
        anchors { left: planTree.right; verticalCenter: parent.verticalCenter }
        width: 9
        height: 60
        color: foldMouse.containsMouse ? "#9aa3ad" : "#b9c0c8"
        Text {
            anchors.centerIn: parent
            textFormat: Text.PlainText
            text: videoPlan.treeShown ? "\u2039" : "\u203a"
            color: "white"
            font.pixelSize: 14
        }
        MouseArea {
            id: foldMouse
            anchors.fill: parent
            hoverEnabled: true
            cursorShape: Qt.PointingHandCursor
            onClicked: videoPlan.treeShown = !videoPlan.treeShown
        }
    }

    PlanPage {
        id: page
        objectName: "planPage"
        catalogue: api
        anchors { left: fold.right; right: parent.right; top: parent.top; bottom: parent.bottom }
        visible: !templateEditor.visible
        templateStore: store
        names: videoPlan.names
        onEditTemplate: {
            templateEditor.open(index)
            templateEditor.visible = true
        }
    }

    PlanTemplateEditor {
        id: templateEditor
        objectName: "templateEditor"
        anchors.fill: page
        visible: false
        templateStore: store
        names: videoPlan.names
        heading: qsTr("根据需要制定录像计划(如全天模板、工作日模板、时间模板、其中时间模板为固定配置)")
        onFinished: {
            visible = false
            if (saved) {
                page.templateBox.currentIndex = index
                page.chooseTemplate(index)
            }
        }
    }
}
