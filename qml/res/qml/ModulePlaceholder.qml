import QtQuick 2.12

// Page of a module that is not part of this build yet.
Rectangle {
    color: "#e9ebee"
}
