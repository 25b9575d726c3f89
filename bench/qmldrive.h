// Driving the real client's QML from a benchmark: run the event loop, evaluate an
// expression in an item's context, wait for a condition with a limit, log the client in.
#pragma once

#include "measure.h"

#include <QElapsedTimer>
#include <QQmlApplicationEngine>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQmlExpression>
#include <QVariant>
#include <cstdio>

namespace bench {

inline QVariant eval(QObject *scope, const QString &js)
{
    QQmlExpression e(qmlContext(scope), scope, js);
    const QVariant v = e.evaluate();
    if (e.hasError())
        std::fprintf(stderr, "expression failed: %s\n", qPrintable(e.error().toString()));
    return v;
}

// Runs events until done() holds; false when ms passed first.
template<typename F>
bool waitUntil(F done, int ms)
{
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > ms)
            return false;
        runEventsFor(10);
    }
    return true;
}

inline bool waitFor(QObject *scope, const QString &js, int ms)
{
    return waitUntil([&] { return eval(scope, js).toBool(); }, ms);
}

// Loads the client's main window, runs `accountSettings` (a script storing the account's
// own settings, may be empty), points the client at the simulator's entry port and logs
// in through the login page. The main window's root, or nullptr (the reason printed).
inline QObject *loginClient(QQmlApplicationEngine &engine, int entryPort, const QString &account,
                            const QString &password, const QString &accountSettings = QString())
{
    engine.load(QUrl("qrc:/main.qml"));
    if (engine.rootObjects().isEmpty()) {
        std::fprintf(stderr, "the main window did not load\n");
        return nullptr;
    }
    QObject *root = engine.rootObjects().first();
    if (!accountSettings.isEmpty())
        eval(root, QStringLiteral("app.setTableUserName('%1'); %2").arg(account, accountSettings));
    eval(root, QStringLiteral("app.setTableUserName(''); app.store('server_ip', '127.0.0.1');"
                              "app.store('server_port', '%1'); app.store('autoLogin', 'false');")
                   .arg(entryPort));
    if (!waitFor(root, "page && page.form !== undefined", 10000)) {
        std::fprintf(stderr, "the login page did not show\n");
        return nullptr;
    }
    eval(root, QStringLiteral("page.form.accountField.text = '%1'; page.form.passwordField.text = '%2';"
                              "page.form.startLogin(0)")
                   .arg(account, password));
    if (!waitFor(root, "sysStatus === 1 && page.openModule !== undefined", 20000)) {
        std::fprintf(stderr, "login failed\n");
        return nullptr;
    }
    return root;
}

} // namespace bench
