// Socket layer: connection registry, event thread, connect attempts, reads,
// heartbeats and disconnect delivery.
#include "netsdk.h"
#include "netsdk_cb.h"
#include "netsdk_internal.h"
#include "sl_des.h"

#include <event2/buffer.h>
#include <event2/bufferevent.h>
#include <event2/dns.h>
#include <event2/event.h>
#include <event2/thread.h>

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <fcntl.h>
#include <map>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <pthread.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace netsdk {
namespace {

// Read when a connection reports connected, so netsdk_setup's heartbeat applies only to transports
// that connect afterwards; the request time-out is read per request through requestTimeoutMs.
std::atomic<int> g_heartbeatMs{NETSDK_DEFAULT_HEARTBEAT_MS};
std::atomic<int> g_requestTimeoutMs{NETSDK_DEFAULT_REQUEST_TIMEOUT_MS};

// ---- registry -------------------------------------------------------------
// The core's threads run until the process ends, so the registry is never
// destroyed (no static destructor racing with them at exit).
struct Registry {
    std::mutex m;                       // guards map
    std::map<int, Connection *> map;
};
Registry &registry()
{
    static Registry *r = new Registry;
    return *r;
}
std::atomic<int> g_idCounter{0};

// The first connection gets 1; a counter that wrapped to a negative value
// starts again from 0.
int nextId()
{
    for (;;) {
        // Adding 1 as unsigned keeps the wrap defined: once the counter passes INT_MAX the id
        // comes out negative, the counter is reset to 0, and the next try gives 1, so 0 and
        // negative ids are never returned.
        const int id = int(unsigned(g_idCounter.fetch_add(1)) + 1u);
        if (id > 0)
            return id;
        g_idCounter.store(0);
    }
}

// ---- event thread -----------------------------------------------------------
struct EvTask {
    netsdk_task_fn fn;
    void *arg;
    int i;
};

// State of the single event thread: posters append to fifo under m and write a byte to writeEnd,
// and the thread, woken through readEnd, runs the tasks; base, dnsBase and wakeEvent are created
// by the thread itself.
struct EvThread {
    std::mutex m;                       // guards fifo and started
    std::deque<EvTask> fifo;
    bool started = false;
    std::atomic<bool> running{false};
    // Ends of the loopback pair made by makeLoopbackPair; both stay -1 if it fails.
    int readEnd = -1;
    int writeEnd = -1;
    std::string dns[2];                 // extra resolvers, set before the thread starts
    // Event thread only.
    event_base *base = nullptr;
    evdns_base *dnsBase = nullptr;
    event *wakeEvent = nullptr;
};

EvThread &ev()
{
    static EvThread *t = new EvThread; // lives as long as the detached thread
    return *t;
}

// Builds a connected pair of loopback TCP sockets through a listener on a port the system picks
// (port 0, read back with getsockname). The listener is closed either way, and on any failure
// nothing stays open and false is returned.
bool makeLoopbackPair(int &readEnd, int &writeEnd)
{
    int listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (listener < 0)
        return false;
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = 0;
    socklen_t alen = sizeof addr;
    int w = -1, r = -1;
    if (bind(listener, reinterpret_cast<sockaddr *>(&addr), sizeof addr) == 0
        && listen(listener, 1) == 0
        && getsockname(listener, reinterpret_cast<sockaddr *>(&addr), &alen) == 0) {
        w = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (w >= 0 && connect(w, reinterpret_cast<sockaddr *>(&addr), sizeof addr) == 0)
            r = accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
    }
    close(listener);
    if (r < 0) {
        if (w >= 0)
            close(w);
        return false;
    }
    int one = 1;
    setsockopt(w, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    // A full wake-up channel already holds a wake-up: posters never block.
    fcntl(w, F_SETFL, fcntl(w, F_GETFL) | O_NONBLOCK);
    // Non-blocking so the drain loop in onWake stops when no bytes are left instead of waiting.
    fcntl(r, F_SETFL, fcntl(r, F_GETFL) | O_NONBLOCK);
    readEnd = r;
    writeEnd = w;
    return true;
}

// Drains the wake-up bytes before the fifo, so a task posted after the drain is either taken by
// this loop or leaves a byte that fires onWake again. The lock is dropped while each task runs, so
// a task may post further tasks, which run in this same pass.
void onWake(evutil_socket_t fd, short, void *)
{
    char bytes[64];
    while (recv(fd, bytes, sizeof bytes, 0) > 0) {
    }
    EvThread &t = ev();
    for (;;) {
        EvTask task;
        {
            std::lock_guard<std::mutex> lock(t.m);
            if (t.fifo.empty())
                return;
            task = t.fifo.front();
            t.fifo.pop_front();
        }
        if (task.fn)
            task.fn(task.arg, task.i);
    }
}

// Creates the libevent base and resolver on the thread that uses them; when loading the system's
// name servers fails, a resolver without them is made, and the configured extra servers are added.
// EVLOOP_NO_EXIT_ON_EMPTY keeps the loop running even with no pending events.
void eventThreadMain()
{
    pthread_setname_np(pthread_self(), "netsdk-event");
    EvThread &t = ev();
    t.base = event_base_new();
    t.dnsBase = evdns_base_new(t.base, EVDNS_BASE_INITIALIZE_NAMESERVERS);
    if (!t.dnsBase)
        t.dnsBase = evdns_base_new(t.base, 0);
    for (const std::string &server : t.dns) {
        if (!server.empty() && t.dnsBase)
            evdns_base_nameserver_ip_add(t.dnsBase, server.c_str());
    }
    t.wakeEvent = event_new(t.base, t.readEnd, EV_READ | EV_PERSIST, onWake, nullptr);
    event_add(t.wakeEvent, nullptr);
    event_base_loop(t.base, EVLOOP_NO_EXIT_ON_EMPTY);
}

// Only the first call tries to start the thread; later calls report whether that try succeeded. A
// failed loopback pair leaves started set and running false, so netsdk_ev_post refuses every task
// from then on.
bool startEventThread()
{
    EvThread &t = ev();
    std::lock_guard<std::mutex> lock(t.m);
    if (t.started)
        return t.running.load();
    t.started = true;
    if (!makeLoopbackPair(t.readEnd, t.writeEnd)) {
        netsdk_log(NETSDK_LOG_ERROR, "[netsdk_thread_kernel] loopback pair failed: %d", errno);
        return false;
    }
    t.running.store(true);
    std::thread(eventThreadMain).detach();
    return true;
}

// ---- transports ---------------------------------------------------------------
void freeBev(void *bev, int)
{
    bufferevent_free(static_cast<bufferevent *>(bev));
}

void onOutputChanged(evbuffer *, const evbuffer_cb_info *info, void *ctx);

// Event thread. What the transport had not written yet goes with it.
void releaseTransport(Connection *c)
{
    // The output callback is removed before freeing, so draining the freed buffer does not reach
    // onOutputChanged; the unwritten length is subtracted from queued here instead, e.g. 300 bytes
    // still in the output lower queued by 300.
    bufferevent *bev = c->bev;
    if (!bev)
        return;
    c->bev = nullptr;
    c->evConnected = false;
    evbuffer *output = bufferevent_get_output(bev);
    evbuffer_remove_cb(output, onOutputChanged, reinterpret_cast<void *>(intptr_t(c->id)));
    c->queued.fetch_sub(int64_t(evbuffer_get_length(output)));
    bufferevent_free(bev);
}

// Event thread: bytes left the output buffer (written to the socket).
void onOutputChanged(evbuffer *, const evbuffer_cb_info *info, void *ctx)
{
    // ctx is the connection id rather than a pointer, so a call after destruction finds nothing.
    // fetch_sub returns the old value: with queued 500 and 500 bytes deleted the old value equals
    // n_deleted, queued is now 0 and the overflow warning is re-armed.
    if (!info->n_deleted)
        return;
    if (Connection *c = acquire(int(intptr_t(ctx)))) {
        if (c->queued.fetch_sub(int64_t(info->n_deleted)) == int64_t(info->n_deleted))
            c->overflowLogged.store(false); // drained: the next overflow is logged again
        release(c);
    }
}

// A frame on its way to the event thread: header and body in one block.
struct OutFrame {
    int connId;
    size_t size;
    unsigned char bytes[1];
};

void freeOutFrame(const void *, size_t, void *frame)
{
    std::free(frame);
}

// Event thread: appends a queued frame to the transport's output whole, or drops it
// when there is no connected transport.
void appendFrame(void *arg, int)
{
    // sendFrame already counted the frame in queued; on success the bytes are taken back by
    // onOutputChanged as they are written, while on a drop the whole size is subtracted here.
    auto *out = static_cast<OutFrame *>(arg);
    Connection *c = acquire(out->connId);
    if (c && c->bev && c->evConnected
        && evbuffer_add_reference(bufferevent_get_output(c->bev), out->bytes, out->size, freeOutFrame, out) == 0) {
        release(c);
        return;
    }
    if (c) {
        c->queued.fetch_sub(int64_t(out->size));
        release(c);
    }
    std::free(out);
}

void destroyConnection(Connection *c)
{
    // Runs when the last reference goes, on whichever thread released it. The transport is freed
    // on the event thread when that thread takes tasks, otherwise at once; pending requests and
    // the connect record each lose the reference the connection held.
    netsdk_log(NETSDK_LOG_DEBUG, "netsdk_sock_destroy: %llx", (unsigned long long)(uintptr_t)c);
    if (c->bev) {
        if (netsdk_ev_post(freeBev, c->bev, 0) != 0)
            bufferevent_free(c->bev);
        c->bev = nullptr;
    }
    dropPending(c);
    if (c->connectRec)
        netsdk_obj_release(c->connectRec);
    netsdk_log(NETSDK_LOG_DEBUG, "delete netsdk: (%d)%llx", c->id, (unsigned long long)(uintptr_t)c);
    delete c;
}

// ---- deliveries on the callback thread ----------------------------------------------
// A result reaches its caller only while the connection exists and no later attempt
// has started on it; otherwise it is dropped.
void deliverConnectResult(void *arg, int code)
{
    // State becomes 1 on success and 0 on failure. release accepts null, so a vanished connection
    // needs no separate branch, and the record's reference, moved here from connectRec, is
    // released in every case.
    auto *rec = static_cast<ConnectRecord *>(arg);
    Connection *c = acquire(rec->connId);
    if (c && c->attempt.load() == rec->attempt) {
        c->state.store(code == 0 ? 1 : 0);
        if (rec->cb)
            rec->cb(code, rec->user);
    }
    release(c);
    netsdk_obj_release(rec);
}

void deliverDisconnect(void *, int id)
{
    Connection *c = acquire(id);
    if (!c)
        return;
    // The exchange from 1 to 0 lets onDisconnect run only for a connection that was connected,
    // once per connected period; a new attempt that already set the state to -1 suppresses it.
    int expected = 1;
    if (c->state.compare_exchange_strong(expected, 0) && c->cbs.onDisconnect)
        c->cbs.onDisconnect(c->user);
    release(c);
}

// The frame whose body a callback on this thread is being handed (netsdk_body_retain).
thread_local const sl_frame *t_delivering = nullptr;

// Hands a pushed frame to the connection's callbacks (either thread).
void handOver(Connection *c, sl_frame *f)
{
    // t_delivering is set only while the callback runs, so netsdk_body_retain succeeds only from
    // inside onMessage or onRequest on this thread. A request's sequence is passed as its low 32
    // bits.
    t_delivering = f;
    if (f->type == SL_FRAME_MESSAGE) {
        if (c->cbs.onMessage)
            c->cbs.onMessage(f->msg_id, 0, f->kind, f->body, f->body_len, c->user);
    } else if (c->cbs.onRequest) {
        c->cbs.onRequest(f->msg_id, f->func_id, int(int32_t(f->seq)), f->kind, f->body, f->body_len, c->user);
    }
    t_delivering = nullptr;
}

void deliverFrame(void *arg, int id)
{
    // The frame is released whether or not the connection still exists; a callback that needs the
    // body afterwards must hold it through netsdk_body_retain.
    auto *f = static_cast<sl_frame *>(arg);
    if (Connection *c = acquire(id)) {
        handOver(c, f);
        release(c);
    }
    sl_frame_release(f);
}

// Hands the connect record of the running attempt to the callback thread.
void postConnectResult(Connection *c, int code)
{
    // Clearing connectRec first makes each attempt report at most once: a later close finds no
    // record and posts nothing.
    ConnectRecord *rec = c->connectRec;
    c->connectRec = nullptr;
    if (rec)
        netsdk_cb_post(deliverConnectResult, rec, code);
}

// ---- libevent handlers (event thread) ----------------------------------------------
// Event thread: the transport of a connected connection is lost (peer closed, error,
// heartbeats unanswered, input refused); the owner hears it on the callback thread.
void loseTransport(Connection *c)
{
    netsdk_log(NETSDK_LOG_DEBUG, "cb_sock_disconnect: %llx", (unsigned long long)(uintptr_t)c);
    releaseTransport(c);
    netsdk_cb_post(deliverDisconnect, nullptr, c->id);
}

void onRead(bufferevent *bev, void *ctx)
{
    evbuffer *input = bufferevent_get_input(bev);
    // ctx is the connection id; input of a transport that has been replaced, or of a disconnected
    // connection (state 0), is thrown away.
    Connection *c = acquire(int(intptr_t(ctx)));
    if (!c || c->bev != bev || c->state.load() == 0) {
        evbuffer_drain(input, evbuffer_get_length(input));
        if (c)
            release(c);
        return;
    }
    // Any input counts as an answer to the heartbeats.
    c->hbMisses = 0;
    // Input goes into the connection's reader in steps of at most kReadStep bytes, so
    // the reader never holds more than the frame being received needs plus one step.
    constexpr size_t kReadStep = 256 * 1024;
    while (size_t n = evbuffer_get_length(input)) {
        n = std::min(n, kReadStep);
        unsigned char *dst = c->reader.reserve(n);
        const int got = evbuffer_remove(input, dst, n);
        if (got <= 0)
            break;
        c->reader.commit(size_t(got));
        // Responses go straight to their pending requests; other frames go to the callbacks on
        // this thread when direct delivery is on (unless the connection was destroyed), else they
        // are posted to the callback thread with the connection id.
        while (sl_frame *f = c->reader.next()) {
            if (f->type == SL_FRAME_RESPONSE) {
                matchResponse(c, f);
            } else if (c->direct.load(std::memory_order_relaxed)) {
                if (!c->destroyed.load())
                    handOver(c, f);
                sl_frame_release(f);
            } else {
                netsdk_cb_post(deliverFrame, f, c->id);
            }
        }
        if (c->reader.oversized()) {
            netsdk_log(NETSDK_LOG_ERROR, "[netsdk_sock_read] connection %d: frame of %llu bytes refused (at most %u)",
                       c->id, (unsigned long long)c->reader.refusedLength(), unsigned(SL_FRAME_MAX_TOTAL));
            if (c->evConnected)
                loseTransport(c);
            else
                releaseTransport(c);
            // Cleared so the refused frame's leftover bytes never meet the next transport's input.
            c->reader.clear();
            break;
        }
    }
    release(c);
}

// Event thread. Goes straight to the output, bound or not: a heartbeat never waits.
void sendHeartbeat(Connection *c)
{
    // Header-only frame (body length 0) stamped with the current token's session id; counted in
    // queued like any frame and taken back if the add fails.
    if (!c->bev)
        return;
    sl_frame f{};
    f.type = SL_FRAME_MESSAGE;
    f.kind = 0;
    f.msg_id = SL_MSG_HEARTBEAT;
    f.session_id = sl_frame_session_id(c->token.load(), f.msg_id);
    f.service = sl_frame_service(f.msg_id);
    unsigned char header[SL_HDR_MAX];
    const size_t h = sl_frame_build_header(&f, 0, header);
    c->queued.fetch_add(int64_t(h));
    if (evbuffer_add(bufferevent_get_output(c->bev), header, h) != 0)
        c->queued.fetch_sub(int64_t(h));
}

void onEvent(bufferevent *bev, short events, void *ctx)
{
    // BEV_EVENT_TIMEOUT comes from the read time-out set below, one heartbeat period without
    // input. Each quiet period sends a heartbeat and re-enables reading, which libevent turns off
    // on a time-out; onRead resets hbMisses. Example: 10000 ms heartbeats and no input lose the
    // transport on the fourth time-out, about 40 s after the last input.
    Connection *c = acquire(int(intptr_t(ctx)));
    if (!c)
        return;
    netsdk_log(NETSDK_LOG_DEBUG, "[netsdk_sock_eb_event] events: 0x%X", unsigned(events));
    if (c->bev != bev) {
        release(c);
        return;
    }
    if (events & (BEV_EVENT_EOF | BEV_EVENT_ERROR)) {
        if (!c->evConnected) {
            // The attempt failed; its socket is of no further use.
            releaseTransport(c);
            postConnectResult(c, -4);
        } else {
            loseTransport(c);
        }
    } else if (events & BEV_EVENT_TIMEOUT) {
        if (c->hbMisses > 2) {
            // Three heartbeats unanswered: the link is dead; report it like a close.
            loseTransport(c);
        } else {
            ++c->hbMisses;
            sendHeartbeat(c);
            bufferevent_enable(bev, EV_READ);
        }
    } else if (events & BEV_EVENT_CONNECTED) {
        c->evConnected = true;
        c->hbMisses = 0;
        int one = 1;
        setsockopt(int(bufferevent_getfd(bev)), IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        postConnectResult(c, 0);
        const int ms = g_heartbeatMs.load();
        // Milliseconds split into whole seconds and microseconds: 1500 gives {1, 500000}.
        timeval tv{ms / 1000, (ms % 1000) * 1000};
        bufferevent_set_timeouts(bev, &tv, nullptr);
        bufferevent_enable(bev, EV_READ);
    }
    release(c);
}

// ---- connect task (event thread) ----------------------------------------------------
// The transport's socket, made here rather than by libevent so that it is closed on exec:
// a program the client starts (an update, a player) never inherits a connection.
bool giveSocket(bufferevent *bev, int family)
{
    const int fd = socket(family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    // The socket is closed here because the bufferevent did not take it.
    if (bufferevent_setfd(bev, fd) != 0) {
        close(fd);
        return false;
    }
    return true;
}

void tkSockConnect(void *arg, int)
{
    // Runs on the event thread for each netsdk_sock_connect; -2 (connection gone) and -3 (an
    // attempt already running) are reported at once on this thread. Otherwise the old transport
    // and reader are dropped, state goes to -1 and the attempt number is raised, so
    // deliverConnectResult discards results of earlier attempts.
    auto *rec = static_cast<ConnectRecord *>(arg);
    Connection *c = acquire(rec->connId);
    if (!c) {
        if (rec->cb)
            rec->cb(-2, rec->user);
        netsdk_obj_release(rec);
        return;
    }
    if (c->state.load() == -1) {
        if (rec->cb)
            rec->cb(-3, rec->user);
        netsdk_obj_release(rec);
        release(c);
        return;
    }
    releaseTransport(c); // a connected transport is dropped silently
    c->reader.clear();
    c->hbMisses = 0;
    c->state.store(-1);
    // The number of this attempt, e.g. 3 after two earlier ones.
    rec->attempt = c->attempt.fetch_add(1) + 1;

    EvThread &t = ev();
    bufferevent *bev = bufferevent_socket_new(t.base, -1, BEV_OPT_CLOSE_ON_FREE);
    int rc = -1;
    if (bev) {
        bufferevent_setcb(bev, onRead, nullptr, onEvent, reinterpret_cast<void *>(intptr_t(c->id)));
        evbuffer_add_cb(bufferevent_get_output(bev), onOutputChanged, reinterpret_cast<void *>(intptr_t(c->id)));
        c->bev = bev;
        // The record is in place before connecting: libevent may report at once.
        if (c->connectRec)
            netsdk_obj_release(c->connectRec);
        c->connectRec = rec;
        // The record now holds two references, connectRec's and this task's own, released at the
        // end.
        netsdk_obj_acquire(rec);

        addrinfo hints{};
        hints.ai_flags = AI_ADDRCONFIG;
        hints.ai_family = AF_UNSPEC;
        hints.ai_socktype = SOCK_STREAM;
        addrinfo *res = nullptr;
        // getaddrinfo resolves synchronously on the event thread and only its first address is
        // tried; the port is written into the copy according to the address length, which tells
        // IPv4 from IPv6. When it fails, libevent's own resolver is tried for IPv4.
        if (getaddrinfo(rec->host, nullptr, &hints, &res) == 0 && res) {
            sockaddr_storage sa{};
            std::memcpy(&sa, res->ai_addr, res->ai_addrlen);
            if (res->ai_addrlen == sizeof(sockaddr_in))
                reinterpret_cast<sockaddr_in *>(&sa)->sin_port = htons(uint16_t(rec->port));
            else if (res->ai_addrlen == sizeof(sockaddr_in6))
                reinterpret_cast<sockaddr_in6 *>(&sa)->sin6_port = htons(uint16_t(rec->port));
            if (giveSocket(bev, res->ai_family))
                rc = bufferevent_socket_connect(bev, reinterpret_cast<sockaddr *>(&sa), int(res->ai_addrlen));
        } else if (giveSocket(bev, AF_INET)) {
            rc = bufferevent_socket_connect_hostname(bev, t.dnsBase, AF_INET, rec->host, rec->port);
        }
        if (res)
            freeaddrinfo(res);
    }
    // connectRec is released only while it still holds this record, so a record already handed on
    // by postConnectResult is not released twice.
    if (rc < 0) {
        // Could not start: the state stays -1 until the connection is destroyed.
        if (c->connectRec == rec) {
            c->connectRec = nullptr;
            netsdk_obj_release(rec);
        }
        if (rec->cb)
            rec->cb(-4, rec->user);
    }
    netsdk_obj_release(rec);
    release(c);
}

} // namespace

// ---- shared with the frame layer -------------------------------------------------------
Connection *acquire(int id)
{
    // Looks up the id and adds a reference under the registry lock; netsdk_sock_destroy removes
    // entries under the same lock, so a connection returned here lives until the matching release.
    Registry &r = registry();
    std::lock_guard<std::mutex> lock(r.m);
    auto it = r.map.find(id);
    if (it == r.map.end())
        return nullptr;
    it->second->refs.fetch_add(1, std::memory_order_relaxed);
    return it->second;
}

void release(Connection *c)
{
    // The last release destroys the connection on the calling thread; null is accepted.
    if (c && c->refs.fetch_sub(1, std::memory_order_acq_rel) == 1)
        destroyConnection(c);
}

int sendFrame(Connection *c, sl_frame &f, const void *body, size_t len)
{
    // Stamps session and service from the token and message, reserves the frame's size in queued
    // with a compare-and-swap, copies header and body into one OutFrame and posts it to the event
    // thread. The limit applies only while something already waits, so one frame larger than
    // kMaxQueuedBytes still goes out when queued is 0.
    f.session_id = sl_frame_session_id(c->token.load(), f.msg_id);
    f.service = sl_frame_service(f.msg_id);
    f.encrypted = 0;
    if (!body)
        len = 0;
    const size_t total = sl_frame_header_len(f.type) + len;
    int64_t queued = c->queued.load();
    do {
        if (queued > 0 && queued + int64_t(total) > kMaxQueuedBytes) {
            // Warns once per overflow; onOutputChanged re-arms the warning when queued drains to
            // 0.
            if (!c->overflowLogged.exchange(true))
                netsdk_log(NETSDK_LOG_WARNING,
                           "[netsdk_sock_send] connection %d: %lld bytes wait for the socket, frames refused until it drains",
                           c->id, (long long)queued);
            return -4;
        }
    } while (!c->queued.compare_exchange_weak(queued, queued + int64_t(total)));
    auto *out = static_cast<OutFrame *>(std::malloc(offsetof(OutFrame, bytes) + total));
    if (!out) {
        c->queued.fetch_sub(int64_t(total));
        return -4;
    }
    out->connId = c->id;
    out->size = total;
    const size_t h = sl_frame_build_header(&f, len, out->bytes);
    if (len)
        std::memcpy(out->bytes + h, body, len);
    if (netsdk_ev_post(appendFrame, out, 0) != 0) {
        c->queued.fetch_sub(int64_t(total));
        std::free(out);
    }
    return 0;
}

int requestTimeoutMs()
{
    return g_requestTimeoutMs.load();
}

} // namespace netsdk

using namespace netsdk;

extern "C" int netsdk_setup(const netsdk_config *cfg)
{
    static std::once_flag libeventOnce;
    // libevent's pthread locking is switched on once per process, before the event thread creates
    // a base.
    std::call_once(libeventOnce, [] { evthread_use_pthreads(); });
    // A null cfg keeps the current settings and only starts the threads; non-positive times fall
    // back to the defaults.
    if (cfg) {
        netsdk_log_set_sink(cfg->log_sink);
        g_heartbeatMs.store(cfg->heartbeat_ms > 0 ? cfg->heartbeat_ms : NETSDK_DEFAULT_HEARTBEAT_MS);
        g_requestTimeoutMs.store(cfg->request_timeout_ms > 0 ? cfg->request_timeout_ms
                                                             : NETSDK_DEFAULT_REQUEST_TIMEOUT_MS);
        if (sl_des_set_protocol_key(cfg->des_key) != 0)
            netsdk_log(NETSDK_LOG_WARNING, "[netsdk_setup] body key shorter than 8 characters ignored");
        EvThread &t = ev();
        std::lock_guard<std::mutex> lock(t.m);
        // The resolvers are copied only before the event thread starts, since that thread reads
        // them once.
        if (!t.started) {
            for (int i = 0; i < 2; ++i)
                t.dns[i] = cfg->dns_servers[i] ? cfg->dns_servers[i] : "";
        }
    }
    const bool evOk = startEventThread();
    startCallbackThread(cfg ? cfg->cb_start_hook : nullptr, cfg ? cfg->cb_stop_hook : nullptr);
    // -1 only when the event thread could not start; the callback thread is started either way.
    return evOk ? 0 : -1;
}

extern "C" int netsdk_ev_post(netsdk_task_fn fn, void *arg, int i)
{
    EvThread &t = ev();
    // While the thread is not running the task is not queued and the caller keeps ownership of
    // arg.
    if (!t.running.load())
        return -1;
    {
        std::lock_guard<std::mutex> lock(t.m);
        t.fifo.push_back(EvTask{fn, arg, i});
    }
    const char one = '1';
    // EAGAIN: the channel is full of wake-ups already.
    (void)send(t.writeEnd, &one, 1, MSG_NOSIGNAL);
    return 0;
}

extern "C" void *netsdk_body_retain(const unsigned char *within)
{
    const sl_frame *f = t_delivering;
    // Accepts any pointer from the start of the body to one past its end and takes an extra frame
    // reference for netsdk_body_release; outside a delivery it returns null.
    if (!f || !within || !f->body || within < f->body || within > f->body + f->body_len)
        return nullptr;
    sl_frame *held = const_cast<sl_frame *>(f);
    sl_frame_acquire(held);
    return held;
}

extern "C" void netsdk_body_release(void *handle)
{
    if (handle)
        sl_frame_release(static_cast<sl_frame *>(handle));
}

extern "C" int netsdk_sock_new(const netsdk_callbacks *cbs, void *user)
{
    auto *c = new Connection;
    if (cbs)
        c->cbs = *cbs;
    c->user = user;
    c->id = nextId();
    {
        Registry &r = registry();
        std::lock_guard<std::mutex> lock(r.m);
        // emplace fails only when the id is already taken, e.g. by a live connection after the
        // counter wrapped; the registry's entry stands for the reference netsdk_sock_destroy gives
        // up.
        if (!r.map.emplace(c->id, c).second) {
            delete c;
            return -1;
        }
    }
    netsdk_log(NETSDK_LOG_DEBUG, "[netsdk_sock_new] %d", c->id);
    netsdk_log(NETSDK_LOG_DEBUG, "new socket: %llx", (unsigned long long)(uintptr_t)c);
    return c->id;
}

extern "C" void netsdk_sock_destroy(int id)
{
    Connection *c = nullptr;
    {
        Registry &r = registry();
        std::lock_guard<std::mutex> lock(r.m);
        auto it = r.map.find(id);
        if (it == r.map.end())
            return;
        c = it->second;
        // Once removed, acquire no longer finds the id; the connection itself goes when the last
        // holder releases it, and destroyed stops direct delivery meanwhile.
        r.map.erase(it);
    }
    c->destroyed.store(true);
    release(c);
}

extern "C" int netsdk_sock_set_direct_delivery(int id, int on)
{
    Connection *c = acquire(id);
    if (!c)
        return -10;
    // Nonzero makes pushed frames reach the callbacks on the event thread instead of the callback
    // thread.
    c->direct.store(on != 0);
    release(c);
    return 0;
}

extern "C" int netsdk_sock_connect(int id, const char *host, int port, netsdk_connect_cb cb, void *user)
{
    Connection *c = acquire(id);
    if (!c) {
        if (cb)
            cb(-10, user);
        return -10;
    }
    // Errors found here (-10 unknown id, -13 bad host or port, -4 no event thread) call cb at once
    // on the caller's thread and are also returned; the attempt itself runs in tkSockConnect.
    if (!host || !host[0] || port <= 0 || std::strlen(host) > 127) {
        release(c);
        if (cb)
            cb(-13, user);
        return -13;
    }
    {
        std::lock_guard<std::mutex> lock(c->hostLock);
        std::strncpy(c->host, host, sizeof c->host - 1);
    }
    auto *rec = static_cast<ConnectRecord *>(netsdk_obj_new(sizeof(ConnectRecord)));
    std::strncpy(rec->host, host, sizeof rec->host - 1);
    rec->port = port;
    rec->cb = cb;
    rec->connId = id;
    rec->user = user;
    release(c);
    if (netsdk_ev_post(tkSockConnect, rec, 0) != 0) {
        // No event thread (set-up failed or missing): nothing can connect.
        netsdk_obj_release(rec);
        if (cb)
            cb(-4, user);
        return -4;
    }
    return 0;
}

extern "C" int netsdk_sock_get_host(int id, char *out, size_t size)
{
    Connection *c = acquire(id);
    if (!c)
        return -10;
    // Copies at most size - 1 characters and always ends the text; size 0 or a null out copies
    // nothing yet still returns 0.
    if (out && size) {
        std::lock_guard<std::mutex> lock(c->hostLock);
        std::strncpy(out, c->host, size - 1);
        out[size - 1] = 0;
    }
    release(c);
    return 0;
}

extern "C" int netsdk_sock_state(int id)
{
    Connection *c = acquire(id);
    if (!c)
        return -10;
    // States set in this code: -1 while an attempt runs, 1 connected, 0 after a failure or
    // disconnect.
    const int s = c->state.load();
    release(c);
    return s;
}

extern "C" int netsdk_sock_set_token(int id, int64_t token)
{
    Connection *c = acquire(id);
    if (!c)
        return -10;
    // Read by sendFrame and sendHeartbeat for each frame's session id, so it applies from the next
    // frame on.
    c->token.store(token);
    release(c);
    return 0;
}
