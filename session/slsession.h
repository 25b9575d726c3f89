#pragma once

#include <QObject>
#include <QString>
#include <QVariant>
#include <atomic>

// The platform session for QML: dial, gateway move and login; calls named by path;
// one-shot calls on a connection of their own; pushes and loss of the link as signals.
// Slots start work and return at once; every answer is syncResponse(ctx, ret, msg).
class SLSession : public QObject
{
    Q_OBJECT
    /// 0 not logged in, 1 logged in; written on the GUI and the callback thread.
    Q_PROPERTY(int status READ status WRITE setStatus NOTIFY statusChanged)
public:
    explicit SLSession(QObject *parent = nullptr);
    ~SLSession() override;

    int status() const { return m_status.load(); }
    void setStatus(int status);
    int registryKey() const { return m_key; }

    static quint32 pathHash(const QString &path);
    // The text a reply becomes for QML: the body when it is JSON text, "{}" otherwise.
    static QString replyText(const unsigned char *body, size_t len);
    // A push body up to its first zero byte.
    static QString pushText(const unsigned char *body, size_t len);

    // Pushes longer than this are dropped before they are copied (the platform's alarm,
    // device and channel notices are a few hundred bytes).
    static constexpr int kMaxPushBytes = 8 * 1024;
    // Pushes handed to the GUI thread and not yet delivered there; more are dropped.
    static constexpr int kMaxPushesWaiting = 256;
    // Callback thread: hands one push to the GUI thread, or drops it (logged once a kind).
    void deliverPush(int msgId, const unsigned char *body, size_t len);
    int pushesWaiting() const { return m_pushesWaiting.load(); }

signals:
    void syncResponse(int ctx, int ret, QString msg);
    void statusChanged();
    void signalMsgAlarm(QString strMsg);
    void signalMsgDevOnlineState(QString strMsg);
    void signalMsgChnOnlineState(QString strMsg);
    void signalMsgInspect(QString strMsg);
    void signalMsgCollect(QString strMsg);
    void signalDisconnect(int type);

public slots:
    void doDail(QString strIP, int nPort, int context);
    void doLogin(QString strUserName, QString strPassword, bool bForce, QString uniqueid, int context);
    void doCall(QString strPath, QString strRequest, int context);
    void doNonAuthCall(QString strPath, QString strRequest, int context);
    void doOnceCall(QString strIP, int nPort, int msgID, int funcID, QString strRequest, int context);
    void close();
    QString getID();
    int newContext();
    // Whether an answer may still go to `owner`: false when it is a QML object whose
    // context has ended (a delegate or dialog on its way out, deleted later: its ids
    // already read as null). Owners that are no object are not judged here.
    bool ownerAlive(const QVariant &owner) const;

private:
    void request(int msgId, const QString &path, const QString &body, int context);

    const int m_key;
    std::atomic<int> m_connection{-1}; // read by callbacks that start the gateway move
    std::atomic<int> m_status{0};
    std::atomic<int> m_pushesWaiting{0}; // raised on the callback thread, lowered on the GUI thread
    std::atomic<bool> m_loggedLargePush{false};
    std::atomic<bool> m_loggedPushFlood{false};
    int m_context = 1000; // only the GUI thread numbers contexts
};
