#pragma once

#include <QThread>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>

// A worker thread with a locked queue of owned items. The thread starts at construction;
// release() stops it and deletes the worker on Qt's global thread pool, so the owner
// never waits for it.
class QueueThread : public QThread
{
    Q_OBJECT
public:
    QueueThread();
    ~QueueThread() override;

    void push(void *item);
    int pendingCount() const;
    void clear();
    void release();

protected:
    void run() override;
    virtual void process(void *item) = 0;
    // Frees one item (items are single heap blocks made with malloc by the subclass).
    virtual void freeItem(void *item);
    // Subclasses call this from their constructor, once their members exist.
    void startWorker();
    bool stopping() const { return m_stop.load(); }

private:
    std::atomic<bool> m_stop{false};
    // Standard primitives rather than Qt's, so ThreadSanitizer sees the hand-over.
    mutable std::mutex m_lock; // guards m_items
    std::condition_variable m_wake;
    std::deque<void *> m_items;
};
