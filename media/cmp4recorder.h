#pragma once

#include "playvideo.h"

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <deque>

struct AVFormatContext;

// Writes the access units of a recording into a file whose container FFmpeg picks from
// the name (".mp4", ".h264"). The file starts at the first key frame and opens once 10
// packets are waiting; times are relative to that key frame and strictly increasing.
// MP4 files are fragmented so that a recording cut short by a crash stays readable.
// Used on the video worker's thread only; the worker serialises replacement and closing
// with its writes.
class CMp4Recorder : public VideoRecordSink
{
public:
    // Packets kept while the file cannot be opened; beyond it the oldest non-key packet
    // goes first (the oldest key packet only when nothing else is left).
    static constexpr int kPendingBound = 2000;
    static constexpr int kOpenAfter = 10;

    explicit CMp4Recorder(const QString &path = QString());
    ~CMp4Recorder() override;

    void setPath(const QString &path);
    QString path() const { return QString::fromUtf8(m_path); }
    void write(int width, int height, int64_t timestamp, bool keyFrame, const uint8_t *payload, int length) override;
    // Writes the trailer and closes the file; packets still waiting are discarded.
    void close();

    bool isOpen() const { return m_muxer != nullptr; }
    int pendingCount() const { return int(m_pending.size()); }
    bool isHevc() const { return m_hevc; }

    // First NAL units of the given type in an Annex B access unit, each with its start
    // code. H.264 types are the low 5 bits of the header byte, H.265 types bits 1..6.
    static QByteArray findNal(const uint8_t *data, int length, int type, bool hevc);
    // Whether a key frame carries an H.265 video parameter set.
    static bool looksLikeHevc(const uint8_t *data, int length);

private:
    struct Packet
    {
        int width;
        int height;
        bool key;
        int64_t time; // ms relative to the first key frame
        QByteArray payload;
    };
    void keepParameterSets(const uint8_t *data, int length);
    void writePending();
    bool openFile();

    QByteArray m_path;
    bool m_waitingForKey = true;
    bool m_hevc = false;
    int64_t m_baseTime = 0;
    int m_width = 0;
    int m_height = 0;
    int64_t m_lastTime = 0;
    bool m_queuedAny = false;
    QByteArray m_vps, m_sps, m_pps;
    std::deque<Packet> m_pending;
    AVFormatContext *m_muxer = nullptr;
    int m_stream = -1;
};
