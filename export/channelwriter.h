// One channel's file of an export: the downloaded pieces (raw H.264 or H.265 access units)
// joined into one fragmented MP4 without re-encoding. Every picture's time is its piece's
// offset from the file's start plus its place in the piece at the stream's frame rate, so
// joined pieces run on without a jump and a gap between pieces stays a gap. Used from one
// thread at a time (the export hands it to a worker piece by piece).
#pragma once

#include <QFile>
#include <QRect>
#include <QString>
#include <atomic>
#include <memory>

struct AVCodecContext;
struct AVFormatContext;
struct AVFrame;
struct AVPacket;
struct evp_md_ctx_st;

// A caption burned into every picture: who exported where, and the recording's date and
// time of that picture. The pictures are then decoded and encoded again with libx264.
struct CaptionSpec
{
    QString operatorName;
    QString workstation;
    qint64 startMs = 0; // the recording's time (ms since 1970) at the file's start
    int crf = 23;       // libx264 quality: lower is better and larger
};

class ChannelWriter
{
public:
    explicit ChannelWriter(const QString &path);
    // With a caption every picture is re-encoded; without one (the default) packets are
    // copied as they are.
    void setCaption(const CaptionSpec &caption);
    // The band at the top of a picture of that size that the caption covers.
    static QRect captionRect(int width, int height);
    // Draws the caption for `timeMs` (ms since 1970, shown in local time) into a YUV 4:2:0
    // picture. Pure apart from the picture.
    static void drawCaption(const CaptionSpec &caption, qint64 timeMs, uint8_t *const planes[3], const int strides[3],
                            int width, int height);
    ~ChannelWriter();
    ChannelWriter(const ChannelWriter &) = delete;
    ChannelWriter &operator=(const ChannelWriter &) = delete;

    // Appends the access units of `pieceFile` whose first picture belongs `offsetUs` after
    // the file's start. Pictures before the piece's first key frame are left out (they
    // cannot be decoded). False with error() on a piece that is not H.264/H.265, a codec
    // or picture size that differs from the first piece's, or a write that fails.
    // `cancel` is polled between pictures; a cancelled append returns false.
    bool appendPiece(const QString &pieceFile, qint64 offsetUs, const std::atomic<bool> *cancel = nullptr);
    // Writes the trailer and closes the file; false when nothing was written or it failed.
    bool finish();
    // Closes without a trailer (the file is about to be removed).
    void abandon();

    QString error() const { return m_error; }
    // "h264" or "hevc" once a piece was read (always "h264" with a caption).
    QString codec() const { return m_caption ? QStringLiteral("h264") : m_codec; }
    int pictures() const { return m_pictures; }
    // Lowercase hex SHA-256 of everything written, once finish() succeeded: the file is
    // hashed as it is written (the muxer never seeks back), not read again.
    QString sha256() const { return m_sha256; }
    qint64 bytesWritten() const { return m_written; }
    // Time of the last picture's end, microseconds from the file's start.
    qint64 endUs() const { return m_endUs; }

private:
    bool open(AVFormatContext *input, int streamIndex);
    bool openCoders(const struct AVCodecParameters *par, struct AVRational rate);
    bool encode(AVFrame *frame);
    bool decodeAndEncode(AVPacket *packet);

    static int writeOut(void *opaque, uint8_t *data, int size);
    void closeOutput();

    QFile m_file;
    evp_md_ctx_st *m_hash = nullptr; // SHA-256 of every byte written
    QString m_sha256;
    qint64 m_written = 0;
    bool m_writeFailed = false;
    std::unique_ptr<CaptionSpec> m_caption;
    AVCodecContext *m_dec = nullptr;
    AVCodecContext *m_enc = nullptr;
    AVFrame *m_frame = nullptr;
    AVPacket *m_encoded = nullptr;
    qint64 m_frameTicks = 1;

    QByteArray m_path;
    QString m_error;
    QString m_codec;
    AVFormatContext *m_out = nullptr;
    int m_width = 0;
    int m_height = 0;
    int m_pictures = 0;
    qint64 m_lastDts = -1;
    qint64 m_endUs = 0;
};
