// Cloud clips of the simulator: the test pattern muxed into an MP4 file with libavformat.
#pragma once

#include <QByteArray>
#include <QString>

namespace sim {

// An MP4 file of `seconds` of the pattern (176x144, 25 frames a second, H.264, no
// sound); empty with `error` set when it cannot be made.
QByteArray cloudClip(int seconds, QString *error = nullptr);

} // namespace sim
