// The meeting voice path against plain FFmpeg on the same audio, in the same run:
//  - send: capture sink (cut, speexdsp noise suppression, AAC encode, datagram on a real
//    UDP socket to loopback) against plain libavcodec AAC encoding;
//  - receive: 1, 4 and 16 parties (AAC decode to 32000 Hz stereo 16-bit, queue per source,
//    mixing as the audio callback does) against plain libavcodec decoding of the same frames.
//
//   bench_talk_meeting [seconds of audio, default 20]
//
// Prints CPU ms per second of audio for both and their ratio.
#include "measure.h"
#include "aaccodec.h"
#include "audiocollectorex.h"
#include "playaudioex.h"
#include "udplink.h"

#include <QCoreApplication>
#include <QUdpSocket>
#include <cmath>
#include <cstdio>
#include <random>
#include <sys/resource.h>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/channel_layout.h>
}

namespace {

using bench::cpuMs;

// Speech-like test audio: two tones and some noise, stereo 16-bit at 32000 Hz.
QByteArray testAudio(int seconds)
{
    std::mt19937 rng(3);
    std::normal_distribution<double> noise(0, 600);
    const int frames = seconds * 32000;
    QByteArray out(frames * 4, '\0');
    auto *p = reinterpret_cast<int16_t *>(out.data());
    for (int i = 0; i < frames; ++i) {
        const double v = 5000 * std::sin(2 * M_PI * 300 * i / 32000.0) + 2000 * std::sin(2 * M_PI * 1700 * i / 32000.0)
            + noise(rng);
        p[2 * i] = p[2 * i + 1] = int16_t(std::lround(std::clamp(v, -32768.0, 32767.0)));
    }
    return out;
}

// Plain libavcodec: the native AAC encoder fed planar float, packets discarded.
double plainEncodeMs(const QByteArray &pcm)
{
    const AVCodec *codec = avcodec_find_encoder_by_name("aac");
    AVCodecContext *c = avcodec_alloc_context3(codec);
    av_channel_layout_default(&c->ch_layout, 2);
    c->sample_rate = 32000;
    c->sample_fmt = AV_SAMPLE_FMT_FLTP;
    avcodec_open2(c, codec, nullptr);
    AVFrame *frame = av_frame_alloc();
    frame->nb_samples = c->frame_size;
    frame->format = c->sample_fmt;
    av_channel_layout_copy(&frame->ch_layout, &c->ch_layout);
    av_frame_get_buffer(frame, 0);
    AVPacket *packet = av_packet_alloc();
    const auto *in = reinterpret_cast<const int16_t *>(pcm.constData());
    const int frames = pcm.size() / 4 / c->frame_size;
    const double start = cpuMs();
    for (int f = 0; f < frames; ++f) {
        av_frame_make_writable(frame);
        auto *l = reinterpret_cast<float *>(frame->data[0]);
        auto *r = reinterpret_cast<float *>(frame->data[1]);
        for (int s = 0; s < c->frame_size; ++s) {
            l[s] = in[(f * c->frame_size + s) * 2] / 32768.0f;
            r[s] = in[(f * c->frame_size + s) * 2 + 1] / 32768.0f;
        }
        frame->pts = f * c->frame_size;
        avcodec_send_frame(c, frame);
        while (avcodec_receive_packet(c, packet) == 0)
            av_packet_unref(packet);
    }
    const double ms = cpuMs() - start;
    av_packet_free(&packet);
    av_frame_free(&frame);
    avcodec_free_context(&c);
    return ms;
}

// Plain libavcodec decoding of ADTS frames, frames discarded.
double plainDecodeMs(const std::vector<QByteArray> &frames, int parties)
{
    std::vector<AVCodecContext *> decoders;
    for (int i = 0; i < parties; ++i) {
        AVCodecContext *c = avcodec_alloc_context3(avcodec_find_decoder_by_name("aac"));
        avcodec_open2(c, c->codec, nullptr);
        decoders.push_back(c);
    }
    AVPacket *packet = av_packet_alloc();
    AVFrame *frame = av_frame_alloc();
    const double start = cpuMs();
    for (const QByteArray &f : frames) {
        for (AVCodecContext *c : decoders) {
            packet->data = reinterpret_cast<uint8_t *>(const_cast<char *>(f.constData()));
            packet->size = f.size();
            avcodec_send_packet(c, packet);
            while (avcodec_receive_frame(c, frame) == 0)
                av_frame_unref(frame);
        }
    }
    const double ms = cpuMs() - start;
    for (AVCodecContext *c : decoders)
        avcodec_free_context(&c);
    av_frame_free(&frame);
    av_packet_free(&packet);
    return ms;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int seconds = argc > 1 ? std::max(1, atoi(argv[1])) : 20;
    const QByteArray pcm = testAudio(seconds);

    // Send path, datagrams to a real socket on loopback.
    QUdpSocket server;
    server.bind(QHostAddress(QHostAddress::LocalHost), 0);
    udp_link_ptr link = udp_link_new(nullptr, nullptr, 0);
    udp_link_set_dest(link, "127.0.0.1", server.localPort());
    std::vector<QByteArray> frames;
    AudioCollectorEx collector([&](const uint8_t *aac, int length) {
        udp_link_send(link, 200, 10, 1, aac, length);
        if (length > 0)
            frames.emplace_back(reinterpret_cast<const char *>(aac), length);
    });
    double start = cpuMs();
    for (int at = 0; at < pcm.size(); at += 3840) // 30 ms writes, as an input delivers them
        collector.write(pcm.constData() + at, std::min(3840, pcm.size() - at));
    const double sendMs = cpuMs() - start;
    udp_link_destroy(link);
    const double encodeMs = plainEncodeMs(pcm);
    std::printf("send: capture sink + denoise + AAC + UDP %.2f ms CPU per s of audio; plain FFmpeg AAC encode %.2f;"
                " ratio %.2f (encoder: %s)\n",
                sendMs / seconds, encodeMs / seconds, sendMs / encodeMs,
                collector.encoder() ? collector.encoder()->codecName() : "none");

    // Receive path: decode, queue and mix N parties.
    qputenv("SDL_AUDIODRIVER", "dummy");
    for (int parties : {1, 4, 16}) {
        std::vector<std::unique_ptr<AacDecoder>> decoders;
        for (int i = 0; i < parties; ++i)
            decoders.push_back(AacDecoder::create());
        PlayAudioEx player;
        player.start();
        uint8_t out[8192];
        uint8_t stream[4096];
        start = cpuMs();
        for (const QByteArray &f : frames) {
            for (int i = 0; i < parties; ++i) {
                const int made = decoders[i]->decode(reinterpret_cast<const uint8_t *>(f.constData()), f.size(), out,
                                                     sizeof out);
                if (made > 0)
                    player.put(i, out, made);
            }
            player.mix(stream, sizeof stream);
        }
        const double receiveMs = cpuMs() - start;
        player.stop();
        const double decodeMs = plainDecodeMs(frames, parties);
        std::printf("receive %2d parties: decode + queue + mix %.2f ms CPU per s of audio; plain FFmpeg decode %.2f;"
                    " ratio %.2f\n",
                    parties, receiveMs / seconds, decodeMs / seconds, receiveMs / decodeMs);
    }
    return 0;
}
