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
// control requests. Results and notices come back as signals from the callback thread.
class MediaStream : public QObject
{
    Q_OBJECT
public:
    explicit MediaStream(QObject *parent = nullptr);
    ~MediaStream() override;

    // Parses the context and dials; -2 when it does not parse (nothing is sent).
    int open(const QString &context);
    // Destroys the connection; no callback of it runs afterwards.
    void close();
    bool isOpen() const { return m_connection.load() > 0; }

    // A control request; the answer arrives as controlAnswer(msgId, context, ...).
    void request(int msgId, const QByteArray &body, int context);
    // A control request whose answer nobody waits for.
    void send(int msgId, const QByteArray &body);

    PlayVideo *video() const { return m_video; }
    PlayAudio *audio() const { return m_audio; }
    const ViewContext &context() const { return m_context; }
    qint64 receivedBytes() const { return m_received.load(); }
    qint64 lastVideoTimestamp() const { return m_lastVideoTimestamp.load(); }
    QSize pictureSize() const { return QSize(m_width.load(), m_height.load()); }
    int registryKey() const { return m_key; }

    // What the message callback does with one pushed message (callback thread).
    void dispatch(int msgId, const unsigned char *body, size_t len);

signals:
    void dialResult(int code);
    void loginResult(int code);
    void disconnected();
    void controlAnswer(int msgId, int context, int ret, QByteArray body);
    void notifyWord(QString words);
    void faceArea(QString area);
    void faceImgPath(QString path);

private:
    void saveFacePicture(const unsigned char *body, size_t len);

    const int m_key;
    ViewContext m_context;
    PlayVideo *m_video;
    PlayAudio *m_audio;
    std::atomic<int> m_connection{-1};
    // Written on the callback thread, read on the GUI thread.
    std::atomic<qint64> m_received{0};
    std::atomic<qint64> m_lastVideoTimestamp{0};
    std::atomic<int> m_width{0};
    std::atomic<int> m_height{0};
};
