import QtQuick 2.12
import QtQuick.Controls 2.12
import QtQuick.Dialogs 1.3
import Tavisen 3.2
import "../js/sysconfig.js" as SysConfig
import "../qml"

// "路径设置": the save folders. A chosen folder is kept only when it can be created and
// written; otherwise the operator is told and the old value stays.
Item {
    id: pathPage
    required property var store
    objectName: "pathConfig"
    property alias folderDialog: folderDialog
    property alias messageBox: messageBox
    property alias formatBox: formatBox

    readonly property var folders: [
        { key: "ScreenShot_Path", title: qsTr("截图文件保存路径："), shown: true },
        { key: "Record_Path", title: qsTr("预览录像文件保存路径："), shown: true },
        { key: "AlarmVideoRecord_Path", title: qsTr("报警录像文件保存路径："), shown: false },
        { key: "AlarmLinkRecord_Path", title: qsTr("报警联动截图文件保存路径："), shown: true },
        { key: "AlarmLinkVideo_Path", title: qsTr("报警联动录像文件保存路径："), shown: true }
    ]
    // Shown values by key (refreshed when a folder is stored).
    property var values: ({})

    Component.onCompleted: refresh()

    function refresh() {
        var v = {}
        for (var i = 0; i < folders.length; ++i)
            v[folders[i].key] = SysConfig.shownFolder(pathPage.store.load(folders[i].key))
        values = v
    }

    // Stores the folder of a chosen URL under key when it is usable; true when stored.
    function chooseFolder(key, url) {
        var path = SysConfig.folderFromUrl(url, Qt.platform.os !== "windows")
        var result = checker.check(path)
        if (result !== SaveFolders.Usable) {
            messageBox.msgText = result === SaveFolders.CannotCreate ? qsTr("无法创建该文件夹，请重新选择")
                                                                     : qsTr("该文件夹不可写入，请重新选择")
            messageBox.msgText2 = path
            messageBox.show()
            return false
        }
        pathPage.store.store(key, path)
        refresh()
        return true
    }

    SaveFolders { id: checker }

    Column {
        anchors.fill: parent
        anchors.margins: 20
        spacing: 16

        PageHeading { text: qsTr("配置客户端文件保存路径") }

        Repeater {
            model: pathPage.folders
            Row {
                visible: modelData.shown
                spacing: 8
                Text { width: 200; height: 30; verticalAlignment: Text.AlignVCenter; horizontalAlignment: Text.AlignRight; text: modelData.title; font.pixelSize: 13 }
                TextField {
                    objectName: "field_" + modelData.key
                    width: 320; height: 30
                    font.pixelSize: 12
                    readOnly: true
                    text: pathPage.values[modelData.key] || ""
                }
                FlatButton {
                    objectName: "choose_" + modelData.key
                    text: "..."
                    implicitWidth: 40
                    onClicked: {
                        folderDialog.key = modelData.key
                        folderDialog.open()
                    }
                }
            }
        }

        Row {
            spacing: 8
            Text { width: 200; height: 30; verticalAlignment: Text.AlignVCenter; horizontalAlignment: Text.AlignRight; text: qsTr("截图图片格式 ："); font.pixelSize: 13 }
            ComboBox {
                id: formatBox
                objectName: "formatBox"
                width: 120; height: 30
                model: ["JPEG"]
                onActivated: pathPage.store.store("showScale", currentText)
            }
        }
    }

    // The folder chooser is made when first asked for.
    Loader {
        id: folderDialog
        property string key: ""
        active: false
        onLoaded: item.open()
        function open() {
            if (item)
                item.open()
            else
                active = true
        }
        sourceComponent: FileDialog {
            title: qsTr("请选择文件夹")
            selectFolder: true
            onAccepted: pathPage.chooseFolder(folderDialog.key, String(fileUrl))
        }
    }

    MessageBox {
        id: messageBox
        objectName: "pathMessage"
        visible: false
        boxType: 1
    }
}
