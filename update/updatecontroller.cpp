#include "updatecontroller.h"

#include "hthread.h"
#include "outsideinput.h"
#include "installersignature.h"
#include "platform/desktopshell.h"
#include "savefile.h"

#include <QDebug>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QMetaEnum>
#include <QMutexLocker>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace {

// The download folder lives in the temporary folder, which other users may share:
// the installer may only be written where nobody else can replace it before it runs.
bool preparePrivateFolder(const QString &folder)
{
    if (!QDir().mkpath(folder))
        return false;
#ifdef Q_OS_UNIX
    if (QFileInfo(folder).ownerId() != ::getuid())
        return false;
    return QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
#else
    return true;
#endif
}

} // namespace

UpdateController::UpdateController(const QString &keyFolder, const QString &downloadFolder, QObject *parent)
    : QObject(parent), m_keyFolder(keyFolder), m_maxInstallerBytes(outside::kInstallerBytes)
{
    const QString folder = downloadFolder.isEmpty() ? QDir::tempPath() + QStringLiteral("/tavisen") : downloadFolder;
    preparePrivateFolder(folder);
    m_setupPath = platform::programPath(folder, QStringLiteral("Setup"));
}

UpdateController::~UpdateController()
{
    qmlCancel();
}

void UpdateController::qmlUpdate()
{
    if (m_thread && m_thread->isRunning())
        return;
    if (m_thread) {
        m_thread->quit();
        m_thread->wait();
        delete m_thread;
        m_thread = nullptr;
    }
    m_cancel = false;
    {
        QMutexLocker lock(&m_mutex);
        m_signature.clear();
    }
    m_thread = HThread::launch([this] { download(); }, this, false);
}

void UpdateController::qmlCancel()
{
    if (m_thread && m_thread->isRunning()) {
        m_cancel = true;
        // Ends every event loop running on the download thread, and any it starts later.
        m_thread->quit();
        m_thread->wait();
    }
}

bool UpdateController::fetch(QNetworkAccessManager &manager, const QString &url, bool reportProgress,
                             qint64 maxBytes, QByteArray &body)
{
    if (!outside::isTransferUrl(url)) {
        qDebug().noquote() << QStringLiteral("[_Download] address refused: only http and https");
        return false;
    }
    QEventLoop loop;
    QNetworkRequest request{QUrl(url)};
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    QNetworkReply *reply = manager.get(request);
    // An announced or received size over the cap ends the download at once.
    bool tooLarge = false;
    connect(reply, &QNetworkReply::downloadProgress, reply, [reply, maxBytes, &tooLarge](qint64 received, qint64 total) {
        if (received > maxBytes || total > maxBytes) {
            tooLarge = true;
            reply->abort();
        }
    });
    if (reportProgress) {
        connect(reply, &QNetworkReply::downloadProgress, reply, [this, reply](qint64 received, qint64 total) {
            // Without an announced size Qt reports the received bytes as the total at
            // the end; that is no progress to show.
            if (total > 0 && reply->header(QNetworkRequest::ContentLengthHeader).isValid())
                emit signalDownloadProgress(qBound(0, qRound(received * 100.0 / total), 100));
        });
    }
    connect(&manager, &QNetworkAccessManager::finished, &loop, &QEventLoop::quit);
    // A cancel that comes while this loop is being entered is not seen by the thread's
    // quit; the flag is looked at as well.
    QTimer cancelCheck;
    connect(&cancelCheck, &QTimer::timeout, &loop, [this, &loop] {
        if (m_cancel)
            loop.quit();
    });
    cancelCheck.start(50);
    if (!reply->isFinished())
        loop.exec();
    const bool complete = reply->isFinished() && !m_cancel && !tooLarge;
    if (!complete)
        reply->abort();
    if (tooLarge)
        qDebug().noquote() << QStringLiteral("[_Download] more than %1 bytes: refused").arg(maxBytes);
    // An error page or a broken transfer is no installer.
    bool ok = complete && reply->error() == QNetworkReply::NoError;
    if (ok) {
        body = reply->read(maxBytes + 1);
        ok = body.size() <= maxBytes;
    }
    delete reply;
    return ok;
}

