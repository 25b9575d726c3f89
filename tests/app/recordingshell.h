#pragma once

#include "platform/desktopshell.h"

#include <QStringList>

// Records what the application asks of the desktop instead of opening windows, and
// installs itself for its lifetime.
class RecordingShell : public DesktopShell
{
public:
    RecordingShell() { DesktopShell::install(this); }
    ~RecordingShell() override { DesktopShell::install(nullptr); }

    QStringList requests;
    bool openFolder(const QString &p) override { requests << "folder " + p; return true; }
    bool revealFile(const QString &p) override { requests << "reveal " + p; return true; }
    bool openWebPage(const QString &u) override { requests << "web " + u; return true; }
    bool startDetached(const QString &program, const QStringList &args) override
    {
        requests << "start " + program + " " + args.join(' ');
        return true;
    }
    void warning(const QString &title, const QString &text) override { requests << "warning " + title + " " + text; }
    // What the next picture choice answers.
    QStringList pictures;
    QStringList choosePictures(bool multiple) override
    {
        requests << QStringLiteral("pictures %1").arg(multiple ? "many" : "one");
        return pictures;
    }
};
