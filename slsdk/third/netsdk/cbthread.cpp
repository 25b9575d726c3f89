// Callback thread: one FIFO of tasks, some of them due later, run one at a
// time on one thread. Also the counted objects that cross threads.
#include "netsdk.h"
#include "netsdk_cb.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <map>
#include <mutex>
#include <new>
#include <pthread.h>
#include <thread>

namespace {

struct Task {
    netsdk_task_fn fn;
    void *arg;
    int i;
    uint64_t order; // posting order
};

struct CbQueue {
    std::mutex m;                  // guards everything below
    std::condition_variable wake;
    std::deque<Task> immediate;    // due at once, in posting order
    std::multimap<uint64_t, Task> timers; // by due time, equal times in posting order
    uint64_t nextOrder = 0;
    bool started = false;
    bool running = false;
};

CbQueue &queue()
{
    static CbQueue *q = new CbQueue; // lives as long as the detached thread
    return *q;
}

// Returns the task's posting order.
uint64_t post(uint64_t due, netsdk_task_fn fn, void *arg, int i)
{
    CbQueue &q = queue();
    uint64_t order;
    {
        std::lock_guard<std::mutex> lock(q.m);
        order = q.nextOrder++;
        Task t{fn, arg, i, order};
        if (due == 0)
            q.immediate.push_back(t);
        else
            q.timers.emplace(due, t);
    }
    // Woken after the lock is released, so the callback thread does not block on it at once.
    q.wake.notify_one();
    return order;
}

uint64_t dueAfter(int delayMs)
{
    return netsdk_now_ms() + uint64_t(delayMs > 0 ? delayMs : 0);
}

// Takes the earliest-posted task that is due; false when none is.
bool takeDue(CbQueue &q, uint64_t now, Task &out)
{
    auto best = q.timers.end();
    for (auto it = q.timers.begin(); it != q.timers.end() && it->first <= now; ++it) {
        if (best == q.timers.end() || it->second.order < best->second.order)
            best = it;
    }
    const bool haveImmediate = !q.immediate.empty();
    if (best != q.timers.end() && (!haveImmediate || best->second.order < q.immediate.front().order)) {
        out = best->second;
        q.timers.erase(best);
        return true;
    }
    if (haveImmediate) {
        out = q.immediate.front();
        q.immediate.pop_front();
        return true;
    }
    return false;
}

void loop(void (*startHook)(), void (*stopHook)())
{
    pthread_setname_np(pthread_self(), "netsdk-callback");
    if (startHook)
        startHook();
    CbQueue &q = queue();
    std::unique_lock<std::mutex> lock(q.m);
    while (q.running) {
        Task t;
        if (takeDue(q, netsdk_now_ms(), t)) {
            lock.unlock();
            if (t.fn)
                t.fn(t.arg, t.i);
            lock.lock();
            continue;
        }
        if (q.timers.empty()) {
            q.wake.wait(lock);
        } else {
            const auto due = std::chrono::steady_clock::time_point(
                std::chrono::milliseconds(q.timers.begin()->first));
            q.wake.wait_until(lock, due);
        }
    }
    // Tasks still queued are dropped without running.
    q.immediate.clear();
    q.timers.clear();
    lock.unlock();
    if (stopHook)
        stopHook();
}

// Counted object header, padded so the payload keeps the strictest alignment.
struct alignas(alignof(std::max_align_t)) ObjHeader {
    std::atomic<int> refs;
    void (*dtor)(void *);
};

ObjHeader *headerOf(void *payload)
{
    return reinterpret_cast<ObjHeader *>(static_cast<char *>(payload) - sizeof(ObjHeader));
}

} // namespace

namespace netsdk {

void startCallbackThread(void (*startHook)(), void (*stopHook)())
{
    CbQueue &q = queue();
    {
        std::lock_guard<std::mutex> lock(q.m);
        if (q.started)
            return;
        q.started = true;
        q.running = true;
    }
    std::thread(loop, startHook, stopHook).detach();
}

TimerHandle postTimer(int delayMs, netsdk_task_fn fn, void *arg, int i)
{
    TimerHandle timer;
    // Due 0 would make it an immediate task, which cannot be cancelled.
    timer.due = std::max<uint64_t>(1, dueAfter(delayMs));
    timer.order = post(timer.due, fn, arg, i);
    return timer;
}

bool cancelTimer(const TimerHandle &timer)
{
    CbQueue &q = queue();
    std::lock_guard<std::mutex> lock(q.m);
    const auto range = q.timers.equal_range(timer.due);
    for (auto it = range.first; it != range.second; ++it) {
        if (it->second.order == timer.order) {
            q.timers.erase(it);
            return true;
        }
    }
    return false;
}

} // namespace netsdk

extern "C" uint64_t netsdk_now_ms(void)
{
    using namespace std::chrono;
    return uint64_t(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

extern "C" void netsdk_cb_post(netsdk_task_fn fn, void *arg, int i)
{
    post(0, fn, arg, i);
}

extern "C" void netsdk_cb_post_after(int delay_ms, netsdk_task_fn fn, void *arg, int i)
{
    post(std::max<uint64_t>(1, dueAfter(delay_ms)), fn, arg, i);
}

extern "C" void *netsdk_obj_new_ex(size_t size, void (*dtor)(void *))
{
    void *mem = std::calloc(1, sizeof(ObjHeader) + size);
    if (!mem)
        return nullptr;
    auto *h = new (mem) ObjHeader;
    h->refs.store(1, std::memory_order_relaxed);
    h->dtor = dtor;
    void *payload = h + 1;
    netsdk_log(NETSDK_LOG_DEBUG, "new object: %llx", (unsigned long long)(uintptr_t)payload);
    return payload;
}

extern "C" void *netsdk_obj_new(size_t size)
{
    return netsdk_obj_new_ex(size, nullptr);
}

extern "C" void netsdk_obj_acquire(void *payload)
{
    if (payload)
        headerOf(payload)->refs.fetch_add(1, std::memory_order_relaxed);
}

extern "C" void netsdk_obj_release(void *payload)
{
    if (!payload)
        return;
    ObjHeader *h = headerOf(payload);
    if (h->refs.fetch_sub(1, std::memory_order_acq_rel) != 1)
        return;
    netsdk_log(NETSDK_LOG_DEBUG, "delete object: %llx", (unsigned long long)(uintptr_t)payload);
    if (h->dtor)
        h->dtor(payload);
    h->~ObjHeader();
    std::free(h);
}
