#include "mediastream.h"

#include "callbackregistry.h"
#include "clientfolders.h"
#include "netsdk.h"
#include "playaudio.h"
#include "playvideo.h"
#include "services/appservices.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QImage>
#include <cstdlib>

namespace {

using callbackregistry::fromUser;
using callbackregistry::toUser;

// A face picture on its way to the callback thread.
struct FaceTask
{
    int key;
    QByteArray jpeg;
};

struct PendingControl
{
    int key;
    int msgId;
    int context;
};

void onControlAnswer(int ret, const unsigned char *body, size_t len, void *user)
{
    auto *pending = static_cast<PendingControl *>(user);
    callbackregistry::withObject<MediaStream>(pending->key, [&](MediaStream *stream) {
        emit stream->controlAnswer(pending->msgId, pending->context, ret,
                                   body ? QByteArray(reinterpret_cast<const char *>(body), int(len)) : QByteArray());
    });
    delete pending;
}

void onLoginAnswer(int ret, const unsigned char *body, size_t len, void *user)
{
    const int code = mediaframes::mediaLoginResult(ret, body, len);
    callbackregistry::withObject<MediaStream>(fromUser(user), [&](MediaStream *stream) { emit stream->loginResult(code); });
}

void onDisconnect(void *user)
{
    callbackregistry::withObject<MediaStream>(fromUser(user), [](MediaStream *stream) { emit stream->disconnected(); });
}

void onMessage(int msgId, int, int, const unsigned char *body, size_t len, void *user)
{
    callbackregistry::withObject<MediaStream>(fromUser(user),
                                              [&](MediaStream *stream) { stream->dispatch(msgId, body, len); });
}

void onRequest(int, int, int, int, const unsigned char *, size_t, void *) {}

} // namespace

MediaStream::MediaStream(QObject *parent) : QObject(parent), m_video(new PlayVideo), m_audio(new PlayAudio) {}

MediaStream::~MediaStream()
{
    close();
    m_video->release();
    m_audio->release();
}

void MediaStream::endAttempt()
{
    if (m_key != 0)
        callbackregistry::remove(m_key);
    m_key = 0;
}

int MediaStream::open(const QString &context)
{
    close();
    // No callback of an earlier attempt runs from here on, so the context is this
    // thread's to rewrite.
    if (!m_context.parse(context))
        return -2;
    m_video->beginStream();
    m_key = callbackregistry::add(this);
    netsdk_callbacks callbacks{onDisconnect, onMessage, onRequest};
    const int connection = netsdk_sock_new(&callbacks, toUser(m_key));
    m_connection = connection;
    if (connection < 0)
        return -4;
    // Live pictures go straight from the event thread to the worker's queue: no hand-over to
    // the callback thread that every connection shares. Playback keeps the hand-over, so its
    // frames stay in order with the answers to its play requests (a record download starts
    // recording at the answer to its play request).
    if (m_context.segment == "live")
        netsdk_sock_set_direct_delivery(connection, 1);
    netsdk_sock_connect(
        connection, m_context.host.constData(), m_context.port,
        [](int code, void *user) {
            const int key = fromUser(user);
            callbackregistry::withObject<MediaStream>(key, [&](MediaStream *stream) {
                emit stream->dialResult(code);
                if (code != 0)
                    return;
                const QByteArray body = mediaframes::mediaLoginBody(stream->context().room, stream->context().key);
                netsdk_sock_request(stream->m_connection.load(), 1, mediaframes::MediaLogin, 0, body.constData(),
                                    size_t(body.size()), onLoginAnswer, toUser(key));
            });
        },
        toUser(m_key));
    return 0;
}

void MediaStream::close()
{
    endAttempt();
    const int connection = m_connection.exchange(-1);
    if (connection > 0)
        netsdk_sock_destroy(connection);
}

void MediaStream::request(int msgId, const QByteArray &body, int context)
{
    auto *pending = new PendingControl{m_key, msgId, context};
    netsdk_sock_request(m_connection.load(), 1, msgId, 0, body.constData(), size_t(body.size()), onControlAnswer, pending);
}

void MediaStream::send(int msgId, const QByteArray &body)
{
    netsdk_sock_request(m_connection.load(), 1, msgId, 0, body.constData(), size_t(body.size()), nullptr, nullptr);
}

void MediaStream::dispatch(int msgId, const unsigned char *body, size_t len)
{
    using namespace mediaframes;
    m_received.fetch_add(qint64(len));
    switch (msgId) {
    case VideoFrame: {
        VideoHeader header;
        if (!readVideoHeader(body, len, header))
            return;
        // The queued frame keeps the received body instead of a copy of it, when it can.
        PlayVideo::PayloadOwner owner;
        if (void *held = netsdk_body_retain(body))
            owner = PlayVideo::PayloadOwner{netsdk_body_release, held};
        m_video->pushFrame(header, body + kVideoHeaderSize, int(len - kVideoHeaderSize), owner);
        m_lastVideoTimestamp = header.timestamp;
        m_width = header.width;
        m_height = header.height;
        return;
    }
    case AudioFrame: {
        AudioHeader header;
        if (!readAudioHeader(body, len, header))
            return;
        m_audio->pushAudio(header.codec, header.sampleRate, header.bits, header.channels, body + kAudioHeaderSize,
                           int(len - kAudioHeaderSize));
        return;
    }
    case TimedAudioFrame: {
        AudioHeader header;
        int64_t timestamp = 0;
        if (!readTimedAudioHeader(body, len, timestamp, header))
            return;
        if (std::llabs(timestampDistance(timestamp, m_lastVideoTimestamp.load())) > kTimedAudioWindowMs)
            return;
        m_audio->pushAudio(header.codec, header.sampleRate, header.bits, header.channels, body + kTimedAudioHeaderSize,
                           int(len - kTimedAudioHeaderSize));
        return;
    }
    case WordNotice:
        emit notifyWord(noticeText(body, len));
        return;
    case FaceArea:
        emit faceArea(noticeText(body, len));
        return;
    case FacePicture: {
        if (!body || len == 0)
            return;
        // Decoding and writing a picture is no work for the event thread.
        auto *task = new FaceTask{m_key.load(), QByteArray(reinterpret_cast<const char *>(body), int(len))};
        netsdk_cb_post(saveFacePictureTask, task, 0);
        return;
    }
    default:
        return;
    }
}

void MediaStream::saveFacePictureTask(void *arg, int)
{
    auto *task = static_cast<FaceTask *>(arg);
    callbackregistry::withObject<MediaStream>(task->key, [task](MediaStream *stream) {
        stream->saveFacePicture(reinterpret_cast<const unsigned char *>(task->jpeg.constData()),
                                size_t(task->jpeg.size()));
    });
    delete task;
}

void MediaStream::saveFacePicture(const unsigned char *body, size_t len)
{
    if (!body || len == 0)
        return;
    const QImage picture = QImage::fromData(body, int(len), "JPG");
    if (picture.isNull())
        return;
    const QString appDir = clientfolders::current().appDir;
    const auto pathOf = [&appDir](const QString &key) {
        const QString folder = appDir + QStringLiteral("/") + appservices::faceImageRelativeFolder(key);
        QDir().mkpath(folder);
        return folder + key + QStringLiteral(".jpg");
    };
    // Two pictures within one millisecond must not share a file: the later one takes the
    // next free millisecond.
    qint64 ms = QDateTime::currentMSecsSinceEpoch();
    QString path = pathOf(QString::number(ms));
    while (QFile::exists(path))
        path = pathOf(QString::number(++ms));
    if (picture.save(path, "JPG"))
        emit faceImgPath(path);
}
