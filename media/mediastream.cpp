#include "mediastream.h"

#include "callbackregistry.h"
#include "clientfolders.h"
#include "netsdk.h"
#include "playaudio.h"
#include "playvideo.h"
#include "outsideinput.h"
#include "services/appservices.h"

#include <QBuffer>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QRunnable>
#include <QThreadPool>
#include <cstdlib>

namespace {

using callbackregistry::fromUser;
using callbackregistry::toUser;

// Face pictures are decoded and written on a worker of their own, one at a time, never
// on the network core's threads; at most kFaceQueue wait, later ones are dropped.
constexpr int kFaceQueue = 4;
std::atomic<int> g_facesWaiting{0};

QThreadPool &facePool()
{
    static QThreadPool *pool = [] {
        auto *p = new QThreadPool;
        p->setMaxThreadCount(1);
        p->setExpiryTimeout(5000);
        return p;
    }();
    return *pool;
}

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
    // No stream open (before the first open, after close): the request fails at once, as
    // one on a connection that does not exist, instead of an answer nobody would receive.
    if (m_key.load() == 0 || m_connection.load() <= 0) {
        emit controlAnswer(msgId, context, kNoConnection, QByteArray());
        return;
    }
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
        // Side messages are short texts; a longer one is not copied to the GUI thread.
        if (len <= size_t(outside::kPushBytes))
            emit notifyWord(noticeText(body, len));
        return;
    case FaceArea:
        if (len <= size_t(outside::kPushBytes))
            emit faceArea(noticeText(body, len));
        return;
    case FacePicture: {
        // Only while a face view wants them, and only a picture of sensible size.
        if (!m_facePictures.load() || !body || len == 0 || len > size_t(outside::kPictureBytes))
            return;
        if (g_facesWaiting.fetch_add(1) >= kFaceQueue) {
            g_facesWaiting.fetch_sub(1);
            return;
        }
        const int key = m_key.load();
        QByteArray jpeg(reinterpret_cast<const char *>(body), int(len));
        facePool().start(QRunnable::create([key, jpeg] {
            saveFacePicture(key, jpeg);
            g_facesWaiting.fetch_sub(1);
        }));
        return;
    }
    default:
        return;
    }
}

void MediaStream::setFacePictures(bool wanted)
{
    m_facePictures.store(wanted);
}

// On the face worker: the picture's size is read from its header before anything is
// decoded; the file is announced only while the stream's attempt lives.
void MediaStream::saveFacePicture(int key, const QByteArray &jpeg)
{
    QBuffer buffer;
    buffer.setData(jpeg);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "JPG");
    const QSize size = reader.size();
    if (!size.isValid() || size.isEmpty() || size.width() > outside::kFacePictureSide
        || size.height() > outside::kFacePictureSide)
        return;
    const QImage picture = reader.read();
    if (picture.isNull())
        return;
    const QString appDir = clientfolders::current().appDir;
    const auto pathOf = [&appDir](const QString &name) {
        const QString folder = appDir + QStringLiteral("/") + appservices::faceImageRelativeFolder(name);
        QDir().mkpath(folder);
        return folder + name + QStringLiteral(".jpg");
    };
    // Two pictures within one millisecond must not share a file: the later one takes the
    // next free millisecond.
    qint64 ms = QDateTime::currentMSecsSinceEpoch();
    QString path = pathOf(QString::number(ms));
    while (QFile::exists(path))
        path = pathOf(QString::number(++ms));
    if (!picture.save(path, "JPG"))
        return;
    const bool announced = callbackregistry::withObject<MediaStream>(
        key, [&path](MediaStream *stream) { emit stream->faceImgPath(path); });
    if (!announced)
        QFile::remove(path);
}
