#include "clientfolders.h"
#include "updatecontroller.h"

#include <QDebug>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQmlContext>
#include <QUrl>

int main(int argc, char *argv[])
{
    if (argc < 2) {
        qDebug() << "arg empty";
        return 0;
    }
    QGuiApplication app(argc, argv);
    // Qt decodes the command line itself (from the wide command line on Windows).
    const QString url = QCoreApplication::arguments().value(1);

    QQmlApplicationEngine engine;
    // The installer goes into the client's own temporary folder (portable copy: beside the
    // programs; installed: the user's data folder), which no other account shares and the
    // client empties when it starts again.
    UpdateController controller(QCoreApplication::applicationDirPath(),
                                clientfolders::dataFolderOfProgram() + QStringLiteral("/tmp/tavisen"));
    controller.setUrl(url);
    controller.setRunPath(QString());
    engine.rootContext()->setContextProperty(QStringLiteral("UpdateCtrl"), &controller);
    engine.load(QUrl(QStringLiteral("qrc:/res/qml/main.qml")));
    if (engine.rootObjects().isEmpty())
        return -1;
    return app.exec();
}
