#pragma once

#include <QAudioFormat>
#include <QIODevice>
#include <functional>
#include <memory>

// The audio output a worker writes PCM to in push mode. The system one uses the default
// output device; tests give their own so they need no sound card.
class AudioSink
{
public:
    virtual ~AudioSink() = default;
    // Starts with `format`, or the device's nearest format when it is not supported;
    // nullptr when the output cannot start.
    virtual QIODevice *start(const QAudioFormat &format) = 0;
    virtual int bytesFree() const = 0;
    virtual int periodSize() const = 0;
    virtual QAudioFormat format() const = 0;

    using Factory = std::function<std::unique_ptr<AudioSink>()>;
    // The factory used by new workers; nullptr restores the system output.
    static void setFactory(Factory factory);
    static std::unique_ptr<AudioSink> create();
};
