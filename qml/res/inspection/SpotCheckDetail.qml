import QtQuick 2.12
import QtQuick.Window 2.13
import QtQuick.Controls 2.12
import "../js/common.js" as Common
import "../qml"

// "点检消息-未处理" / "点检消息-已处理": one spot check; an unhandled one gets a verdict.
Window {
    id: detail
    // The call catalogue.
    required property var catalogue
    property var row: ({})
    property bool sending: false
    // Why the verdict was not taken ("" when nothing went wrong).
    property string message: ""
    signal answered()

    width: 560
    height: 520
    transientParent: null
    flags: Qt.Dialog
    modality: Qt.ApplicationModal
    title: row.handled ? qsTr("点检消息-已处理") : qsTr("点检消息-未处理")

    // 1 "合格", 0 "不合格".
    readonly property int verdict: passButton.checked ? 1 : 0

    // Closes only when the platform took the verdict; otherwise it says so and stays open.
    function submit() {
        sending = true
        message = ""
        catalogue.spotcheck.post(row.chanId, row.id, verdict, detail, function(body, failure) {
            sending = false
            if (failure) {
                message = qsTr("提交失败")
                return
            }
            close()
            answered()
        })
    }

    Rectangle {
        anchors.fill: parent
        color: "#f5f6f8"
        Column {
            anchors { left: parent.left; right: parent.right; top: parent.top; margins: 16 }
            spacing: 10
            DetailLine { label: qsTr("点检设备："); value: detail.row.device }
            DetailLine { label: qsTr("点检时间："); value: detail.row.time }
            PictureStrip { width: parent.width; pictures: detail.row.pictures || [] }
            DetailLine { visible: detail.row.handled === true; label: qsTr("点检评价："); value: detail.row.score }
            Row {
                visible: detail.row.handled !== true
                spacing: 20
                RadioButton { id: passButton; objectName: "passButton"; text: qsTr("合格"); checked: true }
                RadioButton { id: failButton; objectName: "failButton"; text: qsTr("不合格") }
            }
            Text { objectName: "detailMessage"; text: detail.message; color: "#ed4014"; font.pixelSize: 13 }
        }
        Row {
            anchors { bottom: parent.bottom; bottomMargin: 14; horizontalCenter: parent.horizontalCenter }
            spacing: 20
            FlatButton {
                objectName: "submitVerdict"
                visible: detail.row.handled !== true
                enabled: !detail.sending
                primary: true
                text: qsTr("提交")
                onClicked: detail.submit()
            }
            FlatButton { text: qsTr("关闭"); onClicked: detail.close() }
        }
    }
}
