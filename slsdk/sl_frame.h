/* Frame codec of every platform connection.
 *
 * A frame is "#@", version 2, a header of 35 (message), 47 (request) or 27
 * (response) bytes and a body; all integers big-endian. Pure functions: the
 * network core, the simulator and the fuzz targets share them. */
#ifndef SL_FRAME_H
#define SL_FRAME_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

enum {
    SL_FRAME_MESSAGE = 0,
    SL_FRAME_REQUEST = 1,
    SL_FRAME_RESPONSE = 2
};

enum {
    SL_HDR_MESSAGE = 35,
    SL_HDR_REQUEST = 47,
    SL_HDR_RESPONSE = 27,
    SL_HDR_MAX = 47
};

#define SL_FRAME_VERSION 2
#define SL_MSG_HEARTBEAT 1010999

/* A frame in memory. Created by sl_frame_parse with one
 * reference. body always has one zero byte after its last byte. */
typedef struct sl_frame {
    int type;
    int kind;
    int32_t msg_id;
    int32_t func_id;
    int64_t seq;
    int encrypted;
    int64_t session_id;
    int64_t service;
    int32_t result;
    size_t body_len;
    unsigned char *body;
} sl_frame;

void sl_frame_acquire(sl_frame *f);
void sl_frame_release(sl_frame *f);

/* Header length of a frame type, 0 for an unknown type. */
size_t sl_frame_header_len(int type);

/* Session id and service a sender writes for a message id. */
int64_t sl_frame_session_id(int64_t token, int32_t msg_id);
int64_t sl_frame_service(int32_t msg_id);
/* Function id of a call path: h = h * 131 + byte over the signed UTF-8 bytes with
 * 32-bit wrap, low 31 bits ("abc" gives 1677554). */
int32_t sl_path_hash(const char *utf8, size_t len);

/* Writes the header of f (type, kind, its type's fields, encrypted as given)
 * for a body of body_len bytes into out (at least SL_HDR_MAX bytes).
 * Returns the header length, 0 for an unknown type. */
size_t sl_frame_build_header(const sl_frame *f, size_t body_len, unsigned char *out);

/* Header plus body into out when it has room. Returns the frame's total
 * length (0 for an unknown type); nothing is written when cap is smaller. */
size_t sl_frame_build(const sl_frame *f, const void *body, size_t body_len,
                      unsigned char *out, size_t cap);

/* Largest frame (header and body) a peer may send: a 4K key frame or a block of a
 * record download fits several times over. Longer claims are refused. */
#define SL_FRAME_MAX_TOTAL (16u * 1024u * 1024u)

/* The total length (header and body) that a frame starting at data claims, once
 * its header is complete and consistent; 0 otherwise (no marker at data, header
 * incomplete or malformed). Never reads past data + len. */
uint64_t sl_frame_claimed_total(const unsigned char *data, size_t len);

/* Parses the start of the unparsed input. Returns how many leading bytes to
 * drop; when a complete valid frame was found, *out receives it (one
 * reference, encrypted bodies decrypted) and the count covers it. 0 and no
 * frame means: wait for more input. Never reads past data + len. */
size_t sl_frame_parse(const unsigned char *data, size_t len, sl_frame **out);

#ifdef __cplusplus
}

#include <vector>

namespace sl {

/* Receive buffer of one connection: input is appended, frames are parsed out
 * of it (their bodies copied into frames of their own), and the unparsed rest is
 * kept. The buffer grows to what the frame being received needs, never past the
 * largest frame allowed plus one read: a frame claiming more makes the reader
 * refuse all further input (oversized()). */
class FrameReader
{
public:
    explicit FrameReader(size_t maxFrame = SL_FRAME_MAX_TOTAL) : max_(maxFrame) {}

    /* Room for n more bytes at the end; call commit(n) after filling it. */
    unsigned char *reserve(size_t n);
    void commit(size_t n) { end_ += n; }
    void append(const void *data, size_t n);

    /* Parses the next frame. Returns it (one reference) or nullptr when the
     * buffered input holds no complete frame any more, or the reader refused
     * an oversized frame. */
    sl_frame *next();

    /* A frame claimed more than the largest frame allowed; its length. */
    bool oversized() const { return refused_ != 0; }
    uint64_t refusedLength() const { return refused_; }

    size_t buffered() const { return end_ - start_; }
    size_t capacity() const { return buf_.size(); }
    size_t maxFrame() const { return max_; }
    void clear()
    {
        start_ = end_ = 0;
        refused_ = 0;
    }

private:
    std::vector<unsigned char> buf_;
    size_t start_ = 0;
    size_t end_ = 0;
    size_t max_;
    uint64_t refused_ = 0;
};

} // namespace sl
#endif

#endif
