// Export of several channels over one time range into one signed bundle:
// <folder>/<export name>/ with one MP4 per channel, manifest.json, manifest.sig and
// public.key. Each channel's range is asked from the platform in its allowed pieces
// (at most ten minutes inside one recorded span), downloaded, and joined without
// re-encoding; gaps are noted in the manifest. Files are written as "<name>.part" and get
// their final names only when the whole bundle is complete; a cancel or a failure removes
// every part. Lives on the GUI thread; the joining and hashing run on the pool.
#pragma once

#include "exportplan.h"

#include <QElapsedTimer>
#include <QHash>
#include <QJsonObject>
#include <QFutureWatcher>
#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <atomic>
#include <functional>
#include <memory>

class ChannelWriter;
class QFile;
class QNetworkAccessManager;
class QNetworkReply;
class SLSession;

class EvidenceExport : public QObject
{
    Q_OBJECT
    // The logged-in session whose platform hands out the recordings.
    Q_PROPERTY(SLSession *session READ session WRITE setSession NOTIFY sessionChanged)
    // The account shown in the manifest.
    Q_PROPERTY(QString operatorName READ operatorName WRITE setOperatorName NOTIFY operatorNameChanged)
    // The computer's name in the manifest (the host name unless set).
    Q_PROPERTY(QString workstation READ workstation WRITE setWorkstation NOTIFY workstationChanged)
    // Where the installation's signing key is kept (the client's data folder unless set).
    Q_PROPERTY(QString keyFolder READ keyFolder WRITE setKeyFolder NOTIFY keyFolderChanged)
    // Burn operator, workstation and each picture's recording time into the video; the
    // pictures are then encoded again with libx264 at captionCrf (lower: better, larger).
    Q_PROPERTY(bool burnCaption READ burnCaption WRITE setBurnCaption NOTIFY captionChanged)
    Q_PROPERTY(int captionCrf READ captionCrf WRITE setCaptionCrf NOTIFY captionChanged)
    Q_PROPERTY(bool running READ running NOTIFY runningChanged)
    // The last finished bundle's folder.
    Q_PROPERTY(QString bundlePath READ bundlePath NOTIFY runningChanged)

public:
    // Why an export did not start or did not finish (the screen words them).
    enum Failure {
        None = 0,
        RangeNotAfterStart = 1,
        RangeTooLong = 2,
        FolderRefused = 3,
        BundleExists = 4,
        NothingRecorded = 5,
        IndexFailed = 6,
        FileRefused = 7,
        DownloadFailed = 8,
        DownloadTooLarge = 9,
        NotAVideo = 10,
        WriteFailed = 11,
        KeyUnavailable = 12,
        NoChannels = 13,
        Busy = 14,
        NoSession = 15,
    };
    Q_ENUM(Failure)

    explicit EvidenceExport(QObject *parent = nullptr);
    ~EvidenceExport() override;

    SLSession *session() const;
    void setSession(SLSession *session);
    QString operatorName() const { return m_operator; }
    void setOperatorName(const QString &name);
    QString workstation() const { return m_workstation; }
    void setWorkstation(const QString &name);
    QString keyFolder() const;
    void setKeyFolder(const QString &folder);
    bool running() const { return m_running; }
    bool burnCaption() const { return m_burnCaption; }
    void setBurnCaption(bool on);
    int captionCrf() const { return m_crf; }
    void setCaptionCrf(int crf);
    QString bundlePath() const { return m_bundle; }

    // Starts an export of `channels` ([{id, name}], at most 16) over [startTs, endTs)
    // (seconds since 1970) into <folder>/<name>/. 0 when it started; otherwise a Failure
    // (nothing was created).
    Q_INVOKABLE int start(const QString &folder, const QString &name, const QVariantList &channels, qint64 startTs,
                          qint64 endTs);
    // Bytes of the piece being downloaded so far (0 between pieces).
    Q_INVOKABLE qint64 pieceBytes() const;
    // Stops a running export and removes its parts (and the bundle folder it made).
    Q_INVOKABLE void cancel();

