/*
 * Runs one stored callable on a new QThread, optionally deleting the thread once it has finished.
 */
#include "hthread.h"

HThread::HThread(std::function<void()> body, QObject *parent) : QThread(parent), m_body(std::move(body)) {}

HThread *HThread::launch(std::function<void()> body, QObject *parent, bool autoDelete)
{
    auto *thread = new HThread(std::move(body), parent);
    if (autoDelete)
        connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    thread->start(QThread::InheritPriority);
    return thread;
}

void HThread::run()
{
    // An empty callable lets the thread finish at once.
    if (m_body)
        m_body();
}
