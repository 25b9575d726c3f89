#include "networkstart.h"

extern "C" {
#include <libavformat/avformat.h>
}

void startNetworkCore()
{
    static bool started = false;
    if (started)
        return;
    started = true;
    avformat_network_init();
}
