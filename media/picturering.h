#pragma once

#include <QByteArray>
#include <QVector>

// Buffers for decoded pictures on their way to the GUI thread. The worker writes a
// picture into a buffer nobody else holds (the GUI thread holds a shared copy until it
// has shown it), so a picture is handed over without a copy and without allocating.
//
// The ring grows while the GUI thread is behind, up to a byte and a count limit, and
// shrinks again once it has caught up: every `kTrimWindow` pictures it keeps only as
// many buffers as were needed at once in that window (at least `kKeptBuffers`: one
// shown, one being written), so a burst of slowness does not hold its memory for the
// rest of the run.
//
// Worker thread only (the GUI thread only drops its copies).
class PictureRing
{
public:
    static constexpr qint64 kMaxBytes = 24 * 1024 * 1024;
    static constexpr int kMinBuffers = 4; // what the limits allow at least, however large the pictures
    static constexpr int kKeptBuffers = 2;
    static constexpr int kMaxBuffers = 32;
    static constexpr int kTrimWindow = 250; // about ten seconds of pictures at 25 per second

    // A buffer of `bytes` nobody else holds, or nullptr when every buffer the limits
    // allow is still held (the GUI thread is behind: the caller drops the picture).
    QByteArray *take(int bytes);

    int size() const { return m_buffers.size(); }
    qint64 bytes() const;
    // Buffers dropped by trimming since the ring was made.
    qint64 trimmed() const { return m_trimmed; }

private:
    void trim();

    QVector<QByteArray> m_buffers;
    int m_taken = 0;     // takes in the current window
    int m_peakNeeded = 0; // most buffers held at once (the taken one included) in it
    qint64 m_trimmed = 0;
};
