import QtQuick 2.12

// State shared by the pages while the client runs.
QtObject {
    property int languagetype: 0
    property bool logout: false
    property bool bUpdateTip: false
    property string titleBarname: ""
    property string titleBarStatus: ""
}
