/*
 * Implements DES on 64-bit big-endian blocks and, on top of it, padded ECB body encryption under
 * one process-wide protocol key. sl_des_init expands a key into sixteen round keys, and crypt runs
 * the rounds, reading those keys in reverse to decrypt. The protocol context is built lazily from
 * the default key on first body use, or replaced by sl_des_set_protocol_key. Readers load it
 * without locking, and a replaced context is kept in g_retired rather than freed.
 */
#include "sl_des.h"

#include "sl_bytes.h"

#include <atomic>
#include <cstring>
#include <memory>
#include <mutex>
#include <vector>

namespace {

// Bit positions count from 1 at the most significant bit, as in FIPS 46-3.
const uint8_t kIP[64] = {
    58, 50, 42, 34, 26, 18, 10, 2, 60, 52, 44, 36, 28, 20, 12, 4,
    62, 54, 46, 38, 30, 22, 14, 6, 64, 56, 48, 40, 32, 24, 16, 8,
    57, 49, 41, 33, 25, 17, 9, 1, 59, 51, 43, 35, 27, 19, 11, 3,
    61, 53, 45, 37, 29, 21, 13, 5, 63, 55, 47, 39, 31, 23, 15, 7};
const uint8_t kFP[64] = {
    40, 8, 48, 16, 56, 24, 64, 32, 39, 7, 47, 15, 55, 23, 63, 31,
    38, 6, 46, 14, 54, 22, 62, 30, 37, 5, 45, 13, 53, 21, 61, 29,
    36, 4, 44, 12, 52, 20, 60, 28, 35, 3, 43, 11, 51, 19, 59, 27,
    34, 2, 42, 10, 50, 18, 58, 26, 33, 1, 41, 9, 49, 17, 57, 25};
const uint8_t kE[48] = {
    32, 1, 2, 3, 4, 5, 4, 5, 6, 7, 8, 9, 8, 9, 10, 11, 12, 13,
    12, 13, 14, 15, 16, 17, 16, 17, 18, 19, 20, 21, 20, 21, 22, 23, 24, 25,
    24, 25, 26, 27, 28, 29, 28, 29, 30, 31, 32, 1};
const uint8_t kP[32] = {
    16, 7, 20, 21, 29, 12, 28, 17, 1, 15, 23, 26, 5, 18, 31, 10,
    2, 8, 24, 14, 32, 27, 3, 9, 19, 13, 30, 6, 22, 11, 4, 25};
const uint8_t kPC1[56] = {
    57, 49, 41, 33, 25, 17, 9, 1, 58, 50, 42, 34, 26, 18,
    10, 2, 59, 51, 43, 35, 27, 19, 11, 3, 60, 52, 44, 36,
    63, 55, 47, 39, 31, 23, 15, 7, 62, 54, 46, 38, 30, 22,
    14, 6, 61, 53, 45, 37, 29, 21, 13, 5, 28, 20, 12, 4};
const uint8_t kPC2[48] = {
    14, 17, 11, 24, 1, 5, 3, 28, 15, 6, 21, 10,
    23, 19, 12, 4, 26, 8, 16, 7, 27, 20, 13, 2,
    41, 52, 31, 37, 47, 55, 30, 40, 51, 45, 33, 48,
    44, 49, 39, 56, 34, 53, 46, 42, 50, 36, 29, 32};
const uint8_t kShifts[16] = {1, 1, 2, 2, 2, 2, 2, 2, 1, 2, 2, 2, 2, 2, 2, 1};
const uint8_t kS[8][64] = {
    {14, 4, 13, 1, 2, 15, 11, 8, 3, 10, 6, 12, 5, 9, 0, 7,
     0, 15, 7, 4, 14, 2, 13, 1, 10, 6, 12, 11, 9, 5, 3, 8,
     4, 1, 14, 8, 13, 6, 2, 11, 15, 12, 9, 7, 3, 10, 5, 0,
     15, 12, 8, 2, 4, 9, 1, 7, 5, 11, 3, 14, 10, 0, 6, 13},
    {15, 1, 8, 14, 6, 11, 3, 4, 9, 7, 2, 13, 12, 0, 5, 10,
     3, 13, 4, 7, 15, 2, 8, 14, 12, 0, 1, 10, 6, 9, 11, 5,
     0, 14, 7, 11, 10, 4, 13, 1, 5, 8, 12, 6, 9, 3, 2, 15,
     13, 8, 10, 1, 3, 15, 4, 2, 11, 6, 7, 12, 0, 5, 14, 9},
    {10, 0, 9, 14, 6, 3, 15, 5, 1, 13, 12, 7, 11, 4, 2, 8,
     13, 7, 0, 9, 3, 4, 6, 10, 2, 8, 5, 14, 12, 11, 15, 1,
     13, 6, 4, 9, 8, 15, 3, 0, 11, 1, 2, 12, 5, 10, 14, 7,
     1, 10, 13, 0, 6, 9, 8, 7, 4, 15, 14, 3, 11, 5, 2, 12},
    {7, 13, 14, 3, 0, 6, 9, 10, 1, 2, 8, 5, 11, 12, 4, 15,
     13, 8, 11, 5, 6, 15, 0, 3, 4, 7, 2, 12, 1, 10, 14, 9,
     10, 6, 9, 0, 12, 11, 7, 13, 15, 1, 3, 14, 5, 2, 8, 4,
     3, 15, 0, 6, 10, 1, 13, 8, 9, 4, 5, 11, 12, 7, 2, 14},
    {2, 12, 4, 1, 7, 10, 11, 6, 8, 5, 3, 15, 13, 0, 14, 9,
     14, 11, 2, 12, 4, 7, 13, 1, 5, 0, 15, 10, 3, 9, 8, 6,
     4, 2, 1, 11, 10, 13, 7, 8, 15, 9, 12, 5, 6, 3, 0, 14,
     11, 8, 12, 7, 1, 14, 2, 13, 6, 15, 0, 9, 10, 4, 5, 3},
    {12, 1, 10, 15, 9, 2, 6, 8, 0, 13, 3, 4, 14, 7, 5, 11,
     10, 15, 4, 2, 7, 12, 9, 5, 6, 1, 13, 14, 0, 11, 3, 8,
     9, 14, 15, 5, 2, 8, 12, 3, 7, 0, 4, 10, 1, 13, 11, 6,
     4, 3, 2, 12, 9, 5, 15, 10, 11, 14, 1, 7, 6, 0, 8, 13},
    {4, 11, 2, 14, 15, 0, 8, 13, 3, 12, 9, 7, 5, 10, 6, 1,
     13, 0, 11, 7, 4, 9, 1, 10, 14, 3, 5, 12, 2, 15, 8, 6,
     1, 4, 11, 13, 12, 3, 7, 14, 10, 15, 6, 8, 0, 5, 9, 2,
     6, 11, 13, 8, 1, 4, 10, 7, 9, 5, 0, 15, 14, 2, 3, 12},
    {13, 2, 8, 4, 6, 15, 11, 1, 10, 9, 3, 14, 5, 0, 12, 7,
     1, 15, 13, 8, 10, 3, 7, 4, 12, 5, 6, 11, 0, 14, 9, 2,
     7, 11, 4, 1, 9, 12, 14, 2, 0, 6, 10, 13, 15, 3, 5, 8,
     2, 1, 14, 7, 4, 10, 8, 13, 15, 12, 9, 0, 3, 5, 6, 11}};

// Table entries are 1-based positions counted from the most significant of inBits bits, and output
// bit i from the top takes input bit table[i]. For example, with inBits 64, entry 58 takes the
// input bit 6 places above the least significant bit.
uint64_t permute(uint64_t in, int inBits, const uint8_t *table, int n)
{
    uint64_t out = 0;
    for (int i = 0; i < n; ++i)
        out = (out << 1) | ((in >> (inBits - table[i])) & 1);
    return out;
}

// S-box output already passed through P, per box and 6-bit input.
struct SpTable {
    // P only moves bits, so P applied to the OR of the eight box outputs equals the OR of the
    // eight permuted outputs. That is why crypt can simply OR one lookup per box.
    uint32_t sp[8][64];
    SpTable()
    {
        for (int box = 0; box < 8; ++box) {
            for (int b = 0; b < 64; ++b) {
                // The outer bits (5 and 0) pick the row and the middle four bits pick the column;
                // b = 0b100001 gives row 3, column 0.
                const int row = ((b >> 4) & 2) | (b & 1);
                const int col = (b >> 1) & 15;
                // Box 0 lands in bits 31..28 and box 7 in bits 3..0, which are the positions P's
                // 1-based numbering counts from.
                const uint64_t s = uint64_t(kS[box][row * 16 + col]) << (28 - 4 * box);
                sp[box][b] = uint32_t(permute(s, 32, kP, 32));
            }
        }
    }
};

const SpTable &spTable()
{
    // A function-local static, built on the first call; C++ initialises it once even when several
    // threads make that first call together.
    static const SpTable table;
    return table;
}

uint64_t crypt(const sl_des_ctx *ctx, uint64_t block, bool decrypt)
{
    const SpTable &t = spTable();
    block = permute(block, 64, kIP, 64);
    // After the initial permutation, the high 32 bits form the left half.
    uint32_t l = uint32_t(block >> 32), r = uint32_t(block);
    for (int round = 0; round < 16; ++round) {
        // Decryption runs the same rounds with the round keys in reverse order.
        const uint64_t k = ctx->subkeys[decrypt ? 15 - round : round];
        // E expands the 32-bit right half to 48 bits. Box 0 then takes the top six bits of x
        // (shift 42) and box 7 the lowest six.
        const uint64_t x = permute(r, 32, kE, 48) ^ k;
        uint32_t f = 0;
        for (int box = 0; box < 8; ++box)
            f |= t.sp[box][(x >> (42 - 6 * box)) & 63];
        const uint32_t next = l ^ f;
        l = r;
        r = next;
    }
    // The halves are recombined swapped (r high), which undoes the swap of the last round before
    // the final permutation.
    return permute((uint64_t(r) << 32) | l, 64, kFP, 64);
}

// Immutable once published; replaced as a whole when the key setting changes.
std::atomic<const sl_des_ctx *> g_protocolCtx{nullptr};
std::mutex g_keyMutex; // serialises key changes and guards g_retired
// Replaced contexts may still be in use on another thread; keys change rarely
// (set-up), so they are kept for the life of the process.
std::vector<std::unique_ptr<const sl_des_ctx>> g_retired;

// Exactly the first 8 bytes of key are copied, so at least 8 readable bytes are required. The new
// context goes into g_protocolCtx and later into g_retired; it is never deleted while the process
// runs.
const sl_des_ctx *makeCtx(const char *key)
{
    auto *ctx = new sl_des_ctx;
    unsigned char k[8];
    std::memcpy(k, key, 8);
    sl_des_init(ctx, k);
    return ctx;
}

const sl_des_ctx *protocolCtx()
{
    // This fast path skips the lock once a context is published. Acquire pairs with the release
    // and acq_rel stores, so the subkeys are seen fully written.
    const sl_des_ctx *ctx = g_protocolCtx.load(std::memory_order_acquire);
    if (ctx)
        return ctx;
    std::lock_guard<std::mutex> lock(g_keyMutex);
    // Checked again under the lock so that two first callers do not both build and publish a
    // context.
    ctx = g_protocolCtx.load(std::memory_order_acquire);
    if (!ctx) {
        ctx = makeCtx(SL_DES_DEFAULT_KEY);
        g_protocolCtx.store(ctx, std::memory_order_release);
    }
    return ctx;
}

} // namespace

