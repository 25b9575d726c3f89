#include "entry/cliententry.h"
#include "entry/commandline.h"

#include <QApplication>

#include <cstdio>

int main(int argc, char *argv[])
{
    // Answered before the application object exists: no display is needed for them.
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    const commandline::Answer answer = commandline::answer(arguments);
    if (answer.handled) {
        std::fputs(answer.text.toLocal8Bit().constData(), stdout);
        return answer.exitCode;
    }
    QApplication application(argc, argv);
    return entry::run(application);
}
