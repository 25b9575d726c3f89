/*
 * Runs the worker loop of QueueThread: push() appends items to a locked deque, and run() takes
 * them one at a time and calls process() then freeItem() outside the lock. clear() frees what is
 * still queued. release() sets the stop flag, wakes the loop, and joins and deletes the thread
 * away from the caller.
 */
#include "queuethread.h"

#include "workerend.h"

#include <cstdlib>

QueueThread::QueueThread() = default;

QueueThread::~QueueThread()
{
    clear();
}

void QueueThread::startWorker()
{
    start();
}

void QueueThread::push(void *item)
{
    std::lock_guard<std::mutex> locker(m_lock);
    m_items.push_back(item);
    // Only the push that makes the queue non-empty wakes the worker, since the worker waits only
    // while the queue is empty.
    if (m_items.size() == 1)
        m_wake.notify_one();
}

int QueueThread::pendingCount() const
{
    std::lock_guard<std::mutex> locker(m_lock);
    return int(m_items.size());
}

void QueueThread::clear()
{
    std::lock_guard<std::mutex> locker(m_lock);
    for (void *item : m_items)
        freeItem(item);
    m_items.clear();
}

void QueueThread::freeItem(void *item)
{
    std::free(item);
}

void QueueThread::release()
{
    m_stop = true;
    endWorkerOffThread([this] {
        {
            std::lock_guard<std::mutex> locker(m_lock);
            m_wake.notify_all();
        }
        quit();
        wait();
        // The object is gone once this runs, so the owner must not use it after release().
        delete this;
    });
}

void QueueThread::run()
{
    while (!m_stop) {
        void *item = nullptr;
        {
            std::unique_lock<std::mutex> locker(m_lock);
            while (m_items.empty() && !m_stop)
                m_wake.wait(locker);
            // Woken with nothing queued means stopping; the outer loop then ends.
            if (m_items.empty())
                continue;
            item = m_items.front();
            m_items.pop_front();
        }
        process(item);
        freeItem(item);
    }
}
