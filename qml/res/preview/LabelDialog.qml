import QtQuick 2.12
import QtQuick.Controls 2.12
import "../js/common.js" as Common

// "标签调整": gives a channel one of the account's labels. Opened from a video window's
// label menu with the label chosen there; "确定" stores it on the platform and closes
// with {label} (the window shows it), "取消" closes with nothing.
Rectangle {
    id: dlg
    required property var catalogue
    objectName: "labelDialog"
    width: 380
    height: 210
    color: "#ffffff"
    border.color: "#2b2f36"

    property string chanId: ""
    property string chanName: ""
    property var names: []
    property alias label: labelBox.currentText
    property bool busy: false

    // {chanId, chanName, names, label}
    function setParamInfo(param) {
        chanId = Common.str(param.chanId)
        chanName = Common.str(param.chanName)
        names = Array.isArray(param.names) ? param.names.map(Common.str) : []
        labelBox.currentIndex = Math.max(0, names.indexOf(Common.str(param.label)))
    }

    function close(result) {
        Common.cleanWindowDlg(dlg, result === undefined ? null : result)
    }

    function confirm() {
        if (busy || labelBox.currentIndex < 0)
            return
        var chosen = labelBox.currentText
        busy = true
        notice.text = ""
        catalogue.channel.setlabelname(chanId, chosen, dlg, function(o, failure) {
            dlg.busy = false
            if (!failure)
                dlg.close({ "label": chosen })
            else
                notice.text = qsTr("设置失败")
        })
    }

    Rectangle {
        id: strip
        anchors { left: parent.left; right: parent.right; top: parent.top }
        height: 32
        color: "#2b2f36"
        Text {
            anchors { left: parent.left; leftMargin: 12; verticalCenter: parent.verticalCenter }
            text: qsTr("标签调整")
            color: "white"
            font.pixelSize: 14
        }
        Text {
            objectName: "closeMark"
            anchors { right: parent.right; rightMargin: 12; verticalCenter: parent.verticalCenter }
            text: "×"
            color: "white"
            font.pixelSize: 18
            MouseArea { anchors.fill: parent; anchors.margins: -6; onClicked: dlg.close() }
        }
    }

    Grid {
        x: 24
        y: 52
        columns: 2
        columnSpacing: 10
        rowSpacing: 14
        verticalItemAlignment: Grid.AlignVCenter
        Text { text: qsTr("通道名称:"); font.pixelSize: 13 }
        Text {
            objectName: "chanNameText"
            width: dlg.width - 140
            textFormat: Text.PlainText
            text: dlg.chanName
            elide: Text.ElideRight
            font.pixelSize: 13
        }
        Text { text: qsTr("标签:"); font.pixelSize: 13 }
        ComboBox {
            id: labelBox
            objectName: "labelBox"
            width: dlg.width - 140
            model: dlg.names
        }
    }

    Text {
        id: notice
        objectName: "notice"
        anchors { horizontalCenter: parent.horizontalCenter; bottom: buttons.top; bottomMargin: 6 }
        color: "#e02020"
        font.pixelSize: 13
    }

    Row {
        id: buttons
        anchors { horizontalCenter: parent.horizontalCenter; bottom: parent.bottom; bottomMargin: 14 }
        spacing: 20
        Button { objectName: "okButton"; text: qsTr("确定"); enabled: !dlg.busy; onClicked: dlg.confirm() }
        Button { objectName: "cancelButton"; text: qsTr("取消"); onClicked: dlg.close() }
    }
}
