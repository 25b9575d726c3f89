// The network core against a real peer on 127.0.0.1: connect results and the
// threads that report them, requests and their matching, time-outs, pushes,
// disconnects, heartbeats, concurrent senders, the callback thread and logging.
#include "netsdk.h"
#include "peer.h"
#include "sl_frame.h"

#include <QElapsedTimer>
#include <QtTest>

#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <mutex>
#include <thread>
#include <unistd.h>
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <vector>

namespace {

// Filled in by initTestCase and then only read. The callback thread's id comes from startHook, the
// event thread's from a posted task, and the main one is the test thread itself.
std::thread::id g_cbThread;
std::thread::id g_evThread;
std::thread::id g_mainThread;

// Labels the running thread so each recorded event shows where its callback ran. Tests compare
// these labels exactly, e.g. "connect 0 cb" for a result reported on the callback thread and
// "connect -13 caller" for one reported before the call returned.
QString where()
{
    const auto id = std::this_thread::get_id();
    if (id == g_cbThread)
        return "cb";
    if (id == g_evThread)
        return "ev";
    if (id == g_mainThread)
        return "caller";
    return "other";
}

// What a connection's callbacks saw, in order.
struct Recorder {
    std::mutex m; // guards events
    QStringList events;
    void add(const QString &e)
    {
        std::lock_guard<std::mutex> lock(m);
        events << e;
    }
    // A deep copy: the list's shared data must not be released on this
    // thread while the callback thread appends.
    QStringList all()
    {
        std::lock_guard<std::mutex> lock(m);
        QStringList copy;
        copy.reserve(events.size());
        for (const QString &e : events)
            copy.append(e);
        return copy;
    }
    // Counts events that begin with prefix, so "connect" matches both "connect 0 cb" and "connect
    // -4 cb", while "connect 0" matches only successes.
    int count(const QString &prefix)
    {
        std::lock_guard<std::mutex> lock(m);
        int n = 0;
        for (const QString &e : events)
            n += e.startsWith(prefix);
        return n;
    }
};

// Recorders outlive their tests: a late callback (a time-out after the test
// ended) must still find its recorder.
std::deque<Recorder> g_recorders;
// A deque never moves its elements when it grows at the back, so a pointer given to the library as
// user data stays valid for any later callback. Only test slots call this, all on the test thread.
Recorder *newRecorder()
{
    g_recorders.emplace_back();
    return &g_recorders.back();
}

// Every connection callback gets a Recorder back as its user pointer; connectTo and the tests
// always pass one.
Recorder *rec(void *user) { return static_cast<Recorder *>(user); }

void onConnect(int code, void *user) { rec(user)->add(QString("connect %1 %2").arg(code).arg(where())); }
void onDisconnect(void *user) { rec(user)->add("disconnect " + where()); }
// Keeps only the first 40 characters of the body, so a large push is recorded as its first 40
// characters, e.g. "message 1517000 0 1 vvvv… cb".
void onMessage(int msgId, int funcId, int kind, const unsigned char *body, size_t len, void *user)
{
    rec(user)->add(QString("message %1 %2 %3 %4 %5").arg(msgId).arg(funcId).arg(kind)
                       .arg(QString::fromLatin1(QByteArray(reinterpret_cast<const char *>(body), int(len)).left(40)))
                       .arg(where()));
}
// Unlike onMessage, records the whole body and the sequence number the library passes, so the
// tests can check both.
void onRequest(int msgId, int funcId, int seq, int kind, const unsigned char *body, size_t len, void *user)
{
    rec(user)->add(QString("request %1 %2 %3 %4 %5 %6").arg(msgId).arg(funcId).arg(seq).arg(kind)
                       .arg(QString::fromLatin1(QByteArray(reinterpret_cast<const char *>(body), int(len))))
                       .arg(where()));
}
// Initialized positionally as the disconnect, message and request handlers. The connect handler is
// given to each netsdk_sock_connect call instead.
const netsdk_callbacks kCallbacks = {onDisconnect, onMessage, onRequest};

// A request's answer goes to its recorder under its tag.
struct ReqCtx {
    Recorder *r;
    QString tag;
};
// Like the recorders, each context keeps a fixed address in the deque for as long as an answer or
// a time-out may still come, including after its test ends.
std::deque<ReqCtx> g_reqCtx;
std::mutex g_reqCtxMutex; // guards g_reqCtx
// Returns a pointer to use as a request's user data, pairing the recorder with a tag so responses
// from several requests can be told apart.
void *reqCtx(Recorder *r, const QString &tag)
{
    std::lock_guard<std::mutex> lock(g_reqCtxMutex);
    g_reqCtx.push_back({r, tag});
    return &g_reqCtx.back();
}
void onResponse(int ret, const unsigned char *body, size_t len, void *user)
{
    auto *c = static_cast<ReqCtx *>(user);
    c->r->add(QString("response %1 %2 %3 %4").arg(c->tag).arg(ret)
                  .arg(body ? QString::fromLatin1(QByteArray(reinterpret_cast<const char *>(body), int(len)).left(40))
                            : QString("<none>"))
                  .arg(where()));
}

// Runs fn on a thread and waits for it.
struct Waiter {
    std::mutex m; // guards done
    std::condition_variable cv;
    bool done = false;
    void signal()
    {
        std::lock_guard<std::mutex> lock(m);
        done = true;
        cv.notify_all();
    }
    // Waits up to ms for signal() and returns false on time-out, so a caller can fail a QVERIFY
    // instead of hanging. The predicate also covers a signal that came before the wait began, and
    // spurious wakeups.
    bool wait(int ms = 10000)
    {
        std::unique_lock<std::mutex> lock(m);
        return cv.wait_for(lock, std::chrono::milliseconds(ms), [this] { return done; });
    }
};
// Adapts Waiter to the (void *, int) task signature of both post functions; the int is ignored.
void signalTask(void *arg, int) { static_cast<Waiter *>(arg)->signal(); }

// Everything posted to the thread before returns has run.
bool flushCallbackThread()
{
    // Once this marker task runs, every task posted earlier has run, provided the callback thread
    // runs immediate tasks in posting order, which callbackThreadOrder checks.
    Waiter w;
    netsdk_cb_post(signalTask, &w, 0);
    return w.wait();
}
bool flushEventThread()
{
    // The same marker for the event thread. It relies on that thread also running posted tasks in
    // order.
    Waiter w;
    netsdk_ev_post(signalTask, &w, 0);
    return w.wait();
}

// Holds the event thread until released.
struct EventBlock {
    Waiter started;
    Waiter release;
    // Signals started so the test knows the event thread is now busy. It then holds the thread
    // until release, at most 20 s, so tasks posted meanwhile queue behind it and run together once
    // it returns.
    static void task(void *arg, int)
    {
        auto *b = static_cast<EventBlock *>(arg);
        b->started.signal();
        b->release.wait(20000);
    }
};

std::mutex g_logMutex; // guards g_logLines and g_capture
QStringList g_logLines;
bool g_capture = false;
// The library may call this from any thread. Lines are kept only while a test has set g_capture,
// formatted as the level name, a bar and the text, e.g. "WARNING|…".
void testSink(int level, const char *text)
{
    std::lock_guard<std::mutex> lock(g_logMutex);
    if (g_capture)
        g_logLines << QString("%1|%2").arg(netsdk_log_level_name(level)).arg(QString::fromUtf8(text));
}

// Called again before each test and inside tests, so netsdk_setup with a config after the first
// start must return 0 and apply the new heartbeat period and request time-out.
void configure(int heartbeatMs, int timeoutMs)
{
    netsdk_config cfg{};
    cfg.log_sink = testSink;
    cfg.heartbeat_ms = heartbeatMs;
    cfg.request_timeout_ms = timeoutMs;
    QCOMPARE(netsdk_setup(&cfg), 0);
}

// Passed as cb_start_hook. initTestCase expects it to run on the callback thread, so the id it
// stores identifies that thread for where().
void startHook() { g_cbThread = std::this_thread::get_id(); }

// A connected connection to the peer.
// Resident memory of this process.
qint64 residentBytes()
{
    // The second field of statm is the count of resident pages; e.g. 5000 pages at a 4096-byte
    // page size is 20 480 000 bytes. Returns 0 if the file cannot be opened or has fewer than two
    // fields.
    QFile statm("/proc/self/statm");
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields.at(1).toLongLong() * qint64(sysconf(_SC_PAGESIZE)) : 0;
}

// Creates a connection and connects it to peer. It waits up to 10 s until exactly one connect
// result is recorded and the peer has accepted a new client. It returns the id only if that result
// was success on the callback thread; otherwise it returns -1, which callers reject with
// QVERIFY(id > 0).
int connectTo(Peer &peer, Recorder *r)
{
    const int id = netsdk_sock_new(&kCallbacks, r);
    const int before = peer.clientCount();
    netsdk_sock_connect(id, "127.0.0.1", peer.port(), onConnect, r);
    if (!QTest::qWaitFor([&] { return r->count("connect") == 1 && peer.clientCount() > before; }, 10000))
        return -1;
    return r->all().contains("connect 0 cb") ? id : -1;
}

} // namespace

