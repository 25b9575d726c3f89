import QtQuick 2.12

// The system settings module: three page buttons on the left and the chosen page on the
// right. Common-table keys are written through storeCommon; the rest go to the user table.
Rectangle {
    id: systemConfig
    objectName: "systemConfig"
    color: "#e9ebee"

    // Each page with what it is given: the store it reads and writes; the basic page also
    // the calls (the password) and the session (the update check).
    readonly property var pages: [
        { title: qsTr("基本设置"), source: "BasicConfig.qml", name: "basicButton",
          props: { "store": app, "catalogue": api, "session": session } },
        { title: qsTr("路径设置"), source: "PathConfig.qml", name: "pathButton", props: { "store": app } },
        { title: qsTr("报警配置"), source: "AlarmConfig.qml", name: "alarmButton", props: { "store": app } }
    ]
    property int currentPage: 0
    readonly property alias page: loader.item

    // The user table of the stored account, then the defaults of missing keys.
    function selectUserTable() {
        app.setTableUserName("")
        app.setTableUserName(app.load("user"))
    }

    // A common-table key: the common table, the value, then the user table again.
    function storeCommon(key, value) {
        app.setTableUserName("")
        app.store(key, value)
        app.setTableUserName(app.load("user"))
    }
    function loadCommon(key) {
        app.setTableUserName("")
        var value = app.load(key)
        app.setTableUserName(app.load("user"))
        return value
    }

    Column {
        id: buttons
        anchors { left: parent.left; top: parent.top; margins: 12 }
        spacing: 8
        Repeater {
            model: systemConfig.pages
            Rectangle {
                objectName: modelData.name
                width: 150
                height: 40
                radius: 3
                color: systemConfig.currentPage === index ? "#666666" : "#dcdcdc"
                Text {
                    anchors.centerIn: parent
                    textFormat: Text.PlainText
                    text: modelData.title
                    font.pixelSize: 14
                    color: systemConfig.currentPage === index ? "white" : "#333333"
                }
                MouseArea {
                    anchors.fill: parent
                    cursorShape: Qt.PointingHandCursor
                    onClicked: systemConfig.currentPage = index
                }
            }
        }
    }

    Rectangle {
        anchors { left: buttons.right; right: parent.right; top: parent.top; bottom: parent.bottom; margins: 12 }
        color: "#ffffff"
        border.color: "#d8dde3"
        Loader {
            id: loader
            anchors.fill: parent
            anchors.margins: 1
        }
    }

    function showPage() {
        loader.setSource(pages[currentPage].source, pages[currentPage].props)
    }
    onCurrentPageChanged: showPage()
    Component.onCompleted: {
        selectUserTable()
        app.initConfig()
        showPage()
    }
}
