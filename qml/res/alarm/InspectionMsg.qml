import QtQuick 2.12
import "../inspection"

// "巡检消息": inspection messages.
MessagePage {
    objectName: "inspectionMsg"
    kind: "inspection"
}
