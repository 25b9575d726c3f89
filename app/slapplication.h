#pragma once

#include <QFuture>
#include <QHash>
#include <QImage>
#include <QJsonArray>
#include <QMap>
#include <QMutex>
#include <QObject>
#include <QString>
#include <atomic>
#include <memory>

class DownloadFile;
class ISysApplication;
class QApplication;
class QNetworkAccessManager;
class QNetworkReply;
class QQmlApplicationEngine;
class QTranslator;

// The QML type through which the user interface reaches the operating system: settings,
// folders and files, clipboard, machine code, identifiers, language, updater, transfers.
class SLApplication : public QObject
{
    Q_OBJECT
public:
    // `appDir` empty: the folder of the program file, its data folder chosen by the rule of
    // clientfolders; otherwise `appDir` is both.
    explicit SLApplication(QObject *parent = nullptr);
    SLApplication(const QString &appDir, QObject *parent);
    ~SLApplication() override;

    // The most recently constructed instance: the application object.
    static SLApplication *current();

    // Handed over by the process entry once the root document has loaded.
    void setApplicationHandles(QApplication *application, QQmlApplicationEngine *engine, QTranslator *translator);
    QTranslator *translator() const { return m_translator; }
    bool stopRequested() const { return m_stop.load(); }

    // appDir/faceimg/<hash groups>/, created when missing.
    QString faceImageFolder(const QString &key);
    static QString faceImageFolderIn(const QString &appDir, const QString &key);

signals:
    void init();
    void changeSize(int width, int height);
    void changeOrientation(int hv);
    void responseUploadFile(int ctx, int ret);
    void responseGetPicture(int ctx, QString img);
    void sigPictureCB(int ctx, QString data);
    void dataProgress(QString url, qlonglong receive, qlonglong total);
    void downFinish(QString url, QString tip);
    void downStart(QString url, QString tip);

public slots:
    void store(QString key, QString val);
    void setQtLanguage(QString curLanguage);
    QString load(QString key);
    void rotation(bool hv);
    QString getLocation();
    void doGetPicture(bool mulit, int ctx);
    void openUrl(QString url);
    bool savePicture(QString path);
    bool savePicture2(QImage img);
    QString getDataDir();
    QString getTmpDir();
    QString getAppDir();
    QString getGuid(bool bFlat);
    QString getGuid();
    void doUploadFile(QString strUrl, QString strPath, int ctx);
    QString deviceUnique();
    void slotPictureCB(int ctx, QString data);
    int newContext();
    int osType();
    void startUpdate(QString url);
    void openFileDir(QString path);
    void getPackHeard(QString url, QString savePath);
    void downPackVeido(QString url, QString savePath);
    // A recording of `seconds` downloaded into savePath; the span bounds its size.
    void downRecording(QString url, QString savePath, qlonglong seconds);
    // The file-name maker for platform names and ids (see outsideinput.h).
    QString safeFileName(QString raw);
    // `fileName` made safe inside `folder`; "" (and a log line saying why) when refused.
    QString fileUnder(QString folder, QString fileName);
    // True when `path` lies inside `folder` (links resolved).
    bool pathInside(QString folder, QString path);
    // True when the platform's address may be fetched: http or https only.
    bool isTransferUrl(QString url);
    void td_downPackVeido(QString url, QString savePath);
    // Ends the downloads of a URL still in flight: they finish as failed and leave no file.
    void cancelDownload(QString url);
    void httpReadyRead(QNetworkReply *reply);
    void updateDataReadProgress(qlonglong receive, qlonglong total);
    void exprotData(QString path, QJsonArray jsonarr, int title);
    QJsonArray importData(QString path);
    void setTableUserName(QString username);
    bool checkFileExist(QString filePath);
    qlonglong getFileSize(QString filePath);
    void removeFile(QString folderDir);
    void deleteFile(QString folderDir);
    void clipBoard(QString cliptext);
    QString image_To_Base64(QString imgPath);
    void setLanguageType(int type);
    bool openImagePath(QString imgpath);
    bool getLanguageType();
    // The password digest of the logged-in account, kept in memory for the run (the
    // reconnection and the password change's old-password check read it); it is stored
    // only for an account whose password is remembered.
    void setSessionDigest(QString digest);
    QString sessionDigest();
    // A default save folder of the Windows client ("C:/monitoring system/") as this
    // platform keeps it; other folders unchanged.
    QString localFolder(QString folder);
    // A file written under a temporary name takes its final name, replacing a file of
    // that name; false when it cannot.
    bool moveFile(QString from, QString to);
    // Deletes one file (not a folder); true when it is gone.
    bool discardFile(QString path);

private:
    void construct(const QString &appDir);
    bool refuseDownload(const QString &url, const QString &savePath);
    QString faceImageRoot();

    ISysApplication *m_platform = nullptr;
    int m_context = 10; // only the user interface thread calls newContext
    // Guards m_transfers: downloads are requested on the GUI thread and probed on pool threads.
    QMutex m_transferLock;
    QMap<QString, QString> m_transfers;
    QFuture<void> m_transferTask;
    // Downloads in flight and the temporary files they stream into (GUI thread only).
    QHash<QNetworkReply *, std::shared_ptr<DownloadFile>> m_downloads;
    // Size caps of recording downloads not yet started, by URL (GUI thread only).
    QHash<QString, qint64> m_downloadCaps;
    // Lets probe tasks on pool threads reach this object only while it lives.
    struct AliveToken
    {
        QMutex lock; // guards app
        SLApplication *app = nullptr;
        std::atomic<bool> stopped{false};
    };
    std::shared_ptr<AliveToken> m_alive;
    // The HEAD probing of getPackHeard and td_downPackVeido, on the caller's thread.
    static void probeAndReport(const std::shared_ptr<AliveToken> &token, const QString &url, const QString &savePath);
    QNetworkAccessManager *m_network = nullptr;
    QApplication *m_application = nullptr;
    QQmlApplicationEngine *m_engine = nullptr;
    QTranslator *m_translator = nullptr;
    std::atomic<bool> m_stop{false}; // read by transfer loops on pool threads
    bool m_restart = false;
    QString m_sessionDigest; // GUI thread only
};
