#pragma once

#include <QObject>
#include <cstdint>
#include <functional>

// Process-wide table through which network callbacks find the object that owns their
// connection. Objects register in their constructor and unregister in their destructor;
// a callback carries the key and does nothing when the object is gone.
namespace callbackregistry {

// The registry key travels through the network core as the connections' user value.
inline void *toUser(int key)
{
    return reinterpret_cast<void *>(static_cast<intptr_t>(key));
}
inline int fromUser(void *user)
{
    return static_cast<int>(reinterpret_cast<intptr_t>(user));
}

int add(QObject *object);
void remove(int key);
// Runs `use` with the object while it is registered; the registry stays locked meanwhile,
// so the owner's destructor (which unregisters) cannot free it under a running callback.
// `use` must only emit queued signals or touch atomics. False when the object is gone.
bool with(int key, const std::function<void(QObject *)> &use);

// The inner lambda holds one reference, so no callback (one per media frame) allocates.
template <typename T, typename F>
bool withObject(int key, F &&use)
{
    return with(key, [&use](QObject *object) {
        if (T *typed = qobject_cast<T *>(object))
            use(typed);
    });
}

} // namespace callbackregistry
