/* Big-endian (network order) integer helpers for frames and media headers. */
#ifndef SL_BYTES_H
#define SL_BYTES_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

static inline uint16_t sl_read_u16be(const void *p)
{
    const unsigned char *b = (const unsigned char *)p;
    /* b[0] is promoted to int before the shift, so 0xFF becomes 0xFF00 without overflow, and the
       cast keeps 16 bits. */
    return (uint16_t)((b[0] << 8) | b[1]);
}

static inline void sl_write_u16be(void *p, uint16_t v)
{
    unsigned char *b = (unsigned char *)p;
    b[0] = (unsigned char)(v >> 8);
    b[1] = (unsigned char)v;
}

static inline uint32_t sl_read_u32be(const void *p)
{
    const unsigned char *b = (const unsigned char *)p;
    /* Each byte is widened to uint32_t before shifting, so bit 31 can be set without signed
       overflow; bytes 00 00 01 02 give 258. */
    return ((uint32_t)b[0] << 24) | ((uint32_t)b[1] << 16) | ((uint32_t)b[2] << 8) | b[3];
}

static inline void sl_write_u32be(void *p, uint32_t v)
{
    unsigned char *b = (unsigned char *)p;
    b[0] = (unsigned char)(v >> 24);
    b[1] = (unsigned char)(v >> 16);
    b[2] = (unsigned char)(v >> 8);
    b[3] = (unsigned char)v;
}

static inline uint64_t sl_read_u64be(const void *p)
{
    const unsigned char *b = (const unsigned char *)p;
    /* Built from two 32-bit reads, with the first four bytes forming the high half. */
    return ((uint64_t)sl_read_u32be(b) << 32) | sl_read_u32be(b + 4);
}

static inline void sl_write_u64be(void *p, uint64_t v)
{
    unsigned char *b = (unsigned char *)p;
    /* The high 32 bits go to the first four bytes, which is the order sl_read_u64be reads back. */
    sl_write_u32be(b, (uint32_t)(v >> 32));
    sl_write_u32be(b + 4, (uint32_t)v);
}

#ifdef __cplusplus
}
#endif

#endif
