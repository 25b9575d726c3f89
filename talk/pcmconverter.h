#pragma once

#include <QAudioFormat>
#include <QByteArray>

struct SwrContext;

// Turns what an input device delivers into signed 16-bit little-endian PCM at a fixed
// rate and channel count (libswresample), so blocks always hold what their header says.
// Used on one thread only.
class PcmConverter
{
public:
    PcmConverter(int outRate, int outChannels);
    ~PcmConverter();
    PcmConverter(const PcmConverter &) = delete;
    PcmConverter &operator=(const PcmConverter &) = delete;

    // The device's format; false when it cannot be converted (nothing comes out then).
    bool setInput(const QAudioFormat &format);
    // True when the input already is the output format and bytes pass unchanged.
    bool passthrough() const { return m_passthrough; }
    // Appends the converted samples of data to out. Partial sample frames wait for the
    // next call.
    void convert(const char *data, int length, QByteArray &out);
    // Forgets buffered input (a new capture run).
    void reset();

private:
    void release();

    const int m_outRate;
    const int m_outChannels;
    SwrContext *m_swr = nullptr;
    bool m_passthrough = false;
    bool m_valid = false;
    int m_inFrameBytes = 0;
    QByteArray m_partial; // less than one input sample frame
    QByteArray m_work;    // conversion output, reused
};
