import QtQuick 2.12
import "../qml"
import "../js/weekplan.js" as WeekPlan

// The template editor of the recording plans and the alarm settings: seven day editors
// over one stored template. The fixed templates 0 and 1 are shown but cannot be changed.
Rectangle {
    id: editor
    color: "#f5f6f8"

    // The templates edited (a TemplateStore).
    property var templateStore: null
    // The eight template names, in the current language.
    property var names: []
    // Heading of the page.
    property string heading: ""
    // The template shown.
    property int templateIndex: -1
    readonly property bool fixedTemplate: WeekPlan.isFixed(templateIndex)
    readonly property alias rows: weekRows
    // The mode the day rows are in: "" none, "add", "edit" or "delete".
    property string mode: ""

    // The editor is done: saved is true when "保存" stored the template.
    signal finished(int index, bool saved)

    function setMode(m) {
        mode = m
        weekRows.setFlag(m === "add" || m === "edit", m === "add", m === "delete")
    }

    function open(index) {
        mode = ""
        templateIndex = index
        templateStore.read()
        weekRows.show(templateStore.days(index))
        notice.text = templateStore.problem
    }

    function save() {
        if (!fixedTemplate)
            templateStore.save(templateIndex, weekRows.days())
        finished(templateIndex, true)
    }

    Column {
        anchors.fill: parent
        anchors.margins: 20
        spacing: 14

        Text {
            width: parent.width
            textFormat: Text.PlainText
            text: editor.heading
            wrapMode: Text.WordWrap
            color: "#333333"
            font.pixelSize: 14
            font.bold: true
        }

        Row {
            spacing: 10
            Text {
                anchors.verticalCenter: parent.verticalCenter
                textFormat: Text.PlainText
                text: qsTr("模板:") + " " + (editor.names[editor.templateIndex] || "")
                color: "#333333"
                font.pixelSize: 13
            }
            Text {
                objectName: "fixedNote"
                anchors.verticalCenter: parent.verticalCenter
                visible: editor.fixedTemplate
                text: qsTr("(固定模板,不可修改)")
                color: "#e6a23c"
                font.pixelSize: 13
            }
        }

        Row {
            spacing: 10
            FlatButton {
                objectName: "addPlan"
                text: qsTr("添加计划")
                enabled: !editor.fixedTemplate
                primary: editor.mode === "add"
                onClicked: editor.setMode("add")
            }
            FlatButton {
                objectName: "editPlan"
                text: qsTr("修改计划")
                enabled: !editor.fixedTemplate
                primary: editor.mode === "edit"
                onClicked: editor.setMode("edit")
            }
            FlatButton {
                objectName: "deletePlan"
                text: qsTr("删除计划")
                enabled: !editor.fixedTemplate
                primary: editor.mode === "delete"
                onClicked: editor.setMode("delete")
            }
            FlatButton {
                objectName: "clearPlan"
                text: qsTr("清空所有")
                enabled: !editor.fixedTemplate
                onClicked: weekRows.clear()
            }
            FlatButton {
                objectName: "copyPlan"
                text: qsTr("复制计划")
                visible: false
            }
        }

        WeekRows {
            id: weekRows
            width: Math.min(parent.width, 900)
            editable: !editor.fixedTemplate
        }

        Row {
            spacing: 14
            FlatButton {
                objectName: "saveTemplate"
                text: qsTr("保存")
                primary: true
                onClicked: editor.save()
            }
            FlatButton {
                objectName: "leaveTemplate"
                text: qsTr("离开")
                onClicked: editor.finished(editor.templateIndex, false)
            }
            Text {
                id: notice
                objectName: "editorNotice"
                anchors.verticalCenter: parent.verticalCenter
                color: "#e64340"
                font.pixelSize: 13
            }
        }
    }
}
