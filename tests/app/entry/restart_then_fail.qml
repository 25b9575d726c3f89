import QtQuick 2.12
import Tavisen 3.2

// A restart was asked for, but the loop ends with a non-zero result.
Item {
    SLApplication { id: app }
    Timer { interval: 10; running: true; onTriggered: { app.setLanguageType(1); Qt.exit(1) } }
}
