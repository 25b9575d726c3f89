#include "cmp4recorder.h"

#include "mediaframes.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/dict.h>
#include <libavutil/mem.h>
}

#include <QDebug>
#include <cstring>
#include <vector>

namespace {

struct NalUnit
{
    int begin;   // first byte of its start code
    int header;  // first byte after the start code
    int end;     // first byte after the unit
};

// Annex B units of an access unit; a unit runs from its start code to the next one.
std::vector<NalUnit> nalUnits(const uint8_t *data, int length)
{
    std::vector<NalUnit> units;
    for (int i = 0; i + 2 < length; ++i) {
        if (data[i] != 0 || data[i + 1] != 0 || data[i + 2] != 1)
            continue;
        const int begin = (i > 0 && data[i - 1] == 0) ? i - 1 : i;
        if (!units.empty())
            units.back().end = begin;
        units.push_back(NalUnit{begin, i + 3, length});
        i += 2;
    }
    return units;
}

int nalType(const uint8_t *data, const NalUnit &unit, bool hevc)
{
    if (unit.header >= unit.end)
        return -1;
    return hevc ? (data[unit.header] >> 1) & 0x3f : data[unit.header] & 0x1f;
}

constexpr int kH264Sps = 7, kH264Pps = 8;
constexpr int kHevcVps = 32, kHevcSps = 33, kHevcPps = 34;
constexpr int kMinPayload = 16;

} // namespace

CMp4Recorder::CMp4Recorder(const QString &path)
{
    setPath(path);
}

CMp4Recorder::~CMp4Recorder()
{
    close();
}

void CMp4Recorder::setPath(const QString &path)
{
    m_path = path.toUtf8();
}

QByteArray CMp4Recorder::findNal(const uint8_t *data, int length, int type, bool hevc)
{
    if (!data || length <= 0)
        return QByteArray();
    for (const NalUnit &unit : nalUnits(data, length)) {
        if (nalType(data, unit, hevc) == type)
            return QByteArray(reinterpret_cast<const char *>(data + unit.begin), unit.end - unit.begin);
    }
    return QByteArray();
}

bool CMp4Recorder::looksLikeHevc(const uint8_t *data, int length)
{
    // An H.265 parameter set header is 0x40 0x01 (VPS); as an H.264 header that byte
    // would be the unused NAL type 0.
    for (const NalUnit &unit : nalUnits(data, length)) {
        if (unit.header + 1 < unit.end && data[unit.header] == 0x40 && data[unit.header + 1] == 0x01)
            return true;
    }
    return false;
}

void CMp4Recorder::keepParameterSets(const uint8_t *data, int length)
{
    if (m_hevc && m_vps.isEmpty())
        m_vps = findNal(data, length, kHevcVps, true);
    if (m_sps.isEmpty())
        m_sps = findNal(data, length, m_hevc ? kHevcSps : kH264Sps, m_hevc);
    if (m_pps.isEmpty())
        m_pps = findNal(data, length, m_hevc ? kHevcPps : kH264Pps, m_hevc);
}

void CMp4Recorder::write(int width, int height, int64_t timestamp, bool keyFrame, const uint8_t *payload, int length)
{
    if (!payload || length < kMinPayload)
        return;
    if (m_waitingForKey) {
        if (!keyFrame)
            return;
        m_waitingForKey = false;
        m_baseTime = timestamp;
        m_width = width;
        m_height = height;
        m_hevc = looksLikeHevc(payload, length);
    } else if (width != m_width || height != m_height) {
        return;
    }
    // Strictly increasing from the first packet on, so two frames with one timestamp
    // never give the muxer equal times.
    int64_t relative = mediaframes::timestampDistance(timestamp, m_baseTime);
    if (m_queuedAny && relative <= m_lastTime) {
        if (m_lastTime == INT64_MAX)
            return; // times of the wire that went past any the file can hold
        relative = m_lastTime + 1;
    }
    m_queuedAny = true;
    m_lastTime = relative;
    keepParameterSets(payload, length);

    m_pending.push_back(Packet{width, height, keyFrame, relative,
                               QByteArray(reinterpret_cast<const char *>(payload), length)});
    if (int(m_pending.size()) > kPendingBound) {
        auto victim = m_pending.begin();
        while (victim != m_pending.end() && victim->key)
            ++victim;
        m_pending.erase(victim != m_pending.end() ? victim : m_pending.begin());
    }
    writePending();
}

