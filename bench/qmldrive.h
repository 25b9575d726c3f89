// Driving the real client's QML from a benchmark: run the event loop, evaluate an
// expression in an item's context, wait for a condition with a limit.
#pragma once

#include "measure.h"

#include <QElapsedTimer>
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

} // namespace bench
