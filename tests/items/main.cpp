#include "itemtests.h"
#include "planedit.h"
#include "xcalendar.h"
#include "xtreemodel.h"

#include <QGuiApplication>
#include <QQuickWindow>
#include <QtQml>

#include <cstring>

// Runs every test class; "tst_items <Class> [QtTest options]" runs one class only,
// e.g. "tst_items TestXCalendar arrowsAcrossYearEnd".
int main(int argc, char **argv)
{
    // Offscreen runs have no OpenGL; the software scene graph renders the same items.
    if (qEnvironmentVariableIsEmpty("QT_QUICK_BACKEND"))
        QQuickWindow::setSceneGraphBackend(QSGRendererInterface::Software);
    QGuiApplication app(argc, argv);
    qmlRegisterType<XCalendar>("TaviSen", 3, 2, "XCalendar");
    qmlRegisterType<PlanEdit>("TaviSen", 3, 2, "PlanEdit");
    qmlRegisterType<XTreeModel>("TaviSen", 3, 2, "XTreeModel");

    const struct {
        const char *name;
        int (*run)(int, char **);
    } suites[] = {
        {"TestXTreeModel", runXTreeModelTests},
        {"TestXTreeView", runXTreeViewTests},
        {"TestXCalendar", runXCalendarTests},
        {"TestPlanEdit", runPlanEditTests},
    };
    for (const auto &s : suites) {
        if (argc > 1 && std::strcmp(argv[1], s.name) == 0) {
            argv[1] = argv[0];
            return s.run(argc - 1, argv + 1);
        }
    }
    int failed = 0;
    for (const auto &s : suites)
        failed += s.run(argc, argv);
    return failed;
}
