/*
 * Runs one talk session over the network core. start creates a connection and dials, a successful
 * dial sends a media login, and a successful login enables the player and starts the sender as the
 * mode asks. The C callbacks carry only a registry key or a connection id and reach the SLTalk
 * through callbackregistry::withObject. Each handler compares the connection with the current one,
 * so answers meant for an earlier talk are ignored. Status is 0 idle, 1 connecting and 2 talking.
 */
#include "sltalk.h"

#include "audiocollector.h"
#include "callbackregistry.h"
#include "mediaframes.h"
#include "netsdk.h"
#include "playaudio.h"

#include <QDebug>
#include <QHash>
#include <QMutex>

namespace {

using callbackregistry::fromUser;
using callbackregistry::toUser;

// What the dial and login callbacks need; the connection tells a late answer of an
// earlier talk from the current one.
struct Attempt
{
    int key;
    int connection;
    QByteArray room;
    QByteArray roomKey;
};

// Dial attempts waiting for their result, by connection. The network core never reports
// the dial of a connection destroyed first, so closing forgets the attempt here instead
// of leaving it to a callback that will not come.
QMutex g_dialsLock;
QHash<int, Attempt> g_dials;

void keepDial(const Attempt &attempt)
{
    QMutexLocker locker(&g_dialsLock);
    g_dials.insert(attempt.connection, attempt);
}

// Removes and returns the attempt; false when it was already taken, so closeConnection and
// onDialResult cannot both consume one attempt.
bool takeDial(int connection, Attempt *out)
{
    QMutexLocker locker(&g_dialsLock);
    const auto found = g_dials.find(connection);
    if (found == g_dials.end())
        return false;
    *out = *found;
    g_dials.erase(found);
    return true;
}

void onLoginAnswer(int ret, const unsigned char *body, size_t len, void *user)
{
    auto *attempt = static_cast<Attempt *>(user);
    const int code = mediaframes::mediaLoginResult(ret, body, len);
    // attempt is freed here whether or not the SLTalk still exists.
    callbackregistry::withObject<SLTalk>(attempt->key, [&](SLTalk *talk) { talk->onLogin(attempt->connection, code); });
    delete attempt;
}

void onDialResult(int code, void *user)
{
    Attempt dialled;
    // user carries the connection, not the key; a connection closed before its result is gone from
    // g_dials and is ignored.
    if (!takeDial(fromUser(user), &dialled))
        return;
    bool login = false;
    callbackregistry::withObject<SLTalk>(dialled.key, [&](SLTalk *talk) {
        talk->onDial(dialled.connection, code);
        // Login follows only a successful dial of the connection that is still current, checked
        // inside the callback while the talk is reachable.
        login = code == 0 && talk->connection() == dialled.connection;
    });
    if (!login)
        return;
    // A request always completes (answer or time-out), so its callback frees this copy.
    auto *attempt = new Attempt(dialled);
    const QByteArray body = mediaframes::mediaLoginBody(attempt->room, attempt->roomKey);
    netsdk_sock_request(attempt->connection, 1, mediaframes::MediaLogin, 0, body.constData(), size_t(body.size()),
                        onLoginAnswer, attempt);
}

void onDisconnect(void *user)
{
    callbackregistry::withObject<SLTalk>(fromUser(user), [](SLTalk *talk) { talk->onDisconnected(); });
}

void onMessage(int msgId, int, int, const unsigned char *body, size_t len, void *user)
{
    callbackregistry::withObject<SLTalk>(fromUser(user), [&](SLTalk *talk) { talk->onMessage(msgId, body, len); });
}

void onRequest(int, int, int, int, const unsigned char *, size_t, void *) {}

} // namespace

SLTalk::SLTalk(QObject *parent)
    : QObject(parent), m_key(callbackregistry::add(this)), m_player(new PlayAudio), m_sender(new SendAudio)
{
    connect(m_sender, &SendAudio::captureFailed, this, &SLTalk::reportCaptureFailure, Qt::QueuedConnection);
}

SLTalk::~SLTalk()
{
    callbackregistry::remove(m_key);
    closeConnection();
    m_player->release();
    disconnect(m_sender, nullptr, this, nullptr);
    m_sender->release();
}

void SLTalk::setSource(const QString &source)
{
    if (source == m_source)
        return;
    m_source = source;
    emit sourceChanged();
    if (source.isEmpty())
        stop();
}

void SLTalk::setStatus(int status)
{
    // exchange sets and compares in one atomic step, so only a real change emits statusChanged.
    if (m_status.exchange(status) != status)
        emit statusChanged();
}

