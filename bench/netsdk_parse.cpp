// Receive path of the network core without the socket: each 4 KB read is
// copied into the connection's buffer, frames are parsed in place, each frame
// becomes a counted frame object and is handed to a dispatch function (as
// the event thread hands it to the callback thread). The reference is a plain
// memcpy of the same stream in the same 4 KB reads: into a stream-sized
// destination (BM_Memcpy) and into one reused frame-sized buffer (BM_MemcpyHot).
#include "sl_frame.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

namespace {

constexpr size_t kRead = 4096;
constexpr size_t kStreamBytes = 16 * 1024 * 1024;

std::vector<unsigned char> makeStream(size_t frameBytes)
{
    const size_t body = frameBytes - SL_HDR_MESSAGE;
    std::vector<unsigned char> payload(body);
    for (size_t i = 0; i < body; ++i)
        payload[i] = (unsigned char)(i * 7);
    sl_frame f{};
    f.type = SL_FRAME_MESSAGE;
    f.kind = 1;
    f.msg_id = 1517000;
    f.session_id = 15;
    f.service = 17;
    std::vector<unsigned char> stream;
    while (stream.size() + frameBytes <= kStreamBytes) {
        const size_t at = stream.size();
        stream.resize(at + frameBytes);
        sl_frame_build(&f, payload.data(), body, stream.data() + at, frameBytes);
    }
    return stream;
}

struct Dispatch {
    size_t frames = 0;
    size_t bytes = 0;
    static void deliver(void *arg, sl_frame *f)
    {
        auto *d = static_cast<Dispatch *>(arg);
        ++d->frames;
        d->bytes += f->body_len;
        benchmark::DoNotOptimize(f->body[f->body_len / 2]);
        sl_frame_release(f);
    }
};

void BM_ParseDispatch(benchmark::State &state)
{
    const std::vector<unsigned char> stream = makeStream(size_t(state.range(0)));
    Dispatch d;
    for (auto _ : state) {
        sl::FrameReader reader;
        for (size_t off = 0; off < stream.size(); off += kRead) {
            const size_t n = std::min(kRead, stream.size() - off);
            std::memcpy(reader.reserve(n), stream.data() + off, n);
            reader.commit(n);
            while (sl_frame *f = reader.next())
                Dispatch::deliver(&d, f);
        }
    }
    if (d.frames == 0)
        state.SkipWithError("no frames");
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(stream.size()));
    state.counters["frames"] = benchmark::Counter(double(d.frames), benchmark::Counter::kIsRate);
}

void BM_Memcpy(benchmark::State &state)
{
    const std::vector<unsigned char> stream = makeStream(size_t(state.range(0)));
    std::vector<unsigned char> dst(stream.size());
    for (auto _ : state) {
        for (size_t off = 0; off < stream.size(); off += kRead) {
            const size_t n = std::min(kRead, stream.size() - off);
            std::memcpy(dst.data() + off, stream.data() + off, n);
        }
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(stream.size()));
}

// The same reads copied into one reused buffer of a frame's size: the bytes
// stay in cache, as the receive buffer's do. The stricter reference.
void BM_MemcpyHot(benchmark::State &state)
{
    const std::vector<unsigned char> stream = makeStream(size_t(state.range(0)));
    const size_t dstSize = (size_t(state.range(0)) + kRead - 1) / kRead * kRead;
    std::vector<unsigned char> dst(dstSize);
    for (auto _ : state) {
        for (size_t off = 0; off < stream.size(); off += kRead) {
            const size_t n = std::min(kRead, stream.size() - off);
            std::memcpy(dst.data() + off % dstSize, stream.data() + off, n);
        }
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(stream.size()));
}

} // namespace

BENCHMARK(BM_ParseDispatch)->Arg(1024)->Arg(16 * 1024)->Arg(256 * 1024)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Memcpy)->Arg(1024)->Arg(16 * 1024)->Arg(256 * 1024)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MemcpyHot)->Arg(1024)->Arg(16 * 1024)->Arg(256 * 1024)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
