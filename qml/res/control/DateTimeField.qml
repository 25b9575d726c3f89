import QtQuick 2.12
import QtQuick.Controls 2.12
import TaviSen 3.2

// A "yyyy-MM-dd hh:mm:ss" field chosen with a month calendar and a time of day.
//   defaultTime: the time part proposed for a newly picked day.
Rectangle {
    id: field
    property string text: ""
    property string defaultTime: "00:00:00"
    property string placeholder: ""
    // The operator picked a value (not emitted for changes made by code).
    signal chosen(string value)

    width: 170
    height: 30
    radius: 2
    border.color: "#c5ccd4"

    function two(n) { return (n < 10 ? "0" : "") + n }

    function pick(year, month, day) {
        var date = year + "-" + two(month) + "-" + two(day)
        var time = hours.text + ":" + minutes.text + ":" + seconds.text
        text = date + " " + time
        popup.close()
        chosen(text)
    }

    Text {
        anchors { fill: parent; leftMargin: 8 }
        verticalAlignment: Text.AlignVCenter
        textFormat: Text.PlainText
        text: field.text === "" ? field.placeholder : field.text
        color: field.text === "" ? "#aaaaaa" : "#333333"
        font.pixelSize: 12
    }
    MouseArea {
        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        onClicked: {
            var t = (field.text !== "" ? field.text.substring(11) : field.defaultTime).split(":")
            hours.text = t[0]; minutes.text = t[1]; seconds.text = t[2]
            popup.open()
        }
    }

    Popup {
        id: popup
        y: field.height + 2
        width: 260
        height: 300
        padding: 6
        Column {
            spacing: 6
            XCalendar {
                id: calendar
                width: 248
                height: 220
                onDayChanged: field.pick(year, month, day)
            }
            Row {
                spacing: 4
                Text { text: qsTr("时间"); anchors.verticalCenter: parent.verticalCenter; font.pixelSize: 12 }
                TimePartField { id: hours; maxValue: 23 }
                Text { text: ":"; anchors.verticalCenter: parent.verticalCenter }
                TimePartField { id: minutes; maxValue: 59 }
                Text { text: ":"; anchors.verticalCenter: parent.verticalCenter }
                TimePartField { id: seconds; maxValue: 59 }
                Button {
                    text: qsTr("确定")
                    height: 28
                    onClicked: field.pick(calendar.getYear(), calendar.getMonth(), calendar.getDay())
                }
            }
        }
    }
}
