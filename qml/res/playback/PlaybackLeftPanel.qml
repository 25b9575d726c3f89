import QtQuick 2.12
import TaviSen 3.2
import "../js/common.js" as Common
import "../js/playback.js" as Pb

// Left panel of the playback screen: the view buttons, the monitoring-point tree and the
// month calendar with the recorded days of the selected channel.
Rectangle {
    id: panel
    // The call catalogue.
    required property var catalogue
    objectName: "playbackLeftPanel"
    property alias tree: tree
    property alias calendar: calendar
    // Windows on one page of the wall.
    property int layout: 1
    // The channel clicked in the tree.
    property string chnid: ""
    property string chnTitle: ""
    // The month's days are being asked.
    property bool busy: false

    // A marked day was picked.
    signal openDay(int year, int month, int day)

    color: "#d6d6d6"

    function askDays(year, month) {
        calendar.clearIndexFlag()
        if (chnid === "")
            return
        busy = true
        var asked = chnid
        panel.catalogue.record.dayindex(chnid, Pb.dayIndexUtc(config.ifUtcTime, Pb.utcOffsetHours()), year, month, panel, function(o, failure) {
            if (asked !== panel.chnid || year !== calendar.getYear() || month !== calendar.getMonth())
                return
            panel.busy = false
            if (failure)
                return
            var days = []
            for (var i = 0; i < o.dayes.length; ++i)
                if (o.dayes[i] && typeof o.dayes[i] === "object")
                    days.push(Number(o.dayes[i].day))
            calendar.setIndexFlag(month, days)
        })
    }

    Column {
        id: views
        anchors { left: parent.left; right: parent.right; top: parent.top; margins: 6 }
        spacing: 4
        Text {
            text: qsTr("视图")
            font.pixelSize: 13
            color: "#333333"
        }
        Row {
            spacing: 6
            Repeater {
                model: [1, 4, 9]
                Rectangle {
                    objectName: "layout" + modelData
                    width: 40
                    height: 26
                    radius: 2
                    color: panel.layout === modelData ? "#5f81e3" : "#ffffff"
                    border.color: "#b5b5b5"
                    Text {
                        anchors.centerIn: parent
                        textFormat: Text.PlainText
                        text: modelData
                        color: panel.layout === modelData ? "#ffffff" : "#333333"
                        font.pixelSize: 12
                    }
                    MouseArea {
                        anchors.fill: parent
                        onClicked: panel.layout = modelData
                    }
                }
            }
        }
        Text {
            text: qsTr("监控点")
            font.pixelSize: 13
            color: "#333333"
        }
    }

    PlaybackTree {
        id: tree
        catalogue: panel.catalogue
        anchors { left: parent.left; right: parent.right; top: views.bottom; bottom: calendarBox.top; topMargin: 2 }
        onChannelClicked: {
            panel.chnid = chnid
            panel.chnTitle = title
            panel.askDays(calendar.getYear(), calendar.getMonth())
        }
    }

    Item {
        id: calendarBox
        anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
        height: 235

        XCalendar {
            id: calendar
            objectName: "playbackCalendar"
            anchors.fill: parent
            onMonthChanged: panel.askDays(year, month)
            onDayChanged: {
                if (bIsVideo && panel.chnid !== "")
                    panel.openDay(year, month, day)
            }
        }

        Rectangle {
            objectName: "calendarBusy"
            anchors.fill: parent
            visible: panel.busy
            color: "#88000000"
            MouseArea {
                anchors.fill: parent
                acceptedButtons: Qt.AllButtons
            }
            Image {
                anchors.centerIn: parent
                width: 36
                height: 36
                source: "qrc:/res/control/tree/loading.svg"
                sourceSize: Qt.size(36, 36)
                RotationAnimator on rotation {
                    from: 0
                    to: 360
                    duration: 900
                    loops: Animation.Infinite
                    running: panel.busy
                }
            }
        }
    }
}
