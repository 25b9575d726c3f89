#pragma once

#include <QString>
#include <QStringList>

// Everything the client asks of the desktop it runs on: opening folders, files and web
// pages, starting programs and showing a blocking warning. One implementation per
// platform lives behind this; tests may install their own to observe the requests.
class DesktopShell
{
public:
    virtual ~DesktopShell() = default;

    virtual bool openFolder(const QString &absolutePath) = 0;
    // Shows the file in the file manager (its folder where selecting is not possible).
    virtual bool revealFile(const QString &absolutePath) = 0;
    virtual bool openWebPage(const QString &url) = 0;
    virtual bool startDetached(const QString &program, const QStringList &arguments) = 0;
    virtual void warning(const QString &title, const QString &text) = 0;
    // Lets the operator pick image files (several when multiple); absolute paths, none when
    // the operator cancels.
    virtual QStringList choosePictures(bool multiple) = 0;

    static DesktopShell &instance();
    // Replaces the shell (nullptr restores the system one); the caller keeps ownership.
    static void install(DesktopShell *shell);
};

namespace platform {

// "ruvo", "Update": with the platform's executable suffix, in the program's folder.
QString programPath(const QString &appDir, const QString &baseName);
// Where "C:/..." default folders live on this platform.
QString defaultSaveFolder();
// Maps a stored Windows drive folder ("C:/...", "D:\\...") of an earlier Windows install to
// a folder under the home folder on this platform; other paths stay as they are.
QString localFolder(const QString &storedFolder);
// The stored settings that name a save folder ("ScreenShot_Path", "Record_Path", ...): read
// through localFolder.
bool isFolderSetting(const QString &key);

// "file:///C:/a.jpg" -> "C:/a.jpg" on Windows, "file:///tmp/a.jpg" -> "/tmp/a.jpg" elsewhere;
// other texts unchanged.
QString localPathFromFileUrl(QString path);

} // namespace platform
