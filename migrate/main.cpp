#include "clientfolders.h"
#include "migration.h"

#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QUrl>

int main(int argc, char *argv[])
{
#ifndef Q_OS_WIN
    // The tool never shows anything; it must also run where no display exists.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
#endif
    QGuiApplication app(argc, argv);
    // The store is where the client looks for it: beside the programs for a portable copy,
    // the user's data folder for an installed one; the earlier client's files are looked for
    // in the same folder.
    if (migrate::migrateSettings(clientfolders::dataFolderOfProgram()) == migrate::Outcome::NothingToDo)
        return 0;
    QQmlApplicationEngine engine;
    engine.load(QUrl(QStringLiteral("qrc:/main.qml")));
    return engine.rootObjects().isEmpty() ? -1 : 0;
}
