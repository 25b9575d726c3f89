/*
 * Drives an SLSession's platform connection over the netsdk socket layer: doDail opens a
 * connection, asks the first address for a server with a gateway request, then connects the same
 * connection there, and doLogin, doCall and doNonAuthCall send on it, while doOnceCall opens a
 * connection of its own for a single request. Each operation carries a caller's context number
 * that comes back in syncResponse. The network core hands each callback a user value: the
 * session's registry key for the long-lived connection, the connection id for connect results, or
 * a heap DialContext or OnceCall that the completion frees. Callbacks reach the session only
 * through callbackregistry.
 */
#include "slsession.h"

#include "callbackregistry.h"
#include "credentials.h"
#include "sl_frame.h"
#include "sl_login.h"
#include "netsdk.h"
#include "outsideinput.h"

#include <QDebug>
#include <QQmlContext>
#include <QQmlEngine>
#include <QJsonDocument>
#include <QJsonObject>
#include <cstring>
#include <mutex>
#include <unordered_map>

namespace {

constexpr int kMsgGateway = 1021000;
constexpr int kMsgCall = 1740001;
constexpr int kMsgNonAuthCall = 1740002;
constexpr int kMsgPushAlarm = 1817000;
constexpr int kMsgPushDevice = 1817001;
constexpr int kMsgPushChannel = 1817002;

using callbackregistry::fromUser;
using callbackregistry::toUser;

// One operation in flight: who asked and how to answer.
struct DialContext
{
    // Registry key of the asking session; answers find it through callbackregistry, so a destroyed
    // session is skipped.
    int key;
    // netsdk connection id, and the key in g_dials while a connect is pending.
    int connection;
    // True while dialing the address given to doDail: its connect result sends the gateway query
    // instead of answering. False for the server the gateway names and for requests.
    bool gatewayStep;
    // The caller's number, echoed unchanged in syncResponse.
    int context;
};

// Dials whose connect result has not come yet, by connection id. The result takes its
// record out; closing the connection takes it out too, since a destroyed connection's
// attempt never reports. Whoever takes a record owns it.
std::mutex g_dialLock; // guards g_dials
std::unordered_map<int, DialContext *> g_dials;

void connectDial(DialContext *dial, const QString &host, int port);

// Finds and removes the record under the lock, so when a connect result and close() meet on one
// connection only one of them gets the record and deletes it. Null when there is none.
DialContext *takeDial(int connection)
{
    std::lock_guard<std::mutex> lock(g_dialLock);
    auto it = g_dials.find(connection);
    if (it == g_dials.end())
        return nullptr;
    DialContext *dial = it->second;
    g_dials.erase(it);
    return dial;
}

// Emits syncResponse only while the session is registered; for a gone session the answer is
// dropped.
void answer(int key, int context, int ret, const QString &msg)
{
    callbackregistry::withObject<SLSession>(key, [&](SLSession *session) {
        emit session->syncResponse(context, ret, msg);
    });
}

void onConnected(int code, void *user);

void onGatewayReply(int ret, const unsigned char *body, size_t len, void *user)
{
    // Here the user value is the DialContext itself, handed over by onConnected, not a registry
    // key.
    auto *dial = static_cast<DialContext *>(user);
    if (ret != 0) {
        answer(dial->key, dial->context, ret, QString());
        delete dial;
        return;
    }
    // A body that is not a JSON object gives an empty object, which then fails the check below and
    // answers -11.
    const QJsonObject reply =
        QJsonDocument::fromJson(QByteArray(reinterpret_cast<const char *>(body), int(len))).object();
    if (!reply.contains("ip") || !reply.contains("port")) {
        answer(dial->key, dial->context, -11, QStringLiteral("无可用网关"));
        delete dial;
        return;
    }
    const QString ip = reply.value("ip").toString();
    const QJsonValue portValue = reply.value("port");
    // The port may come as a number or as text: {"port":9000} and {"port":"9000"} both give 9000,
    // and text that is not a number gives 0.
    const int port = portValue.isString() ? portValue.toString().toInt() : portValue.toInt();
    qDebug().noquote() << QStringLiteral("连接服务器:%1:%2 false").arg(ip).arg(port);
    // With gatewayStep cleared, the next connect result answers the caller instead of querying
    // again; the same record and connection are reused.
    dial->gatewayStep = false;
    connectDial(dial, ip, port);
}

void onConnected(int code, void *user)
{
    DialContext *dial = takeDial(fromUser(user));
    if (!dial)
        return; // the connection was closed meanwhile
    qDebug().noquote() << "yyyyyy连接服务器:" + QString::number(code);
    // A failure, or a success on the second (server) connect, ends the dial with the code as the
    // answer; only a successful first connect goes on.
    if (code != 0 || !dial->gatewayStep) {
        answer(dial->key, dial->context, code, QString());
        delete dial;
        return;
    }
    // Zero-filled, so it reads as "" if the call writes nothing.
    char host[128] = {0};
    netsdk_sock_get_host(dial->connection, host, sizeof host);
    const QByteArray query = QJsonDocument(QJsonObject{{"host", QString::fromUtf8(host)}}).toJson(QJsonDocument::Compact);
    // The record now belongs to onGatewayReply through the user value; it is no longer in g_dials,
    // so close() cannot free it meanwhile.
    netsdk_sock_request(dial->connection, 1, kMsgGateway, 0, query.constData(), size_t(query.size()), onGatewayReply, dial);
}

void connectDial(DialContext *dial, const QString &host, int port)
{
    const int connection = dial->connection;
    {
        std::lock_guard<std::mutex> lock(g_dialLock);
        // Registering before the connect call lets the connect result find the record however soon
        // it arrives.
        DialContext *&slot = g_dials[connection];
        delete slot; // cannot be there: one attempt at a time on a connection
        slot = dial;
    }
    // The user value is the connection id, not the record: if close() has freed the record,
    // onConnected finds nothing rather than a freed pointer.
    netsdk_sock_connect(connection, host.toUtf8().constData(), port, onConnected, toUser(connection));
}

void onLoginAnswer(int code, void *user)
{
    auto *dial = static_cast<DialContext *>(user);
    callbackregistry::withObject<SLSession>(dial->key, [&](SLSession *session) {
        // Status 1 is set before the answer is emitted.
        if (code == 0)
            session->setStatus(1);
        emit session->syncResponse(dial->context, code, QString());
    });
    // Freed whether or not the session still exists.
    delete dial;
}

void onCallReply(int ret, const unsigned char *body, size_t len, void *user)
{
    auto *dial = static_cast<DialContext *>(user);
    callbackregistry::withObject<SLSession>(dial->key, [&](SLSession *session) {
        // replyText gives "{}" for any body that does not start with { or [.
        emit session->syncResponse(dial->context, ret, SLSession::replyText(body, len));
    });
    delete dial;
}

void onDisconnect(void *user)
{
    // The user value is the session's registry key, set in doDail.
    callbackregistry::withObject<SLSession>(fromUser(user), [](SLSession *session) {
        session->setStatus(0);
        emit session->signalDisconnect(1);
    });
}

void onMessage(int msgId, int, int, const unsigned char *body, size_t len, void *user)
{
    // Only the three push ids go on; every other message id is ignored.
    if (msgId != kMsgPushAlarm && msgId != kMsgPushDevice && msgId != kMsgPushChannel)
        return;
    callbackregistry::withObject<SLSession>(fromUser(user),
                                            [&](SLSession *session) { session->deliverPush(msgId, body, len); });
}

// Requests from the server are accepted and ignored.
void onRequest(int, int, int, int, const unsigned char *, size_t, void *) {}

// A one-shot call: its own connection, one request, then the connection goes.
struct OnceCall
{
    // Its key and context answer the caller as for any dial; connection is filled in after the
    // socket is made.
    DialContext dial;
    int msgId;
    int funcId;
    QByteArray request;
};

void onOnceReply(int ret, const unsigned char *body, size_t len, void *user)
{
    auto *once = static_cast<OnceCall *>(user);
    qDebug().noquote() << "once-call call response:"
                       << QString::fromUtf8(reinterpret_cast<const char *>(body), body ? int(len) : 0);
    // A failed call answers "{}" instead of the body.
    const QString msg = ret == 0 ? SLSession::replyText(body, len) : SLSession::replyText(nullptr, 0);
    answer(once->dial.key, once->dial.context, ret, msg);
    // The one-shot connection is destroyed and the record freed whatever ret is.
    netsdk_sock_destroy(once->dial.connection);
    delete once;
}

void onOnceConnected(int code, void *user)
{
    auto *once = static_cast<OnceCall *>(user);
    qDebug().noquote() << "once-call connect result: " + QString::number(code);
    // A failed connect still answers, with "{}", and frees everything.
    if (code != 0) {
        answer(once->dial.key, once->dial.context, code, SLSession::replyText(nullptr, 0));
        netsdk_sock_destroy(once->dial.connection);
        delete once;
        return;
    }
    // The same OnceCall is the reply's user value, so onOnceReply owns and frees it.
    netsdk_sock_request(once->dial.connection, 1, once->msgId, once->funcId, once->request.constData(),
                        size_t(once->request.size()), onOnceReply, once);
}

} // namespace

