#include "networkstart.h"

#include "netsdk.h"

extern "C" {
#include <libavformat/avformat.h>
}

void startNetworkCore()
{
    static bool started = false;
    if (started)
        return;
    started = true;
    // The core picks libevent's pthreads locking itself before its threads start.
    netsdk_setup(nullptr);
    avformat_network_init();
}
