// A player and both talks still owned by the application when main() returns: the
// application object deletes them after Qt's global thread pool has gone. The player tests
// run this and expect a clean exit.
//
//   player_exit_child <player|talk|talkex>
#include "slplayer.h"
#include "sltalk.h"
#include "sltalkex.h"

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    const QString kind = argc > 1 ? QString::fromLatin1(argv[1]) : QString();
    if (kind == "player")
        new SLPlayer(&application);
    else if (kind == "talk")
        new SLTalk(&application);
    else if (kind == "talkex")
        new SLTalkEx(&application);
    else
        return 2;
    std::printf("%s made\n", argv[1]);
    std::fflush(stdout);
    return 0;
}
