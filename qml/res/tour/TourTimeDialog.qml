import QtQuick 2.12
import QtQuick.Controls 2.12
import "../js/common.js" as Common

// "轮巡配置": the tour period (a default one or a custom number of seconds, at least 3)
// and the way to the window assignment dialog.
Rectangle {
    id: dlg
    // Handed on to the window assignment page.
    required property var catalogue
    required property var store
    objectName: "tourTimeDialog"
    width: 420
    height: 300
    color: "#ffffff"
    border.color: "#2b2f36"

    readonly property var periods: [20, 40, 60, 180]
    // Index of the checked default period, -1 none.
    property int defaultIndex: -1
    property bool custom: false
    property alias customText: custField.text
    property alias startTour: startBox.checked
    property alias noticeText: notice.text

    // Restores the choices: from the window assignment dialog's object, else from golbal.
    function setParamInfo(param) {
        if (param && typeof param === "object") {
            custom = param.rdCustTime === true
            defaultIndex = periods.indexOf(Common.num(param.timemodel))
            custField.text = Common.str(param.tfCustTime)
            startBox.checked = param.cbStartTour === true
        }
    }

    function current() {
        return { "timemodel": defaultIndex >= 0 ? periods[defaultIndex] : 0, "rdCustTime": custom,
                 "rdDefTime": !custom, "tfCustTime": custField.text, "cbStartTour": startBox.checked }
    }

    function close() {
        Common.cleanWindowDlg(dlg, null)
    }

    function openAssignment() {
        var param = current()
        var owner = Common.findOwner(dlg, "showWinodwDlg")
        Common.cleanWindowDlg(dlg, null)
        if (owner)
            owner.showWinodwDlg("qrc:/res/tour/TourWindowDialog.qml", param, null,
                                { "catalogue": dlg.catalogue, "store": dlg.store })
    }

    // "确定": saves the period, refuses a custom value below 3, asks for a period.
    function confirm() {
        if (custom) {
            var text = custField.text.trim()
            if (text !== "" && Number(text) < 3) {
                var box = Qt.createComponent("qrc:/res/qml/MessageBox.qml").createObject(null, {
                    "boxType": 1, "msgText": qsTr("轮巡时间不小于3秒") })
                box.btnConfirmClick.connect(function(type) {
                    custField.text = "3"
                    box.destroy()
                })
                lastBox = box
                box.show()
                return false
            }
            if (text === "") {
                showNotice()
                return false
            }
            golbal.tourType = 1
            golbal.tourTime = Number(text)
        } else {
            if (defaultIndex < 0) {
                showNotice()
                return false
            }
            golbal.tourType = 0
            golbal.tourTime = periods[defaultIndex]
        }
        close()
        return true
    }

    property var lastBox: null

    function showNotice() {
        notice.text = qsTr("请设置轮巡时间")
        noticeTimer.restart()
    }

    Timer {
        id: noticeTimer
        interval: 1000
        onTriggered: notice.text = ""
    }

    Rectangle {
        id: strip
        anchors { left: parent.left; right: parent.right; top: parent.top }
        height: 32
        color: "#2b2f36"
        Text {
            anchors { left: parent.left; leftMargin: 12; verticalCenter: parent.verticalCenter }
            text: qsTr("轮巡配置")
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

    Column {
        x: 24
        y: 48
        spacing: 10
        RadioButton {
            id: defRadio
            objectName: "rdDefTime"
            text: qsTr("默认轮巡时间")
            checked: !dlg.custom
            onClicked: dlg.custom = false
        }
        Row {
            x: 28
            spacing: 6
            Repeater {
                model: [qsTr("20秒"), qsTr("40秒"), qsTr("1分钟"), qsTr("3分钟")]
                delegate: CheckBox {
                    objectName: "period_" + index
                    text: modelData
                    enabled: !dlg.custom
                    checked: dlg.defaultIndex === index
                    onClicked: dlg.defaultIndex = checked ? index : -1
                }
            }
        }
        Row {
            spacing: 6
            RadioButton {
                objectName: "rdCustTime"
                text: qsTr("自定义轮巡时间")
                checked: dlg.custom
                onClicked: dlg.custom = true
            }
            TextField {
                id: custField
                objectName: "tfCustTime"
                width: 70
                enabled: dlg.custom
                validator: IntValidator { bottom: 0; top: 86400 }
                selectByMouse: true
            }
            Text { text: qsTr("秒"); anchors.verticalCenter: parent.verticalCenter; font.pixelSize: 13 }
        }
        Row {
            spacing: 10
            CheckBox { id: startBox; objectName: "cbStartTour"; text: qsTr("开启轮巡配置") }
            Text {
                objectName: "modifyLink"
                anchors.verticalCenter: parent.verticalCenter
                text: qsTr("修改")
                color: startBox.checked ? "#1468bd" : "#999999"
                font.underline: true
                font.pixelSize: 13
                MouseArea {
                    anchors.fill: parent
                    enabled: startBox.checked
                    cursorShape: Qt.PointingHandCursor
                    onClicked: dlg.openAssignment()
                }
            }
        }
        Text { text: qsTr("*轮巡预览时无法进行时间设置"); color: "#e02020"; font.pixelSize: 12 }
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
        Button { objectName: "okButton"; text: qsTr("确定"); onClicked: dlg.confirm() }
        Button { objectName: "cancelButton"; text: qsTr("取消"); onClicked: dlg.close() }
    }

    Component.onCompleted: {
        custom = golbal.tourType === 1
        if (custom)
            custField.text = String(golbal.tourTime)
        else
            defaultIndex = periods.indexOf(golbal.tourTime)
    }
}
