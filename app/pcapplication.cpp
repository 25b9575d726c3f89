/*
 * Desktop implementation of ISysApplication. Keys go to a SettingsStore opened at construction in
 * the data folder. File, folder, picture and browser actions go through the DesktopShell
 * singleton. Once release drops the store, store and setTableUserName do nothing and load returns
 * an empty string. Export and import are handed to tableexport and deviceimport, which do the file
 * work.
 */
#include "pcapplication.h"

#include "clientfolders.h"
#include "exchange/deviceimport.h"
#include "exchange/tableexport.h"
#include "platform/desktopshell.h"
#include "services/appservices.h"
#include "settingsstore.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QUrl>

// An explicit appDir serves as both folders. Otherwise the program's folder holds the program and
// clientfolders picks the data folder.
PCApplication::PCApplication(const QString &appDir)
    : m_appDir(appDir.isEmpty() ? QCoreApplication::applicationDirPath() : appDir),
      m_dataDir(appDir.isEmpty() ? clientfolders::dataFolderOfProgram() : appDir)
{
    m_store = std::make_unique<SettingsStore>(ClientFolders{m_dataDir}.storePath());
}

PCApplication::~PCApplication() = default;

void PCApplication::store(const QString &key, const QString &value)
{
    // m_store is null after release, so the call is skipped.
    if (m_store)
        m_store->store(key, value);
}

void PCApplication::setQtLanguage(const QString &) {}

QString PCApplication::load(const QString &key)
{
    return m_store ? m_store->load(key) : QString();
}

void PCApplication::logRotation(bool hv)
{
    qDebug().noquote() << "屏幕旋转: " << (hv ? "true" : "false");
}

QString PCApplication::getLocation()
{
    qDebug().noquote() << "获取经纬度";
    return QStringLiteral("24.6081031098,118.0517435074");
}

QString PCApplication::getPicture(bool multiple)
{
    qDebug().noquote() << "获取图片: " << (multiple ? "true" : "false");
    // The answer keeps its form: "file://" paths, one per line when several were chosen,
    // empty when the operator cancelled.
    QStringList urls;
    for (const QString &path : DesktopShell::instance().choosePictures(multiple))
        urls << QUrl::fromLocalFile(path).toString();
    return urls.join('\n');
}

void PCApplication::openUrl(const QString &url)
{
    qDebug().noquote() << "打开网址: " << url;
    // Web pages and local files only: other schemes would start whatever handles them.
    const QUrl target(url);
    const QString scheme = target.scheme().toLower();
    // Anything unparsable or with another scheme is dropped silently.
    if (target.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https")
                             || scheme == QLatin1String("file")))
        DesktopShell::instance().openWebPage(url);
}

bool PCApplication::savePicture(const QString &, const QString &path)
{
    qDebug().noquote() << "保存图片: " << path;
    return false;
}

QString PCApplication::appDir()
{
    return m_appDir;
}

QString PCApplication::dataDir()
{
    return m_dataDir;
}

void PCApplication::release()
{
    // Destroys the store. Later settings calls see a null pointer and do nothing.
    m_store.reset();
}

void PCApplication::startUpdate(const QString &url)
{
    // The updater is looked for next to the program. The URL is its only argument, and it runs
    // detached from this process.
    const QString updater = platform::programPath(m_appDir, QStringLiteral("Update"));
    if (QFileInfo::exists(updater)) {
        DesktopShell::instance().startDetached(updater, {url});
        return;
    }
    DesktopShell::instance().warning(QCoreApplication::translate("SLApplication", "错误"),
                                     QCoreApplication::translate("SLApplication", "升级程序不存在，请到官网下载。"));
    qDebug().noquote() << "升级程序不存在，请到官网下载";
}

void PCApplication::exprotData(const QString &path, const QJsonArray &rows, int title)
{
    if (!tableexport::writeFile(path, rows, title))
        qDebug().noquote() << "exprotData: cannot write" << path;
    // The folder is shown whether or not the file could be written.
    DesktopShell::instance().revealFile(QFileInfo(path).absoluteFilePath());
}

QJsonArray PCApplication::importData(const QString &path)
{
    return deviceimport::importFile(path);
}

void PCApplication::openFileDir(const QString &path)
{
    DesktopShell::instance().openFolder(QFileInfo(path).absoluteFilePath());
}

void PCApplication::setTableUserName(const QString &name)
{
    if (m_store)
        m_store->setTableUserName(name);
}

bool PCApplication::openImagePath(const QString &path)
{
    qDebug().noquote() << path;
    if (path.isEmpty())
        return false;
    // A true result says only that the path was non-empty; whether the file exists is not checked
    // here.
    DesktopShell::instance().revealFile(QFileInfo(path).absoluteFilePath());
    return true;
}

QString PCApplication::networkAddresses()
{
    QStringList addresses = appservices::qualifyingHardwareAddresses();
    // Sorting makes the joined string independent of the order the addresses are enumerated in.
    addresses.sort(Qt::CaseSensitive);
    return addresses.join("::");
}

void PCApplication::clipBoard(const QString &text)
{
    // No clipboard may be available, so the pointer is checked first.
    if (QClipboard *clipboard = QGuiApplication::clipboard())
        clipboard->setText(text);
}