bool CMp4Recorder::openFile()
{
    if (m_path.isEmpty() || int(m_pending.size()) < kOpenAfter)
        return false;
    AVFormatContext *muxer = nullptr;
    if (avformat_alloc_output_context2(&muxer, nullptr, nullptr, m_path.constData()) < 0 || !muxer)
        return false;
    auto fail = [&] {
        if (muxer->pb && !(muxer->oformat->flags & AVFMT_NOFILE))
            avio_closep(&muxer->pb);
        avformat_free_context(muxer);
        return false;
    };
    AVStream *stream = avformat_new_stream(muxer, nullptr);
    if (!stream)
        return fail();
    const Packet &oldest = m_pending.front();
    AVCodecParameters *par = stream->codecpar;
    par->codec_type = AVMEDIA_TYPE_VIDEO;
    par->codec_id = m_hevc ? AV_CODEC_ID_HEVC : AV_CODEC_ID_H264;
    par->width = oldest.width;
    par->height = oldest.height;
    stream->time_base = AVRational{1, 1000000};
    const QByteArray extra = m_vps + m_sps + m_pps;
    if (!extra.isEmpty()) {
        par->extradata = static_cast<uint8_t *>(av_mallocz(size_t(extra.size()) + AV_INPUT_BUFFER_PADDING_SIZE));
        if (!par->extradata)
            return fail();
        std::memcpy(par->extradata, extra.constData(), size_t(extra.size()));
        par->extradata_size = extra.size();
    }
    if (!(muxer->oformat->flags & AVFMT_NOFILE) && avio_open(&muxer->pb, m_path.constData(), AVIO_FLAG_WRITE) < 0)
        return fail();
    // An MP4 is written in fragments (at every key frame, at least once a second) that go
    // to the file as soon as they are complete, so a client that is killed loses at most
    // the last second; the index of an ordinary MP4 would only be written at the end.
    // Fragments need the parameter sets up front.
    AVDictionary *options = nullptr;
    const bool fragmented = !extra.isEmpty() && muxer->oformat->name
        && (std::strstr(muxer->oformat->name, "mp4") || std::strstr(muxer->oformat->name, "mov"));
    if (fragmented) {
        av_dict_set(&options, "movflags", "frag_keyframe+empty_moov+default_base_moof", 0);
        av_dict_set(&options, "frag_duration", "1000000", 0);
        muxer->flags |= AVFMT_FLAG_FLUSH_PACKETS;
    }
    const int written = avformat_write_header(muxer, &options);
    av_dict_free(&options);
    if (written < 0)
        return fail();
    m_muxer = muxer;
    m_stream = stream->index;
    return true;
}

void CMp4Recorder::writePending()
{
    if (!m_muxer && !openFile())
        return;
    AVStream *stream = m_muxer->streams[m_stream];
    while (!m_pending.empty()) {
        Packet packet = std::move(m_pending.front());
        m_pending.pop_front();
        AVPacket *out = av_packet_alloc();
        if (!out || av_new_packet(out, packet.payload.size()) < 0) {
            av_packet_free(&out);
            continue;
        }
        std::memcpy(out->data, packet.payload.constData(), size_t(packet.payload.size()));
        out->stream_index = m_stream;
        out->pts = out->dts = av_rescale_q(packet.time * 1000, AVRational{1, 1000000}, stream->time_base);
        if (packet.key)
            out->flags |= AV_PKT_FLAG_KEY;
        if (av_interleaved_write_frame(m_muxer, out) < 0)
            qDebug() << "CMp4Recorder: packet not written at" << packet.time;
        av_packet_free(&out);
    }
}

void CMp4Recorder::close()
{
    m_pending.clear();
    if (!m_muxer)
        return;
    av_write_trailer(m_muxer);
    if (!(m_muxer->oformat->flags & AVFMT_NOFILE))
        avio_closep(&m_muxer->pb);
    avformat_free_context(m_muxer);
    m_muxer = nullptr;
    m_stream = -1;
}
