/*
 * Produces an MP4 file, as bytes, of the test pattern. encodedPattern supplies the H.264 access
 * units once, and parameterSets pulls the sequence and picture parameter sets out of the first
 * unit for the muxer's codec record. cloudClip then muxes the units in a cycle into a temporary
 * file with libavformat and reads that file back. Frame i gets timestamp i/fps, so the clip lasts
 * the requested number of seconds. Every failure after encoding goes through fail, which sets
 * error when it is given and returns an empty array.
 */
#include "cloudclip.h"

#include "media/patternencoder.h"

#include <QTemporaryFile>

extern "C" {
#include <libavformat/avformat.h>
}

namespace sim {

namespace {

// The sequence and picture parameter sets of an Annex B access unit, with their start
// codes, as the MP4 muxer takes them for its codec record.
QByteArray parameterSets(const QByteArray &unit)
{
    QByteArray out;
    const int n = unit.size();
    int i = 0;
    // Scans for 3- or 4-byte start codes; bytes outside a start code are skipped one at a time.
    while (i + 3 <= n) {
        int code = 0;
        if (unit[i] == 0 && unit[i + 1] == 0 && unit[i + 2] == 1)
            code = 3;
        else if (i + 4 <= n && unit[i] == 0 && unit[i + 1] == 0 && unit[i + 2] == 0 && unit[i + 3] == 1)
            code = 4;
        if (code == 0) {
            ++i;
            continue;
        }
        int end = i + code;
        // A NAL unit runs up to the next start code, or to the end of the buffer when none
        // follows. The 4-byte form is tested only when there is room for it.
        while (end + 3 <= n && !(unit[end] == 0 && unit[end + 1] == 0 && (unit[end + 2] == 1 ||
                                 (end + 4 <= n && unit[end + 2] == 0 && unit[end + 3] == 1))))
            ++end;
        if (end + 3 > n)
            end = n;
        // The low five bits of the byte after the start code give the NAL type: 7 is a sequence
        // parameter set and 8 a picture parameter set. For example, 00 00 00 01 67 gives 0x67 &
        // 0x1f = 7. Each kept unit keeps its start code.
        const int type = i + code < n ? (unit[i + code] & 0x1f) : 0;
        if (type == 7 || type == 8)
            out += unit.mid(i, end - i);
        i = end;
    }
    return out;
}

} // namespace

QByteArray cloudClip(int seconds, QString *error)
{
    auto fail = [error](const QString &why) {
        if (error)
            *error = why;
        return QByteArray();
    };
    StreamSpec spec;
    spec.width = 176;
    spec.height = 144;
    spec.fps = 25;
    const auto units = encodedPattern(spec, error);
    // An absent or empty result returns empty without going through fail, so error is not touched
    // here.
    if (!units || units->isEmpty())
        return QByteArray();
    const QByteArray extra = parameterSets(units->first().data);
    if (extra.isEmpty())
        return fail("the pattern has no parameter sets");

    QTemporaryFile file;
    // The .mp4 suffix goes after Qt's default template. The QTemporaryFile object lives to the end
    // of the function, so the file on disk is removed after the clip has been read back.
    file.setFileTemplate(file.fileTemplate() + ".mp4");
    if (!file.open())
        return fail("no temporary file");
    const QByteArray path = file.fileName().toUtf8();
    // Closed so that libavformat can open the path itself; closing does not remove the file.
    file.close();

    AVFormatContext *ctx = nullptr;
    if (avformat_alloc_output_context2(&ctx, nullptr, "mp4", path.constData()) < 0 || !ctx)
        return fail("no MP4 muxer");
    AVStream *stream = avformat_new_stream(ctx, nullptr);
    bool ok = stream != nullptr;
    if (ok) {
        // The muxer may replace this 1/fps time base in avformat_write_header. This is why packet
        // times below are rescaled to stream->time_base rather than written as frame numbers.
        stream->time_base = AVRational{1, spec.fps};
        AVCodecParameters *par = stream->codecpar;
        par->codec_type = AVMEDIA_TYPE_VIDEO;
        par->codec_id = AV_CODEC_ID_H264;
        par->width = spec.width;
        par->height = spec.height;
        // The extradata is followed by AV_INPUT_BUFFER_PADDING_SIZE zero bytes, as libavcodec
        // expects, hence av_mallocz. The buffer belongs to the stream and is released with the
        // context.
        par->extradata = static_cast<uint8_t *>(av_mallocz(size_t(extra.size()) + AV_INPUT_BUFFER_PADDING_SIZE));
        memcpy(par->extradata, extra.constData(), size_t(extra.size()));
        par->extradata_size = extra.size();
        // The index goes first, so a player can start while the file is still arriving
        // (the simulator's HTTP server does not serve byte ranges).
        AVDictionary *options = nullptr;
        av_dict_set(&options, "movflags", "+faststart", 0);
        ok = avio_open(&ctx->pb, path.constData(), AVIO_FLAG_WRITE) >= 0 && avformat_write_header(ctx, &options) >= 0;
        av_dict_free(&options);
    }
    // seconds × 25 frames, so 4 s gives 100 packets. Zero or negative seconds write no packets,
    // only the header and trailer.
    const int frames = seconds * spec.fps;
    AVPacket *packet = av_packet_alloc();
    for (int i = 0; ok && i < frames; ++i) {
        // The units repeat in a cycle, and only units flagged key are marked as keyframes.
        const AccessUnit &unit = units->at(i % units->size());
        if (av_new_packet(packet, unit.data.size()) < 0) {
            ok = false;
            break;
        }
        memcpy(packet->data, unit.data.constData(), size_t(unit.data.size()));
        packet->stream_index = stream->index;
        // Each frame lasts 1/25 s, so frame 50 falls at 2 s; with a 1/12800 time base that becomes
        // pts 25600. dts is set equal to pts.
        packet->pts = packet->dts = av_rescale_q(i, AVRational{1, spec.fps}, stream->time_base);
        packet->duration = av_rescale_q(1, AVRational{1, spec.fps}, stream->time_base);
        if (unit.key)
            packet->flags |= AV_PKT_FLAG_KEY;
        ok = av_interleaved_write_frame(ctx, packet) >= 0;
        av_packet_unref(packet);
    }
    av_packet_free(&packet);
    if (ok)
        ok = av_write_trailer(ctx) >= 0;
    // pb is set only when avio_open succeeded, so it is closed only then. Freeing the context also
    // frees the stream and its extradata.
    if (ctx->pb)
        avio_closep(&ctx->pb);
    avformat_free_context(ctx);
    if (!ok)
        return fail("the clip could not be written");
    QFile written(QString::fromUtf8(path));
    if (!written.open(QIODevice::ReadOnly))
        return fail("the clip could not be read back");
    return written.readAll();
}

} // namespace sim
