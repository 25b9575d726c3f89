/*
 * Writes one video channel into a fragmented MP4 through its own AVIO callback, which hashes every
 * byte written with SHA-256. appendPiece is called once per raw H.264/H.265 recording piece. The
 * first call fixes the codec and picture size and opens the muxer, plus the decoder and libx264
 * encoder when a caption was set, and later pieces must match. Without a caption, packets are
 * copied with new timestamps; with one, each picture is decoded, given a text band and re-encoded.
 * finish flushes, writes the trailer and produces the digest, while abandon drops an unfinished
 * output.
 */
#include "channelwriter.h"

#include <QDateTime>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <openssl/evp.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/mathematics.h>
#include <libavutil/opt.h>
}

namespace {

// Microsecond base for piece offsets, frame durations and m_endUs.
constexpr AVRational kMicro{1, 1000000};

QString avError(int code)
{
    char text[AV_ERROR_MAX_STRING_SIZE] = {0};
    av_strerror(code, text, sizeof text);
    return QString::fromUtf8(text);
}

// Closes the input on every early return from appendPiece.
struct InputCloser
{
    AVFormatContext *ctx = nullptr;
    ~InputCloser() { avformat_close_input(&ctx); }
};

struct PacketHolder
{
    // av_packet_alloc may return null; appendPiece checks for it before reading.
    AVPacket *pkt = av_packet_alloc();
    ~PacketHolder() { av_packet_free(&pkt); }
};

} // namespace

ChannelWriter::ChannelWriter(const QString &path) : m_hash(EVP_MD_CTX_new()), m_path(path.toUtf8())
{
    // If the digest cannot start, m_hash stays null and writeOut fails every write, so no output
    // without a hash can be produced.
    if (m_hash && EVP_DigestInit_ex(m_hash, EVP_sha256(), nullptr) != 1) {
        EVP_MD_CTX_free(m_hash);
        m_hash = nullptr;
    }
}

ChannelWriter::~ChannelWriter()
{
    // The muxer and its AVIO context go first, before the coders and the digest context they sit
    // beside.
    abandon();
    avcodec_free_context(&m_dec);
    avcodec_free_context(&m_enc);
    av_frame_free(&m_frame);
    av_packet_free(&m_encoded);
    EVP_MD_CTX_free(m_hash);
}

void ChannelWriter::setCaption(const CaptionSpec &caption)
{
    // Its presence switches appendPiece to decoding and re-encoding, so it has to be set before
    // the first piece.
    m_caption = std::make_unique<CaptionSpec>(caption);
}

QRect ChannelWriter::captionRect(int width, int height)
{
    // height / 14 is doubled, kept within 24 and the picture height, then made even so whole
    // chroma rows cover it. Examples: 1080 gives 77 * 2 = 154, 480 gives 68, and 23 gives min(23,
    // 24) = 23, rounded down to 22.
    const int band = qMin(height, qMax(24, (height / 14) * 2)) & ~1;
    return QRect(0, 0, width, band);
}

// Draws two lines, "operator @ workstation" and the local time, white on black into an ARGB image.
// The image is then copied straight into the frame's 4:2:0 planes, overwriting the top of the
// picture.
void ChannelWriter::drawCaption(const CaptionSpec &caption, qint64 timeMs, uint8_t *const planes[3],
                                const int strides[3], int width, int height)
{
    const QRect band = captionRect(width, height);
    if (band.isEmpty())
        return;
    QImage text(band.size(), QImage::Format_ARGB32_Premultiplied);
    text.fill(Qt::black);
    {
        QPainter painter(&text);
        QFont font;
        // Half a text line less 3 px, but never below 8 px.
        font.setPixelSize(qMax(8, band.height() / 2 - 3));
        painter.setFont(font);
        painter.setPen(Qt::white);
        const int line = band.height() / 2;
        const QString who = caption.operatorName + QStringLiteral(" @ ") + caption.workstation;
        const QString when = QDateTime::fromMSecsSinceEpoch(timeMs).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        painter.drawText(QRect(4, 0, band.width() - 8, line), Qt::AlignLeft | Qt::AlignVCenter, who);
        painter.drawText(QRect(4, line, band.width() - 8, line), Qt::AlignLeft | Qt::AlignVCenter, when);
    }
    // white on a dark band: luma from the drawn grey, neutral chroma
    for (int y = 0; y < band.height(); ++y) {
        const QRgb *src = reinterpret_cast<const QRgb *>(text.constScanLine(y));
        uint8_t *luma = planes[0] + y * strides[0];
        for (int x = 0; x < band.width(); ++x)
            luma[x] = uint8_t(16 + (219 * qGreen(src[x])) / 255);
    }
    for (int y = 0; y < band.height() / 2; ++y) {
        // (width + 1) / 2 covers the last chroma column of an odd width; band / 2 rows match
        // because the band height is even.
        memset(planes[1] + y * strides[1], 128, size_t((width + 1) / 2));
        memset(planes[2] + y * strides[2], 128, size_t((width + 1) / 2));
    }
}

