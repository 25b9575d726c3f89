#include "registertypes.h"

#include <QObject>
#include <QQmlEngine>
#include <QtQuickTest>

// Registers the client's types before any test file is loaded; -input works as in
// every Qt Quick Test runner.
class Setup : public QObject
{
    Q_OBJECT
public slots:
    void applicationAvailable() { registerQmlTypes(); }
    void qmlEngineAvailable(QQmlEngine *) {}
};

QUICK_TEST_MAIN_WITH_SETUP(ruvo, Setup)

#include "main.moc"
