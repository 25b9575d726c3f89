import QtQuick 2.15

// What a live window sends to its camera through the player: pan-tilt-zoom actions and
// presets (from the pan-tilt-zoom panel) and the region the operator drew.
QtObject {
    // The window's player, and the picture's digital zoom (window pixels to video pixels).
    property var player: null
    property var zoom: null
    // The item the region is drawn in, and the video output under it.
    property var area: null
    property var output: null

    // Pan-tilt-zoom action `type` at the usual speed; 14 stops.
    function ctrlPtz(type) {
        player.ctrlPTZ(type, 1, 1, 10)
    }

    function hideCtrlPtz() {
        player.ctrlPTZ(14, 1, 1, 1)
    }

    function setPoint(type, speed, point, time) {
        player.ctrlPTZ(type, speed, point, time)
    }

    // Region in window pixels, sent in video pixels (of the picture shown there, zoomed or not).
    function sendRegion(x0, y0, x1, y1) {
        var vw = player.getVideoWidth(), vh = player.getVideoHeight()
        if (vw <= 0 || vh <= 0 || output.width <= 0 || output.height <= 0)
            return
        var p0 = zoom.mapFromItem(area, x0, y0), p1 = zoom.mapFromItem(area, x1, y1)
        var a = zoom.picturePixel(p0.x, p0.y, vw, vh), b = zoom.picturePixel(p1.x, p1.y, vw, vh)
        player.sendDrawRect(Math.round(a.x), Math.round(a.y), Math.round(b.x), Math.round(b.y))
    }

    // No region any more.
    function clearRegion() {
        player.sendDrawRect(0, 0, 0, 0)
    }
}
