import QtQuick 2.12
import QtTest 1.2
import Tavisen 3.2

// The alarm sound as heard: run once with a PulseAudio server of its own whose speaker is a
// null sink (its monitor is what the test hears), and once with no sound server at all, where
// the same screens must behave the same without a sound.
TestCase {
    id: testCase
    name: "AlarmSound"
    when: windowShown

    property var root: null
    // A chime at volume 0.3 peaks near 6000; silence is 0.
    readonly property int loud: 1000
    readonly property int quiet: 100

    SLApplication { id: store }

    function audible() {
        return typeof testPulse !== "undefined" && testPulse !== null && testPulse.running
    }

    function sim(command) {
        return JSON.parse(testSim.control(JSON.stringify(command)))
    }

    function initTestCase() {
        if (typeof testSim === "undefined" || testSim === null || !testSim.running)
            skip("the simulator is not available")
        // Programs started while the client is connected would share its sockets.
        listen()
    }

    function cleanup() {
        if (root) {
            root.destroy()
            root = null
        }
        tryVerify(function() { return sim({ "cmd": "sessions" }).sessions.length === 0 }, 5000)
        if (audible())
            tryVerify(function() { return testPulse.playingStreams() === 0 }, 10000)
    }

    function loginAs(settings) {
        store.setTableUserName("admin")
        var defaults = { "ifOpenAlarmDialog": "false", "AlarmSelfClose": "false", "AlarmLineTip": "false",
                         "openAlarmVoice": "true", "splitMode": "1", "AlarmFrontShow": "false" }
        for (var k in defaults)
            store.store(k, settings.hasOwnProperty(k) ? settings[k] : defaults[k])
        store.setTableUserName("")
        store.store("server_ip", "127.0.0.1")
        store.store("server_port", String(testSim.entryPort))
        store.store("autoLogin", "false")
        store.store("user_store_list", "[]")
        var component = Qt.createComponent("qrc:/main.qml")
        compare(component.status, Component.Ready, component.errorString())
        root = component.createObject(null)
        var form = root.page.form
        form.accountField.text = "admin"
        form.passwordField.text = "admin123"
        form.startLogin(0)
        tryCompare(root, "sysStatus", 1, 10000)
        tryVerify(function() { return root.page.eventBar !== null })
        return root.page
    }

    function listen() {
        if (audible())
            verify(testPulse.listen(), "cannot listen to the speaker")
    }

    // Nothing loud in the next `ms` of the speaker's output.
    function verifySilentFor(ms) {
        if (!audible())
            return
        var from = testPulse.heardMs()
        tryVerify(function() { return testPulse.heardMs() >= from + ms }, ms + 5000)
        verify(testPulse.peak() < quiet, "peak " + testPulse.peak())
        compare(testPulse.playingStreams(), 0)
    }

    function verifyHeard() {
        if (audible())
            tryVerify(function() { return testPulse.peak() > loud }, 10000, "the alarm sound is not heard")
    }

    // The bar's chime on an alarm: heard once, then the stream stops by itself.
    function test_alarmIsHeard() {
        var frame = loginAs({ "openAlarmVoice": "true" })
        var bar = frame.eventBar
        verify(bar.soundOn)
        listen()
        verifySilentFor(300)
        var asked = bar.soundRequests
        sim({ "cmd": "push_alarm", "type": 1, "account": "admin" })
        tryCompare(bar.alarmModel, "count", 1, 5000)
        compare(bar.soundRequests, asked + 1)
        verifyHeard()
        if (audible())
            tryVerify(function() { return testPulse.playingStreams() === 0 }, 10000)
        compare(frame.alarmCenter.dialog, null)
    }

    // Switched off: neither the bar nor the pop-up makes a sound; switched on again in the
    // bar, the next alarm is heard.
    function test_switchedOffIsSilent() {
        var frame = loginAs({ "openAlarmVoice": "false", "ifOpenAlarmDialog": "true" })
        var bar = frame.eventBar
        verify(!bar.soundOn)
        listen()
        var asked = bar.soundRequests
        sim({ "cmd": "push_alarm", "type": 1, "account": "admin" })
        tryCompare(bar.alarmModel, "count", 1, 5000)
        tryVerify(function() { return frame.alarmCenter.dialog !== null }, 5000)
        var dialog = frame.alarmCenter.dialog
        verify(!dialog.soundPlaying)
        compare(bar.soundRequests, asked)
        verifySilentFor(1500)

        mouseClick(findChild(bar, "soundButton"))
        verify(bar.soundOn)
        sim({ "cmd": "push_alarm", "type": 2, "account": "admin" })
        tryCompare(bar.alarmModel, "count", 2, 5000)
        compare(bar.soundRequests, asked + 1)
        verifyHeard()
        dialog.finish(true)
    }

    // The pop-up's sound loops until its button stops it.
    function test_popupSoundLoopsUntilStopped() {
        var frame = loginAs({ "openAlarmVoice": "true", "ifOpenAlarmDialog": "true" })
        listen()
        sim({ "cmd": "push_alarm", "type": 1, "account": "admin" })
        tryVerify(function() { return frame.alarmCenter.dialog !== null }, 5000)
        var dialog = frame.alarmCenter.dialog
        verify(dialog.soundPlaying)
        verifyHeard()
        if (audible()) {
            // Past the length of one chime (0.8 s) and the bar's single one, still sounding.
            var from = testPulse.heardMs()
            tryVerify(function() { return testPulse.heardMs() >= from + 2000 }, 7000)
            listen()
            verifyHeard()
        }
        var toggle = findChild(dialog.contentItem, "soundToggle")
        mouseClick(toggle)
        verify(!dialog.soundPlaying)
        if (audible())
            tryVerify(function() { return testPulse.playingStreams() === 0 }, 10000)
        listen()
        verifySilentFor(1000)
        dialog.finish(true)
    }
}
