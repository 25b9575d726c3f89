// How long a sender's thread is held by netsdk_sock_send when the peer stops
// reading: 100 sends of 256 KB frames to a peer that accepts and never reads,
// against the same sends to a peer that reads everything (the reference, same
// run). Prints the longest and the total time spent in the calls and how many
// sends were refused.
#include "netsdk.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

struct Result {
    double longestMs = 0;
    double totalMs = 0;
    int refused = 0;
    int sends = 0;
};

struct Connected {
    std::mutex m;
    std::condition_variable cv;
    int code = 1;
    bool done = false;
};

void onConnect(int code, void *user)
{
    auto *c = static_cast<Connected *>(user);
    std::lock_guard<std::mutex> lock(c->m);
    c->code = code;
    c->done = true;
    c->cv.notify_all();
}

// A loopback listener; `reading` peers drain what they get until the socket closes.
Result run(bool reading)
{
    const int listener = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    bind(listener, reinterpret_cast<sockaddr *>(&addr), sizeof addr);
    listen(listener, 1);
    getsockname(listener, reinterpret_cast<sockaddr *>(&addr), &len);
    std::atomic<int> accepted{-1};
    std::thread peer([&] {
        const int s = accept(listener, nullptr, nullptr);
        accepted = s;
        if (!reading)
            return;
        std::vector<char> buf(1 << 16);
        while (read(s, buf.data(), buf.size()) > 0) {
        }
    });

    Connected connected;
    const int id = netsdk_sock_new(nullptr, nullptr);
    netsdk_sock_connect(id, "127.0.0.1", ntohs(addr.sin_port), onConnect, &connected);
    {
        std::unique_lock<std::mutex> lock(connected.m);
        connected.cv.wait(lock, [&] { return connected.done; });
    }
    Result r;
    if (connected.code != 0) {
        std::fprintf(stderr, "connect failed: %d\n", connected.code);
        r.refused = -1;
    } else {
        const std::vector<char> body(256 * 1024, 'x');
        for (int i = 0; i < 100; ++i) {
            const auto start = Clock::now();
            const int rc = netsdk_sock_send(id, 0, 1715001, 0, body.data(), body.size());
            const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
            r.longestMs = std::max(r.longestMs, ms);
            r.totalMs += ms;
            if (rc != 0)
                ++r.refused;
            ++r.sends;
            if (ms > 2000)
                break; // a sender held for seconds: enough to know, the rest would only repeat it
        }
    }
    netsdk_sock_destroy(id);
    peer.join(); // a reading peer ends when the client's socket closes
    if (accepted.load() >= 0)
        close(accepted.load());
    close(listener);
    return r;
}

} // namespace

int main()
{
    netsdk_config cfg{};
    cfg.log_sink = [](int, const char *) {};
    netsdk_setup(&cfg);
    const Result reference = run(true);
    const Result stalled = run(false);
    std::printf("peer reading:      longest %.2f ms, total %.2f ms, refused %d of %d sends\n", reference.longestMs,
                reference.totalMs, reference.refused, reference.sends);
    std::printf("peer not reading:  longest %.2f ms, total %.2f ms, refused %d of %d sends\n", stalled.longestMs,
                stalled.totalMs, stalled.refused, stalled.sends);
    std::printf("longest stall ratio (not reading / reading): %.2f\n",
                reference.longestMs > 0 ? stalled.longestMs / reference.longestMs : 0.0);
    return 0;
}
