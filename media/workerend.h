#pragma once

#include <functional>

// Ends a worker thread without making its owner wait: `finish` (stop, wait, delete) runs on
// Qt's global thread pool. While the application object deletes what it still owns, that
// pool has already gone, and `finish` runs here instead.
void endWorkerOffThread(std::function<void()> finish);
