#pragma once

#include <QAudioDeviceInfo>
#include <QAudioFormat>
#include <QString>
#include <functional>

class QIODevice;

// What one capture run needs from the sending thread that owns it.
struct CaptureRun
{
    const char *who = "capture";                              // prefix of the log lines
    std::function<bool(const QAudioFormat &)> acceptFormat;   // the sink can convert from it
    std::function<void()> clearSink;                          // forget a partial block
    std::function<void(const QString &)> failed;              // capture failed or was lost
    std::function<void(const QAudioFormat &)> started;        // recording in this format
    std::function<int()> exec;                                // the thread's event loop
    std::function<void()> quit;                               // ends that loop
};

// One capture on a sending thread, shared by the talk and the meeting senders: opens the
// input of `device` in `format` (or the nearest format it supports) with a buffer of
// `bufferUs`, hands what it records to `sink` and runs the thread's event loop until it
// quits or the device fails. A device that fails or goes away ends the run; the call that
// owns the sender goes on.
void runCapture(const QAudioDeviceInfo &device, QAudioFormat format, QIODevice *sink, qint64 bufferUs,
                const CaptureRun &run);