extern "C" void sl_des_init(sl_des_ctx *ctx, const unsigned char key[8])
{
    // PC-1 drops the parity bits, so setting odd parity first changes nothing.
    const uint64_t cd = permute(sl_read_u64be(key), 64, kPC1, 56);
    // PC-1 yields 56 bits: the top 28 form C and the low 28 form D.
    uint32_t c = uint32_t(cd >> 28) & 0x0FFFFFFF, d = uint32_t(cd) & 0x0FFFFFFF;
    for (int i = 0; i < 16; ++i) {
        // Each half rotates left within 28 bits, by one or two per round, and the rotations
        // accumulate. The sixteen shifts sum to 28, so after the last round both halves are back
        // in their starting positions.
        for (int s = 0; s < kShifts[i]; ++s) {
            c = ((c << 1) | (c >> 27)) & 0x0FFFFFFF;
            d = ((d << 1) | (d >> 27)) & 0x0FFFFFFF;
        }
        // PC-2 selects 48 of the 56 bits as this round's key.
        ctx->subkeys[i] = permute((uint64_t(c) << 28) | d, 56, kPC2, 48);
    }
}

extern "C" void sl_des_encrypt_block(const sl_des_ctx *ctx, const unsigned char in[8], unsigned char out[8])
{
    sl_write_u64be(out, crypt(ctx, sl_read_u64be(in), false));
}

