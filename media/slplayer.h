#pragma once

#include <QAbstractVideoSurface>
#include <QByteArray>
#include <QDateTime>
#include <QElapsedTimer>
#include <QMutex>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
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
    // The window cannot be seen (another page, behind a maximised neighbour, a minimised
    // window): nothing is decoded, while a running local recording or record download
    // still gets every frame. Shown again, pictures restart at the next key frame.
    Q_PROPERTY(bool hidden READ hidden WRITE setHidden NOTIFY hiddenChanged)
    // The selected or maximised window: when the cores cannot decode every stream it
    // decodes first and is the last to leave out frames.
    Q_PROPERTY(bool priority READ priority WRITE setPriority NOTIFY priorityChanged)
    // What the stream does, refreshed about once a second while it runs; an empty map
    // when idle. Keys:
    //   width, height   picture size (of the decoded pictures, else as the frames announce it)
    //   codec           "H.264" or "H.265"
    //   receivedFps     video frames received per second (dropped ones included)
    //   presentedFps    pictures handed to the video surface per second
    //   bitrateKbps     video payload received, kbit/s
    //   queueDepth      frames waiting for the decoder now
    //   droppedFrames   frames dropped at the queue since the stream started (a full queue
    //                   drops up to the next key frame)
    //   skippedFrames   frames not decoded since the stream started because the window
    //                   was hidden or the decoder had to leave frames out (decodeLevel)
    //   latencyMs       arrival of a frame to the hand-over of its picture to the GUI
    //                   thread, median of the recent pictures; -1 before the first one
    //   decodeLevel     0 every frame decoded, 1 frames no other frame refers to left
    //                   out, 2 key frames only, 3 hidden (nothing decoded)
    Q_PROPERTY(QVariantMap stats READ stats NOTIFY statsChanged)
    // Seconds by which the device's frame stamps run ahead of the positions given to setPos
    // (a playback screen that asks its positions in UTC while the device stamps real time
    // sets the machine's offset); 0 by default. A record download counts its progress from
    // its start moved by it and returns to the last shown picture moved back by it.
    Q_PROPERTY(qlonglong clockOffset READ clockOffset WRITE setClockOffset NOTIFY clockOffsetChanged)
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
    bool hidden() const { return m_hidden; }
    void setHidden(bool hidden);
    bool priority() const { return m_priority; }
    void setPriority(bool priority);
    QVariantMap stats() const { return m_stats; }
    qlonglong clockOffset() const { return m_clockOffset; }
    void setClockOffset(qlonglong offset);

    bool isDownloading() const { return m_downloading.load(); }
    // Pictures handed to the video surface, and those of them its user took for display
    // (the scene graph); the second may be read on any thread.
    qint64 presentedPictures() const;
    qint64 shownPictures() const;
    MediaStream *stream() const { return m_stream; }
    // The GUI-thread end of the video path, for a view that draws the pictures itself.
    VideoPresenter *presenter() const { return m_presenter; }
    // The size a view draws the pictures at, in device pixels, when it draws without
    // OpenGL: the worker converts and scales each picture to it. An empty size (or an
    // attached video surface, which needs I420) hands pictures over unconverted.
    void setViewSize(const QSize &size);

signals:
    void sourceChanged();
    void statusChanged();
    void voiceChanged();
    void flowChanged();
    void hiddenChanged();
    void priorityChanged();
    void statsChanged();
    void clockOffsetChanged();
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

    // The shown picture's time (ms since 1970, -1 none yet) and the ms since it was shown;
    // windows that play on one clock compare them.
    QVariantList frameClock() const;

private slots:
    void drawVideo(qint64 ntime, int width, int height, QByteArray yuv, int stream);
    void drawScaled(qint64 ntime, int sourceWidth, int sourceHeight, int width, int height, QByteArray rgb,
                    int stream);
    void onRecordDownloadProcess(qint64 ntime);

protected:
    void timerEvent(QTimerEvent *event) override;
    // Face pictures are taken from the stream only while a handler listens for them.
    void connectNotify(const QMetaMethod &signal) override;
    void disconnectNotify(const QMetaMethod &signal) override;

private:
    // A picture of the current stream arrived: the status becomes playing.
    bool acceptPicture(qint64 ntime, int stream);
    // A play request is not yet answered by the pictures of its place (see m_seeksAsked).
    bool seekPending() const;
    void applyOutputSize();
    // Connection callbacks; they run on the network core's callback thread (a dial refused
    // at once, such as one to port 0, on the thread that started it).
    void onDialResult(int code);
    void onLoginResult(int code);
    void onDisconnected();
    void onControlAnswer(int msgId, int context, int ret, const QByteArray &body);
    void onPlayResult(int context, int ret);
    // Asks the replay from m_position; `context` comes back with the answer (see kDownloadPlay).
    void requestPlay(int context);
    // Sets the status; true when it changed.
    bool setStatus(int status);
    // Once a second: the statistics of the last second (see stats).
    void refreshStats();

    MediaStream *m_stream;
    VideoPresenter *m_presenter;
    QString m_source;
    QString m_flow = QStringLiteral("0B/s");
    bool m_voice = false;
    bool m_hidden = false;
    bool m_priority = false;
    QVariantMap m_stats;
    // The counters at the previous refresh, to tell rates (GUI thread only).
    qint64 m_statsReceived = 0;
    qint64 m_statsVideoBytes = 0;
    qint64 m_statsPresented = 0;
    QElapsedTimer m_statsClock;
    qint64 m_statsAt = -1; // ms of m_statsClock; -1 no refresh yet for this stream
    int m_statsStream = -1;
    std::atomic<int> m_status{0};
    int m_flowTimer = 0;
    qint64 m_countedBytes = 0;
    qint64 m_lastFrameTime = -1; // GUI thread only
    // Play requests asked and answered in this stream, an answer counted once the pictures of
    // the frames received before it are shown: while fewer are answered, a seek is pending and
    // the pictures shown are still those of the place before it (GUI thread only).
    int m_seeksAsked = 0;
    int m_seeksAnswered = 0;
    int m_streamNumber = 0;      // the video worker's number of the current stream; GUI thread only
    bool m_hasPosition = false;
    QDateTime m_position;

    std::atomic<bool> m_downloading{false};
    mutable QMutex m_downloadLock; // guards m_downloadPath between the GUI and callback threads
    QString m_downloadPath;
    qint64 m_clockOffset = 0;       // GUI thread only
    qint64 m_downloadStart = 0;     // in the device's stamps (the asked start moved by the clock offset)
    qint64 m_downloadDuration = 0;
    qint64 m_returnPosition = 0;    // in setPos terms

    // The shown picture of the current stream: its time and when it was shown; GUI thread only.
    qint64 m_shownTime = -1;
    QElapsedTimer m_shownClock;
    QSize m_viewSize; // GUI thread only
};
