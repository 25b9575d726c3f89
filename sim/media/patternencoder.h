// Test-pattern video encoded with libavcodec (libx264 / libx265): a loop of access
// units in Annex B form that the media host replays with fresh timestamps.
#pragma once

#include <QByteArray>
#include <QString>
#include <QVector>
#include <memory>

namespace sim {

struct StreamSpec
{
    bool hevc = false;
    int width = 352;
    int height = 288;
    int fps = 25;
    bool audio = false;

    // "pattern_h264_352x288_25[_audio]" (also with "rec_" in front, a playback of it);
    // live and playback rooms map to a spec too.
    static StreamSpec fromRoom(const QString &room);
    QString name() const;
};

struct AccessUnit
{
    QByteArray data;
    bool key = false;
};

// Luma of the pattern: left half 64, right half 192 in the lower half, moving texture in
// the upper half and a moving light square in the top band; chroma flat at 100 (U) and
// 150 (V). Tests compare decoded pixels of the lower half with it.
constexpr int kPatternLeftLuma = 64;
constexpr int kPatternRightLuma = 192;
constexpr int kPatternU = 100;
constexpr int kPatternV = 150;

// One GOP (2 s) of the pattern, encoded once per spec and shared by every connection.
std::shared_ptr<const QVector<AccessUnit>> encodedPattern(const StreamSpec &spec, QString *error = nullptr);

} // namespace sim
