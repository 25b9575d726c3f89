import QtQuick 2.12
import QtQuick.Controls 2.12

// A labelled check box of the settings pages.
CheckBox {
    font.pixelSize: 13
    padding: 0
}
