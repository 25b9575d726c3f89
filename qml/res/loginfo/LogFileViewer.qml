import QtQuick 2.12
import QtQuick.Window 2.13
import QtMultimedia 5.15
import Tavisen 3.2

// Shows the snapshot (kind 1) or plays the recording (kind 2) a log record points to.
Window {
    id: viewer
    // The settings store.
    required property var store
    objectName: "logFileViewer"
    property int kind: 1
    property string source: ""
    width: 800
    height: 520
    transientParent: null
    title: kind === 1 ? qsTr("查看截图") : qsTr("查看录像")
    color: "#1a1a1a"

    function showFile(fileKind, url) {
        kind = fileKind
        source = url
        show()
        raise()
        if (kind === 2)
            player.play()
    }

    onVisibleChanged: if (!visible) player.stop()

    Image {
        objectName: "snapshotImage"
        anchors.fill: parent
        visible: viewer.kind === 1
        source: viewer.kind === 1 ? viewer.source : ""
        fillMode: Image.PreserveAspectFit
        asynchronous: true
    }
    MediaPlayer {
        id: player
        objectName: "recordPlayer"
        source: viewer.kind === 2 ? viewer.source : ""
        videoOutput: recordView.videoSurface
    }
    SLVideoView {
        id: recordView
        anchors.fill: parent
        visible: viewer.kind === 2
        fillMode: SLVideoView.PreserveAspectFit
    }
    Text {
        anchors.centerIn: parent
        visible: (viewer.kind === 1 && !viewer.store.checkFileExist(viewer.source.replace(/^file:\/\/\/?/, Qt.platform.os === "windows" ? "" : "/")))
                 || (viewer.kind === 2 && player.error !== MediaPlayer.NoError)
        text: qsTr("文件不存在或无法打开")
        color: "#dddddd"
        font.pixelSize: 14
    }
}
