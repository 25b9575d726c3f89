import QtQuick 2.12
import Tavisen 3.2
import "../qml"
import "../js/face.js" as Face
import "../js/preview.js" as Preview

// The live window of the face module: plays the chosen channel, draws the device's face
// areas over the picture, hands on every face picture the player saved, and lets the
// operator hear the device through its talk tool.
Rectangle {
    id: video
    // The call catalogue.
    required property var catalogue

    // The channel shown; "" shows an empty window.
    property string chanId: ""
    property string chanName: ""
    // "" while playing or empty, otherwise the text over the window.
    property string statusText: ""
    // Size of the shown picture, from the player.
    property int pictureWidth: 0
    property int pictureHeight: 0
    // The last face-area text received, and whether its faces are still in view.
    property string areaText: ""
    property bool areasShown: false
    // Rectangles drawn now, in this item's coordinates; they follow the window's size.
    readonly property var faceRects: areasShown
        ? Face.faceRects(areaText, pictureWidth, pictureHeight, output.x + output.contentRect.x,
                         output.y + output.contentRect.y, output.contentRect.width, output.contentRect.height,
                         Face.areaLimit)
        : []
    // Talk to the channel: the talk object exists from the first press on.
    property bool talking: false
    property var talk: null
    // A message shown over the window for 3 s ("" when none).
    property string noticeText: ""
    readonly property alias player: player
    readonly property alias output: output

    signal faceCaptured(string path)

    color: "#101214"

    function stopVideo() {
        player.stop()
        player.source = ""
        areasShown = false
        pictureWidth = 0
        pictureHeight = 0
    }

    // The talk tool: the device is heard (listen mode) until the second press.
    function toggleTalk() {
        if (talking) {
            stopTalk()
            return
        }
        if (chanId === "")
            return
        if (talk === null) {
            try {
                talk = Qt.createQmlObject("import Tavisen 3.2; SLTalk {}", video, "faceTalk")
                talk.talkEnd.connect(video.talkEnded)
            } catch (e) {
                talk = null
            }
        }
        if (talk === null) {
            notice(qsTr("对讲失败"))
            return
        }
        talking = true
        var asked = chanId
        catalogue.preview.talk(asked, video, function(o, failure) {
            if (!video.talking || asked !== video.chanId)
                return
            if (failure) {
                video.talkEnded(-4)
                return
            }
            video.talk.source = o.talk_context
            video.talk.start()
            video.talk.mode = 1
        })
    }

    function stopTalk() {
        if (!talking)
            return
        talking = false
        if (talk) {
            talk.mode = -1
            talk.stop()
        }
    }

    function talkEnded(code) {
        if (!talking)
            return
        var end = Preview.talkEnd(code)
        if (!end.ends) {
            // No microphone: the device is still heard.
            notice(qsTr("未检测到麦克风"))
            return
        }
        stopTalk()
        notice(end.reason === "inUse" ? qsTr("该功能正在被其他账号使用") : qsTr("对讲失败"))
    }

    function notice(text) {
        noticeText = text
        noticeTimer.restart()
    }

    function requestView() {
        if (chanId === "")
            return
        var asked = chanId
        catalogue.preview.view(asked, video, function(o, failure) {
            if (asked !== video.chanId)
                return
            if (!failure) {
                video.statusText = ""
                player.source = o.view_context
                player.start()
            } else if (failure.kind === "ret" && failure.code === -20005) {
                video.statusText = qsTr("设备不在线")
            } else {
                video.statusText = qsTr("观看失败")
            }
        })
    }

    // Every message replaces all rectangles drawn before.
    function showAreas(text) {
        areaText = text
        areasShown = true
        areaTimeout.restart()
    }

    onChanIdChanged: {
        stopTalk()
        stopVideo()
        statusText = chanId === "" ? "" : qsTr("正在连接中...")
        requestView()
    }
    Component.onDestruction: {
        stopTalk()
        stopVideo()
    }

    SLPlayer {
        id: player
        onPlaySize: function(width, height) {
            video.pictureWidth = width
            video.pictureHeight = height
        }
        onFaceArea: function(areaData) { video.showAreas(areaData) }
        onFaceImgPath: function(path) { video.faceCaptured(path) }
        onPlayEnd: function(code) {
            if (video.chanId !== "")
                video.statusText = qsTr("观看失败")
        }
    }

    SLVideoView {
        id: output
        anchors.fill: parent
        anchors.margins: 1
        player: player
        fillMode: SLVideoView.PreserveAspectFit
        visible: video.chanId !== "" && video.statusText === ""
    }

    Repeater {
        model: Face.areaLimit
        Rectangle {
            objectName: "faceRect" + index
            readonly property var area: index < video.faceRects.length ? video.faceRects[index] : null
            visible: area !== null && output.visible
            x: area ? area.x : 0
            y: area ? area.y : 0
            width: area ? area.width : 0
            height: area ? area.height : 0
            color: "transparent"
            border.color: "#36d96b"
            border.width: 2
        }
    }

    Text {
        objectName: "videoStatus"
        anchors.centerIn: parent
        textFormat: Text.PlainText
        text: video.chanId === "" ? qsTr("请双击左侧设备列表中的通道") : video.statusText
        color: "#cfcfcf"
        font.pixelSize: 14
    }

    Text {
        anchors { left: parent.left; top: parent.top; margins: 8 }
        visible: video.chanId !== ""
        textFormat: Text.PlainText
        text: video.chanName
        color: "#e0e0e0"
        font.pixelSize: 12
        style: Text.Outline
        styleColor: "#000000"
    }

    Text {
        objectName: "videoNotice"
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: toolBar.top
        anchors.bottomMargin: 12
        visible: video.noticeText !== ""
        textFormat: Text.PlainText
        text: video.noticeText
        color: "#ff4040"
        font.pixelSize: 14
    }

    VideoToolBar {
        id: toolBar
        objectName: "faceToolBar"
        anchors { left: parent.left; right: parent.right; bottom: parent.bottom; margins: 1 }
        visible: video.chanId !== ""
        tools: [3]
        talking: video.talking
        onToolClicked: video.toggleTalk()
    }

    Timer {
        id: noticeTimer
        interval: 3000
        onTriggered: video.noticeText = ""
    }

    // A device that stops sending areas has no faces in view any more.
    Timer {
        id: areaTimeout
        interval: 2000
        onTriggered: video.areasShown = false
    }
}
