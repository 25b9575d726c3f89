// platform-sim: a simulated platform on loopback for tests and the demo.
#include "simlog.h"
#include "simulator.h"

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    sim::Options opt;
    // The result is empty on success, "help" for a help request, or otherwise a complaint to show.
    const QString complaint = sim::parseOptions(app.arguments().mid(1), opt);
    if (complaint == "help") {
        std::fputs(sim::usage().toUtf8().constData(), stdout);
        return 0;
    }
    if (!complaint.isEmpty()) {
        std::fprintf(stderr, "platform-sim: %s\n%s", complaint.toUtf8().constData(), sim::usage().toUtf8().constData());
        // Exit codes: 2 for bad options, 3 below if the simulator fails to start.
        return 2;
    }
    sim::Simulator simulator(opt);
    // The value carried by `finished` becomes app.exec()'s return value through
    // QCoreApplication::exit.
    QObject::connect(&simulator, &sim::Simulator::finished, &app, &QCoreApplication::exit);
    if (!simulator.start())
        return 3;
    return app.exec();
}
