#pragma once

#include <QString>
#include <QStringList>

// The few questions the client answers on its command line without starting its window.
namespace commandline {

struct Answer
{
    // False: nothing to answer here; the client starts as usual.
    bool handled = false;
    QString text;
    int exitCode = 0;
};

// `arguments` as given, program name first. "--version"/"-v" and "--help"/"-h" are answered;
// every other argument is left to Qt and the client.
Answer answer(const QStringList &arguments);

} // namespace commandline
