// ADTS frames of the meeting's AAC audio: the frame-length reader and the decoder walk a
// buffer of any bytes without reading past it.
#include "aaccodec.h"

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static std::unique_ptr<AacDecoder> decoder = AacDecoder::create();
    // Frame by frame as a receiver would step through them.
    size_t at = 0;
    while (at < size) {
        const int length = adts::frameLength(data + at, size - at);
        if (length <= 0)
            break;
        at += size_t(length);
    }
    if (decoder) {
        std::vector<uint8_t> pcm(16 * 4096);
        decoder->decode(data, int(size), pcm.data(), int(pcm.size()));
    }
    return 0;
}