class TestCore : public QObject
{
    Q_OBJECT
private slots:
    // Starts the library once for the whole run and pins down the three thread ids. A second
    // netsdk_setup with null must do nothing and return 0. The event thread's id is read only
    // after a flush proves the posted task has run. The callback thread's id comes from startHook,
    // read after a flush of that thread.
    void initTestCase()
    {
        g_mainThread = std::this_thread::get_id();
        netsdk_config cfg{};
        cfg.log_sink = testSink;
        cfg.cb_start_hook = startHook;
        QCOMPARE(netsdk_setup(&cfg), 0);
        QCOMPARE(netsdk_setup(nullptr), 0); // a second start does nothing
        struct Id {
            static void task(void *arg, int) { *static_cast<std::thread::id *>(arg) = std::this_thread::get_id(); }
        };
        std::thread::id ev;
        netsdk_ev_post(Id::task, &ev, 0);
        QVERIFY(flushEventThread());
        g_evThread = ev;
        QVERIFY(flushCallbackThread());
        QVERIFY(g_cbThread != std::thread::id());
        // The event, callback and test threads must be three different threads, or the labels from
        // where() would be ambiguous.
        QVERIFY(g_evThread != g_cbThread && g_evThread != g_mainThread);
    }

    // Each test starts from the default heartbeat and time-out, undoing any configure() call made
    // by the test before it.
    void init() { configure(NETSDK_DEFAULT_HEARTBEAT_MS, NETSDK_DEFAULT_REQUEST_TIMEOUT_MS); }

    // Refusals reported before the call returns, on the caller's thread.
    void connectRefusedAtOnce_data()
    {
        QTest::addColumn<bool>("validId");
        QTest::addColumn<QByteArray>("host");
        QTest::addColumn<int>("port");
        QTest::addColumn<int>("code");
        // An id never handed out gives -10. A null or empty host, a port of 0 or below, or a
        // 128-character host gives -13. Each refusal is both returned and reported through
        // onConnect before the call returns, on the caller's thread.
        QTest::newRow("unknown id") << false << QByteArray("127.0.0.1") << 1 << -10;
        QTest::newRow("null host") << true << QByteArray() << 1 << -13;
        QTest::newRow("empty host") << true << QByteArray("") << 1 << -13;
        QTest::newRow("port 0") << true << QByteArray("127.0.0.1") << 0 << -13;
        QTest::newRow("negative port") << true << QByteArray("127.0.0.1") << -5 << -13;
        QTest::newRow("host of 128 characters") << true << QByteArray(128, 'a') << 1 << -13;
    }
    void connectRefusedAtOnce()
    {
        QFETCH(bool, validId);
        QFETCH(QByteArray, host);
        QFETCH(int, port);
        QFETCH(int, code);
        Recorder *r = newRecorder();
        // 999999 is taken to be an id this run never hands out; every test uses it as the unknown
        // id.
        const int id = validId ? netsdk_sock_new(&kCallbacks, r) : 999999;
        // QByteArray() is null while QByteArray("") is empty, so the two host rows pass a null
        // pointer and a pointer to an empty string respectively.
        const char *h = host.isNull() ? nullptr : host.constData();
        QCOMPARE(netsdk_sock_connect(id, h, port, onConnect, r), code);
        QCOMPARE(r->all(), QStringList{QString("connect %1 caller").arg(code)});
        if (validId) {
            // A refused connect leaves the connection idle (state 0). After destroy the id is
            // unknown and state returns -10 like any other call.
            QCOMPARE(netsdk_sock_state(id), 0);
            netsdk_sock_destroy(id);
        }
        QCOMPARE(netsdk_sock_state(id), -10);
    }

    void connectSucceedsOnCallbackThread()
    {
        Peer peer;
        Recorder *r = newRecorder();
        const int id = netsdk_sock_new(&kCallbacks, r);
        QVERIFY(id > 0);
        // A connection may be made with no callbacks and no user data; this one only shows that
        // ids increase from one call to the next.
        const int next = netsdk_sock_new(nullptr, nullptr);
        QVERIFY(next > id); // ids grow
        netsdk_sock_destroy(next);
        QCOMPARE(netsdk_sock_connect(id, "127.0.0.1", peer.port(), onConnect, r), 0);
        // The connect result comes on the callback thread, not the caller's, and afterwards the
        // state is 1.
        QTRY_COMPARE_WITH_TIMEOUT(r->all(), QStringList{"connect 0 cb"}, 10000);
        QCOMPARE(netsdk_sock_state(id), 1);
        char host[16];
        QCOMPARE(netsdk_sock_get_host(id, host, sizeof host), 0);
        QCOMPARE(QByteArray(host), QByteArray("127.0.0.1"));
        QCOMPARE(netsdk_sock_get_host(999999, host, sizeof host), -10);
        QTRY_COMPARE_WITH_TIMEOUT(peer.clientCount(), 1, 10000);
        // Destroy closes the socket, which the peer sees as closed, but it must not report a
        // disconnect. The flush makes sure no callback is still queued before the list is checked.
        netsdk_sock_destroy(id);
        QTRY_VERIFY_WITH_TIMEOUT(peer.client(0).closed, 10000); // the transport is closed
        QVERIFY(flushCallbackThread());
        QCOMPARE(r->all(), QStringList{"connect 0 cb"}); // no onDisconnect after destroy
    }

    void connectByNameUsesResolver()
    {
        Peer peer;
        Recorder *r = newRecorder();
        const int id = netsdk_sock_new(&kCallbacks, r);
        netsdk_sock_connect(id, "localhost", peer.port(), onConnect, r);
        // A host name goes through resolution. Exactly one connect result must come, either
        // success or -4.
        QTRY_COMPARE_WITH_TIMEOUT(r->count("connect"), 1, 10000);
        // localhost may resolve to ::1 first, where the peer does not listen.
        QVERIFY(r->all() == QStringList{"connect 0 cb"} || r->all() == QStringList{"connect -4 cb"});
        netsdk_sock_destroy(id);
    }

