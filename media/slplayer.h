#pragma once

#include <QAbstractVideoSurface>
#include <QByteArray>
#include <QDateTime>
#include <QMutex>
#include <QObject>
#include <QString>
#include <atomic>

class MediaStream;
class VideoPresenter;

// One live or recorded stream of a video window: opens the media connection of its
// source, shows the pictures on the attached video surface and steers the stream
// (position, pause, speed, PTZ, region, words, hour index, sound), and saves snapshots,
// local recordings and record downloads.
class SLPlayer : public QObject
{
    Q_OBJECT
    // Attached by a VideoOutput whose source is the player.
    Q_PROPERTY(QAbstractVideoSurface *videoSurface READ videoSurface WRITE setVideoSurface)
    // A view or playback context, "view://host:port/segment/room/key".
    Q_PROPERTY(QString source READ source WRITE setSource NOTIFY sourceChanged)
    // 0 idle, 1 connecting, 2 joined, 3 playing.
    Q_PROPERTY(int status READ status NOTIFY statusChanged)
    Q_PROPERTY(bool voice READ voice WRITE setVoice NOTIFY voiceChanged)
    // Data received in the last second, "0B/s", "1.00KB/s", "1.00MB/s".
    Q_PROPERTY(QString flow READ flow WRITE setFlow NOTIFY flowChanged)
public:
    explicit SLPlayer(QObject *parent = nullptr);
    ~SLPlayer() override;

    QAbstractVideoSurface *videoSurface() const;
    void setVideoSurface(QAbstractVideoSurface *surface);
    QString source() const { return m_source; }
    void setSource(const QString &source);
    int status() const { return m_status.load(); }
    bool voice() const { return m_voice; }
    void setVoice(bool voice);
    QString flow() const { return m_flow; }
    void setFlow(const QString &flow);

    bool isDownloading() const { return m_downloading.load(); }
    // Pictures handed to the video surface, and those of them its user took for display
    // (the scene graph); the second may be read on any thread.
    qint64 presentedPictures() const;
    qint64 shownPictures() const;
    MediaStream *stream() const { return m_stream; }

signals:
    void sourceChanged();
    void statusChanged();
    void voiceChanged();
    void flowChanged();
    void playStart();
    void playEnd(int code);
    void playTime(qint64 ts);
    void playSize(int width, int height);
    void recordDownloadStatus(int type, float progress);
    void faceArea(QString areaData);
    void faceImgPath(QString path);
    void notifyWord(QString word);
    void ctrlReplaySpeedStatus(int ret);
    void send24hours(int ret, QString hoursdata);

public slots:
    void start();
    void setPos(qlonglong ts);
    void setCtrlReplaySpeed(int speed);
    void pause();
    void resume();
    void stop();
    void ctrlPTZ(int action, int speed, int point, int time);
    void sendDrawRect(int left, int top, int right, int bottom);
    void sendWord(QString word);
    QString getPicture(QString savepath);
    QString getPicture();
    void startRecordDownload(qlonglong start_t, qlonglong end_t, QString savePath);
    void endRecordDownload();
    void startRecord(QString savePath);
    void endRecord();
    int getVideoWidth();
    int getVideoHeight();
    void openCache(bool open);
    void get24hourIndex(QString chnid, int year, int month, int day);

private slots:
    void drawVideo(qint64 ntime, int width, int height, QByteArray yuv, int stream);
    void onRecordDownloadProcess(qint64 ntime);

protected:
    void timerEvent(QTimerEvent *event) override;

private:
    // Connection callbacks; they run on the network core's callback thread (a dial refused
    // at once, such as one to port 0, on the thread that started it).
    void onDialResult(int code);
    void onLoginResult(int code);
    void onDisconnected();
    void onControlAnswer(int msgId, int ret, const QByteArray &body);
    void onPlayResult(int ret);
    // Sets the status; true when it changed.
    bool setStatus(int status);

    MediaStream *m_stream;
    VideoPresenter *m_presenter;
    QString m_source;
    QString m_flow = QStringLiteral("0B/s");
    bool m_voice = false;
    std::atomic<int> m_status{0};
    int m_flowTimer = 0;
    qint64 m_countedBytes = 0;
    qint64 m_lastFrameTime = -1; // GUI thread only
    int m_streamNumber = 0;      // the video worker's number of the current stream; GUI thread only
    bool m_hasPosition = false;
    QDateTime m_position;

    std::atomic<bool> m_downloading{false};
    mutable QMutex m_downloadLock; // guards m_downloadPath between the GUI and callback threads
    QString m_downloadPath;
    qint64 m_downloadStart = 0;
    qint64 m_downloadFirstFrame = -1; // seconds of the first frame the download recorded
    qint64 m_downloadDuration = 0;
    qint64 m_returnPosition = 0;
};
