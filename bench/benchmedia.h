// Media pieces shared by the benchmarks: a video surface that counts the pictures handed
// to it, and the reference every media figure is a ratio against — plain libavcodec
// decoding of the same access units.
#pragma once

#include "cdecodeh264.h"
#include "measure.h"
#include "media/patternencoder.h"

#include <QAbstractVideoSurface>
#include <QElapsedTimer>
#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

namespace bench {

class CountingSurface : public QAbstractVideoSurface
{
public:
    QList<QVideoFrame::PixelFormat> supportedPixelFormats(QAbstractVideoBuffer::HandleType) const override
    {
        return {QVideoFrame::Format_YUV420P};
    }
    bool present(const QVideoFrame &) override
    {
        ++count;
        return true;
    }
    qint64 count = 0;
};

struct PlainDecoding
{
    double picturesPerSecond = 0;
    double cpuPerPicture = 0; // ms
};

// `streams` decoders each fed `perStream` access units of the loop, every picture copied
// out as the player's worker does.
inline PlainDecoding plainDecode(const QVector<sim::AccessUnit> &units, bool hevc, int streams, qint64 perStream)
{
    std::vector<std::unique_ptr<CDecodeH264>> decoders;
    for (int i = 0; i < streams; ++i) {
        decoders.push_back(std::make_unique<CDecodeH264>());
        decoders.back()->init(hevc ? 1 : 0);
    }
    std::vector<uint8_t> picture;
    const double cpu0 = cpuMs();
    QElapsedTimer wall;
    wall.start();
    qint64 decoded = 0;
    for (qint64 i = 0; i < perStream; ++i) {
        const sim::AccessUnit &unit = units.at(int(i % units.size()));
        for (auto &decoder : decoders) {
            if (decoder->decode(reinterpret_cast<const uint8_t *>(unit.data.constData()), unit.data.size()) == 0) {
                picture.resize(CDecodeH264::pictureBytes(decoder->width(), decoder->height()));
                decoder->copyPicture(picture.data());
                ++decoded;
            }
        }
    }
    PlainDecoding r;
    r.cpuPerPicture = (cpuMs() - cpu0) / double(std::max<qint64>(1, decoded));
    r.picturesPerSecond = decoded * 1000.0 / double(std::max<qint64>(1, wall.elapsed()));
    return r;
}

// The same decoding at the streams' own pace: one thread and decoder per stream, each
// decoding one access unit every `intervalMs` and sleeping in between, as a live decoder
// must. Against the tight loop above it shows what waking up for every picture costs
// (cold caches, a resting core) before any of the player's own work.
inline PlainDecoding plainDecodePaced(const QVector<sim::AccessUnit> &units, bool hevc, int streams, qint64 perStream,
                                      int intervalMs)
{
    std::vector<std::unique_ptr<CDecodeH264>> decoders;
    for (int i = 0; i < streams; ++i) {
        decoders.push_back(std::make_unique<CDecodeH264>());
        decoders.back()->init(hevc ? 1 : 0);
    }
    std::atomic<qint64> decoded{0};
    const double cpu0 = cpuMs();
    QElapsedTimer wall;
    wall.start();
    std::vector<std::thread> threads;
    const auto start = std::chrono::steady_clock::now();
    for (int s = 0; s < streams; ++s) {
        threads.emplace_back([&, s] {
            CDecodeH264 &decoder = *decoders[size_t(s)];
            std::vector<uint8_t> picture;
            // Streams start spread over one interval, as independent cameras do.
            auto due = start + std::chrono::microseconds(qint64(intervalMs) * 1000 * s / streams);
            for (qint64 i = 0; i < perStream; ++i) {
                std::this_thread::sleep_until(due);
                due += std::chrono::milliseconds(intervalMs);
                const sim::AccessUnit &unit = units.at(int(i % units.size()));
                if (decoder.decode(reinterpret_cast<const uint8_t *>(unit.data.constData()), unit.data.size()) == 0) {
                    picture.resize(CDecodeH264::pictureBytes(decoder.width(), decoder.height()));
                    decoder.copyPicture(picture.data());
                    ++decoded;
                }
            }
        });
    }
    for (std::thread &t : threads)
        t.join();
    PlainDecoding r;
    r.cpuPerPicture = (cpuMs() - cpu0) / double(std::max<qint64>(1, decoded));
    r.picturesPerSecond = decoded * 1000.0 / double(std::max<qint64>(1, wall.elapsed()));
    return r;
}

} // namespace bench
