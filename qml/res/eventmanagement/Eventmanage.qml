import QtQuick 2.12
import "../videoplan"

// The alarm-settings module: the organisation tree on the left (online channels are
// chosen with a double click), motion detection of the chosen channel or the arming-time
// template editor on the right.
Rectangle {
    id: eventManage
    objectName: "eventManage"
    color: "#e9ebee"

    readonly property var names: [qsTr("全天模板"), qsTr("工作日模板"), qsTr("布防模板1"), qsTr("布防模板2"),
                                  qsTr("布防模板3"), qsTr("布防模板4"), qsTr("布防模板5"), qsTr("布防模板6")]
    readonly property alias tree: planTree
    readonly property alias alarmPage: page
    readonly property alias editor: templateEditor

    TemplateStore {
        id: store
        settings: app
        storeKey: "TimePlan"
    }

    Component.onCompleted: {
        app.setTableUserName(app.load("user"))
        app.initAlarmSet()
        store.read()
        if (store.problem !== "")
            page.showResult(store.problem)
        planTree.reload()
    }

    Column {
        id: left
        anchors { left: parent.left; top: parent.top; bottom: parent.bottom }
        width: 240
        Rectangle {
            width: parent.width
            height: 30
            color: "#cfd3d8"
            Text {
                anchors.verticalCenter: parent.verticalCenter
                x: 10
                text: qsTr("请双击在线子设备")
                color: "#666666"
                font.pixelSize: 12
            }
        }
        PlanTree {
            id: planTree
            objectName: "planTree"
            catalogue: api
            width: parent.width
            height: left.height - 30
            devicesSelectable: false
            onSelected: {
                if (kind !== "channel" || !online)
                    return
                templateEditor.visible = false
                page.select(id, name)
            }
        }
    }

    AlarmSetPage {
        id: page
        objectName: "alarmSetPage"
        catalogue: api
        anchors { left: left.right; right: parent.right; top: parent.top; bottom: parent.bottom }
        visible: !templateEditor.visible
        templateStore: store
        names: eventManage.names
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
        names: eventManage.names
        heading: qsTr("根据需要制定布防时间(如全天模板、工作日模板、时间模板、其中时间模板为固定模板)")
        onFinished: {
            visible = false
            if (saved)
                page.templateBox.currentIndex = index
        }
    }
}
