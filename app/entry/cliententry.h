#pragma once

#include <QString>
#include <QUrl>
#include <functional>

class QApplication;

// The start-up sequence of the client, from the single-instance check to the restart
// after a language change.
struct ClientEntryOptions
{
    QUrl rootDocument = QUrl(QStringLiteral("qrc:/main.qml"));
    // Folder of the single-instance lock; empty: the user's runtime folder.
    QString lockFolder;
    // Starts a new copy of the client; empty: the platform shell starts the program.
    std::function<bool(const QString &program)> startProgram;
};

namespace entry {

// ":/res/language/en.qm" when the stored "isEn" converts to 1, else the Chinese catalogue.
QString catalogueFor(const QString &isEnValue);
// Only a plain quit (result 0) with a requested restart starts a new copy.
bool shouldRestart(int eventLoopResult, bool restartRequested);

// Runs the client on an existing application object; returns the process exit code.
int run(QApplication &application, const ClientEntryOptions &options = ClientEntryOptions());

} // namespace entry
