#include "channelwriter.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/mathematics.h>
}

namespace {

constexpr AVRational kMicro{1, 1000000};

QString avError(int code)
{
    char text[AV_ERROR_MAX_STRING_SIZE] = {0};
    av_strerror(code, text, sizeof text);
    return QString::fromUtf8(text);
}

struct InputCloser
{
    AVFormatContext *ctx = nullptr;
    ~InputCloser() { avformat_close_input(&ctx); }
};

struct PacketHolder
{
    AVPacket *pkt = av_packet_alloc();
    ~PacketHolder() { av_packet_free(&pkt); }
};

} // namespace

ChannelWriter::ChannelWriter(const QString &path) : m_path(path.toUtf8()) {}

ChannelWriter::~ChannelWriter()
{
    abandon();
}

bool ChannelWriter::open(AVFormatContext *input, int streamIndex)
{
    const AVCodecParameters *par = input->streams[streamIndex]->codecpar;
    int rc = avformat_alloc_output_context2(&m_out, nullptr, "mp4", m_path.constData());
    if (rc < 0 || !m_out) {
        m_error = QStringLiteral("mp4 muxer: %1").arg(avError(rc));
        m_out = nullptr;
        return false;
    }
    AVStream *st = avformat_new_stream(m_out, nullptr);
    if (!st || avcodec_parameters_copy(st->codecpar, par) < 0) {
        m_error = QStringLiteral("mp4 stream");
        abandon();
        return false;
    }
    st->codecpar->codec_tag = 0;
    st->time_base = AVRational{1, 90000};
    if ((rc = avio_open(&m_out->pb, m_path.constData(), AVIO_FLAG_WRITE)) < 0) {
        m_error = QStringLiteral("cannot write %1: %2").arg(QString::fromUtf8(m_path), avError(rc));
        avformat_free_context(m_out);
        m_out = nullptr;
        return false;
    }
    AVDictionary *options = nullptr;
    // fragmented as local recordings are: a file cut short stays readable
    av_dict_set(&options, "movflags", "frag_keyframe+empty_moov+default_base_moof", 0);
    av_dict_set(&options, "frag_duration", "1000000", 0);
    rc = avformat_write_header(m_out, &options);
    av_dict_free(&options);
    if (rc < 0) {
        m_error = QStringLiteral("mp4 header: %1").arg(avError(rc));
        abandon();
        return false;
    }
    return true;
}

bool ChannelWriter::appendPiece(const QString &pieceFile, qint64 offsetUs, const std::atomic<bool> *cancel)
{
    InputCloser in;
    const QByteArray name = pieceFile.toUtf8();
    int rc = avformat_open_input(&in.ctx, name.constData(), nullptr, nullptr);
    if (rc < 0) {
        in.ctx = nullptr;
        m_error = QStringLiteral("not a recording: %1").arg(avError(rc));
        return false;
    }
    const QString format = QString::fromLatin1(in.ctx->iformat->name);
    if (format != QLatin1String("h264") && format != QLatin1String("hevc")) {
        m_error = QStringLiteral("not H.264/H.265 (%1)").arg(format);
        return false;
    }
    if ((rc = avformat_find_stream_info(in.ctx, nullptr)) < 0 || in.ctx->nb_streams < 1) {
        m_error = QStringLiteral("unreadable recording: %1").arg(avError(rc));
        return false;
    }
    AVStream *src = in.ctx->streams[0];
    const AVCodecParameters *par = src->codecpar;
    if (par->width <= 0 || par->height <= 0 || par->width > 8192 || par->height > 8192) {
        m_error = QStringLiteral("picture size %1x%2").arg(par->width).arg(par->height);
        return false;
    }
    if (!m_out) {
        if (!open(in.ctx, 0))
            return false;
        m_codec = format;
        m_width = par->width;
        m_height = par->height;
    } else if (format != m_codec || par->width != m_width || par->height != m_height) {
        m_error = QStringLiteral("piece is %1 %2x%3, the file %4 %5x%6")
                      .arg(format).arg(par->width).arg(par->height).arg(m_codec).arg(m_width).arg(m_height);
        return false;
    }
    AVRational rate = av_guess_frame_rate(in.ctx, src, nullptr);
    if (rate.num <= 0 || rate.den <= 0 || av_q2d(rate) < 1 || av_q2d(rate) > 240)
        rate = AVRational{25, 1};
    const qint64 frameUs = av_rescale_q(1, av_inv_q(rate), kMicro);
    AVStream *dst = m_out->streams[0];
    const qint64 frameTicks = qMax<qint64>(1, av_rescale_q(frameUs, kMicro, dst->time_base));

    PacketHolder p;
    if (!p.pkt) {
        m_error = QStringLiteral("out of memory");
        return false;
    }
    bool keySeen = false;
    qint64 n = 0;
    while ((rc = av_read_frame(in.ctx, p.pkt)) >= 0) {
        if (cancel && cancel->load()) {
            av_packet_unref(p.pkt);
            m_error = QStringLiteral("cancelled");
            return false;
        }
        if (p.pkt->stream_index != 0) {
            av_packet_unref(p.pkt);
            continue;
        }
        const qint64 atUs = offsetUs + n * frameUs;
        ++n;
        if (!keySeen && !(p.pkt->flags & AV_PKT_FLAG_KEY)) {
            av_packet_unref(p.pkt);
            continue;
        }
        keySeen = true;
        qint64 ts = av_rescale_q(atUs, kMicro, dst->time_base);
        if (ts <= m_lastDts)
            ts = m_lastDts + 1;
        p.pkt->stream_index = 0;
        p.pkt->pts = p.pkt->dts = ts;
        p.pkt->duration = frameTicks;
        p.pkt->pos = -1;
        m_lastDts = ts;
        m_endUs = qMax<qint64>(m_endUs, av_rescale_q(ts + frameTicks, dst->time_base, kMicro));
        rc = av_interleaved_write_frame(m_out, p.pkt); // takes the packet's reference
        if (rc < 0) {
            m_error = QStringLiteral("write failed: %1").arg(avError(rc));
            return false;
        }
        ++m_pictures;
    }
    if (rc != AVERROR_EOF) {
        m_error = QStringLiteral("read failed: %1").arg(avError(rc));
        return false;
    }
    return true;
}

bool ChannelWriter::finish()
{
    if (!m_out) {
        if (m_error.isEmpty())
            m_error = QStringLiteral("nothing recorded");
        return false;
    }
    const int rc = av_write_trailer(m_out);
    const int closed = avio_closep(&m_out->pb);
    avformat_free_context(m_out);
    m_out = nullptr;
    if (rc < 0 || closed < 0) {
        m_error = QStringLiteral("mp4 trailer: %1").arg(avError(rc < 0 ? rc : closed));
        return false;
    }
    return m_pictures > 0;
}

void ChannelWriter::abandon()
{
    if (!m_out)
        return;
    if (m_out->pb)
        avio_closep(&m_out->pb);
    avformat_free_context(m_out);
    m_out = nullptr;
}
