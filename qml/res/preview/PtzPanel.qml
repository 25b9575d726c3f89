import QtQuick 2.12
import QtQuick.Controls 2.12
import "../js/common.js" as Common
import "../js/preview.js" as Preview

// Pan-tilt-zoom and picture controls for the selected window: eight directions, zoom,
// iris and focus, three presets and the picture sliders. Controls follow the channel's
// abilities; presses go to the window's player.
Rectangle {
    id: ptz
    required property var catalogue
    required property var store
    objectName: "ptzPanel"
    color: "#d6d6d6"
    height: column.height + 8

    // The selected video window, or null.
    property var target: null
    property var ability: ({})
    // Pan-tilt-zoom refused by a sub-platform's permission.
    property bool ptzDenied: false
    property var palette: ({})

    readonly property bool canMove: target !== null && !ptzDenied && Number(ability.ptz) === 1

    function able(key) {
        return target !== null && !ptzDenied && Number(ability[key]) === 1
    }

    // Reads abilities (and for a sub-platform channel its permission) and picture values.
    function loadFor(view) {
        target = view
        ability = {}
        ptzDenied = false
        palette = {}
        if (!view)
            return
        var chan = view.chanId
        if (view.tag === "FX")
            return
        catalogue.channel.ability(chan, ptz, function(o, failure) {
            if (!failure && ptz.target === view)
                ptz.ability = o.ability
        })
        if (view.tag === "ZPT") {
            catalogue.channel.getotherchannelpermisson(chan, ptz, function(o, failure) {
                if (!failure && ptz.target === view)
                    ptz.ptzDenied = (Common.num(o.permission) & 2) === 0
            })
        }
        catalogue.preview.getpalette(chan, ptz, function(o, failure) {
            if (!failure && ptz.target === view)
                ptz.palette = o.video_palette
        })
    }

    function press(action) {
        if (!target)
            return
        target.ctrlPtz(action)
        store.appendBehaveLog(store.load("user"), "操作日志", "云台控制", target.chnName)
    }

    function release() {
        if (target)
            target.hideCtrlPtz()
    }

    // Texts of the panel share one size; label columns take the widest label of the
    // language shown, so no label runs under a button or a slider's knob.
    readonly property int textSize: 12
    FontMetrics { id: metrics; font.pixelSize: ptz.textSize }
    function widest(texts) {
        var w = 0
        for (var i = 0; i < texts.length; ++i)
            w = Math.max(w, metrics.advanceWidth(texts[i]))
        return Math.ceil(w)
    }
    readonly property int lensLabelWidth: Math.max(30, widest([qsTr("变倍"), qsTr("光圈"), qsTr("调焦")]) + 4)
    readonly property int sliderLabelWidth: widest([qsTr("亮度"), qsTr("对比度"), qsTr("饱和度"), qsTr("色调")]) + 6

    function sendPalette() {
        if (!target)
            return
        catalogue.preview.setpalette(target.chanId, Math.round(sliders.bright.value), Math.round(sliders.contrast.value),
                               Math.round(sliders.saturation.value), Math.round(sliders.hue.value), ptz, function() {})
    }

    Column {
        id: column
        x: 6
        y: 4
        width: parent.width - 12
        spacing: 5

        Text { text: qsTr("云台控制"); font.pixelSize: 13; color: "#333333"; font.bold: true }

        Row {
            spacing: Math.max(4, Math.min(10, column.width - (3 * 30 + 2 * 3) - (2 * 30 + 2 * 3) - ptz.lensLabelWidth))
            Grid {
                columns: 3
                spacing: 3
                PtzButton { panel: ptz; action: 10; label: "↖" }
                PtzButton { panel: ptz; action: 6; label: "↑" }
                PtzButton { panel: ptz; action: 11; label: "↗" }
                PtzButton { panel: ptz; action: 8; label: "←" }
                Item { width: 30; height: 26 }
                PtzButton { panel: ptz; action: 9; label: "→" }
                PtzButton { panel: ptz; action: 12; label: "↙" }
                PtzButton { panel: ptz; action: 7; label: "↓" }
                PtzButton { panel: ptz; action: 13; label: "↘" }
            }
            Grid {
                columns: 3
                spacing: 3
                verticalItemAlignment: Grid.AlignVCenter
                PtzButton { panel: ptz; action: 0; label: "+"; able: ptz.able("zoom") }
                Text { objectName: "lensLabel_zoom"; text: qsTr("变倍"); font.pixelSize: ptz.textSize; width: ptz.lensLabelWidth
                       horizontalAlignment: Text.AlignHCenter }
                PtzButton { panel: ptz; action: 1; label: "−"; able: ptz.able("zoom") }
                PtzButton { panel: ptz; action: 2; label: "+"; able: ptz.able("aperture") }
                Text { objectName: "lensLabel_aperture"; text: qsTr("光圈"); font.pixelSize: ptz.textSize; width: ptz.lensLabelWidth
                       horizontalAlignment: Text.AlignHCenter }
                PtzButton { panel: ptz; action: 3; label: "−"; able: ptz.able("aperture") }
                PtzButton { panel: ptz; action: 4; label: "+"; able: ptz.able("focus") }
                Text { objectName: "lensLabel_focus"; text: qsTr("调焦"); font.pixelSize: ptz.textSize; width: ptz.lensLabelWidth
                       horizontalAlignment: Text.AlignHCenter }
                PtzButton { panel: ptz; action: 5; label: "−"; able: ptz.able("focus") }
            }
        }

        Repeater {
            model: 3
            delegate: Row {
                spacing: 4
                property int point: index + 1
                Text {
                    textFormat: Text.PlainText
                    text: qsTr("预置点%1").arg(point)
                    width: 64
                    font.pixelSize: ptz.textSize
                    anchors.verticalCenter: parent.verticalCenter
                }
                Repeater {
                    model: [{ a: 18, t: qsTr("调用") }, { a: 17, t: qsTr("设置") }, { a: 19, t: qsTr("清除") }]
                    delegate: Rectangle {
                        objectName: "preset_" + point + "_" + modelData.a
                        width: 40
                        height: 22
                        radius: 3
                        color: ptz.canMove ? (pArea.pressed ? "#1468bd" : "#e8e8e8") : "#bdbdbd"
                        border.color: "#a0a0a0"
                        Text { anchors.centerIn: parent; text: modelData.t; font.pixelSize: ptz.textSize }
                        MouseArea {
                            id: pArea
                            anchors.fill: parent
                            enabled: ptz.canMove
                            onClicked: ptz.presetAction(modelData.a, point)
                        }
                    }
                }
            }
        }

        Repeater {
            model: [{ key: "bright", t: qsTr("亮度") }, { key: "contrast", t: qsTr("对比度") },
                    { key: "saturation", t: qsTr("饱和度") }, { key: "hue", t: qsTr("色调") }]
            delegate: Row {
                spacing: 4
                Text {
                    objectName: "sliderLabel_" + modelData.key
                    textFormat: Text.PlainText
                    text: modelData.t
                    width: ptz.sliderLabelWidth
                    font.pixelSize: ptz.textSize
                    anchors.verticalCenter: parent.verticalCenter
                }
                Slider {
                    id: slider
                    objectName: "slider_" + modelData.key
                    width: column.width - ptz.sliderLabelWidth - 4
                    height: 20
                    enabled: ptz.target !== null && Number(ptz.ability[modelData.key]) === 1
                    from: Common.num(ptz.palette["min_" + modelData.key])
                    to: Math.max(from + 1, Common.num(ptz.palette["max_" + modelData.key]))
                    value: Common.num(ptz.palette["cur_" + modelData.key])
                    onPressedChanged: if (!pressed) ptz.sendPalette()
                    Component.onCompleted: ptz.sliders[modelData.key] = slider
                }
            }
        }
    }

    // Slider of each picture value, by key.
    property var sliders: ({})

    // The open question before a preset is set (owned by the panel), or null.
    property var presetQuestion: null

    // Presets: 18 call, 17 set (after a question), 19 clear.
    function presetAction(action, point) {
        if (!target)
            return
        if (action === 17) {
            if (presetQuestion)
                presetQuestion.destroy()
            var box = Qt.createComponent("qrc:/res/qml/MessageBox.qml").createObject(ptz, {
                "objectName": "presetQuestion", "msgText": qsTr("确定设定当前位置为预置点%1?").arg(point) })
            if (!box)
                return
            presetQuestion = box
            var view = target
            box.btnConfirmClick.connect(function(type) {
                // Only the window the question was asked for, and only while it is shown.
                if (type === 1 && view && ptz.target === view)
                    ptz.sendPreset(view, 17, point)
                if (ptz.presetQuestion === box)
                    ptz.presetQuestion = null
                box.destroy()
            })
            box.show()
            return
        }
        sendPreset(target, action, point)
    }

    // Sends a preset action and says on the window that it went (the camera does not answer).
    function sendPreset(view, action, point) {
        view.setPoint(action, 1, point, 10)
        var text = action === 17 ? qsTr("已设定预置点%1") : action === 19 ? qsTr("已清除预置点%1")
                                                                       : qsTr("正在转到预置点%1")
        if (typeof view.notice === "function")
            view.notice(text.arg(point))
    }

    Component.onDestruction: {
        if (presetQuestion)
            presetQuestion.destroy()
    }
}
