/*
 * Encodes and decodes the platform's frames and keeps each connection's receive buffer.
 * sl_frame_parse finds the marker and checks the version, header length and type, and that the
 * header's body length agrees with its total. It then copies or DES-decrypts the body into a
 * reference-counted block that holds counter, frame and body in one allocation.
 * sl_frame_claimed_total applies the same header checks without the body, which lets FrameReader
 * size its buffer or refuse oversized frames. FrameReader::next calls parse repeatedly, dropping
 * the bytes it reports, until a frame appears or parse asks for more input.
 */
#include "sl_frame.h"

#include "sl_bytes.h"
#include "sl_des.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <new>

namespace {

// One block: counter, frame, body, terminating zero.
struct FrameBlock {
    // Set to 1 in allocFrame; sl_frame_release frees the block when the count drops to 0.
    std::atomic<int> refs;
    sl_frame frame;
};

FrameBlock *blockOf(sl_frame *f)
{
    // Steps back from the embedded frame to its enclosing block, so it is valid only for frames
    // made by allocFrame.
    return reinterpret_cast<FrameBlock *>(reinterpret_cast<char *>(f) - offsetof(FrameBlock, frame));
}

// Integer fields past the end of the header read as 0. Bounding by the header
// (not by the bytes received so far) keeps the result independent of how the
// input was cut into reads when a header is shorter than its type's layout.
uint32_t readU32(const unsigned char *p, size_t h, size_t off)
{
    return off + 4 <= h ? sl_read_u32be(p + off) : 0;
}

uint64_t readU64(const unsigned char *p, size_t h, size_t off)
{
    return off + 8 <= h ? sl_read_u64be(p + off) : 0;
}

unsigned readU8(const unsigned char *p, size_t h, size_t off)
{
    return off < h ? p[off] : 0;
}

// Offset of the body length field per type.
size_t bodyLenOffset(int type)
{
    // Each offset is where sl_frame_build_header writes body_len for that type. 0 is returned for
    // an unknown type, which callers reject before using the offset.
    switch (type) {
    case SL_FRAME_MESSAGE: return 31;
    case SL_FRAME_REQUEST: return 43;
    case SL_FRAME_RESPONSE: return 23;
    default: return 0;
    }
}

const unsigned char *findMarker(const unsigned char *p, size_t len)
{
    const unsigned char *end = p + len;
    // The search stops before the last byte, because a '#' there cannot be checked against a
    // following '@'. A '#' without '@' after it is skipped by one byte.
    while (p + 1 < end) {
        const void *hit = std::memchr(p, '#', size_t(end - p - 1));
        if (!hit)
            return nullptr;
        p = static_cast<const unsigned char *>(hit);
        if (p[1] == '@')
            return p;
        ++p;
    }
    return nullptr;
}

} // namespace

// The parser fills the body itself; only the terminating zero is written here.
static sl_frame *allocFrame(size_t body_len)
{
    void *mem = std::malloc(sizeof(FrameBlock) + body_len + 1);
    if (!mem)
        return nullptr;
    // Placement new constructs the atomic counter; sl_frame_release runs the destructor before
    // free to match.
    auto *b = new (mem) FrameBlock;
    b->refs.store(1, std::memory_order_relaxed);
    // Fields a frame type does not carry, such as func_id of a message, stay 0.
    std::memset(&b->frame, 0, sizeof b->frame);
    b->frame.body = reinterpret_cast<unsigned char *>(b + 1);
    b->frame.body_len = body_len;
    b->frame.body[body_len] = 0;
    return &b->frame;
}

extern "C" void sl_frame_acquire(sl_frame *f)
{
    if (f)
        blockOf(f)->refs.fetch_add(1, std::memory_order_relaxed);
}

extern "C" void sl_frame_release(sl_frame *f)
{
    if (!f)
        return;
    FrameBlock *b = blockOf(f);
    // acq_rel makes the thread dropping the last reference see every other holder's writes before
    // it destroys the block.
    if (b->refs.fetch_sub(1, std::memory_order_acq_rel) == 1) {
        b->~FrameBlock();
        std::free(b);
    }
}

extern "C" size_t sl_frame_header_len(int type)
{
    switch (type) {
    case SL_FRAME_MESSAGE: return SL_HDR_MESSAGE;
    case SL_FRAME_REQUEST: return SL_HDR_REQUEST;
    case SL_FRAME_RESPONSE: return SL_HDR_RESPONSE;
    default: return 0;
    }
}

extern "C" int64_t sl_frame_session_id(int64_t token, int32_t msg_id)
{
    // A non-zero token wins; otherwise the result is msg_id / 100000, so msg_id 1010999 gives 10.
    return token != 0 ? token : int64_t(msg_id / 100000);
}

extern "C" int64_t sl_frame_service(int32_t msg_id)
{
    // Keeps the thousands and ten-thousands digits: 1010999 / 1000 = 1010, and 1010 % 100 = 10.
    return int64_t((msg_id / 1000) % 100);
}

