import QtQuick 2.12
import Tavisen 3.2
import "res/js/common.js" as Common

// The application object with the settings initialisers of the screens.
SLApplication {
    id: appRoot
    property var syncCall: ({})

    function saveContext(ctx, func) {
        syncCall[String(ctx)] = func
    }

    function takeContext(ctx) {
        var key = String(ctx)
        var func = syncCall[key]
        delete syncCall[key]
        return typeof func === "function" ? func : null
    }

    // Lets the operator pick pictures; func gets the list of chosen "file://" paths, or [].
    function getPicture(multi, func) {
        var ctx = newContext()
        saveContext(ctx, func)
        doGetPicture(multi, ctx)
    }

    // Uploads a local file to an upload address; func(ret).
    function uploadFile(url, path, func) {
        var ctx = newContext()
        saveContext(ctx, func)
        doUploadFile(url, path, ctx)
    }

    onResponseGetPicture: {
        var func = takeContext(ctx)
        try {
            if (func)
                func(img === "" ? [] : img.split("\n"))
        } catch (e) {
            console.log("getPicture:", e)
        }
    }

    onResponseUploadFile: {
        var func = takeContext(ctx)
        try {
            if (func)
                func(ret)
        } catch (e) {
            console.log("uploadFile:", e)
        }
    }

    // Writes key only while it has no value.
    function storeDefault(key, value) {
        if (load(key) === "")
            store(key, String(value))
    }

    function initCommonSettings() {
        setTableUserName("")
        store("default_server_ip", config.serverip)
        store("default_server_port", config.serverport)
        storeDefault("server_ip", config.serverip)
        storeDefault("server_port", config.serverport)
        var isEn = load("isEn")
        golbal.languagetype = (isEn === "" || isEn === "0") ? 0 : 1
    }

    // The demo account's password: a common-table setting with a built-in default
    // (read by the login page, which works in the common table).
    function demoPassword() {
        var stored = load("demo_password")
        return stored !== "" ? stored : config.demoPassword
    }

    // User table, at login.
    function initData() {
        store("default_server_ip", config.serverip)
        store("default_server_port", config.serverport)
        storeDefault("ifOpenAlarmDialog", config.isOpenAlarmDialog)
        storeDefault("ScreenShot_Path", localFolder(config.path_SAVECAPTURE))
        storeDefault("Record_Path", localFolder(config.path_RECORDSAVE))
        storeDefault("AlarmVideoRecord_Path", localFolder(config.path_PRERECORDSAVE))
        storeDefault("AlarmLinkRecord_Path", localFolder(config.path_ALARMCAPTURESAVE))
        storeDefault("AlarmLinkVideo_Path", localFolder(config.path_ALARRECORDMSAVE))
        storeDefault("behaveLogAsc", "[]")
    }

    // Log module.
    function initLog() {
        storeDefault("behaveLogAsc", "[]")
        storeDefault("behaveLogDes", "[]")
        storeDefault("ascOrDes", "true")
        storeDefault("logExportCond", "0")
    }

    function readAlarmWindowFlags() {
        storeDefault("AlarmFrontShow", "true")
        golbal.isOpenStaysOnTop = load("AlarmFrontShow") === "true"
        golbal.alarmDialogClose = load("AlarmSelfClose") === "true"
    }

    // System settings.
    function initConfig() {
        storeDefault("AlarmLineTip", config.isCheckAlarmLineTip)
        readAlarmWindowFlags()
        storeDefault("autoView", "false")
        storeDefault("autoCache", "false")
        storeDefault("splitMode", "2")
        storeDefault("autoCloseTime", "30")
    }

    // First alarm pop-up.
    function initAlarmDialog() {
        storeDefault("AlarmLineTip", config.isCheckAlarmLineTip)
        readAlarmWindowFlags()
        storeDefault("autoView", "false")
        storeDefault("splitMode", "2")
        storeDefault("autoCloseTime", "30")
    }

    // Preview.
    function initPreView() {
        storeDefault("AlarmLineTip", config.isCheckAlarmLineTip)
        storeDefault("autoView", "false")
        storeDefault("TourConfig", "[]")
    }

    // Eight weekly templates: 0 every day all day, 1 weekdays all day, 2 to 7 empty.
    function defaultTimePlan() {
        var plans = []
        for (var t = 0; t < 8; ++t) {
            var plan = {}
            for (var day = 0; day < 7; ++day) {
                var full = t === 0 || (t === 1 && day <= 4)
                plan[String(day)] = [{ "startTime": "00:00", "endTime": full ? "24:00" : "00:00" }]
            }
            plans.push(plan)
        }
        return plans
    }

    // Recording plans.
    function initVideoPlan() {
        storeDefault("videoPlanTem", JSON.stringify(defaultTimePlan()))
    }

    // Alarm settings.
    function initAlarmSet() {
        storeDefault("TimePlan", JSON.stringify(defaultTimePlan()))
    }

    // Device management.
    function initDevice() {
        storeDefault("defSearchSensorTip", "true")
    }

    // The operator's log: a table of its own in the settings file, so an append costs the
    // same however long the log has grown (a log kept in the older form under
    // "behaveLogAsc"/"behaveLogDes" moves into it the first time it is used).
    readonly property OpLog opLog: OpLog {}

    // The account whose log is current: the owner of the selected user table, or the
    // acting account before its table has one.
    function logAccount(userName) {
        var owner = load("user")
        return owner !== "" ? owner : Common.str(userName)
    }

    // Appends a record to the operator's log; checkInfo 1 marks a snapshot and 2 a
    // recording at imagePath.
    function appendBehaveLog(userName, logType, operateType, operateObj, checkInfo, imagePath) {
        var now = new Date()
        opLog.append(logAccount(userName), {
            "timeStamp": Math.floor(now.getTime() / 1000),
            "operateTime": Qt.formatDateTime(now, "yyyy-MM-dd hh:mm:ss"),
            "userName": Common.str(userName),
            "logType": logType,
            "operateType": operateType,
            "operateObj": Common.str(operateObj),
            "checkInfo": Common.num(checkInfo),
            "imagePath": Common.str(imagePath)
        })
    }

    // Stores the language in the common table and ends this copy (page state -1); the
    // process entry then starts the new one.
    function switchLanguage(english) {
        setTableUserName("")
        store("isEn", english ? "1" : "0")
        var user = load("user")
        if (user !== "")
            setTableUserName(user)
        setLanguageType(english ? 1 : 0)
        golbal.languagetype = english ? 1 : 0
        windows.sysStatus = -1
    }

    onInit: initCommonSettings()
}
