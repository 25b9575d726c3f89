// Media pieces shared by the benchmarks: a video surface that counts the pictures handed
// to it, and the reference every media figure is a ratio against — plain libavcodec
// decoding of the same access units.
#pragma once

#include "cdecodeh264.h"
#include "measure.h"
#include "media/patternencoder.h"

#include <QAbstractVideoSurface>
#include <QElapsedTimer>
#include <memory>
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

} // namespace bench
