import QtQuick 2.15
import "../js/common.js" as Common
import "../js/preview.js" as Preview

// Talk of a live window through the platform's intercom (made on first use). One window of
// the client talks at a time (golbal.curTalkID); without a microphone the talk goes on as
// listening.
QtObject {
    id: talkPart
    required property var catalogue

    // The window: devId, chanId, chnName, statusText, notice(), warn(), logAction().
    property var view: null

    property bool talking: false
    // The intercom, or null until first used.
    property var talk: null

    // Talk on or off.
    function toggle() {
        if (talking) {
            stop(true)
            return
        }
        if (golbal.curTalkID !== "" && golbal.curTalkID !== view.devId) {
            view.warn(qsTr("有其他窗口在对讲，请先关闭"))
            return
        }
        if (talk === null) {
            try {
                talk = Qt.createQmlObject("import Tavisen 3.2; SLTalk {}", talkPart, "talk")
                talk.talkEnd.connect(talkPart.ended)
            } catch (e) {
                talk = null
            }
        }
        if (talk === null) {
            view.statusText = qsTr("对讲失败")
            return
        }
        golbal.curTalkID = view.devId
        talking = true
        catalogue.preview.talk(view.chanId, talkPart, function(o, failure) {
            if (!talkPart.talking)
                return
            if (!o) {
                talkPart.ended(-4)
                return
            }
            talkPart.talk.source = Common.str(o.talk_context)
            talkPart.talk.mode = 0
            talkPart.talk.start()
            view.statusText = qsTr("对讲中...")
            view.logAction("开始对讲", view.chnName)
        })
    }

    function stop(log) {
        if (!talking)
            return
        talking = false
        if (talk) {
            talk.mode = -1
            talk.stop()
        }
        if (golbal.curTalkID === view.devId)
            golbal.curTalkID = ""
        if (view.statusText === qsTr("对讲中..."))
            view.statusText = ""
        if (log)
            view.logAction("停止对讲", view.chnName)
    }

    function ended(code) {
        if (!talking)
            return
        var end = Preview.talkEnd(code)
        if (!end.ends) {
            // No microphone: the device is still heard; the talk goes on as listening.
            view.notice(qsTr("未检测到麦克风"))
            return
        }
        stop(false)
        view.statusText = end.reason === "inUse" ? qsTr("该功能正在被其他账号使用")
                        : end.reason === "sourceLost" ? qsTr("视频源断开，导致对讲失败，请重新打开") : qsTr("对讲失败")
    }
}
