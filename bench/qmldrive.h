// Driving the real client's QML from a benchmark: run the event loop, evaluate an
// expression in an item's context, wait for a condition with a limit, log the client in,
// time a window's frames.
#pragma once

#include "measure.h"

#include <QElapsedTimer>
#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQmlExpression>
#include <QQuickWindow>
#include <QTimer>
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

// While it lives: the time of each frame of `window` (synchronising and rendering, ms) and
// how late a 10 ms timer on this thread fires (ms).
class FrameProbe
{
public:
    explicit FrameProbe(QQuickWindow *window)
    {
        QObject::connect(window, &QQuickWindow::beforeSynchronizing, &m_context, [this] {
            m_frameClock.start();
            m_inFrame = true;
        }, Qt::DirectConnection);
        QObject::connect(window, &QQuickWindow::frameSwapped, &m_context, [this] {
            if (m_inFrame)
                frameMs.push_back(m_frameClock.nsecsElapsed() / 1e6);
            m_inFrame = false;
        }, Qt::DirectConnection);
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.setInterval(10);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            lateMs.push_back(std::max(0.0, m_timerClock.nsecsElapsed() / 1e6 - 10.0));
            m_timerClock.restart();
        });
        m_timerClock.start();
        m_timer.start();
    }
    FrameProbe(const FrameProbe &) = delete;
    FrameProbe &operator=(const FrameProbe &) = delete;

    std::vector<double> frameMs;
    std::vector<double> lateMs;

private:
    QObject m_context; // the connections to the window end with it
    QElapsedTimer m_frameClock;
    bool m_inFrame = false;
    QTimer m_timer;
    QElapsedTimer m_timerClock;
};

// Loads the client's main window, runs `accountSettings` (a script storing the account's
// own settings, may be empty), points the client at the simulator's entry port and logs
// in through the login page. The main window's root, or nullptr (the reason printed).
// A benchmark's own QML object, made from `source` in the context of `scope` (so it sees
// the client's context properties, e.g. `session`) and owned by it; nullptr, with the
// error printed, when it does not build. `name` is the file name errors show.
inline QObject *createIn(QObject *scope, const QByteArray &source, const char *name)
{
    auto *component = new QQmlComponent(qmlEngine(scope), scope);
    component->setData(source, QUrl(QStringLiteral("qrc:/bench/%1").arg(QLatin1String(name))));
    QObject *object = component->create(qmlContext(scope));
    if (!object) {
        std::fprintf(stderr, "%s\n", qPrintable(component->errorString()));
        return nullptr;
    }
    object->setParent(scope);
    return object;
}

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
