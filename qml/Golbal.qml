import QtQuick 2.12

// State shared by the pages while the client runs.
QtObject {
    // 0 Chinese, 1 English.
    property int languagetype: 0

    // Account of this session: administrator (type_code 2), demo account, role functions.
    property bool isAdminType: false
    property bool isGolbalLogin: false
    property var rolefunc: []
    // Role function codes the role lacks.
    property var unfunc: []

    // An operator logged out in this run: no more auto-login until the next start.
    property bool logout: false
    // The update check has run in this run.
    property bool bUpdateTip: false

    property string titleBarname: ""
    property string titleBarStatus: ""

    // Players open in the preview and the playback modules.
    property int playerNum: 0
    property int playBackNum: 0
    // The selected playback channel and the one closed last.
    property string curPackVedioID: ""
    property string curClsoePackVedioID: ""

    // The selected video window (-1 none) and the tours running.
    property int curVedioIndex: -1
    property string curVedioID: ""
    property string curOpenGroupID: ""
    property bool isOpenVedioPoll: false
    property bool isOpenGroupVedio: false
    // Preview: the channel that talks (one at a time), the last closed window's channel,
    // the wall shown full screen.
    property string curTalkID: ""
    property string curCloseVedioID: ""
    property bool bFullScreen: false
    // Tours: 0 a default period, 1 a custom one; seconds between steps (for this run).
    property int tourType: 0
    property int tourTime: 20

    // Every video window shows its stream's statistics (Ctrl+I switches it; a window's own
    // menu switches that window only).
    property bool showStats: false

    // The preview players buffer their streams ("autoCache").
    property bool isCache: false
    // Wall windows choose their stream quality by their size (the account's "autoQuality",
    // on unless switched off; read when the preview opens).
    property bool autoQuality: true

    // Alarm pop-up options.
    property bool isOpenStaysOnTop: false
    property bool alarmDialogClose: false

    // Online marks of tree nodes, set by the event bar: id + "_0" or "_1".
    property string curDevidOnline: ""
    property string curChnidOnline: ""

    function clearSelectedVideo() {
        curVedioIndex = -1
        curVedioID = ""
        curOpenGroupID = ""
    }
}