void UpdateController::download()
{
    QNetworkAccessManager manager;
    QByteArray data;
    if (!fetch(manager, m_url, true, m_maxInstallerBytes.load(), data) || data.isEmpty()) {
        emit signalDownloadFinished(false);
        return;
    }
    QByteArray signature;
    // A signature is exactly kSignatureBytes long; anything longer is not read.
    const bool signatureFetched =
        fetch(manager, m_url + QStringLiteral(".sig"), false, installer::kSignatureBytes, signature);
    if (m_cancel) {
        emit signalDownloadFinished(false);
        return;
    }
    if (!signatureFetched || !installer::verify(data, signature, installer::publicKey(m_keyFolder))) {
        qDebug().noquote() << QStringLiteral("[_Download] Signature check failed. url = %1").arg(m_url);
        emit signalVerifyFailed();
        emit signalDownloadFinished(false);
        return;
    }
    const QString folder = QFileInfo(m_setupPath).absolutePath();
    if (!preparePrivateFolder(folder)) {
        qDebug().noquote() << QStringLiteral("Create path failed. path = %1").arg(folder);
        emit signalDownloadFinished(false);
        return;
    }
    const bool saved = saveFile(data, m_setupPath, true);
    if (saved) {
        QMutexLocker lock(&m_mutex);
        m_signature = signature;
    }
    emit signalDownloadFinished(saved);
}

void UpdateController::qmlInstall()
{
    if (m_cancel || (m_process && m_process->state() != QProcess::NotRunning))
        return;
    QByteArray signature;
    {
        QMutexLocker lock(&m_mutex);
        signature = m_signature;
    }
    if (!installer::mayInstall()) {
        qDebug().noquote() << QStringLiteral("[qmlInstall] This build has no release key (RUVO_UPDATE_KEY): nothing runs");
        emit signalVerifyFailed();
        return;
    }
    // Checked again as it lies on disk, right before it runs.
    QFile file(m_setupPath);
    const bool readable = file.open(QIODevice::ReadOnly) && file.size() <= m_maxInstallerBytes.load();
    const QByteArray saved = readable ? file.readAll() : QByteArray();
    file.close();
    if (signature.isEmpty() || !installer::verify(saved, signature, installer::publicKey(m_keyFolder))) {
        qDebug().noquote() << QStringLiteral("[qmlInstall] Signature check failed. path = %1").arg(m_setupPath);
        emit signalVerifyFailed();
        return;
    }
#ifndef Q_OS_WIN
    // The installer is run as a program of its own here.
    QFile::setPermissions(m_setupPath, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
#endif
    delete m_process;
    m_process = new QProcess(this);
    connect(m_process, QOverload<int, QProcess::ExitStatus>::of(&QProcess::finished), this,
            &UpdateController::slotInstallFinish);
    connect(m_process, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        // Without a start there is no finish; the run button must still appear.
        if (error == QProcess::FailedToStart) {
            qDebug().noquote() << QStringLiteral("[qmlInstall] Start installer failed. path = %1").arg(m_setupPath);
            emit signalInstallFinished();
        }
    });
    m_process->start(m_setupPath, {QStringLiteral("/S")});
}

void UpdateController::slotInstallFinish(int exitCode, QProcess::ExitStatus exitStatus)
{
    qDebug().noquote() << QStringLiteral("安装结果:") << exitCode
                       << QMetaEnum::fromType<QProcess::ExitStatus>().valueToKey(exitStatus);
    emit signalInstallFinished();
}

void UpdateController::qmlRun()
{
    const QString program =
        m_runPath.isEmpty() ? platform::programPath(QDir::currentPath(), QStringLiteral("ruvo")) : m_runPath;
    if (!DesktopShell::instance().startDetached(program, {}))
        qDebug().noquote() << QStringLiteral("Run process failed. path = %1").arg(program);
}
