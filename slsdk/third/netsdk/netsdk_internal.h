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
};

// The record of a connect attempt (counted object).
struct ConnectRecord {
    char host[256];
    int port;
    netsdk_connect_cb cb;
    int connId;
    void *user;
};

struct Connection {
    std::atomic<int> refs{1};
    int id = 0;
    std::atomic<int> state{0};          // -1 connecting, 0 not connected, 1 connected
    std::atomic<int64_t> token{0};
    std::atomic<uint32_t> seqCounter{0};

    std::mutex sendLock;                // guards fd, host and every write to fd
    int fd = -1;                        // socket of a connected transport, -1 none
    char host[128] = {0};

    std::mutex pendLock;                // guards the pending list
    PendingRecord *pendHead = nullptr;
    PendingRecord *pendTail = nullptr;

    // Event thread only.
    bufferevent *bev = nullptr;         // written under sendLock, read without on the event thread
    sl::FrameReader reader;
    ConnectRecord *connectRec = nullptr;
    bool evConnected = false;           // the transport reported "connected"
    int hbMisses = 0;

    netsdk_callbacks cbs{};
    void *user = nullptr;
};

Connection *acquire(int id);
void release(Connection *c);

// Writes one frame (session id and service filled in, encrypted 0) under the send lock.
void sendFrame(Connection *c, sl_frame &f, const void *body, size_t len);

// Event thread: a parsed response frame; takes over the frame's reference.
void matchResponse(Connection *c, sl_frame *f);
// Releases every pending record still listed (connection destruction).
void dropPending(Connection *c);

int requestTimeoutMs();

} // namespace netsdk

#endif
