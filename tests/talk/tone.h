#pragma once

#include <QByteArray>
#include <QVector>
#include <cmath>
#include <cstdint>

// Tones for audio tests: make them, measure their pitch and level.
namespace tone {

// One channel of interleaved 16-bit little-endian PCM.
inline QVector<double> samples(const QByteArray &pcm, int channels = 1, int channel = 0)
{
    QVector<double> out;
    const int frames = pcm.size() / (2 * channels);
    out.reserve(frames);
    const auto *p = reinterpret_cast<const uint8_t *>(pcm.constData());
    for (int i = 0; i < frames; ++i) {
        const int at = (i * channels + channel) * 2;
        out.append(double(int16_t(uint16_t(p[at] | (p[at + 1] << 8)))));
    }
    return out;
}

inline double rms(const QVector<double> &s)
{
    if (s.isEmpty())
        return 0;
    double sum = 0;
    for (double v : s)
        sum += v * v;
    return std::sqrt(sum / s.size());
}

// Pitch from the rising zero crossings (interpolated); 0 when there are too few.
inline double frequency(const QVector<double> &s, int rate)
{
    double mean = 0;
    for (double v : s)
        mean += v;
    mean /= qMax(1, s.size());
    const double hysteresis = rms(s) * 0.3;
    double first = -1, last = -1;
    int crossings = 0;
    bool armed = false;
    for (int i = 1; i < s.size(); ++i) {
        const double a = s[i - 1] - mean, b = s[i] - mean;
        if (b < -hysteresis)
            armed = true;
        if (armed && a < 0 && b >= 0) {
            const double t = (i - 1) + (-a) / (b - a);
            if (first < 0)
                first = t;
            else
                ++crossings;
            last = t;
            armed = false;
        }
    }
    if (crossings < 3)
        return 0;
    return crossings * double(rate) / (last - first);
}

// Interleaved 16-bit little-endian sine; the same value on every channel.
inline QByteArray sine(double hz, int rate, int channels, int frames, double amplitude, int64_t startFrame = 0)
{
    QByteArray out(frames * channels * 2, '\0');
    auto *p = reinterpret_cast<uint8_t *>(out.data());
    for (int i = 0; i < frames; ++i) {
        const auto v = int16_t(std::lround(amplitude * std::sin(2 * M_PI * hz * double(startFrame + i) / rate)));
        for (int c = 0; c < channels; ++c) {
            *p++ = uint8_t(uint16_t(v) & 0xff);
            *p++ = uint8_t(uint16_t(v) >> 8);
        }
    }
    return out;
}

// The part of a recording from its first sample louder than `level` on.
inline QVector<double> fromFirstLoud(const QVector<double> &s, double level = 500)
{
    for (int i = 0; i < s.size(); ++i) {
        if (std::abs(s[i]) > level)
            return s.mid(i);
    }
    return {};
}

} // namespace tone
