/*
 * Maps integer keys to objects in one hash under a recursive lock; with() keeps that lock while
 * `use` runs, so remove() on another thread waits until it returns.
 */
#include "callbackregistry.h"

#include <QHash>
#include <QRecursiveMutex>

namespace callbackregistry {

namespace {
QRecursiveMutex g_lock; // guards g_objects and g_counter
QHash<int, QObject *> g_objects;
int g_counter = 0;
} // namespace

int add(QObject *object)
{
    QMutexLocker locker(&g_lock);
    // Keys start at 1 and grow by one for each registration.
    const int key = ++g_counter;
    g_objects.insert(key, object);
    return key;
}

void remove(int key)
{
    QMutexLocker locker(&g_lock);
    g_objects.remove(key);
}

bool with(int key, const std::function<void(QObject *)> &use)
{
    QMutexLocker locker(&g_lock);
    QObject *object = g_objects.value(key, nullptr);
    if (!object)
        return false;
    use(object);
    return true;
}

} // namespace callbackregistry
