import QtQuick 2.12
import "../js/face.js" as Face

// "信息统计": visitors of the chosen channel by sex and age, asked every 3 s while a
// channel is chosen; "暂无识别统计数据" when there is nothing to show.
Item {
    id: stats
    // The call catalogue.
    required property var catalogue

    property string chanId: ""
    // What the charts show (face.js statisticView), null for no data.
    property var view: null
    // Requests answered so far for the current channel.
    property int answers: 0
    property bool pending: false
    readonly property alias sexChart: sexChart
    readonly property alias ageChart: ageChart
    readonly property alias timer: timer

    function ask() {
        if (chanId === "" || pending)
            return
        var asked = chanId
        pending = true
        catalogue.face.statistic(Face.statisticRequest(asked), stats, function(body, failure) {
            stats.pending = false
            if (asked !== stats.chanId)
                return
            stats.view = failure ? null : Face.statisticView(0, body)
            ++stats.answers
        })
    }

    onChanIdChanged: {
        view = null
        answers = 0
        pending = false
    }

    Timer {
        id: timer
        interval: Face.statisticInterval
        repeat: true
        triggeredOnStart: true
        running: stats.chanId !== ""
        onTriggered: stats.ask()
    }

    Text {
        objectName: "noStatistics"
        anchors.centerIn: parent
        visible: stats.view === null
        text: qsTr("暂无识别统计数据")
        color: "#8a9099"
        font.pixelSize: 14
    }

    Column {
        anchors.fill: parent
        anchors.margins: 8
        spacing: 4
        visible: stats.view !== null

        Row {
            spacing: 8
            Text {
                text: qsTr("识别总数")
                color: "#555b63"
                font.pixelSize: 14
                anchors.verticalCenter: parent.verticalCenter
            }
            Text {
                objectName: "total"
                textFormat: Text.PlainText
                text: stats.view ? stats.view.total : ""
                color: "#2a7de1"
                font.pixelSize: 22
                font.bold: true
            }
        }

        RingChart {
            id: sexChart
            width: parent.width
            height: (parent.height - 40) / 2
            title: qsTr("性 别")
            labels: [qsTr("女"), qsTr("男")]
            colors: ["#f06292", "#4a90e2"]
            values: stats.view && stats.view.sex ? [stats.view.sex.women, stats.view.sex.men] : []
        }

        RingChart {
            id: ageChart
            width: parent.width
            height: (parent.height - 40) / 2
            title: qsTr("年 龄\n分 布")
            labels: Face.ageLabels
            colors: ["#81c784", "#4fc3f7", "#ffb74d", "#9575cd"]
            values: stats.view && stats.view.ages ? stats.view.ages : []
        }
    }
}
