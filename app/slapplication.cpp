/*
 * The application object that QML talks to. It passes settings, clipboard, picture, export and
 * update requests to a PCApplication platform object, which it owns, and it registers the last
 * constructed instance as the process-wide current one. Downloads pass a URL and path gate
 * (refuseDownload), then an optional head probe (probeAndReport) whose success emits downStart,
 * which is wired to downPackVeido. That method streams the reply into a capped DownloadFile, and
 * httpReadyRead commits the file and emits downFinish. The URL to save-path map is shared with
 * pool threads under m_transferLock, and pool tasks reach the object only through a shared
 * AliveToken that the destructor clears.
 */
#include "slapplication.h"

#include "clientfolders.h"
#include "outsideinput.h"
#include "pcapplication.h"
#include "platform/desktopshell.h"
#include "services/appservices.h"
#include "transfer/downloadfile.h"
#include "transfer/headprobe.h"
#include "settingsstore.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMetaEnum>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QThread>
#include <QThreadPool>
#include <QtConcurrent>

namespace {
// Atomic because pool-thread code may read it while the GUI thread constructs or destroys
// instances.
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
    // Context numbers start above 10: the first newContext() returns 11.
    m_context = 10;
    g_current.store(this);
    m_alive = std::make_shared<AliveToken>();
    m_alive->app = this;
    m_platform = new PCApplication(appDir);
    // Session and media find the store and the folders there.
    clientfolders::describe(ClientFolders{m_platform->dataDir()});
    m_stop = false;
    m_restart = false;

    // Files put into the temporary folder last only until the next start.
    const QString root = m_platform->dataDir();
    // The temporary folder is wiped and recreated on every start, while the data folder is only
    // ensured.
    appservices::recreateEmptyFolder(root + "/tmp");
    QDir().mkpath(root + "/data");

    m_network = new QNetworkAccessManager(this);
    // Every reply from this manager, downloads included, ends in httpReadyRead; uploads use a
    // manager of their own so their replies never reach it.
    connect(m_network, &QNetworkAccessManager::finished, this, &SLApplication::httpReadyRead);
    connect(this, &SLApplication::sigPictureCB, this, &SLApplication::slotPictureCB);
    // A successful probe emits downStart, and this link turns it into the actual download.
    connect(this, &SLApplication::downStart, this, &SLApplication::downPackVeido);
}

SLApplication::~SLApplication()
{
    m_stop = true;
    if (m_alive) {
        // Under the token's lock, so a probe that checks app under the same lock sees either a
        // live object or null, never a half-destroyed one; stopped also ends a probe still
        // running.
        QMutexLocker locker(&m_alive->lock);
        m_alive->stopped = true;
        m_alive->app = nullptr;
    }
    if (m_platform) {
        m_platform->release();
        delete m_platform;
        m_platform = nullptr;
    }
    SLApplication *self = this;
    // Cleared only if this instance is still the current one, so a newer instance stays
    // registered.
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
    // Save folders kept by an earlier Windows install (migrated settings) are read as
    // folders of this platform.
    const QString value = m_platform->load(key);
    // For example, a stored ScreenShot_Path of "C:/monitoring system/shots/" reads as
    // "<home>/monitoring system/shots/" outside Windows.
    return platform::isFolderSetting(key) ? platform::localFolder(value) : value;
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
    emit responseGetPicture(ctx, m_platform->getPicture(mulit));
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
    return m_platform->dataDir() + "/data";
}