// The key from registration is what every callback of this session carries.
SLSession::SLSession(QObject *parent) : QObject(parent), m_key(callbackregistry::add(this)) {}

SLSession::~SLSession()
{
    // The connection stays open until the process ends; its callbacks find no object.
    callbackregistry::remove(m_key);
}

void SLSession::setStatus(int status)
{
    // exchange reads and writes in one step, so statusChanged is emitted only when the value
    // really changes.
    if (m_status.exchange(status) != status)
        emit statusChanged();
}

quint32 SLSession::pathHash(const QString &path)
{
    const QByteArray utf8 = path.toUtf8();
    // The hash of the path's UTF-8 bytes goes into the request's function-id slot, the one
    // doOnceCall fills with funcID.
    return quint32(sl_path_hash(utf8.constData(), size_t(utf8.size())));
}

QString SLSession::replyText(const unsigned char *body, size_t len)
{
    const QString text = body ? QString::fromUtf8(reinterpret_cast<const char *>(body), int(len)) : QString();
    // Only a body longer than one byte that opens with { or [ passes unchanged: "[1]" stays, while
    // "x" or a lone "{" becomes "{}".
    if (body && len > 1) {
        if (body[0] == '{' || body[0] == '[')
            return text;
        // Not JSON: only its beginning goes into the log.
        qDebug().noquote() << "接收到错误的数据:" + outside::capText(text, outside::kLoggedAnswerChars);
        return QStringLiteral("{}");
    }
    qDebug().noquote() << "接收到错误的数据长度:" + QString::number(body ? len : 0);
    qDebug().noquote() << "接收到错误的数据1:" + outside::capText(text, outside::kLoggedAnswerChars);
    return QStringLiteral("{}");
}

