#pragma once

#include <QByteArray>
#include <QMutex>
#include <QObject>
#include <QProcess>
#include <QString>

#include <atomic>

class HThread;
class QNetworkAccessManager;

// Downloads the installer, checks its signature, runs it silently and starts the
// client again. Published to QML as "UpdateCtrl".
class UpdateController : public QObject
{
    Q_OBJECT
public:
    // `keyFolder` is where a key file may replace the built-in public key (the program's own
    // folder). The installer is saved under `downloadFolder`; empty: the system's temporary
    // folder + "/tavisen".
    explicit UpdateController(const QString &keyFolder, const QString &downloadFolder = QString(),
                              QObject *parent = nullptr);
    ~UpdateController() override;

    void setUrl(const QString &url) { m_url = url; }
    QString url() const { return m_url; }
    // Empty: the client in the current working folder.
    void setRunPath(const QString &path) { m_runPath = path; }
    QString setupPath() const { return m_setupPath; }
    // The largest installer accepted; a longer download is ended and fails.
    void setMaxInstallerBytes(qint64 bytes) { m_maxInstallerBytes = bytes; }

    Q_INVOKABLE void qmlUpdate();
    Q_INVOKABLE void qmlCancel();
    Q_INVOKABLE void qmlInstall();
    Q_INVOKABLE void qmlRun();

signals:
    void signalDownloadProgress(int nValue);
    void signalDownloadFinished(bool bRet);
    void signalInstallFinished();
    // The installer or its signature is missing or does not match the key, or this build
    // has no release key: nothing runs.
    void signalVerifyFailed();

public slots:
    void slotInstallFinish(int exitCode, QProcess::ExitStatus exitStatus);

private:
    void download();
    // False when the download fails, is cancelled or brings more than `maxBytes`.
    bool fetch(QNetworkAccessManager &manager, const QString &url, bool reportProgress, qint64 maxBytes,
               QByteArray &body);

    std::atomic_bool m_cancel{false};
    HThread *m_thread = nullptr;
    QProcess *m_process = nullptr;
    QString m_url;
    QString m_setupPath;
    QString m_runPath;
    const QString m_keyFolder;
    std::atomic<qint64> m_maxInstallerBytes;

    // Guards m_signature: written by the download thread, read by qmlInstall.
    QMutex m_mutex;
    // Signature of the installer saved at the setup path; empty until one was verified.
    QByteArray m_signature;
};
