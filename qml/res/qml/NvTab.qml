import QtQuick 2.12

// One tab of the main frame: a page loaded from `url`. Pages not yet in the bundle show
// an empty page.
Item {
    id: tab
    property string title: ""
    property string icon: ""
    property bool closeable: true
    property int tabIndex: 0
    property string url: ""
    // The module of the tab ("" for the control panel).
    property string moduleKey: ""
    // Optional function(): returning false refuses closing.
    property var confirmClose: null
    readonly property alias page: loader.item

    Loader {
        id: loader
        anchors.fill: parent
        source: tab.url === "" ? "" : (app.checkFileExist(":/" + tab.url) ? "qrc:/" + tab.url : "qrc:/res/qml/ModulePlaceholder.qml")
    }
}
