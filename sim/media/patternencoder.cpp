/*
 * Turns room names into stream specs and encodes two seconds of a drawn test pattern into H.264 or
 * H.265 access units. fromRoom picks codec, size, audio and caption from the room name.
 * encodedPattern then looks up a process-wide cache keyed by name() plus the minute for clock
 * streams. On a miss it calls encode, which draws each frame with drawPattern and drawCaption into
 * YUV 4:2:0 planes and feeds them to libavcodec. Callers share the resulting vector through a
 * shared pointer.
 */
#include "patternencoder.h"

#include <QHash>
#include <QMutex>
#include <QRegularExpression>
#include <QStringList>
#include <QTime>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/opt.h>
}

namespace sim {

StreamSpec StreamSpec::fromRoom(const QString &room)
{
    StreamSpec spec;
    // Sizes take two to four digits and fps one or two; a trailing "_..." suffix after the
    // optional "_audio" matches but is ignored.
    static const QRegularExpression pattern("^pattern_(h264|h265)_(\\d{2,4})x(\\d{2,4})_(\\d{1,2})(_audio)?(_.*)?$");
    // A playback of a pattern ("rec_pattern_...") replays that pattern.
    const QRegularExpressionMatch m = pattern.match(room.startsWith("rec_pattern_") ? room.mid(4) : room);
    if (m.hasMatch()) {
        spec.hevc = m.captured(1) == "h265";
        // "& ~1" rounds down to an even size, as 4:2:0 chroma needs, before clamping; 353 becomes
        // 352 and 8 becomes 16.
        spec.width = qBound(16, m.captured(2).toInt() & ~1, 3840);
        spec.height = qBound(16, m.captured(3).toInt() & ~1, 2160);
        spec.fps = qBound(1, m.captured(4).toInt(), 60);
        spec.audio = !m.captured(5).isEmpty();
        return spec;
    }
    // Live rooms are "live_<channel>_<quality>"; every fifth channel sends H.265. The
    // qualities 1 to 4 ("流畅" is the lowest a channel offers, "清晰" the highest) are
    // QCIF, CIF, D1 and 720p; other rooms are CIF.
    static const int sizes[4][2] = {{176, 144}, {352, 288}, {704, 576}, {1280, 720}};
    // Rooms that are not patterns keep the 352x288, 25 fps defaults unless they are "live" with a
    // quality of 1 to 4; a missing part reads as an empty string and quality 0.
    const QStringList parts = room.split('_');
    const QString channel = parts.value(1);
    uint hash = qHash(channel);
    spec.hevc = hash % 5 == 0;
    const int quality = parts.value(2).toInt();
    if (parts.value(0) == "live" && quality >= 1 && quality <= 4) {
        spec.width = sizes[quality - 1][0];
        spec.height = sizes[quality - 1][1];
    }
    spec.audio = true;
    // The channel's id, as far as it is plain text, names the picture.
    QString id = channel.left(16);
    // Only ASCII letters, digits and '-' survive, so a channel of other characters gets no
    // caption.
    id.remove(QRegularExpression(QStringLiteral("[^0-9A-Za-z-]")));
    if (!id.isEmpty() && (parts.value(0) == "live" || parts.value(0) == "rec")) {
        spec.caption = QStringLiteral("CH ") + id.toUpper();
        // Playback rooms get the caption without the clock line.
        spec.clock = parts.value(0) == "live";
    }
    return spec;
}

QString StreamSpec::name() const
{
    // Serves as the cache key, so two channels with different captions never share an encoding;
    // for example "h264_352x288_25_CH AB12_clock".
    QString name = QStringLiteral("%1_%2x%3_%4").arg(hevc ? "h265" : "h264").arg(width).arg(height).arg(fps);
    if (!caption.isEmpty())
        name += QStringLiteral("_") + caption + (clock ? QStringLiteral("_clock") : QString());
    return name;
}

namespace {

// 5 x 7 glyphs, one byte a row, the leftmost cell in bit 4.
struct Glyph
{
    char c;
    uint8_t rows[7];
};
const Glyph kGlyphs[] = {
    {'0', {0x0E, 0x11, 0x13, 0x15, 0x19, 0x11, 0x0E}}, {'1', {0x04, 0x0C, 0x04, 0x04, 0x04, 0x04, 0x0E}},
    {'2', {0x0E, 0x11, 0x01, 0x02, 0x04, 0x08, 0x1F}}, {'3', {0x1F, 0x02, 0x04, 0x02, 0x01, 0x11, 0x0E}},
    {'4', {0x02, 0x06, 0x0A, 0x12, 0x1F, 0x02, 0x02}}, {'5', {0x1F, 0x10, 0x1E, 0x01, 0x01, 0x11, 0x0E}},
    {'6', {0x06, 0x08, 0x10, 0x1E, 0x11, 0x11, 0x0E}}, {'7', {0x1F, 0x01, 0x02, 0x04, 0x08, 0x08, 0x08}},
    {'8', {0x0E, 0x11, 0x11, 0x0E, 0x11, 0x11, 0x0E}}, {'9', {0x0E, 0x11, 0x11, 0x0F, 0x01, 0x02, 0x0C}},
    {':', {0x00, 0x0C, 0x0C, 0x00, 0x0C, 0x0C, 0x00}}, {'-', {0x00, 0x00, 0x00, 0x1F, 0x00, 0x00, 0x00}},
    {'.', {0x00, 0x00, 0x00, 0x00, 0x00, 0x0C, 0x0C}},
    {'A', {0x0E, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11}}, {'B', {0x1E, 0x11, 0x11, 0x1E, 0x11, 0x11, 0x1E}},
    {'C', {0x0E, 0x11, 0x10, 0x10, 0x10, 0x11, 0x0E}}, {'D', {0x1C, 0x12, 0x11, 0x11, 0x11, 0x12, 0x1C}},
    {'E', {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x1F}}, {'F', {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x10}},
    {'G', {0x0E, 0x11, 0x10, 0x17, 0x11, 0x11, 0x0F}}, {'H', {0x11, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11}},
    {'I', {0x0E, 0x04, 0x04, 0x04, 0x04, 0x04, 0x0E}}, {'J', {0x07, 0x02, 0x02, 0x02, 0x02, 0x12, 0x0C}},
    {'K', {0x11, 0x12, 0x14, 0x18, 0x14, 0x12, 0x11}}, {'L', {0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x1F}},
    {'M', {0x11, 0x1B, 0x15, 0x15, 0x11, 0x11, 0x11}}, {'N', {0x11, 0x11, 0x19, 0x15, 0x13, 0x11, 0x11}},
    {'O', {0x0E, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E}}, {'P', {0x1E, 0x11, 0x11, 0x1E, 0x10, 0x10, 0x10}},
    {'Q', {0x0E, 0x11, 0x11, 0x11, 0x15, 0x12, 0x0D}}, {'R', {0x1E, 0x11, 0x11, 0x1E, 0x14, 0x12, 0x11}},
    {'S', {0x0F, 0x10, 0x10, 0x0E, 0x01, 0x01, 0x1E}}, {'T', {0x1F, 0x04, 0x04, 0x04, 0x04, 0x04, 0x04}},
    {'U', {0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E}}, {'V', {0x11, 0x11, 0x11, 0x11, 0x11, 0x0A, 0x04}},
    {'W', {0x11, 0x11, 0x11, 0x15, 0x15, 0x15, 0x0A}}, {'X', {0x11, 0x11, 0x0A, 0x04, 0x0A, 0x11, 0x11}},
    {'Y', {0x11, 0x11, 0x11, 0x0A, 0x04, 0x04, 0x04}}, {'Z', {0x1F, 0x01, 0x02, 0x04, 0x08, 0x10, 0x1F}},
};

const uint8_t *glyphRows(QChar c)
{
    // Lower-case letters map to the upper-case glyphs; a character outside Latin-1 becomes 0 and
    // matches nothing.
    const char wanted = c.toUpper().toLatin1();
    for (const Glyph &g : kGlyphs)
        if (g.c == wanted)
            return g.rows;
    // Spaces and unlisted characters return null, and drawCaption leaves their cells black.
    return nullptr;
}


void drawPattern(AVFrame *frame, int index, int fps, const QStringList &captionLines)
{
    // The whole luma plane is first split into two flat halves; the code below then overwrites
    // only the upper half.
    const int w = frame->width, h = frame->height;
    for (int y = 0; y < h; ++y) {
        uint8_t *row = frame->data[0] + y * frame->linesize[0];
        for (int x = 0; x < w; ++x)
            row[x] = uint8_t(x < w / 2 ? kPatternLeftLuma : kPatternRightLuma);
    }
    // A band of moving texture under the top band gives the stream a realistic bit rate;
    // the lower half stays flat for the pixel checks.
    uint32_t seed = 2463534242u ^ uint32_t(index * 7919);
    // The texture starts below the top band, so band and square stay separate; at 288 lines it
    // covers rows 36 to 143.
    for (int y = qMax(16, h / 8); y < h / 2; ++y) {
        uint8_t *row = frame->data[0] + y * frame->linesize[0];
        for (int x = 0; x < w; ++x) {
            // Xorshift steps, reseeded from the frame index, so each frame gets different noise
            // but every encoding of the same frame gets the same noise. Values stay within 16 to
            // 206.
            seed ^= seed << 13;
            seed ^= seed >> 17;
            seed ^= seed << 5;
            row[x] = uint8_t(16 + (seed & 0x7f) + ((x + index * 4) & 0x3f));
        }
    }
    // A square that moves once across the top band per loop, so pictures differ.
    const int band = qMax(16, h / 8);
    const int side = band / 2;
    const int travel = qMax(1, w - side);
    // The square crosses once per fps*2 frames, the length of the loop. For example, w=352 and
    // h=288 give band 36, side 18 and travel 334, so at 25 fps frame 25 puts it at x=167.
    const int left = (index * travel) / qMax(1, fps * 2);
    for (int y = band / 4; y < band / 4 + side && y < h; ++y)
        for (int x = left; x < left + side && x < w; ++x)
            frame->data[0][y * frame->linesize[0] + x] = 235;
    // The channel's caption and the time, one line each.
    const int scale = captionScale(h);
    int top = captionTop(h);
    for (const QString &line : captionLines) {
        // The caption is clipped to h/2, so it never touches the flat lower half; lines are
        // 9*scale apart, the height of one box, so stacked boxes touch.
        drawCaption(frame->data[0], frame->linesize[0], w, h / 2, scale * 2, top, scale, line);
        top += 9 * scale;
    }
    // Chroma planes are half width and half height in 4:2:0, hence w/2 bytes over h/2 rows.
    for (int plane = 1; plane <= 2; ++plane) {
        const uint8_t value = uint8_t(plane == 1 ? kPatternU : kPatternV);
        for (int y = 0; y < h / 2; ++y)
            memset(frame->data[plane] + y * frame->linesize[plane], value, size_t(w / 2));
    }
}

QVector<AccessUnit> encode(const StreamSpec &spec, const QStringList &captionLines, QString *error)
{
    QVector<AccessUnit> units;
    const AVCodec *codec = avcodec_find_encoder_by_name(spec.hevc ? "libx265" : "libx264");
    if (!codec) {
        if (error)
            *error = "no encoder";
        return units;
    }
    AVCodecContext *ctx = avcodec_alloc_context3(codec);
    ctx->width = spec.width;
    ctx->height = spec.height;
    ctx->pix_fmt = AV_PIX_FMT_YUV420P;
    ctx->time_base = AVRational{1, spec.fps};
    ctx->framerate = AVRational{spec.fps, 1};
    // One GOP is exactly as long as the loop of fps*2 frames, and no B-frames keeps output order
    // equal to input order.
    ctx->gop_size = spec.fps * 2;
    ctx->max_b_frames = 0;
    // Two bits per pixel each second; 352x288 gives about 203 kbit/s.
    ctx->bit_rate = int64_t(spec.width) * spec.height * 2;
    av_opt_set(ctx->priv_data, "preset", "ultrafast", 0);
    av_opt_set(ctx->priv_data, "tune", "zerolatency", 0);
    if (spec.hevc)
        av_opt_set(ctx->priv_data, "x265-params", "repeat-headers=1:log-level=none:keyint=50:min-keyint=50:scenecut=0", 0);
    else
        av_opt_set(ctx->priv_data, "x264-params", "scenecut=0", 0);
    // On failure the result is empty, which encodedPattern reports as null and does not cache.
    if (avcodec_open2(ctx, codec, nullptr) < 0) {
        avcodec_free_context(&ctx);
        if (error)
            *error = "encoder does not open";
        return units;
    }
    AVFrame *frame = av_frame_alloc();
    frame->format = AV_PIX_FMT_YUV420P;
    frame->width = spec.width;
    frame->height = spec.height;
    av_frame_get_buffer(frame, 32);
    AVPacket *packet = av_packet_alloc();
    const int count = spec.fps * 2;
    auto drain = [&] {
        while (avcodec_receive_packet(ctx, packet) == 0) {
            units.append(AccessUnit{QByteArray(reinterpret_cast<const char *>(packet->data), packet->size),
                                    (packet->flags & AV_PKT_FLAG_KEY) != 0});
            av_packet_unref(packet);
        }
    };
    for (int i = 0; i < count; ++i) {
        // The encoder may still hold a reference to the previous frame's buffer; this makes sure
        // drawing does not alter it.
        av_frame_make_writable(frame);
        drawPattern(frame, i, spec.fps, captionLines);
        frame->pts = i;
        if (i == 0)
            frame->pict_type = AV_PICTURE_TYPE_I;
        else
            frame->pict_type = AV_PICTURE_TYPE_NONE;
        avcodec_send_frame(ctx, frame);
        drain();
    }
    // A null frame flushes the encoder, so the units it still buffers reach the vector.
    avcodec_send_frame(ctx, nullptr);
    drain();
    av_packet_free(&packet);
    av_frame_free(&frame);
    avcodec_free_context(&ctx);
    return units;
}

} // namespace

int drawCaption(uint8_t *luma, int stride, int width, int height, int x, int y, int scale, const QString &text)
{
    scale = qMax(1, scale);
    const int advance = 6 * scale;
    // Each glyph advances six cells (five plus a gap), with one cell of margin on each side; "CH
    // AB" at scale 4 gives 5*24+8 = 128 pixels.
    const int boxWidth = text.size() * advance + 2 * scale;
    const int boxHeight = 9 * scale;
    // The black box first, so the text reads on any texture.
    for (int row = qMax(0, y); row < qMin(height, y + boxHeight); ++row)
        for (int col = qMax(0, x); col < qMin(width, x + boxWidth); ++col)
            luma[row * stride + col] = 16;
    for (int i = 0; i < text.size(); ++i) {
        const uint8_t *rows = glyphRows(text.at(i));
        if (!rows)
            continue;
        const int left = x + scale + i * advance;
        for (int gy = 0; gy < 7; ++gy)
            for (int gx = 0; gx < 5; ++gx) {
                if (!(rows[gy] & (0x10 >> gx)))
                    continue;
                // Each set cell becomes a scale-by-scale block, offset one cell in from the box's
                // corner, and every pixel is clipped to the plane.
                for (int py = y + scale + gy * scale; py < y + scale + (gy + 1) * scale; ++py)
                    for (int px = left + gx * scale; px < left + (gx + 1) * scale; ++px)
                        if (px >= 0 && px < width && py >= 0 && py < height)
                            luma[py * stride + px] = 235;
            }
    }
    return boxWidth;
}

int captionScale(int height)
{
    // One glyph cell per 72 lines, at least one pixel: 4 at 288 lines, 10 at 720.
    return qMax(1, height / 72);
}

int captionTop(int height)
{
    // One cell below the top band, where the texture begins.
    return qMax(16, height / 8) + captionScale(height);
}

std::shared_ptr<const QVector<AccessUnit>> encodedPattern(const StreamSpec &spec, QString *error)
{
    static QMutex lock; // guards cache
    static QHash<QString, std::shared_ptr<const QVector<AccessUnit>>> cache;
    QStringList captionLines;
    QString key = spec.name();
    if (!spec.caption.isEmpty())
        captionLines << spec.caption;
    if (spec.clock) {
        const QString minute = QTime::currentTime().toString(QStringLiteral("HH:mm"));
        captionLines << minute;
        // Each minute gets its own key, so a new minute's picture is encoded afresh.
        key += QStringLiteral("@") + minute;
    }
    // The lock is held through the encode, so a second caller for the same key waits and then
    // finds the cached result instead of encoding again.
    QMutexLocker locker(&lock);
    auto found = cache.value(key);
    if (found)
        return found;
    auto units = std::make_shared<const QVector<AccessUnit>>(encode(spec, captionLines, error));
    // Failures are not cached, so the next call tries again.
    if (units->isEmpty())
        return nullptr;
    if (spec.clock) {
        // Only the current minute's loop of a clock stream is kept.
        const QString prefix = spec.name() + QStringLiteral("@");
        // Removes every earlier minute of this spec, including the one just missed; other specs'
        // entries stay.
        for (auto it = cache.begin(); it != cache.end();)
            it = it.key().startsWith(prefix) ? cache.erase(it) : std::next(it);
    }
    cache.insert(key, units);
    return units;
}

} // namespace sim
