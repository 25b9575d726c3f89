import QtQuick 2.12
import QtQuick.Controls 2.12
import "../js/common.js" as Common
import "../qml"

// Name and label of one channel.
Popup {
    id: dlg
    // The call catalogue.
    required property var catalogue
    property var channels: null
    property int rowIndex: -1
    property var labels: []
    readonly property alias nameField: nameField
    readonly property alias labelBox: labelBox

    modal: true
    width: 380
    height: 200
    x: parent ? (parent.width - width) / 2 : 0
    y: parent ? Math.max(0, (parent.height - height) / 3) : 0
    background: Rectangle { color: "white"; border.color: "#c5ccd4"; radius: 3 }

    function edit(i) {
        rowIndex = i
        var r = channels.rows[i]
        nameField.text = r.chan_name
        labelBox.editText = r.label_name
        open()
        catalogue.user.labelname(0, dlg, function(o, failure) {
            if (!failure) {
                var keep = labelBox.editText
                labels = o.name_list
                labelBox.editText = keep
            }
        })
    }

    Column {
        anchors.fill: parent
        spacing: 12
        Text { text: qsTr("编辑"); font.pixelSize: 14; color: "#333333" }
        Row {
            spacing: 10
            Text { width: 80; height: 28; text: qsTr("通道名称:"); horizontalAlignment: Text.AlignRight; verticalAlignment: Text.AlignVCenter; font.pixelSize: 13 }
            TextField { id: nameField; objectName: "chanName"; width: 220; height: 28; font.pixelSize: 13; selectByMouse: true; maximumLength: 64 }
        }
        Row {
            spacing: 10
            Text { width: 80; height: 28; text: qsTr("标签:"); horizontalAlignment: Text.AlignRight; verticalAlignment: Text.AlignVCenter; font.pixelSize: 13 }
            ComboBox { id: labelBox; objectName: "chanLabel"; width: 220; height: 28; editable: true; model: dlg.labels; font.pixelSize: 13 }
        }
        Row {
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: 20
            FlatButton {
                objectName: "chanSave"
                primary: true
                text: qsTr("确定")
                onClicked: if (dlg.channels.rename(dlg.rowIndex, nameField.text.trim(), labelBox.editText)) dlg.close()
            }
            FlatButton { text: qsTr("取消"); onClicked: dlg.close() }
        }
    }
}
