#pragma once

#include <QByteArray>
#include <cstddef>

// The talk audio message the client sends on a talk connection: the 7-byte audio frame
// header (codec 2, 8000 Hz, 16 bits, 1 channel, 640 bytes) and one block of PCM.
namespace talkaudio {

constexpr int kTalkAudioMessage = 1715001;
constexpr int kSampleRate = 8000;
constexpr int kChannels = 1;
constexpr int kBits = 16;
constexpr int kBlockBytes = 640; // 40 ms
constexpr int kCodecPcm = 2;
constexpr size_t kMessageBytes = 7 + kBlockBytes;

// Writes header and block into out (kMessageBytes).
void writeMessage(const char *block, unsigned char out[kMessageBytes]);

} // namespace talkaudio