void SLTalk::setMode(int mode)
{
    if (m_mode.exchange(mode) != mode)
        emit modeChanged();
    // Mode 0 plays and sends, 1 only plays, 2 only sends, and any other value does neither;
    // enabling playback also drops the next kDiscardAfterMode messages.
    switch (mode) {
    case 0:
        m_discard = kDiscardAfterMode;
        m_player->enable();
        m_captureFailureReported = false;
        // Before login the connection may still be -1 or not logged in; onLogin calls startSending
        // again with the connection, which SendAudio takes even while running.
        m_sender->startSending(m_connection.load());
        break;
    case 1:
        m_discard = kDiscardAfterMode;
        m_player->enable();
        m_sender->stopSending();
        break;
    case 2:
        m_player->disable();
        m_captureFailureReported = false;
        m_sender->startSending(m_connection.load());
        break;
    default:
        m_player->disable();
        m_sender->stopSending();
        break;
    }
}

void SLTalk::closeConnection()
{
    // exchange leaves -1 at once, so handlers comparing connections ignore this one from now on;
    // takeDial then forgets a dial the core will not report.
    const int connection = m_connection.exchange(-1);
    if (connection == -1)
        return;
    netsdk_sock_destroy(connection);
    Attempt unanswered;
    takeDial(connection, &unanswered);
}

void SLTalk::start()
{
    // A start while connecting or talking is refused with Busy.
    if (m_status.load() != 0) {
        emit talkEnd(Busy);
        return;
    }
    closeConnection();
    if (m_source.isEmpty() || !m_context.parse(m_source)) {
        emit talkEnd(BadSource);
        return;
    }
    // A missing microphone is reported once per start and once per mode asked for; the
    // capture that the login starts again for a mode asked while connecting is no new ask.
    m_captureFailureReported = false;
    netsdk_callbacks callbacks{onDisconnect, ::onMessage, onRequest};
    const int connection = netsdk_sock_new(&callbacks, toUser(m_key));
    if (connection < 0) {
        emit talkEnd(ConnectFailed);
        return;
    }
    m_connection = connection;
    setStatus(1);
    // The attempt is stored before connect, so onDialResult finds it even if the result comes at
    // once.
    keepDial(Attempt{m_key, connection, m_context.room, m_context.key});
    netsdk_sock_connect(connection, m_context.host.constData(), m_context.port, onDialResult, toUser(connection));
}

void SLTalk::stop()
{
    closeConnection();
    setStatus(0);
    m_player->disable();
    m_sender->stopSending();
}

void SLTalk::onDial(int connection, int code)
{
    // Only a failed dial of the current connection ends the talk; a successful one is handled by
    // onDialResult's login.
    if (connection != m_connection.load() || code == 0)
        return;
    setStatus(0);
    emit talkEnd(ConnectFailed);
}

void SLTalk::onLogin(int connection, int code)
{
    if (connection != m_connection.load())
        return;
    if (code != 0) {
        setStatus(0);
        // Any refusal other than InUseElsewhere is reported as LoginRefused.
        emit talkEnd(code == InUseElsewhere ? InUseElsewhere : LoginRefused);
        return;
    }
    setStatus(2);
    const int mode = m_mode.load();
    if (mode == 0 || mode == 1)
        m_player->enable();
    if (mode == 0 || mode == 2)
        m_sender->startSending(connection);
}

void SLTalk::onDisconnected()
{
    // Only a talking session (status 2) ends with Ended, and compare_exchange lets only one
    // disconnect report it; in any other status nothing changes.
    int talking = 2;
    if (!m_status.compare_exchange_strong(talking, 0))
        return;
    emit statusChanged();
    emit talkEnd(Ended);
}

void SLTalk::onMessage(int msgId, const unsigned char *body, size_t length)
{
    // Counts m_discard down atomically; a failed exchange reloads discard and retries. A message
    // is dropped when the value taken was positive, so m_discard at 3 drops three messages and the
    // fourth plays.
    int discard = m_discard.load();
    while (discard > 0 && !m_discard.compare_exchange_weak(discard, discard - 1)) {
    }
    if (discard > 0)
        return;
    using namespace mediaframes;
    AudioHeader header;
    size_t offset = 0;
    if (msgId == AudioFrame) {
        if (!readAudioHeader(body, length, header))
            return;
        offset = kAudioHeaderSize;
    } else if (msgId == TimedAudioFrame) {
        int64_t timestamp = 0;
        if (!readTimedAudioHeader(body, length, timestamp, header))
            return;
        offset = kTimedAudioHeaderSize;
    } else {
        return;
    }
    // Only the two audio message types reach the player; offset skips their header, and a body too
    // short for it was rejected by the read.
    m_player->pushAudio(header.codec, header.sampleRate, header.bits, header.channels, body + offset,
                        int(length - offset));
}

void SLTalk::reportCaptureFailure(const QString &reason)
{
    // Once per capture start; listening goes on.
    if (m_captureFailureReported.exchange(true))
        return;
    qWarning() << "SLTalk: microphone:" << reason;
    // Ends the talk with NoMicrophone only while connecting or talking; when idle the failure is
    // only logged.
    if (m_status.load() != 0)
        emit talkEnd(NoMicrophone);
}
