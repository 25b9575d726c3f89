/*
 * Supplies the default desktop shell, which hands each request to Qt's desktop services, file
 * dialogs, message boxes or detached processes, and keeps one process-wide shell pointer that
 * install can redirect. Alongside it sit platform helpers that build program paths, pick the
 * default save folder, map stored Windows drive folders to folders under the home folder, and
 * strip file URL prefixes.
 */
#include "desktopshell.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QProcess>
#include <QUrl>

namespace {

// The shell in use until install replaces it; it keeps no state, so each call goes straight to Qt.
class SystemShell final : public DesktopShell
{
public:
    bool openFolder(const QString &absolutePath) override
    {
        return QDesktopServices::openUrl(QUrl::fromLocalFile(absolutePath));
    }
    bool revealFile(const QString &absolutePath) override
    {
#ifdef Q_OS_WIN
        // Explorer's "/select," argument opens the folder with the file highlighted; it needs
        // native backslash separators.
        return QProcess::startDetached("explorer.exe",
                                       {"/select," + QDir::toNativeSeparators(absolutePath)});
#else
        // Elsewhere only the containing folder is opened, since no portable way to select a file
        // is used here.
        return QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(absolutePath).absolutePath()));
#endif
    }
    bool openWebPage(const QString &url) override { return QDesktopServices::openUrl(QUrl(url)); }
    bool startDetached(const QString &program, const QStringList &arguments) override
    {
        return QProcess::startDetached(program, arguments);
    }
    void warning(const QString &title, const QString &text) override
    {
        QMessageBox::warning(nullptr, title, text, QMessageBox::Ok);
    }
    QStringList choosePictures(bool multiple) override
    {
        const QString filter = QStringLiteral("Images (*.png *.jpg *.jpeg *.bmp)");
        const QString title = QCoreApplication::translate("QObject", "选择图片");
        if (multiple)
            return QFileDialog::getOpenFileNames(nullptr, title, QString(), filter);
        const QString one = QFileDialog::getOpenFileName(nullptr, title, QString(), filter);
        // A cancelled single pick gives an empty string, turned into an empty list so both modes
        // report cancel the same way.
        return one.isEmpty() ? QStringList() : QStringList{one};
    }
};

SystemShell g_systemShell;
// Starts at the static system shell, so instance() works before any install call.
DesktopShell *g_shell = &g_systemShell;

} // namespace

DesktopShell &DesktopShell::instance()
{
    return *g_shell;
}

void DesktopShell::install(DesktopShell *shell)
{
    // A null argument restores the built-in shell rather than leaving a dangling or null pointer.
    g_shell = shell ? shell : &g_systemShell;
}

namespace platform {

QString programPath(const QString &appDir, const QString &baseName)
{
#ifdef Q_OS_WIN
    // For example ("/opt/app", "Update") gives "/opt/app/Update.exe" on Windows and
    // "/opt/app/Update" elsewhere.
    return appDir + "/" + baseName + ".exe";
#else
    return appDir + "/" + baseName;
#endif
}

QString defaultSaveFolder()
{
#ifdef Q_OS_WIN
    return QStringLiteral("C:/monitoring system/");
#else
    return QDir::homePath() + QStringLiteral("/monitoring system/");
#endif
}

QString localFolder(const QString &storedFolder)
{
#ifdef Q_OS_WIN
    return storedFolder;
#else
    // A Windows drive path ("C:/...", "d:\\...", "E:rel"): its folders live under the home
    // folder, "C:/monitoring system/x" as "<home>/monitoring system/x". Any other path is
    // already local and stays, so a mapped folder maps to itself.
    const bool drive = storedFolder.size() >= 2 && storedFolder.at(1) == QLatin1Char(':')
        && storedFolder.at(0).unicode() < 128 && storedFolder.at(0).isLetter();
    if (!drive)
        return storedFolder;
    QString rest = storedFolder.mid(2);
    rest.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const bool folderMark = rest.endsWith(QLatin1Char('/'));
    // Under the home folder whatever the text holds: ".." never climbs out of it.
    QStringList parts;
    for (const QString &part : rest.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (part == QLatin1String("."))
            continue;
        if (part == QLatin1String("..")) {
            if (!parts.isEmpty())
                parts.removeLast();
            continue;
        }
        parts << part;
    }
    // Worked example: "D:\\a\\..\\..\\b\\" gives rest "/a/../../b/", the parts go a, popped,
    // nothing to pop, b, so the result is "<home>/b/"; a bare "E:" yields "<home>/".
    QString local = QDir::homePath() + QLatin1Char('/') + parts.join(QLatin1Char('/'));
    if (folderMark && !parts.isEmpty())
        local += QLatin1Char('/');
    return local;
#endif
}

bool isFolderSetting(const QString &key)
{
    static const QStringList keys{QStringLiteral("ScreenShot_Path"), QStringLiteral("Record_Path"),
                                  QStringLiteral("AlarmVideoRecord_Path"), QStringLiteral("AlarmLinkRecord_Path"),
                                  QStringLiteral("AlarmLinkVideo_Path")};
    // An exact, case-sensitive match against the five keys; any other key is read unchanged.
    return keys.contains(key);
}

QString localPathFromFileUrl(QString path)
{
#ifdef Q_OS_WIN
    path.remove(QStringLiteral("file:///"));
#else
    if (path.contains(QStringLiteral("file:///")))
        path.remove(QStringLiteral("file://"));
#endif
    return path;
}

} // namespace platform
