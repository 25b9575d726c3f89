/*
 * Runs `finish` on Qt's global thread pool, or inline when no pool exists.
 */
#include "workerend.h"

#include <QThreadPool>

void endWorkerOffThread(std::function<void()> finish)
{
    QThreadPool *pool = QThreadPool::globalInstance();
    if (pool == nullptr) {
        finish();
        return;
    }
    pool->start(std::move(finish));
}
