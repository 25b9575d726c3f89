import QtQuick 2.12
import Tavisen 3.2

Item {
    SLApplication { id: app }
    Timer { interval: 10; running: true; onTriggered: Qt.quit() }
}
