/*
 * IMA ADPCM decoding and encoding built on one shared step function, so the encoder's predictor
 * and step index move exactly as a decoder's do. State carries the predictor and table index from
 * one call to the next, so successive chunks of one stream must pass the same State object in
 * order. decode expands each input byte into two 16-bit samples, and encode packs two samples into
 * each output byte.
 */
#include "imaadpcm.h"

#include <initializer_list>

namespace imaadpcm {

namespace {

const int kStep[89] = {7,     8,     9,     10,    11,    12,    13,    14,    16,    17,    19,    21,    23,
                       25,    28,    31,    34,    37,    41,    45,    50,    55,    60,    66,    73,    80,
                       88,    97,    107,   118,   130,   143,   157,   173,   190,   209,   230,   253,   279,
                       307,   337,   371,   408,   449,   494,   544,   598,   658,   724,   796,   876,   963,
                       1060,  1166,  1282,  1411,  1552,  1707,  1878,  2066,  2272,  2499,  2749,  3024,  3327,
                       3660,  4026,  4428,  4871,  5358,  5894,  6484,  7132,  7845,  8630,  9493,  10442, 11487,
                       12635, 13899, 15289, 16818, 18500, 20350, 22385, 24623, 27086, 29794, 32767};
const int kIndexAdjust[16] = {-1, -1, -1, -1, 2, 4, 6, 8, -1, -1, -1, -1, 2, 4, 6, 8};

// Rebuilds the difference from the nibble's magnitude bits plus stepSize/8. For example, at index
// 0 (stepSize 7) nibble 5 gives 0 + 7 + (7>>2 = 1) = 8, and the index rises by 4. Both clamps are
// needed: the predictor must stay within int16, and the index must stay within 0..88 so that the
// next kStep lookup is in bounds.
int16_t step(int nibble, State &s)
{
    const int stepSize = kStep[s.index];
    int diff = stepSize >> 3;
    if (nibble & 4)
        diff += stepSize;
    if (nibble & 2)
        diff += stepSize >> 1;
    if (nibble & 1)
        diff += stepSize >> 2;
    s.predictor += (nibble & 8) ? -diff : diff;
    if (s.predictor > 32767)
        s.predictor = 32767;
    else if (s.predictor < -32768)
        s.predictor = -32768;
    s.index += kIndexAdjust[nibble];
    if (s.index < 0)
        s.index = 0;
    else if (s.index > 88)
        s.index = 88;
    return int16_t(s.predictor);
}

} // namespace

size_t decode(const uint8_t *in, size_t length, uint8_t *out, State &state)
{
    size_t written = 0;
    for (size_t i = 0; i < length; ++i) {
        // High nibble first. Each input byte yields 4 output bytes, so out must hold 4*length
        // bytes.
        for (int nibble : {in[i] >> 4, in[i] & 0x0f}) {
            const uint16_t sample = uint16_t(step(nibble, state));
            // Little-endian, low byte first.
            out[written++] = uint8_t(sample & 0xff);
            out[written++] = uint8_t(sample >> 8);
        }
    }
    return written;
}

size_t encode(const int16_t *samples, size_t count, uint8_t *out, State &state)
{
    for (size_t i = 0; i < count; ++i) {
        const int stepSize = kStep[state.index];
        int diff = samples[i] - state.predictor;
        int nibble = 0;
        if (diff < 0) {
            nibble = 8;
            diff = -diff;
        }
        // The bits of the difference in steps of stepSize, 1/2 and 1/4; the predictor then
        // moves exactly as the decoder's will.
        for (int bit = 4, part = stepSize; bit > 0; bit >>= 1, part >>= 1) {
            if (diff >= part) {
                nibble |= bit;
                diff -= part;
            }
        }
        // Advances the state with the quantised nibble rather than the true sample, so the
        // rounding error is carried exactly as a decoder will see it.
        step(nibble, state);
        // An even i starts a fresh byte in the high nibble, and an odd i ORs into the low nibble
        // of that same byte.
        if (i % 2 == 0)
            out[i / 2] = uint8_t(nibble << 4);
        else
            out[i / 2] = uint8_t(out[i / 2] | nibble);
    }
    return count / 2;
}

} // namespace imaadpcm
