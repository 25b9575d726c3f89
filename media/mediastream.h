#pragma once

#include "mediaframes.h"
#include "viewcontext.h"

#include <QByteArray>
#include <QObject>
#include <QSize>
#include <atomic>

class PlayAudio;
class PlayVideo;

// One media connection of a player or a talk: opens the room a view context names,
// dispatches what the media host pushes to the video and audio workers, and carries the
// control requests. Dial, login and control results come back as signals from the network
// core's callback thread; a live stream's pushed pictures, sound and notices are handled on
// its event thread (a playback stream's on the callback thread, in order with the answers).
class MediaStream : public QObject
{
    Q_OBJECT
public:
    explicit MediaStream(QObject *parent = nullptr);
    ~MediaStream() override;

    // Parses the context and dials; -2 when it does not parse (nothing is sent). Every
    // open is an attempt of its own: nothing of an earlier attempt is reported after it,
    // and a new stream for the video worker (see PlayVideo::beginStream).
    int open(const QString &context);
    // Destroys the connection; no callback of it runs afterwards (one running on the
    // callback thread is waited for).
    void close();
    bool isOpen() const { return m_connection.load() > 0; }

    // The result of a request made while no stream is open (the network core's "no such
    // connection").
    static constexpr int kNoConnection = -10;

    // A control request; the answer arrives as controlAnswer(msgId, context, ...), at once
    // (on the caller's thread) with kNoConnection while no stream is open.
    void request(int msgId, const QByteArray &body, int context);
    // A control request whose answer nobody waits for.
    void send(int msgId, const QByteArray &body);

    PlayVideo *video() const { return m_video; }
    PlayAudio *audio() const { return m_audio; }
    // The context of the latest open; read on the callback thread only by callbacks of
    // the current attempt (see m_key).
    const ViewContext &context() const { return m_context; }
    qint64 receivedBytes() const { return m_received.load(); }
    qint64 lastVideoTimestamp() const { return m_lastVideoTimestamp.load(); }
    QSize pictureSize() const { return QSize(m_width.load(), m_height.load()); }

    // What the message callback does with one pushed message. A live stream's connection
    // delivers them on the network core's event thread, so nothing here may block: pictures go to the
    // worker's queue, notices out as queued signals, and a face picture (decoded and
    // written to a file) on to the face worker.
    void dispatch(int msgId, const unsigned char *body, size_t len);

    // Face pictures (message 1517005) are decoded and kept only while a face view wants
    // them; off by default, so an ordinary preview room ignores them.
    void setFacePictures(bool wanted);
    bool facePictures() const { return m_facePictures.load(); }

signals:
    void dialResult(int code);
    void loginResult(int code);
    void disconnected();
    void controlAnswer(int msgId, int context, int ret, QByteArray body);
    void notifyWord(QString words);
    void faceArea(QString area);
    void faceImgPath(QString path);

private:
    static void saveFacePicture(int key, const QByteArray &jpeg);

    // Ends the current attempt: unregisters its key, waiting for a callback of it that is
    // running, so none runs afterwards.
    void endAttempt();

    // Registry key of the current attempt, the user value of its connection and requests;
    // each open registers anew. Written on the GUI thread while no callback of the
    // connection runs; read by its callbacks.
    std::atomic<int> m_key{0};
    ViewContext m_context;
    PlayVideo *m_video;
    PlayAudio *m_audio;
    std::atomic<int> m_connection{-1};
    // Written by dispatch (event or callback thread), read on the GUI thread.
    std::atomic<qint64> m_received{0};
    std::atomic<qint64> m_lastVideoTimestamp{0};
    std::atomic<int> m_width{0};
    std::atomic<int> m_height{0};
    // Set on the GUI thread, read by dispatch on the network threads.
    std::atomic<bool> m_facePictures{false};
};