    // The listener closes when s leaves the block, so the port is known but nothing accepts on it.
    // The connect then fails with -4 on the callback thread.
    void connectRefusedByPeer()
    {
        quint16 port;
        {
            QTcpServer s;
            s.listen(QHostAddress::LocalHost, 0);
            port = s.serverPort();
        }
        Recorder *r = newRecorder();
        const int id = netsdk_sock_new(&kCallbacks, r);
        QCOMPARE(netsdk_sock_connect(id, "127.0.0.1", port, onConnect, r), 0);
        QTRY_COMPARE_WITH_TIMEOUT(r->all(), QStringList{"connect -4 cb"}, 10000);
        // After the failure the connection is idle and can connect again under the same id, as the
        // second attempt shows.
        QCOMPARE(netsdk_sock_state(id), 0);
        // A failed connection can connect again.
        Peer peer;
        netsdk_sock_connect(id, "127.0.0.1", peer.port(), onConnect, r);
        QTRY_COMPARE_WITH_TIMEOUT(r->all(), (QStringList{"connect -4 cb", "connect 0 cb"}), 10000);
        netsdk_sock_destroy(id);
    }

    void secondConnectWhileConnecting()
    {
        Peer peer;
        Recorder *r = newRecorder();
        const int id = netsdk_sock_new(&kCallbacks, r);
        // Both tasks run in one go on the event thread, before the first can finish.
        EventBlock block;
        netsdk_ev_post(EventBlock::task, &block, 0);
        QVERIFY(block.started.wait());
        netsdk_sock_connect(id, "127.0.0.1", peer.port(), onConnect, r);
        netsdk_sock_connect(id, "127.0.0.1", peer.port(), onConnect, r);
        block.release.signal();
        // Both connects are queued behind the held event thread. Once it is released, the second
        // is refused with -3 on the event thread while the first goes on to succeed on the
        // callback thread, so the peer sees only one client.
        QTRY_COMPARE_WITH_TIMEOUT(r->all(), (QStringList{"connect -3 ev", "connect 0 cb"}), 10000);
        QTRY_COMPARE_WITH_TIMEOUT(peer.clientCount(), 1, 10000);
        netsdk_sock_destroy(id);
    }

    void destroyBeforeAttemptStarts()
    {
        Peer peer;
        Recorder *r = newRecorder();
        const int id = netsdk_sock_new(&kCallbacks, r);
        EventBlock block;
        netsdk_ev_post(EventBlock::task, &block, 0);
        QVERIFY(block.started.wait());
        netsdk_sock_connect(id, "127.0.0.1", peer.port(), onConnect, r);
        netsdk_sock_destroy(id);
        block.release.signal();
        // The connect task runs only after the destroy, finds the connection gone, and reports -2
        // from the event thread.
        QTRY_COMPARE_WITH_TIMEOUT(r->all(), QStringList{"connect -2 ev"}, 10000);
    }

    void destroyDuringConnectReportsNothing()
    {
        Peer peer;
        Recorder *r = newRecorder();
        const int id = netsdk_sock_new(&kCallbacks, r);
        // The attempt starts, then the event thread is held at once (both
        // tasks wait behind a first hold) so the attempt cannot finish.
        EventBlock first, block;
        netsdk_ev_post(EventBlock::task, &first, 0);
        QVERIFY(first.started.wait());
        netsdk_sock_connect(id, "127.0.0.1", peer.port(), onConnect, r);
        netsdk_ev_post(EventBlock::task, &block, 0);
        first.release.signal();
        QVERIFY(block.started.wait());
        // The attempt has started but cannot finish while block holds the event thread, so the
        // state must be -1. On a mismatch block is released first, so a failing QCOMPARE does not
        // leave the event thread held.
        const int state = netsdk_sock_state(id);
        if (state != -1)
            block.release.signal();
        QCOMPARE(state, -1);
        // A request or a message while connecting is refused at once.
        void *ctx = reqCtx(r, "early");
        // While connecting, a request is refused with -4 and its callback is called at once on the
        // caller's thread; send returns -4 with no callback.
        QCOMPARE(netsdk_sock_request(id, 1, 1740001, 0, "{}", 2, onResponse, ctx), -4);
        QCOMPARE(netsdk_sock_send(id, 0, 1715001, 0, "x", 1), -4);
        // Destroyed while its attempt is pending: the peer still accepts the socket once the event
        // thread runs, but no connect result is ever reported. The two flushes make sure nothing
        // is still queued.
        netsdk_sock_destroy(id);
        block.release.signal();
        QTRY_COMPARE_WITH_TIMEOUT(peer.clientCount(), 1, 10000);
        QVERIFY(flushEventThread());
        QVERIFY(flushCallbackThread());
        QCOMPARE(r->all(), QStringList{"response early -4 <none> caller"});
    }