// Used only with a caption, since it reads m_caption->crf. It must run before open(), which copies
// the output stream's parameters from the opened encoder.
bool ChannelWriter::openCoders(const AVCodecParameters *par, AVRational rate)
{
    const AVCodec *decoder = avcodec_find_decoder(par->codec_id);
    const AVCodec *encoder = avcodec_find_encoder_by_name("libx264");
    if (!decoder || !encoder) {
        m_error = encoder ? QStringLiteral("no decoder") : QStringLiteral("no libx264 encoder");
        return false;
    }
    m_dec = avcodec_alloc_context3(decoder);
    m_enc = avcodec_alloc_context3(encoder);
    m_frame = av_frame_alloc();
    m_encoded = av_packet_alloc();
    if (!m_dec || !m_enc || !m_frame || !m_encoded || avcodec_parameters_to_context(m_dec, par) < 0
        || avcodec_open2(m_dec, decoder, nullptr) < 0) {
        m_error = QStringLiteral("decoder");
        return false;
    }
    m_enc->width = par->width;
    m_enc->height = par->height;
    m_enc->pix_fmt = AV_PIX_FMT_YUV420P;
    m_enc->time_base = AVRational{1, 90000};
    m_enc->framerate = rate;
    // About two seconds per key frame, e.g. 25 fps gives 50 pictures.
    m_enc->gop_size = qMax(1, int(av_q2d(rate) * 2));
    m_enc->max_b_frames = 0;
    // MP4 needs the SPS/PPS in the stream's extradata rather than repeated in packets.
    m_enc->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    av_opt_set(m_enc->priv_data, "preset", "veryfast", 0);
    // Clamped to libx264's CRF range of 0 to 51.
    av_opt_set_double(m_enc->priv_data, "crf", qBound(0, m_caption->crf, 51), 0);
    const int rc = avcodec_open2(m_enc, encoder, nullptr);
    if (rc < 0) {
        m_error = QStringLiteral("libx264: %1").arg(avError(rc));
        return false;
    }
    return true;
}

// A null frame flushes the encoder. Packets are rescaled from the 90 kHz encoder base to the
// stream's base, dts is forced to rise strictly and pts kept at or after dts before writing.
// EAGAIN or EOF end the drain normally.
bool ChannelWriter::encode(AVFrame *frame)
{
    AVStream *dst = m_out->streams[0];
    int rc = avcodec_send_frame(m_enc, frame);
    if (rc < 0 && rc != AVERROR_EOF) {
        m_error = QStringLiteral("encode failed: %1").arg(avError(rc));
        return false;
    }
    while ((rc = avcodec_receive_packet(m_enc, m_encoded)) >= 0) {
        av_packet_rescale_ts(m_encoded, m_enc->time_base, dst->time_base);
        if (m_encoded->dts <= m_lastDts)
            m_encoded->dts = m_lastDts + 1;
        if (m_encoded->pts < m_encoded->dts)
            m_encoded->pts = m_encoded->dts;
        m_encoded->stream_index = 0;
        m_encoded->duration = m_frameTicks;
        m_lastDts = m_encoded->dts;
        // End of the latest picture in µs: at 90 kHz, pts 90000 plus 3600 ticks gives 1,040,000
        // µs.
        m_endUs = qMax<qint64>(m_endUs, av_rescale_q(m_encoded->pts + m_frameTicks, dst->time_base, kMicro));
        rc = av_interleaved_write_frame(m_out, m_encoded);
        if (rc < 0) {
            m_error = QStringLiteral("write failed: %1").arg(avError(rc));
            return false;
        }
        ++m_pictures;
    }
    if (rc != AVERROR(EAGAIN) && rc != AVERROR_EOF) {
        m_error = QStringLiteral("encode failed: %1").arg(avError(rc));
        return false;
    }
    return true;
}

