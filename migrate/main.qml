import QtQuick 2.15
import QtQuick.Window 2.15

// Placeholder document of the migration tool: a window that is never shown.
Window {
    visible: false
    width: 1
    height: 1
}
