import QtQuick 2.12
import "../js/face.js" as Face

// Face recognition: the face devices on the left; the chosen channel's live window, the
// visitor statistics, the captured faces and their identification on the right.
Rectangle {
    id: facePage
    objectName: "faceRecognition"
    color: "#e9ebee"

    // The chosen channel.
    property string chanId: ""
    property string chanName: ""
    // Local paths of the captured faces, newest first.
    property var captures: []
    // Identification rows, newest first.
    property var identified: []
    // Identification requests sent and answered for the current channel.
    property int identifySent: 0
    property int identifyAnswered: 0
    readonly property alias tree: tree
    readonly property alias video: video
    readonly property alias statistics: statistics

    function openChannel(id, name) {
        captures = []
        identified = []
        identifySent = 0
        identifyAnswered = 0
        chanName = name
        chanId = id
    }

    // A face picture the player saved: shown first and sent for identification.
    function faceCaptured(path) {
        if (chanId === "" || path === "")
            return
        captures = Face.pushHead(captures, path, Face.captureLimit)
        var image = app.image_To_Base64(path)
        if (image === "")
            return
        var asked = chanId
        ++identifySent
        api.face.identify(Face.identifyRequest(asked, image), facePage, function(body, failure) {
            if (asked !== facePage.chanId)
                return
            ++facePage.identifyAnswered
            var row = failure ? null : Face.identifyRow(0, body, path)
            if (row !== null)
                facePage.identified = Face.pushHead(facePage.identified, row, Face.identifyLimit)
        })
    }

    Component.onCompleted: tree.reload()
    // Leaving the module takes the captured pictures with it.
    Component.onDestruction: {
        if (app)
            app.deleteFile("")
    }

    FacePanel {
        id: treePanel
        title: qsTr("设备列表")
        anchors { left: parent.left; top: parent.top; bottom: parent.bottom; margins: 8 }
        width: 240
        FaceDeviceTree {
            id: tree
            catalogue: api
            anchors.fill: parent
            onChosen: function(chanId, name, online) { facePage.openChannel(chanId, name) }
        }
    }

    Item {
        id: right
        anchors { left: treePanel.right; right: parent.right; top: parent.top; bottom: parent.bottom; margins: 8 }

        FacePanel {
            id: videoPanel
            title: qsTr("视频预览")
            anchors { left: parent.left; top: parent.top }
            width: Math.round(right.width * 0.62) - 4
            height: Math.round(right.height * 0.56) - 4
            FaceVideo {
                id: video
                catalogue: api
                anchors.fill: parent
                chanId: facePage.chanId
                chanName: facePage.chanName
                onFaceCaptured: function(path) { facePage.faceCaptured(path) }
            }
        }

        FacePanel {
            title: qsTr("信息统计")
            anchors { left: videoPanel.right; leftMargin: 8; right: parent.right; top: parent.top; bottom: videoPanel.bottom }
            FaceStatistics {
                id: statistics
                catalogue: api
                anchors.fill: parent
                chanId: facePage.chanId
            }
        }

        FacePanel {
            id: capturePanel
            title: qsTr("人脸抓拍")
            anchors { left: parent.left; top: videoPanel.bottom; topMargin: 8; bottom: parent.bottom }
            width: videoPanel.width
            FaceCaptureGrid {
                anchors.fill: parent
                pictures: facePage.captures
            }
        }

        FacePanel {
            title: qsTr("人脸识别")
            anchors { left: capturePanel.right; leftMargin: 8; right: parent.right; top: capturePanel.top; bottom: parent.bottom }
            FaceIdentifyList {
                anchors.fill: parent
                rows: facePage.identified
            }
        }
    }
}
