import QtQuick 2.12
import QtQuick.Window 2.13
import QtQuick.Controls 2.12
import "../js/common.js" as Common
import "../qml"

// "点检消息-未处理" / "点检消息-已处理": one spot check; an unhandled one gets a verdict.
Window {
    id: detail
    property var row: ({})
    property bool sending: false
    signal answered()

    width: 560
    height: 520
    transientParent: null
    flags: Qt.Dialog
    modality: Qt.ApplicationModal
    title: row.handled ? qsTr("点检消息-已处理") : qsTr("点检消息-未处理")

    // 1 "合格", 0 "不合格".
    readonly property int verdict: passButton.checked ? 1 : 0

    function submit() {
        sending = true
        var req = { "chan_id": row.chanId, "spot_check_id": row.id, "state": verdict, "content": "" }
        session.call("/sdk/v4/spotcheck/post", JSON.stringify(req), detail, function(ret, msg) {
            sending = false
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
