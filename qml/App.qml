import QtQuick 2.12
import Tavisen 3.2

// The application object with the settings the first page relies on.
SLApplication {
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

    // Lets the operator pick a picture; func gets a list with the chosen path, or [].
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
                func(img === "" ? [] : [img])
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

    function initCommonSettings() {
        setTableUserName("")
        store("default_server_ip", config.serverip)
        store("default_server_port", config.serverport)
        if (load("server_ip") === "")
            store("server_ip", config.serverip)
        if (load("server_port") === "")
            store("server_port", config.serverport)
        golbal.languagetype = load("isEn") === "1" ? 1 : 0
    }

    // Common table: the language lives there; the page state -1 ends this copy and the
    // entry starts the new one.
    function switchLanguage(english) {
        setTableUserName("")
        store("isEn", english ? "1" : "0")
        setLanguageType(english ? 1 : 0)
        windows.sysStatus = -1
    }

    onInit: initCommonSettings()
}
