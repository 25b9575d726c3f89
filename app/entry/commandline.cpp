/*
 * Answers --version and --help from the raw argument list, before any Qt application object
 * exists, by returning a filled Answer; any other input gives a default Answer and the usual
 * start-up.
 */
#include "commandline.h"

#ifndef RUVO_VERSION
// Used when the build passes no version; the literal is joined into the version text at compile
// time.
#define RUVO_VERSION "unknown"
#endif

namespace commandline {

Answer answer(const QStringList &arguments)
{
    // Index 0 is the program name and is skipped. The first matching argument wins: "ruvo -h -v"
    // prints the help.
    for (int i = 1; i < arguments.size(); ++i) {
        const QString &argument = arguments.at(i);
        if (argument == QLatin1String("--version") || argument == QLatin1String("-v"))
            return {true, QStringLiteral("ruvo " RUVO_VERSION "\n"), 0};
        if (argument == QLatin1String("--help") || argument == QLatin1String("-h")) {
            return {true,
                    QStringLiteral("Usage: ruvo [--version] [--help]\n"
                                   "\n"
                                   "Desktop client of the video-surveillance platform: live video walls, playback,\n"
                                   "alarms and the management screens. Started without options it opens its login\n"
                                   "page; the server address is set there (server settings).\n"
                                   "\n"
                                   "  -h, --help     show this text and leave\n"
                                   "  -v, --version  show the version and leave\n"
                                   "\n"
                                   "Settings (Lumivar.db), data/ and tmp/ stay beside the program when its folder\n"
                                   "is writable (a portable copy), otherwise in the user's data folder\n"
                                   "(~/.local/share/ruvo). Qt's own options, such as -platform, also apply.\n"),
                    0};
        }
    }
    // handled stays false, so main goes on to create the application.
    return {};
}

} // namespace commandline
