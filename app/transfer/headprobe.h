#pragma once

#include <QString>
#include <functional>

// Asks a URL with HEAD requests until the server has the file ready.
namespace headprobe {

enum class Result { Ready, Failed, Stopped };

constexpr int kAttempts = 101;
constexpr int kIntervalMs = 3000;

// Runs on the calling thread with its own event loop and network manager. `stopRequested`
// is polled while waiting, so a closing application ends the probe promptly.
Result probe(const QString &url, const std::function<bool()> &stopRequested, int attempts = kAttempts,
             int intervalMs = kIntervalMs);

} // namespace headprobe