extern "C" void sl_des_decrypt_block(const sl_des_ctx *ctx, const unsigned char in[8], unsigned char out[8])
{
    sl_write_u64be(out, crypt(ctx, sl_read_u64be(in), true));
}

extern "C" int sl_des_set_protocol_key(const char *key)
{
    if (!key)
        key = SL_DES_DEFAULT_KEY;
    // strnlen stops at 8, so a longer key is accepted and only its first 8 characters are used.
    if (strnlen(key, 8) < 8)
        return -1;
    std::lock_guard<std::mutex> lock(g_keyMutex);
    // The swap happens under g_keyMutex, so it cannot race the lazy creation in protocolCtx. A
    // body call that already loaded the old pointer finishes with the old key.
    const sl_des_ctx *old = g_protocolCtx.exchange(makeCtx(key), std::memory_order_acq_rel);
    if (old)
        g_retired.emplace_back(old);
    return 0;
}

extern "C" size_t sl_des_encrypt_body(const unsigned char *in, size_t len, unsigned char *out)
{
    const sl_des_ctx *ctx = protocolCtx();
    // full is len rounded down to whole blocks; len 13 gives full 8 and a 5-byte tail.
    const size_t full = len / 8 * 8;
    for (size_t off = 0; off < full; off += 8)
        sl_des_encrypt_block(ctx, in + off, out + off);
    unsigned char last[8];
    // The pad byte equals the number of pad bytes (1..8): len 13 is padded with three bytes of 3.
    // A len that is a multiple of 8 gets a whole block of 8s, so the output is always longer than
    // the input.
    const unsigned char pad = (unsigned char)(8 - (len - full));
    std::memset(last, pad, 8);
    if (len > full)
        std::memcpy(last, in + full, len - full);
    sl_des_encrypt_block(ctx, last, out + full);
    return full + 8;
}

extern "C" size_t sl_des_decrypt_body(const unsigned char *in, size_t len, unsigned char *out)
{
    // Empty or misaligned input is not decrypted but passed through unchanged; memmove also
    // handles in == out.
    if (len == 0 || len % 8 != 0) {
        if (len)
            std::memmove(out, in, len);
        return len;
    }
    const sl_des_ctx *ctx = protocolCtx();
    // Each block is read whole before its output is written, so this also works when out equals
    // in.
    for (size_t off = 0; off < len; off += 8)
        sl_des_decrypt_block(ctx, in + off, out + off);
    // The last decrypted byte is taken as the pad count: 24 bytes ending in 3 give 21. Any other
    // value leaves len as it is.
    const unsigned char n = out[len - 1];
    return (n >= 1 && n <= 8) ? len - n : len;
}