QString SLApplication::getTmpDir()
{
    return m_platform->dataDir() + "/tmp";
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
    // The address comes from the platform's answer: only http(s), never a local file.
    const QString refusal = outside::urlRefusal(strUrl);
    if (!refusal.isEmpty()) {
        qWarning().noquote() << "[uploadFile] address refused:" << refusal;
        // Every failure reports -1 to the caller's context number.
        emit responseUploadFile(ctx, -1);
        return;
    }
    strPath = platform::localPathFromFileUrl(strPath);
    QFile file(strPath);
    // The size check rejects an oversized file before any bytes are read.
    if (!file.open(QIODevice::ReadOnly) || file.size() > outside::kPictureBytes) {
        qWarning().noquote() << "[uploadFile] cannot read or too large:" << file.size();
        emit responseUploadFile(ctx, -1);
        return;
    }
    const QByteArray content = file.read(outside::kPictureBytes);
    file.close();
    auto *manager = new QNetworkAccessManager(this);
    connect(manager, &QNetworkAccessManager::finished, this, [this, ctx, manager](QNetworkReply *reply) {
        // The answer is a short JSON text; a longer one is not read whole.
        const QByteArray body = reply->read(64 * 1024);
        qDebug().noquote() << "[uploadFile]" << outside::capText(QString::fromUtf8(body), outside::kLoggedAnswerChars);
        reply->deleteLater();
        manager->deleteLater();
        if (body.isEmpty()) {
            qDebug().noquote() << "[uploadFile] failed";
            emit responseUploadFile(ctx, -1);
            return;
        }
        const QJsonObject answer = QJsonDocument::fromJson(body).object();
        // A JSON answer such as {"ret":5} yields 5; a non-empty body without "ret", including one
        // that is not JSON, yields 0.
        emit responseUploadFile(ctx, answer.contains("ret") ? answer.value("ret").toInt() : 0);
    });
    QNetworkRequest request{QUrl(strUrl)};
    request.setRawHeader("Content-Type", "application/octet-stream");
    // A redirect could lead to another scheme; the address named is the one used.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    manager->put(request, content);
}

QString SLApplication::safeFileName(QString raw)
{
    return outside::safeName(raw);
}

QString SLApplication::fileUnder(QString folder, QString fileName)
{
    const outside::Placed placed = outside::placeUnder(platform::localPathFromFileUrl(folder), fileName);
    if (!placed.ok())
        qWarning().noquote() << "file name refused:" << placed.error;
    return placed.path;
}

bool SLApplication::pathInside(QString folder, QString path)
{
    return outside::liesUnder(platform::localPathFromFileUrl(folder), platform::localPathFromFileUrl(path));
}

bool SLApplication::isTransferUrl(QString url)
{
    const QString refusal = outside::urlRefusal(url);
    if (!refusal.isEmpty())
        qWarning().noquote() << "address refused:" << refusal;
    return refusal.isEmpty();
}

void SLApplication::downRecording(QString url, QString savePath, qlonglong seconds)
{
    // The cap is keyed by URL and taken (removed) by downPackVeido, so it applies to the next
    // download of that URL only.
    m_downloadCaps.insert(url, outside::recordingBytes(seconds));
    downPackVeido(url, savePath);
}

