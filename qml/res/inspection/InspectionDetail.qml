import QtQuick 2.12
import QtQuick.Window 2.13
import QtQuick.Controls 2.12
import "../js/common.js" as Common
import "../js/inspection.js" as Inspection
import "../qml"

// "巡检消息-未处理" / "巡检消息-已处理": one inspection; an unhandled one can be answered with
// a text and up to nine pictures.
Window {
    id: detail
    // The call catalogue and the application services (picture chooser, uploads).
    required property var catalogue
    required property var services
    property var row: ({})
    // Pictures chosen for the reply ("file://" paths), in the order they were chosen.
    property var replyPictures: []
    property string message: ""
    property bool sending: false
    signal answered()
    readonly property alias uploader: uploader
    readonly property alias replyField: replyField

    width: 640
    height: row.handled ? 520 : 640
    transientParent: null
    flags: Qt.Dialog
    modality: Qt.ApplicationModal
    title: row.handled ? qsTr("巡检消息-已处理") : qsTr("巡检消息-未处理")

    function choosePictures() {
        services.getPicture(true, function(paths) { detail.addPictures(paths) })
    }

    function addPictures(paths) {
        var out = Inspection.addPictures(replyPictures, paths)
        replyPictures = out.list
        message = out.refused ? qsTr("最多只能添加9张图片") : ""
    }

    // A reply needs a text or a picture; the text may be left empty when pictures go.
    function submit() {
        var text = replyField.text.trim() === "" ? "" : replyField.text
        if (text === "" && replyPictures.length === 0) {
            message = qsTr("回复内容不能全为空格，请重新输入")
            replyField.text = ""
            return
        }
        message = ""
        sending = true
        uploader.start(replyPictures)
    }

    // Closes only when the platform took the reply; otherwise the text and the pictures stay.
    function send(keys) {
        var text = replyField.text.trim() === "" ? "" : replyField.text
        var req = { "chan_id": row.chanId, "inspect_id": row.id, "key_list": keys, "content": text }
        catalogue.inspection.message(req, detail, function(body, failure) {
            sending = false
            if (failure) {
                message = qsTr("提交失败")
                return
            }
            close()
            answered()
        })
    }

    PictureUploader {
        id: uploader
        catalogue: detail.catalogue
        services: detail.services
        onFinished: {
            if (ok) {
                detail.send(keys)
            } else {
                // Nothing is sent when a picture did not reach the platform.
                detail.sending = false
                detail.message = qsTr("图片上传失败，请重试")
            }
        }
    }

    Rectangle {
        anchors.fill: parent
        color: "#f5f6f8"
        Flickable {
            anchors { left: parent.left; right: parent.right; top: parent.top; bottom: buttons.top; margins: 16 }
            contentHeight: body.height
            clip: true
            Column {
                id: body
                width: parent.width
                spacing: 10
                DetailLine { label: qsTr("巡检设备："); value: detail.row.device }
                DetailLine { label: qsTr("巡检时间："); value: detail.row.time }
                Row {
                    spacing: 6
                    Text { width: 140; text: qsTr("巡检评分："); color: "#666666"; font.pixelSize: 13 }
                    StarScore { score: detail.row.grade || 0; anchors.verticalCenter: parent.verticalCenter }
                    Text { text: detail.row.grade; font.pixelSize: 13 }
                }
                DetailLine { label: qsTr("巡检标签："); value: detail.row.label }
                DetailLine { label: qsTr("是否必须回复："); value: detail.row.isMustRet }
                Text { width: parent.width; wrapMode: Text.WordWrap; text: detail.row.content; font.pixelSize: 13 }
                PictureStrip { width: parent.width; pictures: detail.row.pictures || [] }

                Rectangle { width: parent.width; height: 1; color: "#d0d5db" }
                // The answer of a handled message.
                Column {
                    visible: detail.row.handled === true
                    width: parent.width
                    spacing: 8
                    DetailLine { label: qsTr("回复人："); value: detail.row.replyNick }
                    Text { width: parent.width; wrapMode: Text.WordWrap; text: detail.row.replyContent; font.pixelSize: 13 }
                }
                // The reply of an unhandled message.
                Column {
                    visible: detail.row.handled !== true
                    width: parent.width
                    spacing: 8
                    ScrollView {
                        width: parent.width; height: 110
                        background: Rectangle { border.color: "#c5ccd4" }
                        TextArea {
                            id: replyField
                            objectName: "replyField"
                            wrapMode: TextEdit.Wrap
                            selectByMouse: true
                            placeholderText: qsTr("请回复...")
                            onTextChanged: if (length > 9999) remove(9999, length)
                        }
                    }
                    Row {
                        spacing: 10
                        FlatButton { objectName: "choosePictures"; text: qsTr("选择图片"); onClicked: detail.choosePictures() }
                        Text {
                            anchors.verticalCenter: parent.verticalCenter
                            textFormat: Text.PlainText
                            text: detail.replyPictures.length + "/9"
                            color: "#666666"
                        }
                    }
                    PictureStrip {
                        width: parent.width
                        pictures: detail.replyPictures
                        removable: true
                        onRemoveAt: {
                            var list = detail.replyPictures.slice()
                            list.splice(index, 1)
                            detail.replyPictures = list
                        }
                    }
                }
                Text { objectName: "detailMessage"; text: detail.message; color: "#ed4014"; font.pixelSize: 13 }
            }
        }
        Row {
            id: buttons
            anchors { bottom: parent.bottom; bottomMargin: 14; horizontalCenter: parent.horizontalCenter }
            spacing: 20
            FlatButton {
                objectName: "submitReply"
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
