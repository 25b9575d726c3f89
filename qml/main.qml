import QtQuick 2.12

// Root of the user interface: the four shared objects and one page at a time.
Item {
    id: windows
    opacity: 0
    // 0 login, 1 main frame, 5 server settings, -1 quit (4 and 6 are reserved).
    property int sysStatus: 0
    // The page shown now.
    readonly property var page: mainLoader.item

    App { id: app }
    Config { id: config }
    Session { id: session }
    // Every platform call of the screens goes through this catalogue.
    Catalogue { id: api; session: session }
    Golbal { id: golbal }

    Loader {
        id: mainLoader
        anchors.fill: parent
    }

    function pageFor(status) {
        if (status === 0)
            return "res/login/Login.qml"
        if (status === 5)
            return "res/login/IpConfig.qml"
        return "res/qml/ViewFrame.qml"
    }

    onSysStatusChanged: {
        mainLoader.source = ""
        if (sysStatus === -1) {
            Qt.quit()
            return
        }
        mainLoader.source = pageFor(sysStatus)
    }

    Component.onCompleted: {
        app.init()
        mainLoader.source = "res/login/Login.qml"
    }
    Component.onDestruction: mainLoader.source = ""
}
