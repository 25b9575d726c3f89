/*
 * Formats each log call into a fixed 4096-byte buffer and hands the text to a sink that can be
 * swapped at run time; without a sink, lines go to standard output tagged with their level name.
 * The sink is loaded with acquire ordering, so one set by netsdk_log_set_sink is seen by later
 * calls on any thread.
 */
#include "netsdk.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace {

void defaultSink(int level, const char *text)
{
    // One call per line, so lines of different threads never mix.
    std::fprintf(stdout, "[LOG] <%s> %s\n", netsdk_log_level_name(level), text);
}

std::atomic<netsdk_log_sink> g_sink{nullptr};

} // namespace

extern "C" const char *netsdk_log_level_name(int level)
{
    switch (level) {
    case NETSDK_LOG_ERROR: return "ERROR";
    case NETSDK_LOG_WARNING: return "WARNING";
    case NETSDK_LOG_INFO: return "INFO";
    case NETSDK_LOG_DEBUG: return "DEBUG";
    default: return "UNKNOWN";
    }
}

extern "C" void netsdk_log_set_sink(netsdk_log_sink sink)
{
    g_sink.store(sink, std::memory_order_release);
}

extern "C" void netsdk_log(int level, const char *fmt, ...)
{
    char text[4096]; // at most 4095 characters
    va_list ap;
    va_start(ap, fmt);
    // vsnprintf truncates longer text and returns the untruncated length, so only a negative
    // result (an output error) needs handling.
    const int n = std::vsnprintf(text, sizeof text, fmt, ap);
    va_end(ap);
    if (n < 0)
        text[0] = 0;
    netsdk_log_sink sink = g_sink.load(std::memory_order_acquire);
    (sink ? sink : defaultSink)(level, text);
}
