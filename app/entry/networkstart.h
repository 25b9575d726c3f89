#pragma once

// Starts the network core and FFmpeg's networking once per process. The core is never
// stopped: its threads end with the process.
void startNetworkCore();
