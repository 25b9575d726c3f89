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
        return QProcess::startDetached("explorer.exe",
                                       {"/select," + QDir::toNativeSeparators(absolutePath)});
#else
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
        return one.isEmpty() ? QStringList() : QStringList{one};
    }
};

SystemShell g_systemShell;
DesktopShell *g_shell = &g_systemShell;

} // namespace

DesktopShell &DesktopShell::instance()
{
    return *g_shell;
}

void DesktopShell::install(DesktopShell *shell)
{
    g_shell = shell ? shell : &g_systemShell;
}

namespace platform {

QString programPath(const QString &appDir, const QString &baseName)
{
#ifdef Q_OS_WIN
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
    static const QString windowsDefault = QStringLiteral("C:/monitoring system/");
    if (storedFolder.startsWith(windowsDefault, Qt::CaseInsensitive))
        return defaultSaveFolder() + storedFolder.mid(windowsDefault.size());
    return storedFolder;
#endif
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
