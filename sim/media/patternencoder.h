// Test-pattern video encoded with libavcodec (libx264 / libx265): a loop of access
// units in Annex B form that the media host replays with fresh timestamps.
#pragma once

#include <QByteArray>
#include <QString>
#include <QVector>
#include <cstdint>
#include <memory>

namespace sim {

struct StreamSpec
{
    bool hevc = false;
    int width = 352;
    int height = 288;
    int fps = 25;
    bool audio = false;
    // Drawn on the picture so a person can tell channels apart: "CH <channel>" for the
    // rooms of a channel, empty for test patterns.
    QString caption;
    // Live pictures also show the simulator's local time (hours and minutes).
    bool clock = false;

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
// the upper half (with the caption and time in a black box on it) and a moving light square
// in the top band; chroma flat at 100 (U) and 150 (V). Tests compare decoded pixels of the
// lower half with it.
constexpr int kPatternLeftLuma = 64;
constexpr int kPatternRightLuma = 192;
constexpr int kPatternU = 100;
constexpr int kPatternV = 150;

// One GOP (2 s) of the pattern, encoded once per spec and shared by every connection. A
// spec with a clock is encoded once a minute (the minute's loop replaces the last one).
std::shared_ptr<const QVector<AccessUnit>> encodedPattern(const StreamSpec &spec, QString *error = nullptr);

// Draws `text` (digits, letters, ':', '-', '.', spaces; other characters as spaces) in white
// on a black box into a luma plane, glyphs of 5 x 7 cells of `scale` pixels, clipped to the
// plane. Returns the box's width in pixels.
int drawCaption(uint8_t *luma, int stride, int width, int height, int x, int y, int scale, const QString &text);
// The caption's glyph scale and top-left corner for a picture: inside the moving band of
// the upper half, clear of the lower half the pixel checks read.
int captionScale(int height);
int captionTop(int height);

} // namespace sim
