#pragma once

// Registers every QML type of the client in the order the process entry uses. The QML
// test runner calls it too, so tests see exactly the client's types.
void registerQmlTypes();
