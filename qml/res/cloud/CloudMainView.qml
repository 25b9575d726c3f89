import QtQuick 2.12
import QtQuick.Controls 2.12
import QmlVlc 0.1
import "../playback"
import "../js/common.js" as Common
import "../js/cloud.js" as Cloud

// Cloud playback ("云存回放"): tick channels, choose a time range, search, and play a clip
// of the list in the cloud player.
Rectangle {
    id: page
    objectName: "cloudPage"
    color: "#1a1a1a"

    property alias tree: tree
    property alias player: player
    property alias startField: startField
    property alias endField: endField
    // Clip groups of the last search: [{chan_id, name, clips: [{start_ts, end_ts, html5_url}]}].
    property var groups: []
    // Names of the searched channels by id.
    property var names: ({})
    // Message of the search ("" none).
    property string searchText: ""
    // Message over the picture ("" none).
    property string playText: ""
    // The clip playing (its address), "" when the window is closed.
    property string playing: ""
    property bool loading: false
    // A picture of the clip playing has arrived (none is shown before, nor after an error).
    property bool pictureShown: false

    function search() {
        var chans = tree.checkedChannels()
        var range = Cloud.parseRange(startField.text, endField.text)
        if (chans.length === 0 || range === null) {
            searchText = chans.length === 0 ? qsTr("请选择通道") : qsTr("时间格式错误")
            return
        }
        var list = []
        for (var i = 0; i < chans.length; ++i)
            list.push({ "chan_id": chans[i], "start_ts": range.start, "ent_ts": range.end })
        searchText = ""
        groups = []
        names = tree.namesOf(chans)
        api.icloud.playback(list, page, function(o, failure) {
            if (failure) {
                page.searchText = qsTr("搜索失败")
                return
            }
            var g = Cloud.clipGroups(o.all_list)
            if (g.length === 0) {
                page.searchText = qsTr("无录像片段")
                return
            }
            page.groups = g
        })
    }

    function play(url) {
        playText = ""
        pictureShown = false
        playing = url
        player.play(url)
    }

    function closeWindow() {
        player.stop()
        playing = ""
        loading = false
    }

    VlcPlayer {
        id: player
        onFrameReady: {
            if (frames > 0 && state !== 7)
                page.pictureShown = true
        }
        onStateChanged: {
            switch (state) {
            case 1:
            case 2:
                page.loading = true
                page.playText = qsTr("加载中……")
                break
            case 3:
                page.loading = false
                page.playText = ""
                break
            case 6:
                page.closeWindow()
                page.playText = ""
                break
            case 7:
                page.loading = false
                page.pictureShown = false
                page.playText = qsTr("播放失败,无法识别播放片段！")
                break
            }
        }
    }

    Rectangle {
        id: left
        objectName: "cloudLeftPanel"
        anchors { left: parent.left; top: parent.top; bottom: parent.bottom }
        width: 260
        color: "#d6d6d6"

        PlaybackTree {
            id: tree
            catalogue: api
            anchors { left: parent.left; right: parent.right; top: parent.top }
            height: parent.height * 0.45
            checkable: true
            enabled: !page.loading
        }

        Column {
            id: range
            anchors { left: parent.left; right: parent.right; top: tree.bottom; margins: 6 }
            spacing: 4
            Text { text: qsTr("开始时间"); font.pixelSize: 12; color: "#333333" }
            TextField {
                id: startField
                objectName: "cloudStart"
                width: parent.width
                height: 26
                font.pixelSize: 12
                selectByMouse: true
                text: Cloud.rangeText(new Date(new Date().setHours(0, 0, 0, 0)))
            }
            Text { text: qsTr("结束时间"); font.pixelSize: 12; color: "#333333" }
            TextField {
                id: endField
                objectName: "cloudEnd"
                width: parent.width
                height: 26
                font.pixelSize: 12
                selectByMouse: true
                text: Cloud.rangeText(new Date())
            }
            Button {
                objectName: "cloudSearch"
                width: parent.width
                height: 28
                text: qsTr("搜索")
                enabled: !page.loading
                onClicked: page.search()
            }
            Text {
                objectName: "cloudSearchText"
                visible: text !== ""
                textFormat: Text.PlainText
                text: page.searchText
                color: "#d03030"
                font.pixelSize: 12
            }
        }

        ListView {
            id: clips
            objectName: "cloudClips"
            anchors { left: parent.left; right: parent.right; top: range.bottom; bottom: parent.bottom; margins: 6 }
            clip: true
            enabled: !page.loading
            model: Cloud.rows(page.groups, page.names)
            ScrollBar.vertical: ScrollBar {}
            delegate: Rectangle {
                objectName: modelData.url !== "" ? "clip" : "clipGroup"
                property string url: modelData.url
                width: clips.width
                height: 26
                color: modelData.url !== "" && modelData.url === page.playing ? "#c2c1c1" : "transparent"
                Row {
                    anchors.verticalCenter: parent.verticalCenter
                    x: modelData.url !== "" ? 16 : 2
                    spacing: 6
                    Image {
                        visible: modelData.url !== ""
                        width: 16
                        height: 16
                        source: "qrc:/res/control/tree/cloud.svg"
                        sourceSize: Qt.size(16, 16)
                    }
                    Text {
                        textFormat: Text.PlainText
                        text: modelData.text
                        font.pixelSize: 12
                        color: modelData.url !== "" ? "#333333" : "#000000"
                        font.bold: modelData.url === ""
                    }
                }
                MouseArea {
                    anchors.fill: parent
                    enabled: modelData.url !== ""
                    onDoubleClicked: page.play(modelData.url)
                    onClicked: page.play(modelData.url)
                }
            }
        }
    }

    Rectangle {
        id: cloudWindow
        objectName: "cloudWindow"
        anchors { left: left.right; right: parent.right; top: parent.top; bottom: bar.top; margins: 4 }
        color: "#111111"
        border.color: page.playing !== "" ? "#5f81e3" : "#333333"

        VlcVideoSurface {
            objectName: "cloudSurface"
            anchors.fill: parent
            anchors.margins: 1
            source: player
            visible: page.playing !== "" && page.pictureShown
        }

        Rectangle {
            anchors.centerIn: playLabel
            width: playLabel.implicitWidth + 24
            height: playLabel.implicitHeight + 12
            radius: 4
            color: "#a0000000"
            visible: playLabel.visible
        }
        Text {
            id: playLabel
            objectName: "cloudPlayText"
            anchors.centerIn: parent
            textFormat: Text.PlainText
            text: page.playText
            color: "#ffffff"
            font.pixelSize: 16
            visible: text !== ""
        }
    }

    Rectangle {
        id: bar
        anchors { left: left.right; right: parent.right; bottom: parent.bottom }
        height: 42
        color: "#2b2b2b"
        ProgressBar {
            id: progress
            objectName: "cloudProgress"
            anchors { left: parent.left; right: stop.left; margins: 12; verticalCenter: parent.verticalCenter }
            from: 0
            to: 1
            value: page.playing !== "" ? player.position : 0
            // The played part stands out on the dark bar.
            background: Rectangle {
                implicitHeight: 6
                radius: 3
                color: "#555555"
            }
            contentItem: Item {
                implicitHeight: 6
                Rectangle {
                    width: progress.visualPosition * parent.width
                    height: parent.height
                    radius: 3
                    color: "#5f81e3"
                }
            }
        }
        Button {
            id: stop
            objectName: "cloudStop"
            anchors { right: parent.right; rightMargin: 12; verticalCenter: parent.verticalCenter }
            height: 28
            text: qsTr("停止")
            onClicked: page.closeWindow()
        }
    }
}
