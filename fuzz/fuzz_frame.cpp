// Frame parser: never reads past the input, never drops more than it has,
// and gives the same frames whether the input comes at once or in pieces.
#include "sl_frame.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

struct Seen {
    int type;
    int32_t msg;
    int64_t seq;
    size_t len;
    uint32_t sum;
    bool operator==(const Seen &o) const
    {
        return type == o.type && msg == o.msg && seq == o.seq && len == o.len && sum == o.sum;
    }
};

Seen summarise(const sl_frame *f)
{
    if (f->body[f->body_len] != 0)
        std::abort(); // the body is always zero-terminated
    uint32_t sum = 0;
    for (size_t i = 0; i < f->body_len; ++i)
        sum = sum * 31 + f->body[i];
    return Seen{f->type, f->msg_id, f->seq, f->body_len, sum};
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // Parse on an exact-size copy, so reading past the end is caught.
    std::vector<uint8_t> copy(data, data + size);
    std::vector<Seen> once;
    size_t off = 0;
    while (off < size) {
        sl_frame *f = nullptr;
        const size_t drop = sl_frame_parse(copy.data() + off, size - off, &f);
        if (drop > size - off)
            std::abort();
        if (f) {
            // The header length need not match the type; the smallest is 27.
            if (drop < SL_HDR_RESPONSE + f->body_len && f->encrypted != 1)
                std::abort();
            once.push_back(summarise(f));
            sl_frame_release(f);
        } else if (drop == 0) {
            break;
        }
        off += drop;
    }

    // The same bytes through the receive buffer, cut by the input's first byte.
    const size_t chunk = size ? 1 + data[0] % 97 : 1;
    sl::FrameReader reader;
    std::vector<Seen> chunked;
    for (size_t pos = 0; pos < size; pos += chunk) {
        reader.append(data + pos, chunk < size - pos ? chunk : size - pos);
        while (sl_frame *f = reader.next()) {
            chunked.push_back(summarise(f));
            sl_frame_release(f);
        }
    }
    if (!(once == chunked))
        std::abort();
    return 0;
}
