import QtQuick 2.12

// Flags fixed when the client is built.
QtObject {
    readonly property string serverip: "127.0.0.1"
    readonly property string serverport: "39100"
    readonly property string version: "3.7.3.51"
    readonly property string apptitle: qsTr("视频监控客户端")
    readonly property bool isEnglish: true
}
