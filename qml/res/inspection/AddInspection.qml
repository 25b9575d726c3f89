import QtQuick 2.12
import QtQuick.Controls 2.12
import "../js/common.js" as Common
import "../qml"

// "添加巡检": a live window's snapshot marked up with red strokes, a score, labels and a
// comment, sent as an inspection of the channel. Shown under the main frame's mask:
//   Common.showWinodwDlg(owner, "qrc:/res/inspection/AddInspection.qml",
//                        { "chanId": ..., "chanName": ..., "snapshot": path })
Rectangle {
    id: dialog
    required property var catalogue
    required property var store
    property string chanId: ""
    property string chanName: ""
    // The window's snapshot ("file://" or a local path).
    property string snapshot: ""
    property var labels: []
    property var ticked: ({})
    property bool sending: false
    // The outcome shown: "", "添加成功" or "添加失败".
    property string result: ""
    property string message: ""
    readonly property alias canvas: canvas
    readonly property alias stars: stars
    readonly property alias commentField: commentField
    readonly property alias replyMust: replyMust

    width: 720
    height: 600
    color: "#f5f6f8"

    function setParamInfo(param) {
        open(Common.str(param.chanId), Common.str(param.chanName), Common.str(param.snapshot))
    }

    function close() {
        Common.cleanWindowDlg(dialog, result)
    }

    function open(id, name, picture) {
        chanId = id
        chanName = name
        snapshot = picture.indexOf("file://") === 0 || picture.indexOf("qrc:") === 0 ? picture : "file://" + picture
        stars.score = 0
        commentField.text = ""
        replyMust.checked = true
        ticked = ({})
        result = ""
        message = ""
        sending = false
        canvas.strokes = []
        canvas.loadImage(snapshot)
        canvas.requestPaint()
        loadLabels()
    }

    function loadLabels() {
        catalogue.user.labelname(1, dialog, function(r, failure) {
            labels = !failure ? r.name_list.map(function(n) { return String(n) }) : []
        })
    }

    function tickedLabels() {
        var out = []
        for (var i = 0; i < labels.length; ++i)
            if (ticked[labels[i]])
                out.push(labels[i])
        return out
    }

    function setTick(label, on) {
        var t = JSON.parse(JSON.stringify(ticked))
        if (on)
            t[label] = true
        else
            delete t[label]
        ticked = t
    }

    function send() {
        if (commentField.text === "")
            return
        if (labels.length > 0 && tickedLabels().length === 0) {
            message = qsTr("请先添加标签！")
            return
        }
        if (commentField.text.trim() === "") {
            message = qsTr("评价内容不能全为空格，请重新输入")
            commentField.text = ""
            return
        }
        message = ""
        sending = true
        var key = store.getGuid()
        var path = store.getDataDir() + "/" + key + ".png"
        if (!canvas.save(path)) {
            finish(false)
            return
        }
        uploader.startWithKeys(["file://" + path], [key])
    }

    function finish(ok) {
        result = ok ? qsTr("添加成功") : qsTr("添加失败")
        resultBox.msgText = result
        resultBox.show()
    }

    PictureUploader {
        id: uploader
        catalogue: dialog.catalogue
        services: dialog.store
        onFinished: {
            if (!ok) {
                dialog.finish(false)
                return
            }
            var req = { "chan_id": dialog.chanId, "inspect_id": "", "key_list": keys, "grade": stars.score,
                        "reply_must": replyMust.checked ? 1 : 0, "content": commentField.text,
                        "label_name_list": dialog.tickedLabels() }
            catalogue.inspection.message(req, dialog, function(r, failure) {
                if (failure && failure.kind === "ret" && (failure.code === -30001 || failure.code === -30002)) {
                    // The device stands under no site: nothing to tell.
                    dialog.sending = false
                    return
                }
                dialog.finish(!failure)
            })
        }
    }

    MessageBox {
        id: resultBox
        boxType: 1
        onBtnConfirmClick: {
            if (dialog.result === qsTr("添加成功"))
                dialog.close()
            dialog.sending = false
        }
    }

    Rectangle {
        id: strip
        anchors { left: parent.left; right: parent.right; top: parent.top }
        height: 32
        color: "#2b2f36"
        Text {
            anchors { left: parent.left; leftMargin: 12; verticalCenter: parent.verticalCenter }
            textFormat: Text.PlainText
            text: qsTr("添加巡检") + "  " + dialog.chanName
            color: "white"
            font.pixelSize: 14
        }
    }
    Item {
        anchors { left: parent.left; right: parent.right; top: strip.bottom; bottom: parent.bottom }
        Column {
            anchors { fill: parent; margins: 14 }
            spacing: 10
            // The snapshot with the operator's red strokes.
            Canvas {
                id: canvas
                objectName: "inspectionCanvas"
                width: parent.width
                height: 330
                property var strokes: []
                property var current: []
                onImageLoaded: requestPaint()
                onPaint: {
                    var ctx = getContext("2d")
                    ctx.fillStyle = "black"
                    ctx.fillRect(0, 0, width, height)
                    if (isImageLoaded(dialog.snapshot))
                        ctx.drawImage(dialog.snapshot, 0, 0, width, height)
                    ctx.strokeStyle = "red"
                    ctx.lineWidth = 5
                    ctx.lineCap = "round"
                    ctx.lineJoin = "round"
                    var all = strokes.concat(current.length > 1 ? [current] : [])
                    for (var s = 0; s < all.length; ++s) {
                        ctx.beginPath()
                        ctx.moveTo(all[s][0].x, all[s][0].y)
                        for (var i = 1; i < all[s].length; ++i)
                            ctx.lineTo(all[s][i].x, all[s][i].y)
                        ctx.stroke()
                    }
                }
                MouseArea {
                    anchors.fill: parent
                    cursorShape: Qt.CrossCursor
                    onPressed: { canvas.current = [Qt.point(mouse.x, mouse.y)] }
                    onPositionChanged: {
                        var c = canvas.current
                        c.push(Qt.point(mouse.x, mouse.y))
                        canvas.current = c
                        canvas.requestPaint()
                    }
                    onReleased: {
                        if (canvas.current.length > 1)
                            canvas.strokes = canvas.strokes.concat([canvas.current])
                        canvas.current = []
                        canvas.requestPaint()
                    }
                }
            }
            Row {
                spacing: 10
                Text { text: qsTr("巡检评分"); font.pixelSize: 13; anchors.verticalCenter: parent.verticalCenter }
                StarScore { id: stars; objectName: "stars"; editable: true; anchors.verticalCenter: parent.verticalCenter }
                Text { text: stars.score; font.pixelSize: 13; anchors.verticalCenter: parent.verticalCenter }
            }
            Flow {
                width: parent.width
                spacing: 6
                Repeater {
                    model: dialog.labels
                    CheckBox {
                        objectName: "label_" + modelData
                        text: modelData
                        checked: dialog.ticked[modelData] === true
                        onClicked: dialog.setTick(modelData, checked)
                    }
                }
            }
            TextField {
                id: commentField
                objectName: "comment"
                width: parent.width
                height: 32
                selectByMouse: true
                placeholderText: qsTr("评价评价......")
            }
            Row {
                spacing: 20
                CheckBox {
                    id: replyMust
                    objectName: "replyMust"
                    checked: true
                    text: config.storeReplay
                }
                Text {
                    objectName: "addMessage"
                    anchors.verticalCenter: parent.verticalCenter
                    textFormat: Text.PlainText
                    text: dialog.message
                    color: "#ed4014"
                    font.pixelSize: 13
                }
            }
            Row {
                anchors.horizontalCenter: parent.horizontalCenter
                spacing: 20
                FlatButton {
                    objectName: "sendInspection"
                    primary: true
                    text: qsTr("发送")
                    enabled: commentField.text !== "" && !dialog.sending
                    onClicked: dialog.send()
                }
                FlatButton { text: qsTr("取消"); onClicked: dialog.close() }
            }
        }
    }
}
