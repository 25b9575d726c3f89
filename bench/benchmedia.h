// Media pieces shared by the benchmarks: a video surface that counts the pictures handed
// to it, and the reference every media figure is a ratio against — plain libavcodec
// decoding of the same access units.
#pragma once

#include "cdecodeh264.h"
#include "picturescaler.h"
#include "measure.h"
#include "media/patternencoder.h"

#include <QAbstractVideoSurface>
#include <QSize>
#include <QElapsedTimer>
#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

extern "C" {
#include <libavutil/frame.h>
#include <libswscale/swscale.h>
}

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

// One open decoder per stream.
inline std::vector<std::unique_ptr<CDecodeH264>> openDecoders(int streams, bool hevc)
{
    std::vector<std::unique_ptr<CDecodeH264>> decoders;
    for (int i = 0; i < streams; ++i) {
        decoders.push_back(std::make_unique<CDecodeH264>());
        decoders.back()->init(hevc ? 1 : 0);
    }
    return decoders;
}

struct PlainDecoding
{
    double picturesPerSecond = 0;
    double cpuPerPicture = 0; // ms
};

// `streams` decoders each fed `perStream` access units of the loop back to back, on this
// thread; `onPicture(stream, decoder)` runs for every picture that comes out.
template <typename OnPicture>
PlainDecoding decodeBackToBack(const QVector<sim::AccessUnit> &units, bool hevc, int streams, qint64 perStream,
                               OnPicture onPicture)
{
    std::vector<std::unique_ptr<CDecodeH264>> decoders = openDecoders(streams, hevc);
    const double cpu0 = threadCpuMs();
    QElapsedTimer wall;
    wall.start();
    qint64 decoded = 0;
    for (qint64 i = 0; i < perStream; ++i) {
        const sim::AccessUnit &unit = units.at(int(i % units.size()));
        for (size_t d = 0; d < decoders.size(); ++d) {
            if (decoders[d]->decode(reinterpret_cast<const uint8_t *>(unit.data.constData()), unit.data.size()) != 0)
                continue;
            onPicture(d, *decoders[d]);
            ++decoded;
        }
    }
    PlainDecoding r;
    r.cpuPerPicture = (threadCpuMs() - cpu0) / double(std::max<qint64>(1, decoded));
    r.picturesPerSecond = decoded * 1000.0 / double(std::max<qint64>(1, wall.elapsed()));
    return r;
}

// Every picture copied out as the player's worker does.
inline PlainDecoding plainDecode(const QVector<sim::AccessUnit> &units, bool hevc, int streams, qint64 perStream)
{
    std::vector<uint8_t> picture;
    return decodeBackToBack(units, hevc, streams, perStream, [&](size_t, CDecodeH264 &decoder) {
        picture.resize(CDecodeH264::pictureBytes(decoder.width(), decoder.height()));
        decoder.copyPicture(picture.data());
    });
}

// The same decoding at the streams' own pace: one thread and decoder per stream, each
// decoding one access unit every `intervalMs` and sleeping in between, as a live decoder
// must. Against the tight loop above it shows what waking up for every picture costs
// (cold caches, a resting core) before any of the player's own work.
inline PlainDecoding plainDecodePaced(const QVector<sim::AccessUnit> &units, bool hevc, int streams, qint64 perStream,
                                      int intervalMs)
{
    std::vector<std::unique_ptr<CDecodeH264>> decoders = openDecoders(streams, hevc);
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

// What a view that draws without OpenGL needs at least: plain decoding as above, then
// each picture converted to 32-bit RGB at the tile's size with one plain libswscale call
// (two-tap filters, the view's own, one context per stream). The destination has the
// padding swscale's block writes need (PictureScaler::rgbStride).
inline PlainDecoding plainDecodeScaled(const QVector<sim::AccessUnit> &units, bool hevc, int streams,
                                       qint64 perStream, QSize tile)
{
    std::vector<SwsContext *> scalers(size_t(streams), nullptr);
    std::vector<uint8_t> rgb(size_t(PictureScaler::rgbBytes(tile.width(), tile.height())));
    const PlainDecoding r = decodeBackToBack(units, hevc, streams, perStream, [&](size_t d, CDecodeH264 &decoder) {
        const AVFrame *f = decoder.picture();
        scalers[d] = sws_getCachedContext(scalers[d], f->width, f->height, AVPixelFormat(f->format), tile.width(),
                                          tile.height(), AV_PIX_FMT_RGB32, SWS_FAST_BILINEAR, nullptr, nullptr, nullptr);
        uint8_t *planes[4] = {rgb.data(), nullptr, nullptr, nullptr};
        int strides[4] = {PictureScaler::rgbStride(tile.width()), 0, 0, 0};
        sws_scale(scalers[d], f->data, f->linesize, 0, f->height, planes, strides);
    });
    for (SwsContext *s : scalers)
        sws_freeContext(s);
    return r;
}

} // namespace bench
