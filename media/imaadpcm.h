#pragma once

#include <cstddef>
#include <cstdint>

// IMA/DVI ADPCM: two 16-bit samples per byte, high nibble first.
namespace imaadpcm {

struct State
{
    int predictor = 0;
    int index = 0;
};

// Decodes `length` bytes into 2*length little-endian samples; returns the bytes written.
size_t decode(const uint8_t *in, size_t length, uint8_t *out, State &state);

// Encodes `count` samples (an even number) into count/2 bytes; returns the bytes written.
size_t encode(const int16_t *samples, size_t count, uint8_t *out, State &state);

} // namespace imaadpcm