void SLSession::deliverPush(int msgId, const unsigned char *body, size_t len)
{
    if (len > size_t(kMaxPushBytes)) {
        // The warning is written only for the first oversized push of the session.
        if (!m_loggedLargePush.exchange(true))
            qWarning().noquote() << QStringLiteral("push %1 of %2 bytes dropped (at most %3; logged once)")
                                        .arg(msgId).arg(qulonglong(len)).arg(kMaxPushBytes);
        return;
    }
    // fetch_add reserves a place before checking, so two threads cannot both slip past the limit;
    // a rejected push gives its place back. With a limit of N, N pushes can wait and the next one
    // is dropped.
    if (m_pushesWaiting.fetch_add(1) >= kMaxPushesWaiting) {
        m_pushesWaiting.fetch_sub(1);
        if (!m_loggedPushFlood.exchange(true))
            qWarning().noquote() << QStringLiteral("pushes dropped: %1 wait for the GUI (logged once)").arg(kMaxPushesWaiting);
        return;
    }
    const QString text = pushText(body, len);
    // Emitted on the GUI thread, so the number waiting is known; dropped with the session.
    QMetaObject::invokeMethod(
        this,
        [this, msgId, text] {
            // The count falls only when the queued call runs, so it counts pushes the GUI thread
            // has not yet handled.
            m_pushesWaiting.fetch_sub(1);
            if (msgId == kMsgPushAlarm)
                emit signalMsgAlarm(text);
            else if (msgId == kMsgPushDevice)
                emit signalMsgDevOnlineState(text);
            else
                emit signalMsgChnOnlineState(text);
        },
        Qt::QueuedConnection);
}

QString SLSession::pushText(const unsigned char *body, size_t len)
{
    if (!body || len == 0)
        return QString();
    // The text stops at the first zero byte: a body "ab\0cd" gives "ab".
    const void *zero = std::memchr(body, 0, len);
    const size_t used = zero ? size_t(static_cast<const unsigned char *>(zero) - body) : len;
    return QString::fromUtf8(reinterpret_cast<const char *>(body), int(used));
}

