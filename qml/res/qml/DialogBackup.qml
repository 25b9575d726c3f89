import QtQuick 2.12

// A page shown in the middle of the frame over a grey mask that takes every click.
Item {
    id: backup
    objectName: "dialogBackup"
    visible: false
    property var doneFn: null
    readonly property alias page: loader.item

    // props: what the page declares it needs (the catalogue, the store), given as it is made.
    function showPage(url, param, fn, props) {
        doneFn = fn
        loader.setSource(url, props || {})
        if (loader.item && param !== null && param !== undefined && typeof loader.item.setParamInfo === "function")
            loader.item.setParamInfo(param)
        visible = true
    }

    function clean(param) {
        loader.source = ""
        visible = false
        var fn = doneFn
        doneFn = null
        if (typeof fn === "function")
            fn(param)
    }

    Rectangle {
        anchors.fill: parent
        color: "#666666"
        opacity: 0.6
    }
    MouseArea {
        anchors.fill: parent
        acceptedButtons: Qt.AllButtons
        hoverEnabled: true
        onWheel: wheel.accepted = true
    }
    Loader {
        id: loader
        anchors.centerIn: parent
    }
}
