import QtQuick 2.12
import QtQuick.Window 2.12
import QtMultimedia 5.12
import QtTest 1.2
import Tavisen 3.2

// A VideoOutput whose source is an SLPlayer shows the simulator's test pattern. Needs an
// OpenGL scene graph (run under Xvfb); the software renderer draws no video.
Item {
    id: root
    width: 352
    height: 288

    SLPlayer {
        id: player
    }

    VideoOutput {
        id: output
        anchors.fill: parent
        source: player
        fillMode: VideoOutput.Stretch
    }

    TestCase {
        name: "Player"
        when: windowShown

        function luma(image, x, y) {
            var c = image.pixel(x, y)
            return 0.299 * c.r + 0.587 * c.g + 0.114 * c.b
        }

        function test_videoOutputShowsPattern() {
            if (typeof testSim === "undefined" || !testSim || !testSim.running)
                skip("no simulator")
            if (output.GraphicsInfo.api !== GraphicsInfo.OpenGL)
                skip("the scene graph has no OpenGL")
            var room = "pattern_h264_352x288_25"
            var key = JSON.parse(testSim.control(JSON.stringify({cmd: "media_key", room: room}))).key
            player.source = "view://127.0.0.1:" + testSim.mediaPort + "/live/" + room + "/" + key
            player.start()
            tryCompare(player, "status", 3, 15000)
            // Lower half of the pattern: dark on the left, light on the right.
            var shown = false
            for (var i = 0; i < 50 && !shown; ++i) {
                wait(100)
                var image = grabImage(output)
                var left = luma(image, output.width / 4, output.height * 3 / 4)
                var right = luma(image, output.width * 3 / 4, output.height * 3 / 4)
                shown = left > 0.05 && left < 0.45 && right > 0.6 && right - left > 0.35
            }
            verify(shown, "the pattern is on screen")
            player.stop()
            compare(player.status, 0)
        }
    }
}