void SLSession::doDail(QString strIP, int nPort, int context)
{
    // Any earlier connection is destroyed and its pending dial freed first, so a session has only
    // one connection.
    close();
    netsdk_callbacks callbacks{onDisconnect, onMessage, onRequest};
    // The connection's user value is the session's registry key, which onDisconnect and onMessage
    // use.
    const int connection = netsdk_sock_new(&callbacks, toUser(m_key));
    m_connection = connection;
    qDebug().noquote() << QStringLiteral("连接服务器:%1:%2 true").arg(strIP).arg(nPort);
    // gatewayStep is true: this first address is only asked for the server to use.
    connectDial(new DialContext{m_key, connection, true, context}, strIP, nPort);
}

void SLSession::doLogin(QString strUserName, QString strPassword, bool bForce, QString uniqueid, int context)
{
    // The record is the login's user value and is freed in onLoginAnswer; if netsdk_login returns
    // a nonzero code at once, it is freed below and that code is answered directly.
    auto *dial = new DialContext{m_key, m_connection.load(), false, context};
    const QByteArray word = credentials::anonymousLoginWord().toUtf8();
    const int immediate = netsdk_login(m_connection.load(), word.constData(), nullptr, strUserName.toUtf8().constData(),
                                       strPassword.toUtf8().constData(), 2, bForce ? 1 : 0, 1, 1,
                                       uniqueid.toUtf8().constData(), "", onLoginAnswer, dial);
    if (immediate != 0) {
        delete dial;
        emit syncResponse(context, immediate, QString());
    }
}

void SLSession::request(int msgId, const QString &path, const QString &body, int context)
{
    // Uses whatever connection is current, -1 after close().
    auto *dial = new DialContext{m_key, m_connection.load(), false, context};
    const QByteArray bytes = body.toUtf8();
    // An unknown or unconnected connection is answered at once, through the same completion.
    netsdk_sock_request(m_connection.load(), 1, msgId, int(pathHash(path)), bytes.constData(), size_t(bytes.size()),
                        onCallReply, dial);
}

void SLSession::doCall(QString strPath, QString strRequest, int context)
{
    request(kMsgCall, strPath, strRequest, context);
}

void SLSession::doNonAuthCall(QString strPath, QString strRequest, int context)
{
    request(kMsgNonAuthCall, strPath, strRequest, context);
}

void SLSession::doOnceCall(QString strIP, int nPort, int msgID, int funcID, QString strRequest, int context)
{
    // No disconnect, message or request handlers: this connection serves only the one reply.
    netsdk_callbacks quiet{nullptr, nullptr, nullptr};
    // connection stays -1 until netsdk_sock_new returns; the OnceCall is the user value of both
    // the socket and the connect, and one of the handlers frees it.
    auto *once = new OnceCall{{m_key, -1, false, context}, msgID, funcID, strRequest.toUtf8()};
    once->dial.connection = netsdk_sock_new(&quiet, once);
    qDebug().noquote() << QStringLiteral("once-call conenct:%1:%2").arg(strIP).arg(nPort);
    netsdk_sock_connect(once->dial.connection, strIP.toUtf8().constData(), nPort, onOnceConnected, once);
}

void SLSession::close()
{
    // exchange takes the id and leaves -1 in one step, so two close() calls cannot destroy one
    // connection twice.
    const int connection = m_connection.exchange(-1);
    if (connection != -1) {
        netsdk_sock_destroy(connection);
        // Frees a dial still waiting for its connect result; onConnected will then find nothing.
        delete takeDial(connection);
    }
    // Status becomes 0 even when there was no connection.
    setStatus(0);
}

QString SLSession::getID()
{
    return QStringLiteral("5255564F0301");
}

int SLSession::newContext()
{
    // Contexts run 1, 2, 3 and so on for each session, so answers can be matched to calls.
    return ++m_context;
}

bool SLSession::ownerAlive(const QVariant &owner) const
{
    // An owner that is not an object counts as alive; a null object does not. An object without a
    // QML context counts as alive, and one whose context is no longer valid does not.
    if (!owner.canConvert<QObject *>())
        return true;
    QObject *object = owner.value<QObject *>();
    if (!object)
        return false;
    QQmlContext *context = qmlContext(object);
    return !context || context->isValid();
}
