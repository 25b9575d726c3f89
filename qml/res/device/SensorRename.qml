import QtQuick 2.12
import QtQuick.Controls 2.12
import "../js/device.js" as Dev
import "../qml"

// "修改": the name of an output device.
Popup {
    id: dlg
    property var sensors: null
    property var sensor: null
    readonly property alias nameField: nameField

    modal: true
    width: 380
    height: 170
    x: parent ? (parent.width - width) / 2 : 0
    y: parent ? Math.max(0, (parent.height - height) / 3) : 0
    background: Rectangle { color: "white"; border.color: "#c5ccd4"; radius: 3 }

    function rename(s) {
        sensor = s
        nameField.text = String(s.name || "")
        open()
    }

    function confirmRename() {
        var name = nameField.text.trim()
        var hint = name === "" ? "请输入设备名" : Dev.nameHint(name)
        if (hint !== "") {
            sensors.manager.notify(qsTranslate("device", hint))
            return
        }
        sensors.rename(sensor, name)
        close()
    }

    Column {
        anchors.fill: parent
        spacing: 14
        Text { text: qsTr("修改"); font.pixelSize: 14; color: "#333333" }
        Row {
            spacing: 10
            Text { width: 100; height: 28; text: qsTr("设备名称:"); horizontalAlignment: Text.AlignRight; verticalAlignment: Text.AlignVCenter; font.pixelSize: 13 }
            TextField { id: nameField; objectName: "sensorName"; width: 220; height: 28; font.pixelSize: 13; selectByMouse: true }
        }
        Row {
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: 20
            FlatButton { objectName: "renameOk"; primary: true; text: qsTr("确定"); onClicked: dlg.confirmRename() }
            FlatButton { text: qsTr("取消"); onClicked: dlg.close() }
        }
    }
}
