/*
 * Runs one client session: a single-instance lock, a translator chosen from the stored "isEn"
 * setting, the renderer choice, the network core and the QML types, then the root QML document and
 * the event loop. The SLApplication created here at start-up reads the settings. The instance QML
 * creates is found through SLApplication::current() and gets the application, engine and
 * translator. After a plain quit with a language change requested, the lock is released and a new
 * copy of the program is started.
 */
#include "cliententry.h"

#include "networkstart.h"
#include "platform/desktopshell.h"
#include "platform/singleinstance.h"
#include "registertypes.h"
#include "renderchoice.h"
#include "slapplication.h"

#include <QApplication>
#include <QDebug>
#include <QPointer>
#include <QQmlApplicationEngine>
#include <QTranslator>
#include <memory>

namespace entry {

// Example: "1" gives the English catalogue; "0", "" or "yes" fail the check and give the Chinese
// one.
QString catalogueFor(const QString &isEnValue)
{
    bool ok = false;
    const int value = isEnValue.toInt(&ok, 10);
    return (ok && value == 1) ? QStringLiteral(":/res/language/en.qm") : QStringLiteral(":/res/language/cn.qm");
}

bool shouldRestart(int eventLoopResult, bool restartRequested)
{
    return eventLoopResult == 0 && restartRequested;
}

int run(QApplication &application, const ClientEntryOptions &options)
{
    // A second running copy fails to acquire the lock and leaves with exit code 0.
    SingleInstanceGuard guard(QStringLiteral("kelo"), options.lockFolder);
    if (!guard.acquire())
        return 0;

    auto translator = std::make_unique<QTranslator>();
    auto startupApp = std::make_unique<SLApplication>();
    qDebug().noquote() << "===tavisen_languageChange_pc===: " + startupApp->load(QStringLiteral("isEn"));
    translator->load(catalogueFor(startupApp->load(QStringLiteral("isEn"))));
    application.installTranslator(translator.get());

    // Before the first window: without OpenGL the software renderer draws the pages.
    renderchoice::apply(startupApp->load(QStringLiteral("renderer")));

    auto engine = std::make_unique<QQmlApplicationEngine>();
    startNetworkCore();
    registerQmlTypes();

    engine->load(QUrl(options.rootDocument.toString(), QUrl::TolerantMode));
    // A root document that fails to load ends the run with -1 before the event loop starts.
    if (engine->rootObjects().isEmpty())
        return -1;
    QPointer<SLApplication> appObject = SLApplication::current();
    if (appObject)
        appObject->setApplicationHandles(&application, engine.get(), translator.get());

    const int result = application.exec();
    // Read while the QML-made instance still lives, before the engine is reset; QPointer turns a
    // destroyed instance into null, which means no restart.
    const bool restartRequested = appObject && appObject->getLanguageType();
    if (result != 0)
        return 0;
    if (shouldRestart(result, restartRequested)) {
        // Released first so the new copy can take the lock.
        guard.release();
        const QString program = platform::programPath(QCoreApplication::applicationDirPath(), QStringLiteral("ruvo"));
        qDebug().noquote() << "---------------------------:" + program;
        // A supplied startProgram replaces the platform shell; its result is not checked.
        if (options.startProgram)
            options.startProgram(program);
        else
            DesktopShell::instance().startDetached(program, {});
    }
    // The engine goes first: it destroys the QML objects, then the start-up instance.
    engine.reset();
    application.removeTranslator(translator.get());
    return 0;
}

} // namespace entry
