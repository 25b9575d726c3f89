import QtQuick 2.12
import Tavisen 3.2

// The application object with the settings the first page relies on.
SLApplication {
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
