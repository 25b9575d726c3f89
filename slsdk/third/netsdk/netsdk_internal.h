// Shared between the socket layer and the frame sender / request matching.
#ifndef NETSDK_INTERNAL_H
#define NETSDK_INTERNAL_H

#include "netsdk.h"
#include "sl_frame.h"

#include <atomic>
#include <cstdint>
#include <mutex>

struct bufferevent;

namespace netsdk {

// A request waiting for its response (counted object).
struct PendingRecord {
    int connId;
    int32_t seq;
    netsdk_request_cb cb;   // callback thread only after posting
    void *user;
    PendingRecord *prev;    // list links and `linked`: guarded by Connection::pendLock
    PendingRecord *next;
    bool linked;
    sl_frame *frame;        // the matched response, handed to the completion
    uint64_t timerDue;      // the time-out task, taken back when the response completes
    uint64_t timerOrder;    //   the request first (written before the request is sent)
};

// The record of a connect attempt (counted object).
struct ConnectRecord {
    char host[256];
    int port;
    netsdk_connect_cb cb;
    int connId;
    void *user;
    uint32_t attempt;       // the connection's attempt number when the attempt started
};

struct Connection {
    std::atomic<int> refs{1};
    int id = 0;
    std::atomic<int> state{0};          // -1 connecting, 0 not connected, 1 connected
    std::atomic<int64_t> token{0};
    std::atomic<bool> direct{false};    // pushed frames delivered on the event thread
    std::atomic<bool> destroyed{false}; // removed from the registry
    std::atomic<uint32_t> seqCounter{0};
    // Number of the latest connect attempt; written on the event thread, read on the
    // callback thread, which delivers a result only for the latest attempt.
    std::atomic<uint32_t> attempt{0};

    std::mutex hostLock;                // guards host
    char host[128] = {0};

    // Bytes of frames accepted for sending and not yet written to the socket (or
    // dropped with their transport); callers add, the event thread takes off.
    std::atomic<int64_t> queued{0};
    std::atomic<bool> overflowLogged{false}; // the current overflow was logged

    std::mutex pendLock;                // guards the pending list
    PendingRecord *pendHead = nullptr;
    PendingRecord *pendTail = nullptr;

    // Event thread only.
    bufferevent *bev = nullptr;
    sl::FrameReader reader;
    ConnectRecord *connectRec = nullptr;
    bool evConnected = false;           // the transport reported "connected"
    int hbMisses = 0;

    netsdk_callbacks cbs{};
    void *user = nullptr;
};

Connection *acquire(int id);
void release(Connection *c);

// Most bytes that may wait for the socket on one connection. A frame that would take
// the queue past it is refused, unless the queue is empty (a single large frame passes).
constexpr int64_t kMaxQueuedBytes = 16 * 1024 * 1024;

// Queues one whole frame (session id and service filled in, encrypted 0) for the event
// thread, which appends it to the transport's buffered output; the caller never waits.
// 0 queued (or dropped later because no transport is there), -4 over the bound (logged
// once until the queue drains).
int sendFrame(Connection *c, sl_frame &f, const void *body, size_t len);

// Event thread: a parsed response frame; takes over the frame's reference.
void matchResponse(Connection *c, sl_frame *f);
// Releases every pending record still listed (connection destruction).
void dropPending(Connection *c);

int requestTimeoutMs();

} // namespace netsdk

#endif