// A null packet drains the decoder. Each decoded picture is checked against the first piece's
// format and size, captioned with the time since caption.startMs, and re-encoded.
bool ChannelWriter::decodeAndEncode(AVPacket *packet)
{
    AVStream *dst = m_out->streams[0];
    int rc = avcodec_send_packet(m_dec, packet);
    if (rc < 0 && rc != AVERROR_EOF) {
        // a damaged picture is left out; the next key frame starts again
        return true;
    }
    while ((rc = avcodec_receive_frame(m_dec, m_frame)) >= 0) {
        if ((m_frame->format != AV_PIX_FMT_YUV420P && m_frame->format != AV_PIX_FMT_YUVJ420P)
            || m_frame->width != m_width || m_frame->height != m_height) {
            av_frame_unref(m_frame);
            m_error = QStringLiteral("picture format %1 %2x%3").arg(m_frame->format).arg(m_frame->width).arg(m_frame->height);
            return false;
        }
        // Timestamps arrive in output-stream ticks because appendPiece set the packet's pts and
        // dts in that base.
        const qint64 pts = m_frame->best_effort_timestamp != AV_NOPTS_VALUE ? m_frame->best_effort_timestamp : m_frame->pts;
        // Copies the picture if the decoder still references it, so drawing the band cannot alter
        // later pictures predicted from it.
        if (av_frame_make_writable(m_frame) < 0) {
            av_frame_unref(m_frame);
            m_error = QStringLiteral("out of memory");
            return false;
        }
        const qint64 timeMs = m_caption->startMs + av_rescale_q(pts, dst->time_base, AVRational{1, 1000});
        drawCaption(*m_caption, timeMs, m_frame->data, m_frame->linesize, m_width, m_height);
        m_frame->pts = av_rescale_q(pts, dst->time_base, m_enc->time_base);
        // NONE lets libx264 choose picture types instead of following the decoder's. YUVJ420P is
        // relabelled to match the encoder's pixel format.
        m_frame->pict_type = AV_PICTURE_TYPE_NONE;
        m_frame->format = AV_PIX_FMT_YUV420P;
        const bool ok = encode(m_frame);
        av_frame_unref(m_frame);
        if (!ok)
            return false;
    }
    return true;
}

bool ChannelWriter::open(AVFormatContext *input, int streamIndex)
{
    const AVCodecParameters *par = input->streams[streamIndex]->codecpar;
    // The muxer is handed the path only for its name; bytes reach the file through writeOut.
    int rc = avformat_alloc_output_context2(&m_out, nullptr, "mp4", m_path.constData());
    if (rc < 0 || !m_out) {
        m_error = QStringLiteral("mp4 muxer: %1").arg(avError(rc));
        m_out = nullptr;
        return false;
    }
    AVStream *st = avformat_new_stream(m_out, nullptr);
    // When re-encoding, the stream takes the encoder's parameters, including extradata; otherwise
    // it takes the piece's parameters as they are.
    if (!st || (m_enc ? avcodec_parameters_from_context(st->codecpar, m_enc) : avcodec_parameters_copy(st->codecpar, par)) < 0) {
        m_error = QStringLiteral("mp4 stream");
        abandon();
        return false;
    }
    // Zero lets the MP4 muxer choose its own tag instead of one from the raw input.
    st->codecpar->codec_tag = 0;
    st->time_base = AVRational{1, 90000};
    // the file through our own writer, not seekable: the muxer writes it front to back and
    // the hash follows every byte
    m_file.setFileName(QString::fromUtf8(m_path));
    constexpr int kBuffer = 256 * 1024;
    // On success the AVIO context owns the buffer, and closeOutput frees it through pb->buffer.
    auto *buffer = static_cast<unsigned char *>(av_malloc(kBuffer));
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::Truncate) || !buffer
        || !(m_out->pb = avio_alloc_context(buffer, kBuffer, 1, this, nullptr, &ChannelWriter::writeOut, nullptr))) {
        m_error = QStringLiteral("cannot write %1: %2").arg(QString::fromUtf8(m_path), m_file.errorString());
        if (!m_out->pb)
            av_free(buffer);
        m_file.close();
        avformat_free_context(m_out);
        m_out = nullptr;
        return false;
    }
    // The muxer never seeks back, so the digest sees the bytes in the same order as the file.
    m_out->pb->seekable = 0;
    m_out->flags |= AVFMT_FLAG_CUSTOM_IO;
    AVDictionary *options = nullptr;
    // fragmented as local recordings are: a file cut short stays readable
    av_dict_set(&options, "movflags", "frag_keyframe+empty_moov+default_base_moof", 0);
    // A fragment is cut at least every 1,000,000 µs, i.e. every second.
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

