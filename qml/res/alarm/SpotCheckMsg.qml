import QtQuick 2.12
import "../inspection"

// "点检消息": spot-check messages.
MessagePage {
    objectName: "spotCheckMsg"
    kind: "spotcheck"
}
