import QtQuick 2.12
import Tavisen 3.2

// Asks for a restart the way the language switch does, then quits with 0.
Item {
    SLApplication { id: app }
    Timer { interval: 10; running: true; onTriggered: { app.setLanguageType(1); Qt.quit() } }
}
