import QtQuick 2.12
import QtQuick.Controls 2.12
import QtQuick.Controls 1.4 as C1

// A local time "yyyy-MM-dd hh:mm:ss": typed, or a day picked from the calendar (keeping the
// time already typed, or `defaultTime`).
Row {
    id: field
    property alias text: input.text
    property string defaultTime: "00:00:00"
    property alias input: input
    spacing: 2

    TextField {
        id: input
        width: 156
        height: 28
        font.pixelSize: 12
        selectByMouse: true
        placeholderText: "yyyy-MM-dd hh:mm:ss"
        validator: RegExpValidator { regExp: /[0-9: -]{0,19}/ }
    }
    Rectangle {
        width: 24; height: 28
        radius: 2
        color: pick.containsMouse ? "#e4e8ec" : "#f4f6f8"
        border.color: "#c5ccd4"
        Text { anchors.centerIn: parent; text: "▾"; color: "#555555" }
        MouseArea {
            id: pick
            anchors.fill: parent
            hoverEnabled: true
            cursorShape: Qt.PointingHandCursor
            onClicked: calendarPopup.open()
        }
    }
    Popup {
        id: calendarPopup
        y: input.height + 2
        padding: 2
        C1.Calendar {
            width: 240; height: 200
            onClicked: {
                var m = /\d{1,2}:\d{1,2}(:\d{1,2})?$/.exec(input.text)
                input.text = Qt.formatDate(date, "yyyy-MM-dd") + " " + (m ? m[0] : field.defaultTime)
                calendarPopup.close()
            }
        }
    }
}
