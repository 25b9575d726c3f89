import QtQuick 2.12
import QtQuick.Controls 2.12
import QtQuick.Window 2.13
import "../js/modules.js" as Modules

// The module tabs of the main frame: a 45-pixel strip and the pages under it. The first
// tab is the control panel and cannot be closed.
Item {
    id: tabView
    objectName: "tabView"
    // NvTab items in strip order.
    property var tabs: []
    property int currentIndex: 0
    readonly property var currentTab: tabs.length > 0 ? tabs[Math.min(currentIndex, tabs.length - 1)] : null
    // A tab of the strip was clicked.
    signal tabClicked(int index)

    // Width a tab needs: margins, icon and title.
    function need(title) {
        return 35 + 10 + 36 + metrics.advanceWidth(title)
    }

    // Narrowest a tab gets when many are open: its icon, a few characters and the close mark,
    // so that tabs stay readable; beyond that the strip scrolls.
    readonly property int minTabWidth: 35 + 10 + 36 + metrics.advanceWidth("\u6a21\u5757\u540d\u79f0\u2026")
    // The strip is wider than the window: its arrows scroll it.
    readonly property bool overflowing: tabs.length * minTabWidth > strip.width
                                        && tabWidth(0) === minTabWidth

    function tabWidth(index) {
        var total = 0
        for (var i = 0; i < tabs.length; ++i)
            total += need(tabs[i].title)
        if (total < strip.width)
            return need(tabs[index].title)
        return Math.max(minTabWidth, strip.width / tabs.length)
    }

    // Scrolls the strip so the tab at index is wholly shown.
    function showTab(index) {
        var x = 0
        for (var i = 0; i < index && i < tabs.length; ++i)
            x += tabWidth(i)
        var w = index < tabs.length ? tabWidth(index) : 0
        if (x < flick.contentX)
            flick.contentX = x
        else if (x + w > flick.contentX + flick.width)
            flick.contentX = x + w - flick.width
    }

    // Scrolls the strip by about one tab to the left (-1) or right (1).
    function scrollBy(direction) {
        var to = flick.contentX + direction * minTabWidth
        flick.contentX = Math.max(0, Math.min(to, Math.max(0, flick.contentWidth - flick.width)))
    }
    onCurrentIndexChanged: Qt.callLater(function() { tabView.showTab(tabView.currentIndex) })

    function renumber() {
        for (var i = 0; i < tabs.length; ++i)
            tabs[i].tabIndex = i
    }

    function addTab(title, icon, url, closeable, moduleKey) {
        var tab = tabComponent.createObject(pages, { "title": title, "icon": icon, "url": url,
                                                     "closeable": closeable, "moduleKey": moduleKey })
        var list = tabs.slice()
        list.push(tab)
        tabs = list
        renumber()
        return tab
    }

    // Makes current the tab whose page source ends with url, or opens a closable one.
    function open(title, icon, url) {
        for (var i = 0; i < tabs.length; ++i) {
            if (tabs[i].url !== "" && String(tabs[i].url).endsWith(url)) {
                currentIndex = i
                return tabs[i]
            }
        }
        var m = Modules.byTitle(title, config.previewName)
        var tab = addTab(title, icon, url, true, m ? m.key : "")
        currentIndex = tabs.length - 1
        return tab
    }

    function indexOfModule(key) {
        for (var i = 0; i < tabs.length; ++i)
            if (tabs[i].moduleKey === key)
                return i
        return -1
    }

    function removeTab(tab) {
        var index = tabs.indexOf(tab)
        if (index < 0)
            return
        var list = tabs.slice()
        list.splice(index, 1)
        if (index <= currentIndex)
            currentIndex = Math.max(0, currentIndex - 1)
        tabs = list
        renumber()
        tab.destroy()
    }

    // Closes a tab; the preview and the playback ask first while they have players open.
    function closeItem(index) {
        var tab = tabs[index]
        if (!tab || !tab.closeable)
            return
        if (typeof tab.confirmClose === "function" && tab.confirmClose() === false)
            return
        if ((tab.moduleKey === "preview" && golbal.playerNum > 0)
                || (tab.moduleKey === "playback" && golbal.playBackNum > 0)) {
            stopQuestion.tab = tab
            stopQuestion.show()
            stopQuestion.raise()
            return
        }
        removeTab(tab)
    }

    // Tab titles follow the language.
    function retitle() {
        for (var i = 0; i < tabs.length; ++i) {
            var tab = tabs[i]
            if (tab.moduleKey === "") {
                if (i === 0)
                    tab.title = golbal.languagetype === 1 ? Modules.controlPanel.en : Modules.controlPanel.zh
                continue
            }
            var m = Modules.byKey(tab.moduleKey)
            if (m)
                tab.title = Modules.title(m, golbal.languagetype, config.previewName)
        }
    }

    Connections {
        target: golbal
        function onLanguagetypeChanged() { tabView.retitle() }
    }

    FontMetrics {
        id: metrics
        font.pixelSize: 14
    }

    Component {
        id: tabComponent
        NvTab {
            anchors.fill: parent
            visible: tabIndex === tabView.currentIndex
        }
    }

    Rectangle {
        id: strip
        anchors { left: parent.left; right: parent.right; top: parent.top }
        height: 45
        color: "#333333"
        Flickable {
            id: flick
            objectName: "tabScroll"
            anchors { left: parent.left; right: parent.right; top: parent.top; bottom: parent.bottom
                      leftMargin: tabView.overflowing ? 24 : 0; rightMargin: tabView.overflowing ? 24 : 0 }
            contentWidth: heads.width
            contentHeight: height
            flickableDirection: Flickable.HorizontalFlick
            boundsBehavior: Flickable.StopAtBounds
            interactive: tabView.overflowing
            clip: true
            onWidthChanged: Qt.callLater(function() { tabView.showTab(tabView.currentIndex) })
        Row {
            id: heads
            height: parent.height
            Repeater {
                model: tabView.tabs.length
                delegate: Rectangle {
                    id: head
                    objectName: "tabHead" + index
                    readonly property var tab: tabView.tabs[index]
                    width: tab ? tabView.tabWidth(index) : 0
                    height: strip.height
                    clip: true
                    color: index === tabView.currentIndex ? "#666666" : (headMouse.containsMouse ? "#444444" : "#333333")
                    MouseArea {
                        id: headMouse
                        anchors.fill: parent
                        hoverEnabled: true
                        onPressed: {
                            tabView.currentIndex = index
                            tabView.tabClicked(index)
                        }
                    }
                    Image {
                        id: headIcon
                        x: 10
                        anchors.verticalCenter: parent.verticalCenter
                        width: 36; height: 24
                        sourceSize: Qt.size(36, 24)
                        source: head.tab ? head.tab.icon : ""
                    }
                    Text {
                        anchors { left: headIcon.right; leftMargin: 4; right: closeMark.left; verticalCenter: parent.verticalCenter }
                        textFormat: Text.PlainText
                        text: head.tab ? head.tab.title : ""
                        color: "white"
                        font.pixelSize: 14
                        elide: Text.ElideRight
                    }
                    // The whole title while the pointer rests on the tab.
                    ToolTip {
                        objectName: "tabTip"
                        text: head.tab ? head.tab.title : ""
                        visible: headMouse.containsMouse && text !== ""
                        delay: 500
                    }
                    Image {
                        id: closeMark
                        objectName: "tabClose"
                        anchors { right: parent.right; rightMargin: 8; verticalCenter: parent.verticalCenter }
                        width: 14; height: 14
                        source: "qrc:/res/images/title/close.svg"
                        visible: head.tab && head.tab.closeable && (headMouse.containsMouse || closeMouse.containsMouse)
                        MouseArea {
                            id: closeMouse
                            anchors.fill: parent
                            anchors.margins: -4
                            hoverEnabled: true
                            onClicked: tabView.closeItem(index)
                        }
                    }
                }
            }
        }
        }
        Repeater {
            model: [-1, 1]
            delegate: Rectangle {
                objectName: modelData < 0 ? "tabsLeft" : "tabsRight"
                visible: tabView.overflowing
                anchors { top: parent.top; bottom: parent.bottom }
                x: modelData < 0 ? 0 : strip.width - width
                width: 24
                readonly property bool atEnd: modelData < 0 ? flick.contentX <= 0
                                                          : flick.contentX >= flick.contentWidth - flick.width - 1
                color: arrowMouse.containsMouse && !atEnd ? "#444444" : "#333333"
                Text {
                    anchors.centerIn: parent
                    textFormat: Text.PlainText
                    text: modelData < 0 ? "\u25c0" : "\u25b6"
                    color: parent.atEnd ? "#777777" : "white"
                    font.pixelSize: 12
                }
                MouseArea {
                    id: arrowMouse
                    anchors.fill: parent
                    hoverEnabled: true
                    onClicked: tabView.scrollBy(modelData)
                    onPressAndHold: tabView.scrollBy(modelData * 4)
                }
            }
        }
    }

    Item {
        id: pages
        anchors { left: parent.left; right: parent.right; top: strip.bottom; bottom: parent.bottom }
    }

    MessageBox {
        id: stopQuestion
        objectName: "stopQuestion"
        property var tab: null
        visible: false
        msgText: qsTr("是否要停止正在使用的视图或预览")
        onBtnConfirmClick: {
            var closing = tab
            tab = null
            if (type !== 1 || !closing)
                return
            tabView.removeTab(closing)
            golbal.clearSelectedVideo()
            golbal.isOpenVedioPoll = false
            golbal.isOpenGroupVedio = false
        }
    }
}
