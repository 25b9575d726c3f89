// Runs the wire-format and network-core test classes in one executable.
#include <QCoreApplication>
#include <QtTest>

QObject *makeWireTest();
QObject *makeCoreTest();

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    int failed = 0;
    QScopedPointer<QObject> wire(makeWireTest());
    failed += QTest::qExec(wire.data(), argc, argv);
    QScopedPointer<QObject> core(makeCoreTest());
    failed += QTest::qExec(core.data(), argc, argv);
    return failed ? 1 : 0;
}
