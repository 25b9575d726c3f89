// Start of the callback thread (from netsdk_setup).
#ifndef NETSDK_CB_H
#define NETSDK_CB_H

#include "netsdk.h"

#include <cstdint>

namespace netsdk {
// Once per process; later calls do nothing.
void startCallbackThread(void (*startHook)(), void (*stopHook)());

// A task due after delayMs on the callback thread that can be taken back before it runs.
struct TimerHandle
{
    uint64_t due = 0;
    uint64_t order = 0;
};
TimerHandle postTimer(int delayMs, netsdk_task_fn fn, void *arg, int i);
// True when the timer was still waiting and is now removed (it never runs); false when it
// has run or is running.
bool cancelTimer(const TimerHandle &timer);
}

#endif