// Raw elementary streams carry no usable times, so each picture gets offsetUs plus its index times
// the frame duration. Pictures before the first key frame are dropped, and cancel is polled once
// per packet.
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
    AVRational rate = av_guess_frame_rate(in.ctx, src, nullptr);
    // Rates outside 1 to 240 fps, such as 0/0 or 1000, fall back to 25.
    if (rate.num <= 0 || rate.den <= 0 || av_q2d(rate) < 1 || av_q2d(rate) > 240)
        rate = AVRational{25, 1};
    if (!m_out) {
        if (m_caption && !openCoders(par, rate))
            return false;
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
    // One picture's duration: 25 fps gives 40000 µs, which at the 90 kHz base is 3600 ticks.
    const qint64 frameUs = av_rescale_q(1, av_inv_q(rate), kMicro);
    AVStream *dst = m_out->streams[0];
    const qint64 frameTicks = qMax<qint64>(1, av_rescale_q(frameUs, kMicro, dst->time_base));
    m_frameTicks = frameTicks;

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
        // n also counts the dropped pictures before the key frame, so times keep their place in
        // the piece. Three dropped pictures at 25 fps put the key frame at offsetUs + 120000.
        const qint64 atUs = offsetUs + n * frameUs;
        ++n;
        if (!keySeen && !(p.pkt->flags & AV_PKT_FLAG_KEY)) {
            av_packet_unref(p.pkt);
            continue;
        }
        keySeen = true;
        qint64 ts = av_rescale_q(atUs, kMicro, dst->time_base);
        if (m_caption) {
            p.pkt->pts = p.pkt->dts = ts;
            const bool ok = decodeAndEncode(p.pkt);
            av_packet_unref(p.pkt);
            if (!ok)
                return false;
            continue;
        }
        // Keeps dts strictly rising across pieces, e.g. when a piece's offset overlaps the
        // previous piece's end.
        if (ts <= m_lastDts)
            ts = m_lastDts + 1;
        p.pkt->stream_index = 0;
        p.pkt->pts = p.pkt->dts = ts;
        p.pkt->duration = frameTicks;
        // A byte position in the input file means nothing in the output.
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
    // Any other negative result ends the loop as a read error; only EOF is a normal end.
    if (rc != AVERROR_EOF) {
        m_error = QStringLiteral("read failed: %1").arg(avError(rc));
        return false;
    }
    if (m_caption) {
        // the piece's last pictures out of the decoder; the next piece starts afresh
        if (!decodeAndEncode(nullptr))
            return false;
        // Resets the decoder so the next piece's key frame decodes with no state left from this
        // one.
        avcodec_flush_buffers(m_dec);
    }
    return true;
}

bool ChannelWriter::finish()
{
    // No piece ever opened the output; an earlier error message is kept.
    if (!m_out) {
        if (m_error.isEmpty())
            m_error = QStringLiteral("nothing recorded");
        return false;
    }
    if (m_enc && !encode(nullptr)) {
        abandon();
        return false;
    }
    const int rc = av_write_trailer(m_out);
    // Pushes the last buffered bytes through writeOut, so the file and digest are complete before
    // the context is freed.
    avio_flush(m_out->pb);
    closeOutput();
    // m_writeFailed catches a writeOut failure the muxer may not have reported.
    const bool flushed = !m_writeFailed && m_file.flush();
    m_file.close();
    if (rc < 0 || !flushed) {
        m_error = rc < 0 ? QStringLiteral("mp4 trailer: %1").arg(avError(rc)) : QStringLiteral("write failed");
        return false;
    }
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    // A 32-byte length confirms a SHA-256 digest.
    if (!m_hash || EVP_DigestFinal_ex(m_hash, digest, &length) != 1 || length != 32) {
        m_error = QStringLiteral("SHA-256 failed");
        return false;
    }
    m_sha256 = QString::fromLatin1(QByteArray(reinterpret_cast<const char *>(digest), int(length)).toHex());
    // The digest is set even when no picture was written, but success requires at least one.
    return m_pictures > 0;
}

// AVIO write callback. It writes, then hashes, and counts bytes in m_written. After one failure
// every later call fails with EIO, so nothing more is written or hashed.
int ChannelWriter::writeOut(void *opaque, uint8_t *data, int size)
{
    auto *self = static_cast<ChannelWriter *>(opaque);
    if (self->m_writeFailed || self->m_file.write(reinterpret_cast<const char *>(data), size) != size) {
        self->m_writeFailed = true;
        return AVERROR(EIO);
    }
    if (!self->m_hash || EVP_DigestUpdate(self->m_hash, data, size_t(size)) != 1) {
        self->m_writeFailed = true;
        return AVERROR(EIO);
    }
    self->m_written += size;
    return size;
}

void ChannelWriter::closeOutput()
{
    if (m_out->pb) {
        // Freed through pb->buffer, since the AVIO context may have replaced the buffer it was
        // given.
        av_freep(&m_out->pb->buffer);
        avio_context_free(&m_out->pb);
    }
    avformat_free_context(m_out);
    m_out = nullptr;
}

void ChannelWriter::abandon()
{
    // Nothing is open, so repeated calls, and the destructor after finish, do nothing; the partial
    // file itself is left on disk.
    if (!m_out)
        return;
    closeOutput();
    m_file.close();
}
