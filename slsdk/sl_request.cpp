// Frame sender, requests with their pending list, response matching.
#include "netsdk.h"
#include "netsdk_cb.h"
#include "netsdk_internal.h"

using namespace netsdk;

namespace {

void unlink(Connection *c, PendingRecord *r)
{
    if (r->prev)
        r->prev->next = r->next;
    else
        c->pendHead = r->next;
    if (r->next)
        r->next->prev = r->prev;
    else
        c->pendTail = r->prev;
    r->prev = r->next = nullptr;
    r->linked = false;
}

netsdk::TimerHandle timerOf(const PendingRecord *r)
{
    return netsdk::TimerHandle{r->timerDue, r->timerOrder};
}

// Callback thread. i = 1: with the matched response, 0: the time-out.
void complete(void *arg, int withFrame)
{
    auto *r = static_cast<PendingRecord *>(arg);
    if (withFrame) {
        sl_frame *f = r->frame;
        r->frame = nullptr;
        if (r->cb) {
            netsdk_request_cb cb = r->cb;
            r->cb = nullptr;
            if (f->body_len)
                cb(0, f->body, f->body_len, r->user);
            else
                cb(f->result, nullptr, 0, r->user);
        }
        sl_frame_release(f);
        // Answered: the time-out has nothing left to do and lets its reference go now.
        if (netsdk::cancelTimer(timerOf(r)))
            netsdk_obj_release(r);
    } else {
        if (r->cb) {
            netsdk_request_cb cb = r->cb;
            r->cb = nullptr;
            cb(-8, nullptr, 0, r->user);
        }
        bool wasLinked = false;
        if (Connection *c = acquire(r->connId)) {
            {
                std::lock_guard<std::mutex> lock(c->pendLock);
                if (r->linked) {
                    unlink(c, r);
                    wasLinked = true;
                }
            }
            release(c);
        }
        if (wasLinked)
            netsdk_obj_release(r); // the list's reference
    }
    netsdk_obj_release(r);
}

} // namespace

namespace netsdk {

void matchResponse(Connection *c, sl_frame *f)
{
    const int32_t seq = int32_t(f->seq);
    PendingRecord *found = nullptr;
    {
        std::lock_guard<std::mutex> lock(c->pendLock);
        for (PendingRecord *r = c->pendHead; r; r = r->next) {
            if (r->seq == seq) {
                unlink(c, r);
                found = r;
                break;
            }
        }
    }
    if (!found) {
        sl_frame_release(f); // late or unknown: dropped
        return;
    }
    found->frame = f;
    netsdk_cb_post(complete, found, 1); // carries the list's reference
}

void dropPending(Connection *c)
{
    PendingRecord *r = c->pendHead;
    c->pendHead = c->pendTail = nullptr;
    while (r) {
        PendingRecord *next = r->next;
        r->prev = r->next = nullptr;
        r->linked = false;
        netsdk_obj_release(r);
        r = next;
    }
}

} // namespace netsdk

extern "C" int netsdk_sock_send(int id, int kind, int msg_id, int func_id,
                                const void *body, size_t len)
{
    (void)func_id; // a message frame has no function id
    Connection *c = acquire(id);
    if (!c)
        return -10;
    if (c->state.load() != 1) {
        release(c);
        return -4;
    }
    sl_frame f{};
    f.type = SL_FRAME_MESSAGE;
    f.kind = kind;
    f.msg_id = msg_id;
    const int rc = sendFrame(c, f, body && len ? body : nullptr, body ? len : 0);
    release(c);
    return rc;
}

extern "C" int netsdk_sock_request(int id, int kind, int msg_id, int func_id,
                                   const void *body, size_t len,
                                   netsdk_request_cb cb, void *user)
{
    Connection *c = acquire(id);
    if (!c) {
        if (cb)
            cb(-10, nullptr, 0, user);
        return -10;
    }
    if (c->state.load() != 1) {
        release(c);
        if (cb)
            cb(-4, nullptr, 0, user);
        return -4;
    }
    auto *r = static_cast<PendingRecord *>(netsdk_obj_new(sizeof(PendingRecord)));
    r->connId = id;
    r->seq = int32_t(c->seqCounter.fetch_add(1) + 1u);
    r->cb = cb;
    r->user = user;
    {
        std::lock_guard<std::mutex> lock(c->pendLock);
        r->prev = c->pendTail;
        r->next = nullptr;
        if (c->pendTail)
            c->pendTail->next = r;
        else
            c->pendHead = r;
        c->pendTail = r;
        r->linked = true; // the creation reference now belongs to the list
    }
    sl_frame f{};
    f.type = SL_FRAME_REQUEST;
    f.kind = kind;
    f.msg_id = msg_id;
    f.func_id = func_id;
    f.seq = int64_t(r->seq); // sign-extended
    const bool withBody = body && len;
    // The time-out and its reference, in place before a response can complete the request.
    netsdk_obj_acquire(r);
    const netsdk::TimerHandle timer = netsdk::postTimer(requestTimeoutMs(), complete, r, 0);
    r->timerDue = timer.due;
    r->timerOrder = timer.order;
    if (sendFrame(c, f, withBody ? body : nullptr, withBody ? len : 0) != 0) {
        // Not sent (too much waits for the socket): nothing can answer it.
        bool wasLinked = false;
        {
            std::lock_guard<std::mutex> lock(c->pendLock);
            if (r->linked) {
                unlink(c, r);
                wasLinked = true;
            }
        }
        release(c);
        if (wasLinked)
            netsdk_obj_release(r);
        if (netsdk::cancelTimer(timer)) {
            netsdk_obj_release(r);
            if (cb)
                cb(-4, nullptr, 0, user);
        }
        // Otherwise the time-out (of a very short request time-out) has already run or is
        // running, and reports the request itself.
        return -4;
    }
    release(c);
    return 0;
}
