#include "slapplication.h"

#include "pcapplication.h"
#include "services/appservices.h"
#include "settingsstore.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QThreadPool>
#include <QtConcurrent>

namespace {
std::atomic<SLApplication *> g_current{nullptr};
}

SLApplication::SLApplication(QObject *parent) : QObject(parent)
{
    construct(QString());
}

SLApplication::SLApplication(const QString &appDir, QObject *parent) : QObject(parent)
{
    construct(appDir);
}

void SLApplication::construct(const QString &appDir)
{
    m_context = 10;
    g_current.store(this);
    m_platform = new PCApplication(appDir);
    m_stop = false;
    m_restart = false;

    // Files put into the temporary folder last only until the next start.
    const QString root = m_platform->appDir();
    appservices::recreateEmptyFolder(root + "/tmp");
    QDir().mkpath(root + "/data");

    m_network = new QNetworkAccessManager(this);
    connect(m_network, &QNetworkAccessManager::finished, this, &SLApplication::httpReadyRead);
    connect(this, &SLApplication::sigPictureCB, this, &SLApplication::slotPictureCB);
    connect(this, &SLApplication::downStart, this, &SLApplication::downPackVeido);
}

SLApplication::~SLApplication()
{
    m_stop = true;
    if (m_platform) {
        m_platform->release();
        delete m_platform;
        m_platform = nullptr;
    }
    SLApplication *self = this;
    g_current.compare_exchange_strong(self, nullptr);
}

SLApplication *SLApplication::current()
{
    return g_current.load();
}

void SLApplication::setApplicationHandles(QApplication *application, QQmlApplicationEngine *engine,
                                          QTranslator *translator)
{
    m_application = application;
    m_engine = engine;
    m_translator = translator;
}

void SLApplication::store(QString key, QString val)
{
    m_platform->store(key, val);
}

void SLApplication::setQtLanguage(QString curLanguage)
{
    m_platform->setQtLanguage(curLanguage);
}

QString SLApplication::load(QString key)
{
    return m_platform->load(key);
}

void SLApplication::rotation(bool hv)
{
    if (hv)
        emit changeSize(548, 320);
    else
        emit changeSize(320, 548);
}

QString SLApplication::getLocation()
{
    return m_platform->getLocation();
}

void SLApplication::doGetPicture(bool mulit, int ctx)
{
    m_platform->getPicture(mulit, ctx);
}

void SLApplication::openUrl(QString url)
{
    m_platform->openUrl(url);
}

bool SLApplication::savePicture(QString path)
{
    return m_platform->savePicture(tr("视频监控客户端"), path);
}

bool SLApplication::savePicture2(QImage)
{
    return false;
}

QString SLApplication::getDataDir()
{
    return m_platform->appDir() + "/data";
}

QString SLApplication::getTmpDir()
{
    return m_platform->appDir() + "/tmp";
}

QString SLApplication::getAppDir()
{
    return m_platform->appDir();
}

QString SLApplication::getGuid(bool bFlat)
{
    return appservices::guid(bFlat);
}

QString SLApplication::getGuid()
{
    return getGuid(true);
}

void SLApplication::doUploadFile(QString strUrl, QString strPath, int ctx)
{
    qDebug().noquote() << "doUploadFile: uploads are not part of this build" << strUrl << strPath;
    emit responseUploadFile(ctx, -1);
}

QString SLApplication::deviceUnique()
{
    static const QString key = QStringLiteral("#device#unique");
    const QString stored = m_platform->load(key);
    if (!stored.isEmpty())
        return stored;
    const QString code = appservices::machineCodeFrom(m_platform->networkAddresses().split("::", Qt::SkipEmptyParts));
    qDebug().noquote() << "deviceUnique:" << code;
    m_platform->store(key, code);
    return code;
}

void SLApplication::slotPictureCB(int ctx, QString data)
{
    emit responseGetPicture(ctx, appservices::pictureUrlFromCallback(data));
}

int SLApplication::newContext()
{
    return ++m_context;
}

int SLApplication::osType()
{
    return 0;
}

void SLApplication::startUpdate(QString url)
{
    m_platform->startUpdate(url);
}

void SLApplication::openFileDir(QString path)
{
    const QString parent = QFileInfo(path).absolutePath();
    if (!QDir(parent).exists()) {
        qDebug().noquote() << parent;
        QDir().mkpath(parent);
    }
    m_platform->openFileDir(path);
}

void SLApplication::getPackHeard(QString url, QString savePath)
{
    qDebug().noquote() << "getPackHeard: transfers are not part of this build" << url << savePath;
    emit downFinish(url, tr("下载失败"));
}

void SLApplication::downPackVeido(QString url, QString savePath)
{
    qDebug().noquote() << "downPackVeido: transfers are not part of this build" << url << savePath;
    emit downFinish(url, tr("下载失败"));
}

void SLApplication::td_downPackVeido(QString url, QString savePath)
{
    getPackHeard(url, savePath);
}

void SLApplication::httpReadyRead(QNetworkReply *reply)
{
    if (reply)
        reply->deleteLater();
}

void SLApplication::updateDataReadProgress(qlonglong receive, qlonglong total)
{
    qDebug() << "receive:" << receive << "total" << total;
    if (auto *reply = qobject_cast<QNetworkReply *>(sender()))
        emit dataProgress(reply->url().toString(), receive, total);
}

void SLApplication::exprotData(QString path, QJsonArray jsonarr, int title)
{
    m_platform->exprotData(path, jsonarr, title);
}

QJsonArray SLApplication::importData(QString path)
{
    return m_platform->importData(path);
}

void SLApplication::setTableUserName(QString username)
{
    m_platform->setTableUserName(SettingsStore::sanitiseUserName(username));
}

bool SLApplication::checkFileExist(QString filePath)
{
    return QFileInfo::exists(filePath);
}

qlonglong SLApplication::getFileSize(QString filePath)
{
    if (filePath.isEmpty())
        return 0;
    return QFileInfo(filePath).size();
}

QString SLApplication::faceImageRoot()
{
    return m_platform->appDir() + "/faceimg";
}

QString SLApplication::faceImageFolder(const QString &key)
{
    const QString folder = m_platform->appDir() + "/" + appservices::faceImageRelativeFolder(key);
    QDir().mkpath(folder);
    return folder;
}

void SLApplication::removeFile(QString)
{
    const QString root = faceImageRoot();
    QtConcurrent::run(QThreadPool::globalInstance(), [root] { appservices::emptyFolder(root); });
}

void SLApplication::deleteFile(QString)
{
    QDir(faceImageRoot()).removeRecursively();
}

void SLApplication::clipBoard(QString cliptext)
{
    m_platform->clipBoard(cliptext);
}

QString SLApplication::image_To_Base64(QString imgPath)
{
    return appservices::fileToBase64(imgPath);
}

void SLApplication::setLanguageType(int)
{
    m_restart = true;
}

bool SLApplication::openImagePath(QString imgpath)
{
    return m_platform->openImagePath(imgpath);
}

bool SLApplication::getLanguageType()
{
    return m_restart;
}
