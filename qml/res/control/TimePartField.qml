import QtQuick 2.12
import QtQuick.Controls 2.12

// One two-digit part of a time (hour, minute or second), completed to two digits when left.
TextField {
    id: part
    property int maxValue: 59
    width: 40
    height: 28
    font.pixelSize: 12
    horizontalAlignment: Text.AlignHCenter
    selectByMouse: true
    maximumLength: 2
    validator: IntValidator { bottom: 0; top: part.maxValue }
    onActiveFocusChanged: {
        if (!activeFocus && text.length === 1)
            text = "0" + text
    }
}
