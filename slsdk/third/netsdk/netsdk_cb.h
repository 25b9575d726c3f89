// Start of the callback thread (from netsdk_setup).
#ifndef NETSDK_CB_H
#define NETSDK_CB_H

namespace netsdk {
// Once per process; later calls do nothing.
void startCallbackThread(void (*startHook)(), void (*stopHook)());
}

#endif