extern "C" int32_t sl_path_hash(const char *utf8, size_t len)
{
    uint32_t h = 0;
    for (size_t i = 0; i < len; ++i)
        h = h * 131u + uint32_t(int32_t(static_cast<signed char>(utf8[i])));
    return int32_t(h & 0x7FFFFFFFu);
}

extern "C" size_t sl_frame_build_header(const sl_frame *f, size_t body_len, unsigned char *out)
{
    const size_t h = sl_frame_header_len(f->type);
    if (!h)
        return 0;
    out[0] = '#';
    out[1] = '@';
    out[2] = SL_FRAME_VERSION;
    // The header length (at most 47) fits in one byte; offset 4 holds header plus body as the
    // total.
    out[3] = (unsigned char)h;
    sl_write_u32be(out + 4, uint32_t(h + body_len));
    out[8] = (unsigned char)f->type;
    out[9] = (unsigned char)f->kind;
    const unsigned char enc = f->encrypted ? 1 : 0;
    switch (f->type) {
    case SL_FRAME_MESSAGE:
        sl_write_u32be(out + 10, uint32_t(f->msg_id));
        out[14] = enc;
        sl_write_u64be(out + 15, uint64_t(f->session_id));
        sl_write_u64be(out + 23, uint64_t(f->service));
        sl_write_u32be(out + 31, uint32_t(body_len));
        break;
    case SL_FRAME_REQUEST:
        sl_write_u32be(out + 10, uint32_t(f->msg_id));
        sl_write_u32be(out + 14, uint32_t(f->func_id));
        sl_write_u64be(out + 18, uint64_t(f->seq));
        out[26] = enc;
        sl_write_u64be(out + 27, uint64_t(f->session_id));
        sl_write_u64be(out + 35, uint64_t(f->service));
        sl_write_u32be(out + 43, uint32_t(body_len));
        break;
    // Only SL_FRAME_RESPONSE reaches this case, because h is non-zero for the three known types
    // alone.
    default:
        sl_write_u64be(out + 10, uint64_t(f->seq));
        sl_write_u32be(out + 18, uint32_t(f->result));
        out[22] = enc;
        sl_write_u32be(out + 23, uint32_t(body_len));
        break;
    }
    return h;
}

extern "C" size_t sl_frame_build(const sl_frame *f, const void *body, size_t body_len,
                                 unsigned char *out, size_t cap)
{
    const size_t h = sl_frame_header_len(f->type);
    if (!h)
        return 0;
    const size_t total = h + body_len;
    // A return larger than cap therefore means "too small"; a response with a 10-byte body needs
    // 37.
    if (cap < total)
        return total;
    sl_frame_build_header(f, body_len, out);
    if (body_len)
        std::memcpy(out + h, body, body_len);
    return total;
}

extern "C" uint64_t sl_frame_claimed_total(const unsigned char *data, size_t len)
{
    // Only the first four bytes are needed to reject input here; every later read is bounded by h,
    // and h <= len has been checked.
    if (len < 4 || data[0] != '#' || data[1] != '@' || data[2] != SL_FRAME_VERSION)
        return 0;
    const size_t h = data[3];
    if (h > len || (h != SL_HDR_MESSAGE && h != SL_HDR_REQUEST && h != SL_HDR_RESPONSE))
        return 0;
    const uint64_t total = readU32(data, h, 4);
    const int type = int(readU8(data, h, 8));
    if (type != SL_FRAME_MESSAGE && type != SL_FRAME_REQUEST && type != SL_FRAME_RESPONSE)
        return 0;
    // The header length plus the header's body length must equal the total at offset 4; a message
    // with h 35 and body length 100 must claim 135.
    if (h + uint64_t(readU32(data, h, bodyLenOffset(type))) != total)
        return 0;
    return total;
}

