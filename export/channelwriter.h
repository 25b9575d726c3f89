// One channel's file of an export: the downloaded pieces (raw H.264 or H.265 access units)
// joined into one fragmented MP4 without re-encoding. Every picture's time is its piece's
// offset from the file's start plus its place in the piece at the stream's frame rate, so
// joined pieces run on without a jump and a gap between pieces stays a gap. Used from one
// thread at a time (the export hands it to a worker piece by piece).
#pragma once

#include <QString>
#include <atomic>

struct AVFormatContext;

class ChannelWriter
{
public:
    explicit ChannelWriter(const QString &path);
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
    // "h264" or "hevc" once a piece was read.
    QString codec() const { return m_codec; }
    int pictures() const { return m_pictures; }
    // Time of the last picture's end, microseconds from the file's start.
    qint64 endUs() const { return m_endUs; }

private:
    bool open(AVFormatContext *input, int streamIndex);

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