    // The name a channel's file gets in the bundle ("<safe name>.mp4", "_2" ... when two
    // channels come out the same). Pure.
    static QStringList fileNames(const QStringList &channelNames);

    static constexpr int kMaxChannels = 16;

signals:
    void sessionChanged();
    void operatorNameChanged();
    void workstationChanged();
    void keyFolderChanged();
    void runningChanged();
    void captionChanged();
    // Channel `index` (in the order given) is `fraction` (0..1) done.
    void fileProgress(int index, double fraction);
    // The whole export is `fraction` done; about `secondsLeft` to go (-1: not known yet).
    void progress(double fraction, int secondsLeft);
    void finished(QString bundlePath);
    // `channel` is the channel's name ("" when the failure is not one channel's).
    void failed(QString channel, int code, QString detail);
    void cancelled();

private:
    struct Channel
    {
        QString id;
        QString name;
        QString fileName;
        QString partPath;
        exportplan::Plan plan;
        QVector<exportplan::Span> recorded;
        int daysAsked = 0;
        qint64 size = 0;
        QString sha256;
        QString codec;
        qint64 fileEndUs = 0;
    };

    void call(const QString &path, const QJsonObject &body, std::function<void(int, const QJsonObject &)> done);
    void onAnswer(int ctx, int ret, const QString &msg);
    void nextStep();
    void askIndex();
    void pumpPieces();
    void askPiece();
    void download(const QString &url);
    void joinPiece();
    void finishChannel();
    void completeBundle();
    void fail(int code, const QString &detail, bool ofChannel = true);
    void cleanUp();
    void setRunning(bool running);
    void reportProgress(double pieceFraction);
    QString partOf(const QString &path) const { return path + QStringLiteral(".part"); }
    // A downloaded piece waits in one of two files: the next one downloads while the last is joined.
    static QString piecePath(const Channel &c, int piece)
    {
        return c.partPath + (piece % 2 ? QStringLiteral(".piece2") : QStringLiteral(".piece"));
    }

    QPointer<SLSession> m_session;
    QString m_operator;
    QString m_workstation;
    QString m_keyFolder;
    bool m_running = false;
    bool m_burnCaption = false;
    int m_crf = 20;
    bool m_captionOfRun = false; // burnCaption as the running export started
    QString m_bundle;
    bool m_madeBundle = false;

    exportplan::Span m_range;
    QVector<Channel> m_channels;
    int m_channel = 0;
    int m_piece = 0;
    QByteArray m_secret; // the signing key while an export runs, wiped after
    QByteArray m_public;
    qint64 m_totalSeconds = 0;
    qint64 m_doneSeconds = 0;
    QElapsedTimer m_clock;
    QElapsedTimer m_lastReport; // progress within a piece at most every 100 ms
    int m_generation = 0; // answers of an earlier export are ignored

    QHash<int, std::function<void(int, const QJsonObject &)>> m_waiting;
    QNetworkAccessManager *m_net = nullptr;
    QPointer<QNetworkReply> m_reply;
    std::unique_ptr<QFile> m_pieceFile;
    qint64 m_pieceCap = 0;
    qint64 m_pieceBytes = 0; // received of the current piece
    bool m_fetching = false;  // piece m_piece's URL or download is under way
    int m_readyPiece = -1;    // downloaded, waiting until the previous piece is joined
    bool m_joining = false;   // a piece is being joined on the pool (until its result is handled)
    std::unique_ptr<ChannelWriter> m_writer;
    QFutureWatcher<QString> m_work;
    std::atomic<bool> m_cancel{false};
    bool m_stopping = false; // cancelled or failed while the pool still joins a piece
    bool m_stopWasCancel = false;
    QPointer<QFutureWatcher<QString>> m_finishing; // the last channel's trailer and hash
};