extern "C" size_t sl_frame_parse(const unsigned char *data, size_t len, sl_frame **out)
{
    *out = nullptr;
    // Fewer than two bytes cannot hold a marker, and returning 0 keeps them.
    if (len < 2)
        return 0;
    const unsigned char *m = findMarker(data, len);
    if (!m)
        return len - 1; // the last byte may be the first half of a marker
    const size_t i = size_t(m - data);
    const size_t avail = len - i;
    // A marker was found but its version or header length has not arrived, so only the bytes
    // before it are dropped.
    if (avail < 4)
        return i;
    if (m[2] != SL_FRAME_VERSION)
        return i + 2;
    const size_t h = m[3];
    // The header is incomplete, so everything from the marker on is kept.
    if (h > avail)
        return i;
    if (h != SL_HDR_MESSAGE && h != SL_HDR_REQUEST && h != SL_HDR_RESPONSE)
        return i + 4;
    const uint64_t total = readU32(m, h, 4);
    const int type = int(readU8(m, h, 8));
    const size_t lenOff = bodyLenOffset(type);
    if (type != SL_FRAME_MESSAGE && type != SL_FRAME_REQUEST && type != SL_FRAME_RESPONSE)
        return i + h;
    // A header shorter than its type's layout reads the length as 0. For example, a request type
    // with h 27 has its field at 43, past the header, so it parses only with total 27 and no body.
    const uint64_t bodyLen = readU32(m, h, lenOff);
    if (h + bodyLen != total)
        return i + h;
    // The body has not fully arrived, so everything from the marker on is kept.
    if (total > avail)
        return i;

    const unsigned char *body = m + h;
    // Only the value 1 triggers decryption. Any other non-zero flag byte is stored in
    // f->encrypted, but the body is copied as it is.
    int encrypted = 0;
    switch (type) {
    case SL_FRAME_MESSAGE: encrypted = readU8(m, h, 14); break;
    case SL_FRAME_REQUEST: encrypted = readU8(m, h, 26); break;
    default: encrypted = readU8(m, h, 22); break;
    }
    sl_frame *f = allocFrame(size_t(bodyLen));
    if (!f)
        return 0; // out of memory: keep the input and try again on the next read
    f->type = type;
    f->kind = int(readU8(m, h, 9));
    f->encrypted = encrypted;
    switch (type) {
    case SL_FRAME_MESSAGE:
        f->msg_id = int32_t(readU32(m, h, 10));
        f->session_id = int64_t(readU64(m, h, 15));
        f->service = int64_t(readU64(m, h, 23));
        break;
    case SL_FRAME_REQUEST:
        f->msg_id = int32_t(readU32(m, h, 10));
        f->func_id = int32_t(readU32(m, h, 14));
        f->seq = int64_t(readU64(m, h, 18));
        f->session_id = int64_t(readU64(m, h, 27));
        f->service = int64_t(readU64(m, h, 35));
        break;
    default:
        f->seq = int64_t(readU64(m, h, 10));
        f->result = int32_t(readU32(m, h, 18));
        break;
    }
    if (bodyLen) {
        // Decryption can shorten the body by the pad count, so body_len is overwritten and a new
        // terminating zero is written at the shorter end. The allocation keeps its original size.
        if (encrypted == 1)
            f->body_len = sl_des_decrypt_body(body, size_t(bodyLen), f->body);
        else
            std::memcpy(f->body, body, size_t(bodyLen));
        f->body[f->body_len] = 0;
    }
    *out = f;
    // Drops everything up to the end of this frame; bytes before the marker are discarded as
    // noise.
    return i + size_t(total);
}

namespace sl {

unsigned char *FrameReader::reserve(size_t n)
{
    // used counts the buffered but unparsed bytes, [start_, end_).
    const size_t used = end_ - start_;
    const size_t need = used + n;
    if (buf_.size() < need) {
        // Grows once to the whole frame being received when its header is in (and
        // allowed), else to what this input needs; never four times over.
        constexpr size_t kMinBuffer = 64 * 1024;
        size_t target = std::max(need, kMinBuffer);
        // claimed stays 0 until a complete, consistent header is buffered. When it exceeds max_,
        // the buffer grows only to need, and next() then refuses the frame.
        const uint64_t claimed = used ? sl_frame_claimed_total(buf_.data() + start_, used) : 0;
        // Example: 100 buffered bytes hold a header claiming 200000 and n is 4096. need is 4196
        // and the minimum gives 65536, so target becomes 200000 in one step.
        if (claimed > target && claimed <= max_)
            target = size_t(claimed);
        std::vector<unsigned char> bigger(target);
        if (used)
            std::memcpy(bigger.data(), buf_.data() + start_, used);
        // Swapping in the new vector releases the old storage, so pointers returned by earlier
        // reserve calls become invalid.
        buf_.swap(bigger);
        start_ = 0;
        end_ = used;
    } else if (end_ + n > buf_.size()) {
        // The unparsed rest moves to the front: a part of one frame at most.
        if (used)
            std::memmove(buf_.data(), buf_.data() + start_, used);
        start_ = 0;
        end_ = used;
    }
    // The pointer is valid only until the next reserve, and the following commit must not exceed
    // n.
    return buf_.data() + end_;
}

void FrameReader::append(const void *data, size_t n)
{
    if (!n)
        return;
    std::memcpy(reserve(n), data, n);
    commit(n);
}

sl_frame *FrameReader::next()
{
    // Once refused, the reader returns no frames until clear().
    if (refused_)
        return nullptr;
    while (end_ > start_) {
        sl_frame *f = nullptr;
        const size_t drop = sl_frame_parse(buf_.data() + start_, end_ - start_, &f);
        // Dropped bytes are consumed even when no frame came out (noise or a bad header).
        start_ += drop;
        if (start_ == end_)
            start_ = end_ = 0;
        if (f)
            return f;
        if (drop == 0)
            break;
    }
    // Waiting for the rest of a frame: refused when it claims more than allowed.
    if (end_ > start_) {
        const uint64_t claimed = sl_frame_claimed_total(buf_.data() + start_, end_ - start_);
        // refused_ holds the claimed length, which is non-zero because it exceeds max_, so
        // oversized() becomes true.
        if (claimed > max_)
            refused_ = claimed;
    }
    return nullptr;
}

} // namespace sl
