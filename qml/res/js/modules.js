.pragma library

// The modules of the main frame: control panel buttons and tab pages.
//   group 0 basic, 1 management, 2 value-added
//   flag: the Config flag that must be on ("" none)
//   codes: role functions of which at least one is needed ([] none)
var list = [
    { key: "preview", group: 0, zh: QT_TRANSLATE_NOOP("modules", "主预览"), en: "Main preview",
      page: "res/preview/preview.qml", icon: "preview", flag: "", codes: [] },
    { key: "playback", group: 0, zh: QT_TRANSLATE_NOOP("modules", "录像回放"), en: "Video replay",
      page: "res/playback/playback.qml", icon: "playback", flag: "", codes: ["HF"] },
    { key: "cloud", group: 0, zh: QT_TRANSLATE_NOOP("modules", "云存回放"), en: "Cloud storage playback",
      page: "res/cloud/CloudMainView.qml", icon: "cloud", flag: "isShowCloudPlay", codes: ["YCHF"] },
    { key: "alarm", group: 0, zh: QT_TRANSLATE_NOOP("modules", "报警消息"), en: "Alarm message",
      page: "res/alarm/AlarmMsg.qml", icon: "alarm", flag: "", codes: ["XX"] },
    { key: "spotcheckmsg", group: 0, zh: QT_TRANSLATE_NOOP("modules", "点检消息"), en: "Spot check message",
      page: "res/alarm/SpotCheckMsg.qml", icon: "spotcheck", flag: "isShowSpotCheck", codes: ["YCXD"] },
    { key: "inspection", group: 0, zh: QT_TRANSLATE_NOOP("modules", "巡检消息"), en: "Inspection message",
      page: "res/alarm/InspectionMsg.qml", icon: "inspection", flag: "isShowPolling", codes: ["YCXD", "XCXD"] },
    { key: "log", group: 0, zh: QT_TRANSLATE_NOOP("modules", "日志"), en: "Log",
      page: "res/loginfo/LogInfoView.qml", icon: "log", flag: "", codes: ["RZH"] },
    { key: "videoplan", group: 1, zh: QT_TRANSLATE_NOOP("modules", "录像计划"), en: "Video plan",
      page: "res/videoplan/VideoPlan.qml", icon: "videoplan", flag: "isShowVedioPlay", codes: ["LXJH"] },
    { key: "device", group: 1, zh: QT_TRANSLATE_NOOP("modules", "设备管理"), en: "Device management",
      page: "res/device/DeviceManager.qml", icon: "device", flag: "isShowDeviceManage", codes: ["SHBGL"] },
    { key: "alarmset", group: 1, zh: QT_TRANSLATE_NOOP("modules", "报警设置"), en: "Alarm setting",
      page: "res/eventmanagement/Eventmanage.qml", icon: "alarmset", flag: "", codes: ["SHJGL"] },
    { key: "spotconfig", group: 1, zh: QT_TRANSLATE_NOOP("modules", "点检配置"), en: "Spot check configuration",
      page: "res/spotcheck_center/SpotCheckCenter.qml", icon: "spotconfig", flag: "isShowSpotInspection", codes: ["YCXD"] },
    { key: "config", group: 1, zh: QT_TRANSLATE_NOOP("modules", "系统设置"), en: "System configuration",
      page: "res/config/SystemConfig.qml", icon: "config", flag: "", codes: [] },
    { key: "face", group: 2, zh: QT_TRANSLATE_NOOP("modules", "人脸识别"), en: "Face recognition",
      page: "res/facerecognition/Face.qml", icon: "face", flag: "isShowFace", codes: ["RLSB"] }
]

var controlPanel = { zh: QT_TRANSLATE_NOOP("modules", "控制面板"), en: "Control panel" }

function byKey(key) {
    for (var i = 0; i < list.length; ++i)
        if (list[i].key === key)
            return list[i]
    return null
}

// The Chinese title of the preview comes from Config.
function title(m, languagetype, previewName) {
    if (languagetype === 1)
        return m.en
    return m.key === "preview" && previewName ? previewName : m.zh
}

// The module of a tab title in either language, for the title swap.
function byTitle(text, previewName) {
    for (var i = 0; i < list.length; ++i) {
        var m = list[i]
        if (text === m.en || text === m.zh || (m.key === "preview" && text === previewName))
            return m
    }
    return null
}

// Whether a module shows for the signed-in account: the demo account sees only the
// preview; otherwise the module's flag must be on and the role must have one of its codes
// (a role has a code that is not among the codes it lacks).
function visible(m, config, unfunc, demo) {
    if (demo)
        return m.key === "preview"
    if (m.flag !== "" && !config[m.flag])
        return false
    if (m.codes.length === 0)
        return true
    for (var i = 0; i < m.codes.length; ++i)
        if (unfunc.indexOf(m.codes[i]) < 0)
            return true
    return false
}
