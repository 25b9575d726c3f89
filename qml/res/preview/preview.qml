import QtQuick 2.12
import QtQuick.Controls 2.12
import QtQuick.Window 2.13
import "../js/common.js" as Common
import "../js/preview.js" as Preview
import "../qml"

// The live preview page: left panel (views, monitoring points, pan-tilt-zoom), the wall
// of 64 window containers and its bottom bar. Windows are PreVideoView items put into
// the wall's containers; the page decides where channels open and runs the tours.
Rectangle {
    id: page
    objectName: "previewPage"
    color: "#d6d6d6"

    property bool leftShown: true
    readonly property alias wall: wall
    readonly property alias treePanel: treePanel
    readonly property alias ptzPanel: ptzPanel
    readonly property alias bottomBar: bottomBar
    readonly property alias tours: tours
    // Container whose window is in its own full-screen window, -1 none.
    property int fullIndex: -1
    property var fullWindow: null
    // The whole wall shown in a full-screen window.
    property var wallWindow: null
    readonly property bool touring: golbal.isOpenVedioPoll || golbal.isOpenGroupVedio

    readonly property var viewComponent: Qt.createComponent("qrc:/res/qml/PreVideoView.qml")

    function account() {
        return app.load("user")
    }

    function lacks(code) {
        return golbal.unfunc.indexOf(code) >= 0
    }

    // ---- opening

    // Opens a channel in the wall. id: tree id of the channel; title: the name shown;
    // deviceType: "FX", "ZPT" or the tree node's context; index: container, -1 to choose;
    // chnname: the channel's own name (operation log); isSJCJ: a phone-capture device.
    function createPlayer(id, title, deviceType, index, chnname, isSJCJ) {
        if (viewComponent.status !== Component.Ready) {
            console.log("PreVideoView:", viewComponent.errorString())
            return -1
        }
        if (fullIndex >= 0)
            leaveWindowFullScreen()
        if (wall.maximisedIndex >= 0) {
            closeWindow(wall.maximisedIndex)
            wall.maximisedIndex = -1
            golbal.clearSelectedVideo()
        }
        var chan = Preview.channelId(id)
        var tag = deviceType === "FX" || deviceType === "ZPT" ? deviceType : Preview.windowTag(deviceType)
        var info = Preview.nodeInfo(deviceType)
        var selectedBefore = golbal.curVedioIndex
        var choice
        if (index >= 0 && index < wall.count)
            choice = { action: wall.viewAt(index) ? "replace" : "fill", index: index }
        else
            choice = Preview.chooseContainer({ shownAt: wall.indexOfChannel(chan), selected: golbal.curVedioIndex,
                                               occupied: wall.occupied() })
        if (choice.action === "select") {
            selectWindow(choice.index, wall.viewAt(choice.index).devId)
            return choice.index
        }
        if (choice.action === "full")
            return -1
        if (choice.action === "replace")
            closeWindow(choice.index)
        var view = viewComponent.createObject(wall.container(choice.index).holder, {
            "objectName": "video" + choice.index,
            "catalogue": api,
            "store": app,
            "tag": tag,
            "parentDevId": info ? Common.str(info.parentID) : "",
            "countsAsPlayer": true
        })
        view.selected = Qt.binding(function() { return golbal.curVedioIndex === view.containerIndex })
        view.maximised = Qt.binding(function() { return wall.maximisedIndex === view.containerIndex })
        view.touring = Qt.binding(function() { return page.touring })
        view.signalClicked.connect(page.selectWindow)
        view.signalDoubleClicked.connect(page.cycleWindow)
        view.signalClose.connect(function(i) { page.closeWindow(i) })
        view.signalDropped.connect(page.dropWindow)
        // A full-screen wall returns on a right double click over its windows too.
        view.signalRightDoubleClicked.connect(function() { page.leaveWallFullScreen() })
        wall.place(view, choice.index)
        view.setDeviceId(id, title, isSJCJ)
        treePanel.setPlaying(id, true)
        app.appendBehaveLog(account(), "操作日志", "开始预览", chnname)

        if (app.load("autoView") === "true" && selectedBefore < 0) {
            var grown = Preview.grownLayout(wall.layout, wall.openCount())
            if (grown !== wall.layout)
                wall.setLayout(grown)
        }
        var p = Preview.pageOf(choice.index, wall.layout)
        if (p > wall.page)
            wall.page = p
        return choice.index
    }

    // ---- selection, closing, moving

    function selectWindow(index, devId) {
        golbal.curVedioIndex = index
        golbal.curVedioID = Common.str(devId)
        var view = wall.viewAt(index)
        if (ptzPanel.target !== view)
            ptzPanel.loadFor(view)
    }

    function closeWindow(index) {
        var view = wall.viewAt(index)
        if (!view)
            return
        if (fullIndex === index)
            leaveWindowFullScreen()
        if (wall.maximisedIndex === index)
            wall.maximisedIndex = -1
        treePanel.setPlaying(view.devId, false)
        golbal.curCloseVedioID = view.devId
        if (golbal.curVedioIndex === index)
            golbal.curVedioID = ""
        if (ptzPanel.target === view)
            ptzPanel.loadFor(null)
        wall.place(null, index)
        view.deletePlayer()
        view.visible = false
        view.destroy()
    }

    function closeAll() {
        if (fullIndex >= 0)
            leaveWindowFullScreen()
        for (var i = 0; i < wall.count; ++i)
            closeWindow(i)
        wall.maximisedIndex = -1
        // Nothing stays selected: the next channels fill the wall from the first window.
        golbal.clearSelectedVideo()
    }

    // Closes the windows showing these tree ids' channels.
    function closeChannels(ids) {
        for (var k = 0; k < ids.length; ++k) {
            var i = wall.indexOfChannel(Preview.channelId(ids[k]))
            if (i >= 0)
                closeWindow(i)
        }
    }

    function dropWindow(index, sceneX, sceneY) {
        if (touring || fullIndex >= 0)
            return
        var target = wall.indexAt(sceneX, sceneY)
        if (target < 0 || target === index)
            return
        wall.swap(index, target)
        if (golbal.curVedioIndex === index)
            selectWindow(target, wall.viewAt(target).devId)
    }

    // ---- maximise and full screen

    // Double click: normal → maximised → own full-screen window → normal.
    function cycleWindow(index) {
        if (touring)
            return
        if (fullIndex === index) {
            leaveWindowFullScreen()
            wall.maximisedIndex = -1
        } else if (wall.maximisedIndex === index) {
            enterWindowFullScreen(index)
        } else {
            wall.maximisedIndex = index
        }
    }

    // Escape: one step back.
    function stepBack() {
        if (wallWindow) {
            leaveWallFullScreen()
        } else if (fullIndex >= 0) {
            leaveWindowFullScreen()
        } else if (wall.maximisedIndex >= 0) {
            wall.maximisedIndex = -1
        }
    }

    function enterWindowFullScreen(index) {
        var view = wall.viewAt(index)
        if (!view)
            return
        fullWindow = fullComponent.createObject(page)
        fullIndex = index
        view.parent = fullWindow.holder
        view.anchors.fill = fullWindow.holder
        fullWindow.showFullScreen()
        fullWindow.requestActivate()
    }

    function leaveWindowFullScreen() {
        if (fullIndex < 0)
            return
        var index = fullIndex
        fullIndex = -1
        var view = wall.viewAt(index)
        if (view)
            wall.place(view, index)
        if (fullWindow) {
            fullWindow.close()
            fullWindow.destroy()
            fullWindow = null
        }
    }

    function enterWallFullScreen() {
        if (wallWindow)
            return
        wallWindow = wallWindowComponent.createObject(page)
        wallArea.parent = wallWindow.holder
        golbal.bFullScreen = true
        wallWindow.showFullScreen()
        wallWindow.requestActivate()
    }

    function leaveWallFullScreen() {
        if (!wallWindow)
            return
        wallArea.parent = rightSide
        golbal.bFullScreen = false
        wallWindow.close()
        wallWindow.destroy()
        wallWindow = null
    }

    Component {
        id: fullComponent
        Window {
            property alias holder: fullHolder
            transientParent: null
            flags: Qt.Window | Qt.FramelessWindowHint
            color: "black"
            title: qsTr("全屏")
            // The whole screen also where no window manager applies the full-screen state.
            x: Screen.virtualX
            y: Screen.virtualY
            width: Screen.width
            height: Screen.height
            Item { id: fullHolder; anchors.fill: parent }
            Shortcut { sequence: "Esc"; onActivated: page.stepBack() }
            onClosing: if (page.fullIndex >= 0) Qt.callLater(page.leaveWindowFullScreen)
        }
    }

    Component {
        id: wallWindowComponent
        Window {
            property alias holder: wallHolder
            transientParent: null
            flags: Qt.Window | Qt.FramelessWindowHint
            color: "black"
            title: qsTr("全屏")
            // The whole screen also where no window manager applies the full-screen state.
            x: Screen.virtualX
            y: Screen.virtualY
            width: Screen.width
            height: Screen.height
            Item { id: wallHolder; anchors.fill: parent }
            Shortcut { sequence: "Esc"; onActivated: page.stepBack() }
            MouseArea {
                anchors.fill: parent
                acceptedButtons: Qt.RightButton
                onDoubleClicked: page.leaveWallFullScreen()
                z: -1
            }
        }
    }

    Shortcut { sequence: "Esc"; enabled: page.visible; onActivated: page.stepBack() }

    // ---- layout and pages

    function setLayout(n) {
        if (golbal.isOpenVedioPoll)
            return
        if (golbal.isOpenGroupVedio && !Preview.isSpecial(n))
            return
        wall.setLayout(n)
    }

    function previousPage() {
        if (golbal.isOpenVedioPoll) {
            tours.stepGroup(-1)
        } else if (golbal.isOpenGroupVedio) {
            tours.stepPicture(-1)
        } else if (wall.page > 0) {
            wall.maximisedIndex = -1
            wall.page -= 1
        }
    }

    function nextPage() {
        if (golbal.isOpenVedioPoll) {
            tours.stepGroup(1)
        } else if (golbal.isOpenGroupVedio) {
            tours.stepPicture(1)
        } else if (Preview.hasNextPage(wall.layout, wall.page)) {
            wall.maximisedIndex = -1
            wall.page += 1
        }
    }

    // ---- notices over the wall

    function wallNotice(text) {
        noticeText.text = text
        noticeTimer.restart()
    }

    Timer {
        id: noticeTimer
        interval: 3000
        onTriggered: noticeText.text = ""
    }

    // ---- layout of the page

    Item {
        id: leftPanel
        objectName: "leftPanel"
        anchors { left: parent.left; top: parent.top; bottom: parent.bottom }
        width: page.leftShown ? 211 : 0
        visible: page.leftShown
        clip: true

        ViewPanel {
            id: viewPanel
            anchors { left: parent.left; right: parent.right; top: parent.top }
            current: wall.layout
            onLayoutChosen: page.setLayout(layout)
        }
        Rectangle {
            id: treeHeader
            anchors { left: parent.left; right: parent.right; top: viewPanel.bottom }
            height: 26
            color: "#c8c8c8"
            Text {
                anchors { left: parent.left; leftMargin: 6; verticalCenter: parent.verticalCenter }
                text: qsTr("监控点")
                font.pixelSize: 13
                font.bold: true
                color: "#333333"
            }
        }
        PreviewTree {
            id: treePanel
            catalogue: api
            store: app
            anchors { left: parent.left; right: parent.right; top: treeHeader.bottom; bottom: ptzPanel.visible ? ptzPanel.top : parent.bottom }
            onOpenChannel: page.createPlayer(id, name, context, -1, chnName, isSJCJ)
            onCloseChannels: page.closeChannels(ids)
            onNotice: page.wallNotice(text)
        }
        PtzPanel {
            id: ptzPanel
            catalogue: api
            store: app
            anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
            visible: !page.lacks("YT") && !golbal.isGolbalLogin
        }
        // Covers the panel while a group tour runs.
        Rectangle {
            objectName: "leftCover"
            anchors.fill: parent
            color: "black"
            opacity: 0.7
            visible: golbal.isOpenVedioPoll
            MouseArea { anchors.fill: parent; acceptedButtons: Qt.AllButtons; hoverEnabled: true }
        }
    }

    Rectangle {
        id: hideButton
        objectName: "hideButton"
        anchors { left: leftPanel.right; top: parent.top; bottom: parent.bottom }
        width: 7
        color: hideArea.containsMouse ? "#9a9a9a" : "#b8b8b8"
        Text {
            anchors.centerIn: parent
            textFormat: Text.PlainText
            text: page.leftShown ? "‹" : "›"
            font.pixelSize: 12
            color: "#333333"
        }
        MouseArea {
            id: hideArea
            anchors.fill: parent
            hoverEnabled: true
            onClicked: page.leftShown = !page.leftShown
        }
    }

    Item {
        id: rightSide
        anchors { left: hideButton.right; right: parent.right; top: parent.top; bottom: parent.bottom }

        Item {
            id: wallArea
            x: 0
            y: 0
            width: parent ? parent.width : 0
            height: parent ? parent.height - (page.wallWindow ? 0 : bottomBar.height) : 0
            VideoWall {
                id: wall
                anchors.fill: parent
                selectedIndex: golbal.curVedioIndex
                onContainerPressed: page.selectWindow(index, "")
            }
            WallKeys { page: page }
            Text {
                id: noticeText
                objectName: "wallNotice"
                anchors.centerIn: wall
                color: "#ff3030"
                font.pixelSize: 16
                visible: text !== ""
            }
        }
        BottomBar {
            id: bottomBar
            anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
            layout: wall.layout
            page: wall.page
            groupTour: golbal.isOpenVedioPoll
            pictureTour: golbal.isOpenGroupVedio
            locked: golbal.isOpenVedioPoll
            toursAllowed: !page.lacks("LX")
            onLayoutChosen: page.setLayout(layout)
            onCloseSelected: if (golbal.curVedioIndex >= 0) page.closeWindow(golbal.curVedioIndex)
            onCloseAll: page.closeAll()
            onPreviousPage: page.previousPage()
            onNextPage: page.nextPage()
            onGroupTourClicked: tours.toggleGroupTour()
            onPictureTourClicked: tours.togglePictureTour()
            onTourSettingsClicked: tours.openSettings()
            onFullScreenClicked: page.enterWallFullScreen()
        }
    }

    Tours {
        id: tours
        preview: page
        catalogue: api
        store: app
    }

    Component.onCompleted: {
        golbal.curVedioID = ""
        golbal.curVedioIndex = -1
        golbal.curCloseVedioID = ""
        golbal.curTalkID = ""
        golbal.playerNum = 0
        golbal.isOpenVedioPoll = false
        golbal.isOpenGroupVedio = false
        golbal.autoQuality = app.load("autoQuality") !== "false"
        var user = app.load("user")
        if (user !== "")
            app.setTableUserName(user)
        app.initPreView()
    }

    Component.onDestruction: {
        tours.stopAll()
        if (fullWindow)
            fullWindow.destroy()
        if (wallWindow)
            wallWindow.destroy()
        golbal.curTalkID = ""
    }
}
