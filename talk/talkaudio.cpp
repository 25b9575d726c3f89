/*
 * Builds one talk audio message: the audio frame header describing 8000 Hz 16-bit mono PCM,
 * followed by one 640-byte block.
 */
#include "talkaudio.h"

#include "mediaframes.h"

#include <cstring>

namespace talkaudio {

void writeMessage(const char *block, unsigned char out[kMessageBytes])
{
    mediaframes::writeAudioHeader({kCodecPcm, kSampleRate, kBits, kChannels, kBlockBytes}, out);
    std::memcpy(out + mediaframes::kAudioHeaderSize, block, kBlockBytes);
}

} // namespace talkaudio