QString SLApplication::deviceUnique()
{
    static const QString key = QStringLiteral("#device#unique");
    const QString stored = m_platform->load(key);
    // Computed once, then served from the store, so later network changes do not alter it.
    if (!stored.isEmpty())
        return stored;
    // The platform hands the addresses as one "::"-joined text; machineCodeFrom sorts them before
    // hashing.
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

// A download the gate refuses ends at once as failed, before anything is fetched.
bool SLApplication::refuseDownload(const QString &url, const QString &savePath)
{
    // The URL is checked first; the save path is checked only when the URL passes.
    QString refusal = outside::urlRefusal(url);
    if (refusal.isEmpty())
        refusal = outside::pathRefusal(savePath);
    if (refusal.isEmpty())
        return false;
    qWarning().noquote() << "download refused:" << refusal;
    // Drops any recording cap so it cannot apply to a later download of the same URL.
    m_downloadCaps.remove(url);
    emit downFinish(url, tr("下载失败"));
    return true;
}

void SLApplication::getPackHeard(QString url, QString savePath)
{
    if (refuseDownload(url, savePath))
        return;
    probeAndReport(m_alive, url, savePath);
}

// Runs on the caller's thread (the GUI thread for getPackHeard, a pool thread for
// td_downPackVeido); reaches the application only through the token.
void SLApplication::probeAndReport(const std::shared_ptr<AliveToken> &token, const QString &url,
                                   const QString &savePath)
{
    {
        QMutexLocker locker(&token->lock);
        if (!token->app)
            return;
        QMutexLocker transfers(&token->app->m_transferLock);
        // The save path is recorded before probing, so httpReadyRead can later find it by URL; the
        // lock order here is token lock, then transfer lock.
        token->app->m_transfers[url] = savePath;
    }
    // The probe polls stopped, so destroying the application ends a running probe early, and
    // nothing is reported.
    const auto result = headprobe::probe(url, [token] { return token->stopped.load(); });
    if (result == headprobe::Result::Stopped)
        return;
    const bool ready = result == headprobe::Result::Ready;
    // Captures only values, so the report holds no pointer that could outlive the application.
    const auto report = [url, savePath, ready](SLApplication *app) {
        if (ready)
            emit app->downStart(url, savePath);
        else
            emit app->downFinish(url, tr("下载失败"));
    };
    QMutexLocker locker(&token->lock);
    SLApplication *app = token->app;
    if (!app)
        return;
    if (QThread::currentThread() == app->thread()) {
        // On the application's own thread it cannot go away meanwhile; the handlers run
        // with no lock held and may start another transfer.
        locker.unlock();
        report(app);
        return;
    }
    // From a pool thread the report is posted to the application's thread, so no handler
    // runs while the token is locked; it is dropped if the application goes first.
    QMetaObject::invokeMethod(app, [app, report] { report(app); }, Qt::QueuedConnection);
}

void SLApplication::downPackVeido(QString url, QString savePath)
{
    if (refuseDownload(url, savePath))
        return;
    // A URL with no recording cap gives 0, which selects the fixed cap by file type below.
    const qint64 cap = m_downloadCaps.take(url);
    const QString parent = QFileInfo(savePath).absolutePath();
    if (!QDir(parent).exists()) {
        qDebug().noquote() << parent;
        QDir().mkpath(parent);
    }
    {
        QMutexLocker locker(&m_transferLock);
        m_transfers[url] = savePath;
    }
    QNetworkRequest request{QUrl(url)};
    // Redirects stay on http(s) (Qt's default policy refuses https to http).
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    QNetworkReply *reply = m_network->get(request);
    // Streamed to disk and capped: a recording by its span, a picture or anything else by a
    // fixed cap.
    m_downloads.insert(reply, std::make_shared<DownloadFile>(savePath, cap > 0 ? cap : outside::downloadBytesFor(savePath)));
    connect(reply, &QNetworkReply::downloadProgress, this, &SLApplication::updateDataReadProgress);
    connect(reply, &QIODevice::readyRead, this, [this, reply] {
        auto file = m_downloads.value(reply);
        // A failed write past the cap aborts the reply; the abort finishes it with an error, and
        // httpReadyRead then reports failure.
        if (file && !file->write(reply->readAll()) && file->overCap()) {
            qWarning().noquote() << "download over its cap, ended:" << file->received();
            reply->abort();
        }
    });
}

void SLApplication::cancelDownload(QString url)
{
    QList<QNetworkReply *> replies;
    {
        QMutexLocker locker(&m_transferLock);
        // A URL with several replies in flight has every one of them aborted.
        for (auto it = m_downloads.cbegin(); it != m_downloads.cend(); ++it)
            if (it.key()->url().toString() == url)
                replies.append(it.key());
    }
    // abort() finishes the reply at once (httpReadyRead takes the lock itself).
    for (QNetworkReply *reply : replies)
        reply->abort();
}

void SLApplication::td_downPackVeido(QString url, QString savePath)
{
    if (refuseDownload(url, savePath))
        return;
    // The task reaches this object only through the token, which the destructor clears.
    std::shared_ptr<AliveToken> token = m_alive;
    // Only the newest task's future is kept.
    m_transferTask = QtConcurrent::run(QThreadPool::globalInstance(),
                                       [token, url, savePath] { probeAndReport(token, url, savePath); });
}

void SLApplication::httpReadyRead(QNetworkReply *reply)
{
    reply->deleteLater();
    // Taking the entry removes it from the map, so the file object is released when this call
    // returns.
    std::shared_ptr<DownloadFile> file = m_downloads.take(reply);
    const QString url = reply->url().toString();
    QString savePath;
    {
        // Only the look-up is locked: the handlers of downFinish may start another transfer.
        QMutexLocker locker(&m_transferLock);
        savePath = m_transfers.value(url);
    }
    qDebug().noquote() << savePath;
    // A reply whose URL was never registered ends with no signal at all.
    if (savePath.isEmpty())
        return;
    if (reply->error() != QNetworkReply::NoError) {
        qDebug().noquote() << url << "下载失败:" << QMetaEnum::fromType<QNetworkReply::NetworkError>().valueToKey(reply->error());
        emit downFinish(url, tr("下载失败"));
        return;
    }
    // Data still buffered when the reply finished is written before the commit.
    if (file)
        file->write(reply->readAll());
    // A missing file object or a failed commit is reported as failure, even when the network part
    // succeeded.
    if (!file || !file->commitTo(savePath)) {
        qDebug().noquote() << "打开失败";
        emit downFinish(url, tr("下载失败"));
        return;
    }
    emit downFinish(url, tr("下载完成"));
}

void SLApplication::updateDataReadProgress(qlonglong receive, qlonglong total)
{
    qDebug() << "receive:" << receive << "total" << total;
    // The URL is emitted so QML can tell concurrent downloads apart.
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
    // A path that does not exist also yields 0.
    return QFileInfo(filePath).size();
}

QString SLApplication::faceImageRoot()
{
    return m_platform->dataDir() + "/faceimg";
}

QString SLApplication::faceImageFolder(const QString &key)
{
    return faceImageFolderIn(m_platform->dataDir(), key);
}

QString SLApplication::faceImageFolderIn(const QString &appDir, const QString &key)
{
    // With data folder "/d" and a key whose hash prints as "abcde", the folder is
    // "/d/faceimg/ab/cd/e/", created if missing.
    const QString folder = appDir + "/" + appservices::faceImageRelativeFolder(key);
    QDir().mkpath(folder);
    return folder;
}

void SLApplication::removeFile(QString)
{
    const QString root = faceImageRoot();
    // Empties the whole face image tree on a pool thread without waiting; the faceimg folder
    // itself stays.
    QtConcurrent::run(QThreadPool::globalInstance(), [root] { appservices::emptyFolder(root); });
}

void SLApplication::deleteFile(QString)
{
    // Unlike removeFile, this runs on the calling thread and removes the faceimg folder too.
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
    // Only sets the flag that getLanguageType reports.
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

QString SLApplication::localFolder(QString folder)
{
    return platform::localFolder(folder);
}

void SLApplication::setSessionDigest(QString digest)
{
    m_sessionDigest = digest;
}

QString SLApplication::sessionDigest()
{
    return m_sessionDigest;
}

bool SLApplication::moveFile(QString from, QString to)
{
    if (from.isEmpty() || to.isEmpty() || !QFileInfo(from).isFile())
        return false;
    // An existing target is replaced; if it cannot be removed, the move fails and the source is
    // left as it was.
    if (QFileInfo::exists(to) && !QFile::remove(to))
        return false;
    return QFile::rename(from, to);
}

bool SLApplication::discardFile(QString path)
{
    const QFileInfo info(path);
    // A path that is empty or already gone counts as discarded; an existing folder is never
    // removed and gives false.
    if (path.isEmpty() || !info.exists())
        return true;
    return info.isFile() && QFile::remove(path);
}