    void reconnectDropsOldTransportSilently()
    {
        Peer first, second;
        Recorder *r = newRecorder();
        const int id = connectTo(first, r);
        QVERIFY(id > 0);
        // Connecting an already connected id to a second peer closes the first socket without a
        // disconnect callback and reports a second success. The connection stays connected to the
        // new peer.
        netsdk_sock_connect(id, "127.0.0.1", second.port(), onConnect, r);
        QTRY_COMPARE_WITH_TIMEOUT(r->all(), (QStringList{"connect 0 cb", "connect 0 cb"}), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(first.client(0).closed, 10000);
        QCOMPARE(second.clientCount(), 1);
        QCOMPARE(netsdk_sock_state(id), 1);
        char host[32];
        netsdk_sock_get_host(id, host, sizeof host);
        QCOMPARE(QByteArray(host), QByteArray("127.0.0.1"));
        netsdk_sock_destroy(id);
    }

    void requestsMatchOutOfOrder()
    {
        Peer peer;
        Recorder *r = newRecorder();
        const int id = connectTo(peer, r);
        QVERIFY(id > 0);
        // The four requests get seq 1 to 4 in call order. Their msg id 1740001 splits as
        // messageFrame does: 1740001 / 100000 = 17 for the session id and (1740001 / 1000) % 100 =
        // 40 for the service, as the checks below expect.
        QCOMPARE(netsdk_sock_request(id, 1, 1740001, 0x1234, "{\"a\":1}", 7, onResponse, reqCtx(r, "A")), 0);
        QCOMPARE(netsdk_sock_request(id, 1, 1740001, 0x5678, "{\"b\":2}", 7, onResponse, reqCtx(r, "B")), 0);
        QCOMPARE(netsdk_sock_request(id, 1, 1740002, 7, nullptr, 0, onResponse, reqCtx(r, "C")), 0);
        QCOMPARE(netsdk_sock_request(id, 1, 1740001, 8, "x", 1, nullptr, nullptr), 0); // no callback
        QTRY_COMPARE_WITH_TIMEOUT(peer.client(0).frames.size(), 4, 10000);
        const QList<PeerFrame> &f = peer.client(0).frames;
        for (int i = 0; i < 4; ++i) {
            QCOMPARE(f[i].type, SL_FRAME_REQUEST);
            QCOMPARE(f[i].kind, 1);
            QCOMPARE(f[i].seq, qint64(i + 1)); // the first request gets 1
            QCOMPARE(f[i].sessionId, qint64(17));
            QCOMPARE(f[i].service, qint64(40));
        }
        QCOMPARE(f[0].funcId, 0x1234);
        QCOMPARE(f[0].body, QByteArray("{\"a\":1}"));
        QCOMPARE(f[2].msgId, 1740002);
        QCOMPARE(f[2].body, QByteArray());
        // Answers in reverse order, one with an empty body and a result.
        peer.send(0, responseFrame(4, 0, "dropped") + responseFrame(3, 5, {}) + responseFrame(2, 0, "{\"rb\":1}")
                         + responseFrame(99, 0, "nobody") + responseFrame(1, 7, "{}"));
        // The answers come in reverse order. Seq 4 had no callback, so its answer goes nowhere,
        // and seq 99 matches no request. C gets result 5 with an empty body, B and A their bodies,
        // so exactly three responses are recorded.
        QTRY_COMPARE_WITH_TIMEOUT(r->count("response"), 3, 10000);
        // The responses are listed in the order the answers arrived, not the order the requests
        // were made, all on the callback thread.
        QCOMPARE(r->all(), (QStringList{"connect 0 cb", "response C 5 <none> cb",
                                        "response B 0 {\"rb\":1} cb", "response A 0 {} cb"}));
        // With a token the session id is the token.
        QCOMPARE(netsdk_sock_set_token(id, 0x1122334455667788LL), 0);
        // Numbering continues across the token change: this fifth request gets seq 5, while its
        // session id becomes the token.
        netsdk_sock_request(id, 1, 1740001, 1, "{}", 2, nullptr, nullptr);
        QTRY_COMPARE_WITH_TIMEOUT(peer.client(0).frames.size(), 5, 10000);
        QCOMPARE(peer.client(0).frames[4].sessionId, qint64(0x1122334455667788LL));
        QCOMPARE(peer.client(0).frames[4].seq, qint64(5));
        netsdk_sock_destroy(id);
    }

    // An unknown id gives -10 and an idle connection -4. Each refusal is returned and also passed
    // to onResponse before the call returns, on the caller's thread. Send returns the same codes
    // with no callback.
    void requestRefusedAtOnce()
    {
        Recorder *r = newRecorder();
        QCOMPARE(netsdk_sock_request(999999, 1, 1740001, 0, "{}", 2, onResponse, reqCtx(r, "gone")), -10);
        const int id = netsdk_sock_new(&kCallbacks, r);
        QCOMPARE(netsdk_sock_request(id, 1, 1740001, 0, "{}", 2, onResponse, reqCtx(r, "idle")), -4);
        QCOMPARE(netsdk_sock_send(999999, 0, 1715001, 0, "x", 1), -10);
        QCOMPARE(netsdk_sock_send(id, 0, 1715001, 0, "x", 1), -4);
        QCOMPARE(r->all(), (QStringList{"response gone -10 <none> caller", "response idle -4 <none> caller"}));
        netsdk_sock_destroy(id);
    }

    void requestTimesOutAndLateResponseIsDropped()
    {
        // With a 300 ms time-out the unanswered request is completed with -8 on the callback
        // thread, no sooner than 290 ms after it was sent; the 10 ms margin absorbs timer
        // rounding.
        configure(NETSDK_DEFAULT_HEARTBEAT_MS, 300);
        Peer peer;
        Recorder *r = newRecorder();
        const int id = connectTo(peer, r);
        QVERIFY(id > 0);
        QElapsedTimer t;
        t.start();
        netsdk_sock_request(id, 1, 1740001, 0, "{}", 2, onResponse, reqCtx(r, "slow"));
        QTRY_COMPARE_WITH_TIMEOUT(r->count("response"), 1, 10000);
        QVERIFY(t.elapsed() >= 290);
        QCOMPARE(r->all().last(), QString("response slow -8 <none> cb"));
        // The late answer, then a push: the push proves the answer was read.
        peer.send(0, responseFrame(1, 0, "late") + messageFrame(1817000, "after"));
        // The push follows the late answer on the same socket, so once the push is seen, the
        // answer has been read. The response count still being one shows that the answer to a
        // timed-out seq is dropped.
        QTRY_COMPARE_WITH_TIMEOUT(r->count("message"), 1, 10000);
        QVERIFY(flushCallbackThread());
        QCOMPARE(r->count("response"), 1);
        // The connection still works.
        configure(NETSDK_DEFAULT_HEARTBEAT_MS, NETSDK_DEFAULT_REQUEST_TIMEOUT_MS);
        // The next request gets seq 2, so numbering goes on past a timed-out request and its
        // answer is matched normally.
        netsdk_sock_request(id, 1, 1740001, 0, "{}", 2, onResponse, reqCtx(r, "next"));
        QTRY_COMPARE_WITH_TIMEOUT(peer.client(0).frames.size(), 2, 10000);
        peer.send(0, responseFrame(2, 0, "ok"));
        QTRY_COMPARE_WITH_TIMEOUT(r->all().last(), QString("response next 0 ok cb"), 10000);
        netsdk_sock_destroy(id);
    }

    // A request's time-out still fires after its connection is destroyed: the callback gets -8 on
    // the callback thread, and the recorder it points to still exists.
    void destroyedConnectionsRequestsStillTimeOut()
    {
        configure(NETSDK_DEFAULT_HEARTBEAT_MS, 200);
        Peer peer;
        Recorder *r = newRecorder();
        const int id = connectTo(peer, r);
        QVERIFY(id > 0);
        netsdk_sock_request(id, 1, 1740001, 0, "{}", 2, onResponse, reqCtx(r, "orphan"));
        netsdk_sock_destroy(id);
        QTRY_COMPARE_WITH_TIMEOUT(r->all().last(), QString("response orphan -8 <none> cb"), 10000);
    }

    void pushesAndRequestsFromThePeer()
    {
        Peer peer;
        Recorder *r = newRecorder();
        const int id = connectTo(peer, r);
        QVERIFY(id > 0);
        peer.send(0, messageFrame(1817001, "{\"online\":1}", 0)
                         + buildFrame(SL_FRAME_REQUEST, 1, 1817002, 77, 0x100000005LL, 18, 17, 0, "{\"q\":1}"));
        // The pushed request carries seq 0x100000005 but is reported as 5, since only the low 32
        // bits reach the int seq parameter. Its kind 1 and function 77 pass through. The kind-0
        // message is reported with function 0.
        QTRY_COMPARE_WITH_TIMEOUT(r->all().size(), 3, 10000);
        QCOMPARE(r->all(), (QStringList{"connect 0 cb", "message 1817001 0 0 {\"online\":1} cb",
                                        "request 1817002 77 5 1 {\"q\":1} cb"}));
        netsdk_sock_destroy(id);
    }

    void peerCloseGivesOneDisconnectAfterFrames()
    {
        Peer peer;
        Recorder *r = newRecorder();
        const int id = connectTo(peer, r);
        QVERIFY(id > 0);
        // Two messages and then a close: both messages must be delivered before the single
        // disconnect, all on the callback thread, in arrival order.
        peer.send(0, messageFrame(1817000, "one") + messageFrame(1817000, "two"));
        peer.closeClient(0);
        QTRY_COMPARE_WITH_TIMEOUT(r->count("disconnect"), 1, 10000);
        QVERIFY(flushEventThread());
        QVERIFY(flushCallbackThread());
        QCOMPARE(r->all(), (QStringList{"connect 0 cb", "message 1817000 0 1 one cb",
                                        "message 1817000 0 1 two cb", "disconnect cb"}));
        // After the loss the connection is idle and send is refused with -4 until it connects
        // again.
        QCOMPARE(netsdk_sock_state(id), 0);
        QCOMPARE(netsdk_sock_send(id, 0, 1715001, 0, "x", 1), -4);
        // Connecting again works and a later loss is reported again.
        netsdk_sock_connect(id, "127.0.0.1", peer.port(), onConnect, r);
        // The reconnect is the peer's second client, index 1, which is the one closed next.
        QTRY_COMPARE_WITH_TIMEOUT(peer.clientCount(), 2, 10000);
        QTRY_COMPARE_WITH_TIMEOUT(r->count("connect 0"), 2, 10000);
        peer.closeClient(1);
        QTRY_COMPARE_WITH_TIMEOUT(r->count("disconnect"), 2, 10000);
        netsdk_sock_destroy(id);
    }

    // Silence: heartbeats after 1, 2 and 3 periods, the loss after the 4th.
    void heartbeatsThenLoss()
    {
        const int period = 150;
        // With a 150 ms period and no input, heartbeats go out at about 150, 300 and 450 ms and
        // the loss comes at 600 ms. The check allows 4 × 150 - 20 = 580 ms for timing.
        configure(period, NETSDK_DEFAULT_REQUEST_TIMEOUT_MS);
        Peer peer;
        Recorder *r = newRecorder();
        QElapsedTimer t;
        t.start();
        const int id = connectTo(peer, r);
        QVERIFY(id > 0);
        QTRY_COMPARE_WITH_TIMEOUT(r->count("disconnect"), 1, 10000);
        QVERIFY(t.elapsed() >= 4 * period - 20);
        QTRY_VERIFY_WITH_TIMEOUT(peer.client(0).closed, 10000);
        const QList<PeerFrame> &f = peer.client(0).frames;
        // Exactly three heartbeat frames: each is a kind-0 message with session id and service 10
        // and an empty body. None of them reaches the recorder.
        QCOMPARE(f.size(), 3);
        for (const PeerFrame &hb : f) {
            QCOMPARE(hb.type, SL_FRAME_MESSAGE);
            QCOMPARE(hb.msgId, SL_MSG_HEARTBEAT);
            QCOMPARE(hb.kind, 0);
            QCOMPARE(hb.sessionId, qint64(10));
            QCOMPARE(hb.service, qint64(10));
            QCOMPARE(hb.body, QByteArray());
        }
        QVERIFY(flushCallbackThread());
        QCOMPARE(r->all(), (QStringList{"connect 0 cb", "disconnect cb"}));
        QCOMPARE(netsdk_sock_state(id), 0);
        netsdk_sock_destroy(id);
    }

    void inputResetsHeartbeatCount()
    {
        const int period = 150;
        configure(period, NETSDK_DEFAULT_REQUEST_TIMEOUT_MS);
        Peer peer;
        Recorder *r = newRecorder();
        // The peer answers the second heartbeat with a push.
        peer.onFrame = [&peer](int client, const PeerFrame &) {
            // frames already holds the current frame when onFrame runs, so size 2 means the second
            // heartbeat has just arrived, and the push answers it once.
            if (peer.client(client).frames.size() == 2)
                peer.send(client, messageFrame(1817000, "alive"));
        };
        const int id = connectTo(peer, r);
        QVERIFY(id > 0);
        QTRY_COMPARE_WITH_TIMEOUT(r->count("disconnect"), 1, 10000);
        QCOMPARE(peer.client(0).frames.size(), 5); // 2, then 3 more after the reset
        // The push is delivered to onMessage. After it, three more silent periods pass before the
        // loss, giving five heartbeats in all.
        QCOMPARE(r->count("message"), 1);
        netsdk_sock_destroy(id);
    }

    // Frames from several threads never interleave; large frames pass both ways,
    // a full socket buffer makes the sender wait rather than cut a frame.
    void concurrentAndLargeFrames()
    {
        Peer peer;
        Recorder *r = newRecorder();
        const int id = connectTo(peer, r);
        QVERIFY(id > 0);
        // Four threads send 50 frames each, a request for even i and a send for odd i. Each body
        // is 1 to 20000 copies of one letter per thread; e.g. thread 1 at i 3 gives 1 + (2991 +
        // 131) % 20000 = 3123 bytes of 'B'.
        const int threads = 4, perThread = 50;
        const int bigSize = 6 * 1024 * 1024;
        std::vector<std::thread> senders;
        for (int t = 0; t < threads; ++t) {
            senders.emplace_back([id, t] {
                for (int i = 0; i < perThread; ++i) {
                    const QByteArray body(1 + (i * 997 + t * 131) % 20000, char('A' + t));
                    if (i % 2)
                        netsdk_sock_send(id, 0, 1715001, 0, body.constData(), size_t(body.size()));
                    else
                        netsdk_sock_request(id, 1, 1740001, t, body.constData(), size_t(body.size()), nullptr, nullptr);
                }
            });
        }
        // A fifth thread sends one 6 MB frame of 'Z' while the small frames from the other threads
        // compete with it for the socket.
        senders.emplace_back([id, bigSize] {
            const QByteArray big(bigSize, 'Z');
            netsdk_sock_send(id, 0, 1715001, 0, big.constData(), size_t(big.size()));
        });
        // Meanwhile a large push comes in.
        peer.send(0, messageFrame(1517000, QByteArray(3 * 1024 * 1024, 'v')));
        // 200 small frames plus the big one; the threads are joined only after the peer has all of
        // them.
        QTRY_COMPARE_WITH_TIMEOUT(peer.client(0).frames.size(), threads * perThread + 1, 60000);
        for (std::thread &s : senders)
            s.join();
        QSet<qint64> seqs;
        int big = 0;
        // Each body repeats one letter, so bytes of two frames mixed together would fail the
        // comparison. Each request's seq must be unique: 100 requests give 100 distinct numbers.
        for (const PeerFrame &f : peer.client(0).frames) {
            const char ch = f.body.at(0);
            QCOMPARE(f.body, QByteArray(f.body.size(), ch)); // not interleaved
            if (f.body.size() == bigSize)
                ++big;
            if (f.type == SL_FRAME_REQUEST)
                seqs.insert(f.seq);
        }
        QCOMPARE(big, 1);
        QCOMPARE(seqs.size(), threads * perThread / 2); // each request its own number
        QTRY_COMPARE_WITH_TIMEOUT(r->count("message"), 1, 30000);
        QVERIFY(r->all().last().startsWith("message 1517000 0 1 vvvv"));
        netsdk_sock_destroy(id);
    }

    // A peer that stops reading: sends and requests return at once; once 16 MB wait for
    // the socket they are refused with -4, said once in the log; when the peer reads
    // again, sending works again.
    void sendsNeverWaitForAPeerThatStopsReading()
    {
        // A raw listening socket whose accepted connection is never read, so the client's writes
        // fill the kernel buffers and then the library's own queue.
        const int listener = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t alen = sizeof addr;
        QCOMPARE(bind(listener, reinterpret_cast<sockaddr *>(&addr), sizeof addr), 0);
        QCOMPARE(listen(listener, 1), 0);
        QCOMPARE(getsockname(listener, reinterpret_cast<sockaddr *>(&addr), &alen), 0);
        std::atomic<int> accepted{-1};
        // accept blocks until the client connects, so it runs on its own thread and is joined
        // after the connect succeeds.
        std::thread acceptor([&] { accepted = accept(listener, nullptr, nullptr); });

        Recorder *r = newRecorder();
        const int id = netsdk_sock_new(&kCallbacks, r);
        netsdk_sock_connect(id, "127.0.0.1", ntohs(addr.sin_port), onConnect, r);
        QTRY_COMPARE_WITH_TIMEOUT(r->count("connect 0 cb"), 1, 10000);
        acceptor.join();
        QVERIFY(accepted.load() >= 0);
        {
            std::lock_guard<std::mutex> lock(g_logMutex);
            g_capture = true;
            g_logLines.clear();
        }
        // 100 sends of 256 KB, 25 MB in all, each returning at once. At least 63 must be accepted
        // (16 MB / 256 KB = 64, less one) and at least one refused with -4 once 16 MB wait.
        const QByteArray body(256 * 1024, 'x');
        int sent = 0, refused = 0;
        for (int i = 0; i < 100; ++i) {
            const int rc = netsdk_sock_send(id, 0, 1715001, 0, body.constData(), size_t(body.size()));
            QVERIFY(rc == 0 || rc == -4);
            (rc == 0 ? sent : refused) += 1;
        }
        QVERIFY2(sent >= 16 * 4 - 1 && refused > 0, qPrintable(QString("%1 sent, %2 refused").arg(sent).arg(refused)));
        {
            // The event thread may still have moved bytes into the socket since the last
            // refusal; held, it cannot, and the queue is full again after a few sends.
            EventBlock block;
            QCOMPARE(netsdk_ev_post(EventBlock::task, &block, 0), 0);
            QVERIFY(block.started.wait());
            // With the event thread held, sends go on until the first refusal. The request that
            // follows is then refused with -4 and reported through onResponse at once, on this
            // thread.
            for (int i = 0; i < 100 && netsdk_sock_send(id, 0, 1715001, 0, body.constData(), size_t(body.size())) == 0; ++i)
                ++sent;
            const int rc = netsdk_sock_request(id, 1, 1740001, 0, body.constData(), size_t(body.size()), onResponse,
                                               reqCtx(r, "full"));
            // Released before QCOMPARE so a failure cannot leave the event thread held until the
            // 20 s limit.
            block.release.signal();
            QCOMPARE(rc, -4);
        }
        QCOMPARE(r->count("response full -4 <none> caller"), 1);
        QStringList warnings;
        {
            std::lock_guard<std::mutex> lock(g_logMutex);
            g_capture = false;
            warnings = g_logLines.filter("wait for the socket");
        }
        // The warning is logged once for the whole run of refusals, not once for each refused
        // call.
        QCOMPARE(warnings.size(), 1);
        QVERIFY(warnings.first().startsWith("WARNING|"));
        // A full queue does not drop the link: the connection is still reported as connected.
        QCOMPARE(netsdk_sock_state(id), 1);

        // The peer reads again: everything queued goes out, and so does the next frame.
        std::atomic<bool> stop{false};
        std::atomic<qint64> got{0};
        std::thread reader([&] {
            std::vector<char> buf(1 << 16);
            while (!stop.load()) {
                const ssize_t n = recv(accepted.load(), buf.data(), buf.size(), 0);
                if (n <= 0)
                    break;
                got += n;
            }
        });
        // Each accepted send is one message frame: SL_HDR_MESSAGE header bytes plus 262144 body
        // bytes. e.g. 70 accepted sends mean 70 × (262144 + SL_HDR_MESSAGE) bytes must arrive
        // before the next send is tried.
        const qint64 queued = qint64(sent) * (body.size() + SL_HDR_MESSAGE);
        QTRY_VERIFY_WITH_TIMEOUT(got.load() >= queued, 20000);
        // Once the backlog has drained, a send is accepted again and its frame also arrives.
        QCOMPARE(netsdk_sock_send(id, 0, 1715001, 0, body.constData(), size_t(body.size())), 0);
        QTRY_VERIFY_WITH_TIMEOUT(got.load() >= queued + body.size() + SL_HDR_MESSAGE, 20000);
        netsdk_sock_destroy(id);
        stop = true;
        // shutdown wakes the reader blocked in recv, which then gets 0 or an error and leaves its
        // loop, so join cannot hang.
        shutdown(accepted.load(), SHUT_RDWR);
        reader.join();
        close(accepted.load());
        close(listener);
    }

    // A peer that claims a 2 GB frame and keeps sending its body: the client refuses it
    // as soon as the header is in and reports the link lost, holding little of it.
    void oversizedFrameLosesTheLink()
    {
        Peer peer;
        Recorder *r = newRecorder();
        const int id = connectTo(peer, r);
        QVERIFY(id > 0);
        const qint64 before = residentBytes();
        sl_frame f{};
        f.type = SL_FRAME_MESSAGE;
        f.msg_id = 1517000;
        unsigned char header[SL_HDR_MAX];
        // Only a header is built, claiming a body of 2 << 30 bytes (2 GiB); what follows is sent
        // as 1 MB pieces of 'b'.
        const size_t h = sl_frame_build_header(&f, size_t(2) << 30, header);
        peer.send(0, QByteArray(reinterpret_cast<const char *>(header), int(h)));
        const QByteArray piece(1024 * 1024, 'b');
        QTcpSocket *socket = peer.client(0).socket;
        // At most 64 pieces are sent, stopping once the client reports the loss or its socket
        // closes. Each piece waits until Qt has handed it to the socket, so the peer does not just
        // queue 64 MB in its own buffer.
        for (int i = 0; i < 64 && r->count("disconnect") == 0 && !peer.client(0).closed; ++i) {
            peer.send(0, piece);
            (void)QTest::qWaitFor([&] { return socket->bytesToWrite() == 0 || peer.client(0).closed; }, 5000);
        }
        QTRY_COMPARE_WITH_TIMEOUT(r->count("disconnect"), 1, 20000);
        QCOMPARE(netsdk_sock_state(id), 0);
        const qint64 grown = residentBytes() - before;
        // Resident memory may grow by at most SL_FRAME_MAX_TOTAL plus 8 MB, far below the 2 GiB
        // the header claimed.
        QVERIFY2(grown < qint64(SL_FRAME_MAX_TOTAL) + 8 * 1024 * 1024, qPrintable(QString::number(grown)));
        QTRY_VERIFY_WITH_TIMEOUT(peer.client(0).closed, 10000);
        netsdk_sock_destroy(id);
    }

    // Transports released by the event thread (peer close, destroy) while other
    // threads keep sending.
    void sendersRaceWithReleaseAndDestroy()
    {
        Peer peer;
        Recorder *r = newRecorder();
        const int id = connectTo(peer, r);
        QVERIFY(id > 0);
        std::atomic<bool> stop{false};
        std::atomic<int> sent{0};
        std::vector<std::thread> senders;
        // Two threads send and one requests in a loop until stop, counting accepted calls. A
        // refused call yields and tries again, so the threads keep calling through the loss, the
        // reconnect and the destroy.
        for (int t = 0; t < 3; ++t) {
            senders.emplace_back([&, t] {
                const QByteArray body(512, char('a' + t));
                while (!stop.load()) {
                    const int rc = (t == 2)
                        ? netsdk_sock_request(id, 1, 1740001, 0, body.constData(), size_t(body.size()), nullptr, nullptr)
                        : netsdk_sock_send(id, 0, 1715001, 0, body.constData(), size_t(body.size()));
                    if (rc == 0)
                        ++sent;
                    else
                        std::this_thread::yield();
                }
            });
        }
        // Over 200 calls must be accepted before the peer closes, and 200 more after reconnecting,
        // so the threads are sending while each transport is released.
        QTRY_VERIFY_WITH_TIMEOUT(sent.load() > 200, 10000);
        peer.closeClient(0);
        QTRY_COMPARE_WITH_TIMEOUT(r->count("disconnect"), 1, 10000);
        netsdk_sock_connect(id, "127.0.0.1", peer.port(), onConnect, r);
        QTRY_COMPARE_WITH_TIMEOUT(r->count("connect 0"), 2, 10000);
        const int before = sent.load();
        QTRY_VERIFY_WITH_TIMEOUT(sent.load() > before + 200, 10000);
        netsdk_sock_destroy(id);
        QTRY_VERIFY_WITH_TIMEOUT(peer.client(1).closed, 10000);
        stop.store(true);
        for (std::thread &s : senders)
            s.join();
        // After destroy every call on the id returns -10. The flush shows no disconnect was queued
        // for the destroyed connection.
        QCOMPARE(netsdk_sock_send(id, 0, 1715001, 0, "x", 1), -10);
        QVERIFY(flushCallbackThread());
        QCOMPARE(r->count("disconnect"), 1); // none after destroy
    }

    void callbackThreadOrder()
    {
        struct Log {
            std::mutex m; // guards order
            QStringList order;
            static void task(void *arg, int i)
            {
                auto *l = static_cast<Log *>(arg);
                std::lock_guard<std::mutex> lock(l->m);
                l->order << QString::number(i);
            }
            static void slow(void *arg, int i)
            {
                std::this_thread::sleep_for(std::chrono::milliseconds(150));
                task(arg, i);
            }
        };
        Log log;
        QElapsedTimer t;
        t.start();
        std::atomic<qint64> delayedAt{0};
        struct Stamp {
            std::atomic<qint64> *at;
            QElapsedTimer *t;
            Log *log;
            static void task(void *arg, int i)
            {
                auto *s = static_cast<Stamp *>(arg);
                s->at->store(s->t->elapsed());
                Log::task(s->log, i);
            }
        } stamp{&delayedAt, &t, &log};
        // A task delayed by 300 ms is posted first, then 50 immediate ones. The 50 must run in
        // order without waiting for it, and it runs no sooner than 295 ms, with 5 ms of margin for
        // timing.
        netsdk_cb_post_after(300, Stamp::task, &stamp, 100);
        for (int i = 1; i <= 50; ++i)
            netsdk_cb_post(Log::task, &log, i);
        QVERIFY(flushCallbackThread());
        {
            std::lock_guard<std::mutex> lock(log.m);
            QCOMPARE(log.order.size(), 50); // not held back by the delayed task
            for (int i = 0; i < 50; ++i)
                QCOMPARE(log.order[i], QString::number(i + 1));
        }
        QTRY_VERIFY_WITH_TIMEOUT(delayedAt.load() != 0, 10000);
        QVERIFY(delayedAt.load() >= 295);
        // A delayed task that fell due while the thread was busy runs next,
        // before tasks posted after it.
        {
            std::lock_guard<std::mutex> lock(log.m);
            log.order.clear();
        }
        // Task 1 keeps the thread busy for 150 ms. Task 2 falls due at 20 ms and task 3 is posted
        // at about 40 ms, both while task 1 runs. The order 1, 2, 3 shows that a delayed task
        // already due runs before an immediate task posted after it.
        netsdk_cb_post(Log::slow, &log, 1);
        netsdk_cb_post_after(20, Log::task, &log, 2);
        std::this_thread::sleep_for(std::chrono::milliseconds(40));
        netsdk_cb_post(Log::task, &log, 3);
        QVERIFY(flushCallbackThread());
        std::lock_guard<std::mutex> lock(log.m);
        QCOMPARE(log.order, (QStringList{"1", "2", "3"}));
    }

    // A connection set to direct delivery gets its pushed frames on the event thread, in
    // order; its answers and its loss still come on the callback thread.
    void directDeliveryOnTheEventThread()
    {
        // Direct delivery on an unknown id is refused with -10.
        QCOMPARE(netsdk_sock_set_direct_delivery(999999, 1), -10);
        Peer peer;
        Recorder *r = newRecorder();
        const int id = connectTo(peer, r);
        QVERIFY(id > 0);
        QCOMPARE(netsdk_sock_set_direct_delivery(id, 1), 0);
        // The request goes out before the pushes, so its seq, read from the peer's first frame,
        // can be answered behind them.
        netsdk_sock_request(id, 1, 1740001, 0, "{}", 2, onResponse, reqCtx(r, "asked"));
        QTRY_COMPARE_WITH_TIMEOUT(peer.client(0).frames.size(), 1, 10000);
        QByteArray pushed;
        for (int i = 0; i < 20; ++i)
            pushed += messageFrame(1817001, QByteArray::number(i), 0);
        peer.send(0, pushed + buildFrame(SL_FRAME_REQUEST, 1, 1817002, 77, 5, 18, 17, 0, "q")
                         + responseFrame(peer.client(0).frames.first().seq, 0, "ok"));
        QTRY_COMPARE_WITH_TIMEOUT(r->count("response"), 1, 10000);
        QTRY_COMPARE_WITH_TIMEOUT(r->count("request"), 1, 10000);
        peer.closeClient(0);
        QTRY_COMPARE_WITH_TIMEOUT(r->count("disconnect"), 1, 10000);
        QStringList expected{"connect 0 cb"};
        for (int i = 0; i < 20; ++i)
            expected << QString("message 1817001 0 0 %1 ev").arg(i);
        expected << "request 1817002 77 5 1 q ev";
        // The twenty messages and the request come on the event thread, in order. The answer and
        // the later disconnect come on the callback thread, so their place in the list is not
        // fixed; each is removed once before comparing the rest.
        QStringList seen = r->all();
        QVERIFY(seen.removeAll("response asked 0 ok cb") == 1);
        QVERIFY(seen.removeAll("disconnect cb") == 1);
        QCOMPARE(seen, expected);
        netsdk_sock_destroy(id);
    }

    // An answered request lets its record go when the answer is delivered, not when its
    // time-out (30 s here) would have come.
    void answeredRequestLetsItsRecordGoAtOnce()
    {
        Peer peer;
        Recorder *r = newRecorder();
        const int id = connectTo(peer, r);
        QVERIFY(id > 0);
        {
            std::lock_guard<std::mutex> lock(g_logMutex);
            g_capture = true;
            g_logLines.clear();
        }
        // Making a request logs exactly one DEBUG "new object: <address>" line. Its address is
        // kept to find the matching delete line.
        QCOMPARE(netsdk_sock_request(id, 1, 1740001, 0, "{}", 2, onResponse, reqCtx(r, "quick")), 0);
        QString record;
        {
            std::lock_guard<std::mutex> lock(g_logMutex);
            const QStringList made = g_logLines.filter("DEBUG|new object: ");
            QCOMPARE(made.size(), 1);
            record = made.first().mid(QString("DEBUG|new object: ").size());
        }
        QTRY_COMPARE_WITH_TIMEOUT(peer.client(0).frames.size(), 1, 10000);
        peer.send(0, responseFrame(peer.client(0).frames.first().seq, 0, "ok"));
        QTRY_COMPARE_WITH_TIMEOUT(r->count("response quick 0 ok cb"), 1, 10000);
        QVERIFY(flushCallbackThread());
        {
            std::lock_guard<std::mutex> lock(g_logMutex);
            g_capture = false;
            // The delete line appears once the answer has been delivered and the callback thread
            // flushed, long before the default time-out would have come.
            QCOMPARE(g_logLines.filter("DEBUG|delete object: " + record).size(), 1);
        }
        netsdk_sock_destroy(id);
    }

    // A callback may keep the body it is handed (or a part of it) past its return without
    // a copy; anything else is refused.
    void bodiesHeldPastTheirCallback()
    {
        struct Held {
            std::mutex m; // guards everything below
            std::vector<std::pair<void *, const unsigned char *>> handles;
            std::vector<size_t> lengths;
            int refusedOutside = 0;
        };
        static Held held;
        // Inside a message callback, retain accepts a pointer into the body, here 2 bytes past its
        // start. It refuses a pointer to unrelated memory and one past the body's end, so each
        // message adds two refusals: six for three messages.
        const auto onHeldMessage = [](int, int, int, const unsigned char *body, size_t len, void *) {
            std::lock_guard<std::mutex> lock(held.m);
            static const unsigned char elsewhere[4] = {};
            held.refusedOutside += netsdk_body_retain(elsewhere) == nullptr;
            held.refusedOutside += netsdk_body_retain(body + len + 1) == nullptr;
            held.handles.emplace_back(netsdk_body_retain(body + 2), body + 2);
            held.lengths.push_back(len - 2);
        };
        const netsdk_callbacks callbacks = {nullptr, onHeldMessage, nullptr};
        // Outside any callback, retain refuses a pointer that is not a body, returning null.
        QCOMPARE(netsdk_body_retain(reinterpret_cast<const unsigned char *>("outside")), nullptr);
        Peer peer;
        Recorder *r = newRecorder();
        const int id = netsdk_sock_new(&callbacks, r);
        netsdk_sock_connect(id, "127.0.0.1", peer.port(), onConnect, r);
        QTRY_VERIFY_WITH_TIMEOUT(r->count("connect 0 cb") == 1 && peer.clientCount() == 1, 10000);
        const QByteArray big(300 * 1000, 'v');
        // Each body starts with a two-character tag such as "a:" that the retained pointer skips,
        // so the held text is e.g. "first", and its length is len - 2.
        peer.send(0, messageFrame(1517000, "a:first") + messageFrame(1517000, "b:" + big));
        QTRY_COMPARE_WITH_TIMEOUT([] {
            std::lock_guard<std::mutex> lock(held.m);
            return int(held.handles.size());
        }(), 2, 10000);
        // More input reuses the reader's buffer; the held bodies stay as they came.
        peer.send(0, messageFrame(1517000, "c:" + QByteArray(300 * 1000, 'w')));
        // The third message arrives after the first two were held, yet they still read as sent, as
        // the checks after destroy show.
        QTRY_COMPARE_WITH_TIMEOUT([] {
            std::lock_guard<std::mutex> lock(held.m);
            return int(held.handles.size());
        }(), 3, 10000);
        // The held bodies stay readable after the connection is destroyed, until each handle is
        // released.
        netsdk_sock_destroy(id);
        std::lock_guard<std::mutex> lock(held.m);
        QCOMPARE(held.refusedOutside, 6);
        const QByteArray expected[] = {"first", big, QByteArray(300 * 1000, 'w')};
        for (size_t i = 0; i < 3; ++i) {
            QVERIFY(held.handles[i].first);
            QCOMPARE(QByteArray(reinterpret_cast<const char *>(held.handles[i].second), int(held.lengths[i])),
                     expected[i]);
            netsdk_body_release(held.handles[i].first);
        }
        held.handles.clear();
        held.lengths.clear();
        // netsdk_body_release is also called with null, and the test expects it to return
        // normally.
        netsdk_body_release(nullptr);
    }

    // Connections' sockets are closed on exec: a program the client starts (an update, a
    // player) does not inherit them.
    void socketsAreNotInherited()
    {
        Peer peer;
        Recorder *r = newRecorder();
        const int id = connectTo(peer, r);
        QVERIFY(id > 0);
        // The peer's view of the remote port is the client's local port, which identifies the
        // connection's descriptor in this process.
        const quint16 localPort = peer.client(0).socket->peerPort();
        int fd = -1;
        QString link;
        // Scans this process's descriptors for an IPv4 socket bound to that port and keeps its
        // /proc link text, which must begin with "socket:[".
        for (const QFileInfo &entry : QDir("/proc/self/fd").entryInfoList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::System)) {
            const int n = entry.fileName().toInt();
            sockaddr_in addr{};
            socklen_t alen = sizeof addr;
            if (getsockname(n, reinterpret_cast<sockaddr *>(&addr), &alen) == 0 && addr.sin_family == AF_INET
                && ntohs(addr.sin_port) == localPort) {
                char target[128] = {};
                if (readlink(QFile::encodeName(entry.filePath()).constData(), target, sizeof target - 1) > 0) {
                    fd = n;
                    link = QString::fromLatin1(target);
                }
            }
        }
        QVERIFY(fd >= 0);
        // The connection's descriptor must carry FD_CLOEXEC.
        QVERIFY(fcntl(fd, F_GETFD) & FD_CLOEXEC);
        // A child lists its descriptors: the connection's socket is not among them.
        QProcess child;
        // $$ is the shell's own pid, so the child prints the link of each descriptor it holds; the
        // connection's link must not be among them.
        child.start("/bin/sh", {"-c", "for f in /proc/$$/fd/*; do readlink \"$f\"; done"});
        QVERIFY(child.waitForFinished(10000));
        const QStringList inherited = QString::fromLatin1(child.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
        QVERIFY(!inherited.isEmpty());
        QVERIFY(link.startsWith("socket:["));
        QVERIFY2(!inherited.contains(link), qPrintable(link));
        netsdk_sock_destroy(id);
    }

    void countedObjects()
    {
        {
            std::lock_guard<std::mutex> lock(g_logMutex);
            g_capture = true;
            g_logLines.clear();
        }
        static int destroyed = 0;
        // A 24-byte object whose destructor runs when its count reaches zero. It starts zeroed and
        // aligned for any type. Creation holds one reference and acquire adds a second, so only
        // the second release runs the destructor.
        auto *p = static_cast<unsigned char *>(netsdk_obj_new_ex(24, [](void *) { ++destroyed; }));
        QVERIFY(p);
        QVERIFY(reinterpret_cast<uintptr_t>(p) % alignof(std::max_align_t) == 0);
        for (int i = 0; i < 24; ++i)
            QCOMPARE(p[i], (unsigned char)0);
        netsdk_obj_acquire(p);
        netsdk_obj_release(p);
        QCOMPARE(destroyed, 0);
        netsdk_obj_release(p);
        QCOMPARE(destroyed, 1);
        const QString addr = QString::number(qulonglong(reinterpret_cast<uintptr_t>(p)), 16);
        std::lock_guard<std::mutex> lock(g_logMutex);
        g_capture = false;
        // Creation and deletion each log one DEBUG line, with the address in lowercase hex without
        // a prefix.
        QCOMPARE(g_logLines, (QStringList{"DEBUG|new object: " + addr, "DEBUG|delete object: " + addr}));
    }

    void logging()
    {
        {
            std::lock_guard<std::mutex> lock(g_logMutex);
            g_capture = true;
            g_logLines.clear();
        }
        const int id = netsdk_sock_new(nullptr, nullptr);
        // Level 7 has no name and is logged as UNKNOWN. A 5000-character message is cut to 4095
        // characters.
        netsdk_log(7, "odd %d", 7);
        netsdk_log(NETSDK_LOG_WARNING, "%s", QByteArray(5000, 'x').constData());
        netsdk_sock_destroy(id);
        QStringList lines;
        {
            std::lock_guard<std::mutex> lock(g_logMutex);
            g_capture = false;
            for (const QString &l : g_logLines)
                lines.append(l);
        }
        // Creating a socket logs the call and then the new socket; destroy logs a delete line
        // last, with the id in parentheses.
        QVERIFY(lines.size() >= 4);
        QCOMPARE(lines[0], QString("DEBUG|[netsdk_sock_new] %1").arg(id));
        QVERIFY(lines[1].startsWith("DEBUG|new socket: "));
        QCOMPARE(lines[2], QString("UNKNOWN|odd 7"));
        QCOMPARE(lines[3], "WARNING|" + QString(4095, 'x'));
        QVERIFY(lines.last().startsWith(QString("DEBUG|delete netsdk: (%1)").arg(id)));

        // The default sink: one line on standard output.
        fflush(stdout);
        // Standard output is pointed at a temporary file to catch the default sink's output, then
        // restored. Flushing before each switch keeps earlier and later output out of the file.
        const int saved = dup(1);
        char path[] = "/tmp/netsdk-log-XXXXXX";
        const int fd = mkstemp(path);
        dup2(fd, 1);
        // A null sink brings back the default, which prints each line as "[LOG] <LEVEL> text",
        // with UNKNOWN for level 9.
        netsdk_log_set_sink(nullptr);
        netsdk_log(NETSDK_LOG_ERROR, "boom %s", "now");
        netsdk_log(9, "x");
        netsdk_log_set_sink(testSink);
        fflush(stdout);
        dup2(saved, 1);
        close(saved);
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("[LOG] <ERROR> boom now\n[LOG] <UNKNOWN> x\n"));
        close(fd);
        unlink(path);
    }
};

// Factory used by main, which runs this class after the wire tests and owns the object through a
// QScopedPointer.
QObject *makeCoreTest() { return new TestCore; }

#include "tst_core.moc"
