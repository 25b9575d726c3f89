.pragma library

// Digital zoom of a video window, free of items: a state {scale, x, y} where scale >= 1
// is the magnification and (x, y) the picture's top-left corner in units of the window
// size (so the same part of the picture stays shown when the window is resized). The
// picture always covers the window: x lies in [1 - scale, 0], y likewise.

var minScale = 1
var maxScale = 8
// Magnification per wheel notch (120 units of angle).
var notchFactor = 1.25

function identity() {
    return { scale: 1, x: 0, y: 0 }
}

function isZoomed(state) {
    return state.scale > minScale + 1e-6
}

function clampScale(scale, max) {
    var top = max === undefined ? maxScale : max
    if (!(scale >= minScale))
        return minScale
    return Math.min(top, scale)
}

// An offset of the picture's corner kept so that the picture covers the window.
function clampOffset(offset, scale) {
    return Math.min(0, Math.max(1 - scale, offset))
}

function clamped(state) {
    var s = clampScale(state.scale)
    return { scale: s, x: clampOffset(state.x, s), y: clampOffset(state.y, s) }
}

// Zoom factor of a wheel turn (angleDelta.y: 120 a notch away from the user, which zooms in).
function wheelFactor(angleDelta) {
    return Math.pow(notchFactor, angleDelta / 120)
}

// Magnifies by factor about the window point (u, v) (0..1 of the window): the part of
// the picture under that point stays under it unless the picture would stop covering
// the window.
function zoomAt(state, u, v, factor, max) {
    var s = clampScale(state.scale * factor, max)
    var pu = (u - state.x) / state.scale
    var pv = (v - state.y) / state.scale
    return { scale: s, x: clampOffset(u - pu * s, s), y: clampOffset(v - pv * s, s) }
}

// Moves the picture by (du, dv) window sizes, within the covering range.
function pan(state, du, dv) {
    return { scale: state.scale, x: clampOffset(state.x + du, state.scale), y: clampOffset(state.y + dv, state.scale) }
}

// The picture position (0..1 of the picture) shown at window point (u, v).
function pictureAt(state, u, v) {
    return { x: (u - state.x) / state.scale, y: (v - state.y) / state.scale }
}

// The picture pixel under window pixel (px, py) of a w × h window showing a vw × vh
// picture stretched over it.
function picturePixel(state, px, py, w, h, vw, vh) {
    if (w <= 0 || h <= 0)
        return { x: 0, y: 0 }
    var p = pictureAt(state, px / w, py / h)
    return { x: Math.max(0, Math.min(vw, p.x * vw)), y: Math.max(0, Math.min(vh, p.y * vh)) }
}
