#pragma once

#include <QObject>
#include <functional>

// Process-wide table through which network callbacks find the object that owns their
// connection. Objects register in their constructor and unregister in their destructor;
// a callback carries the key and does nothing when the object is gone.
namespace callbackregistry {

int add(QObject *object);
void remove(int key);
// Runs `use` with the object while it is registered; the registry stays locked meanwhile,
// so the owner's destructor (which unregisters) cannot free it under a running callback.
// `use` must only emit queued signals or touch atomics. False when the object is gone.
bool with(int key, const std::function<void(QObject *)> &use);

template <typename T>
bool withObject(int key, const std::function<void(T *)> &use)
{
    return with(key, [&](QObject *object) {
        if (T *typed = qobject_cast<T *>(object))
            use(typed);
    });
}

} // namespace callbackregistry
