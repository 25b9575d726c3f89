// Evidence export against platform-sim, with references measured in the same run over the
// same pieces of the same recordings:
//
//  - a 2-channel export without caption (hour index, piece URLs, downloads, joining into
//    fragmented MP4, SHA-256, signing) against a plain reference: the same piece URLs
//    fetched with QNetworkAccessManager and remuxed with libavformat into one MP4 a channel;
//  - the same export with the burned-in caption against plain decoding and libx264
//    encoding (same preset, quality and GOP) of the same downloaded pictures.
//
// Figures are speed ratios reference time / export time (1.0: as fast as the reference).
//
//   bench_export [minutes per channel, default 10]
#include "bundle.h"
#include "evidenceexport.h"
#include "exportplan.h"
#include "measure.h"
#include "networkstart.h"
#include "simpeer.h"
#include "slapplication.h"
#include "slsession.h"

#include <QCryptographicHash>
#include <QDate>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonArray>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/opt.h>
}

namespace {

using exportplan::Span;

// Lets queued signals (session answers, network reads, timers) be delivered by running a fresh
// event loop for 5 ms at a time until done() holds. Returns true at once if done() already holds,
// and false once more than `ms` ms have passed without it.
bool waitFor(const std::function<bool()> &done, int ms)
{
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > ms)
            return false;
        QEventLoop loop;
        QTimer::singleShot(5, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return true;
}

// Wraps one SLSession and files every syncResponse under its context id, so login() and call() can
// each wait for the answer to their own fresh context. Answers that login() waits for stay in the
// map; call() removes its own.
class Client
{
public:
    explicit Client(SimPeer &sim) : m_sim(sim)
    {
        // The session is the connection's context, so the lambda goes away with the session. A
        // second answer for the same context id replaces the first.
        QObject::connect(&m_session, &SLSession::syncResponse, &m_session,
                         [this](int ctx, int ret, QString msg) { m_answers[ctx] = qMakePair(ret, msg); });
    }
    SLSession &session() { return m_session; }

    // Dials the simulator's entry port, then logs in with the hex MD5 digest of the password. Each
    // step waits up to 10 s, and the method fails on a time-out or on a nonzero transport code
    // from either step.
    bool login()
    {
        int ctx = m_session.newContext();
        m_session.doDail("127.0.0.1", m_sim.entryPort(), ctx);
        if (!waitFor([&] { return m_answers.contains(ctx); }, 10000) || m_answers.value(ctx).first != 0)
            return false;
        ctx = m_session.newContext();
        m_session.doLogin("admin", QString::fromLatin1(QCryptographicHash::hash("admin123", QCryptographicHash::Md5).toHex()),
                          true, "0123456789abcdef", ctx);
        return waitFor([&] { return m_answers.contains(ctx); }, 10000) && m_answers.value(ctx).first == 0;
    }

    // Sends the body as compact JSON under a new context and waits up to 10 s. It returns an empty
    // object on a time-out, on a nonzero transport code, or when the reply's "ret" is not 0 (a
    // missing "ret" reads as -1). Callers reading fields off that empty object get empty strings.
    QJsonObject call(const QString &path, const QJsonObject &body)
    {
        const int ctx = m_session.newContext();
        m_session.doCall(path, QString::fromUtf8(QJsonDocument(body).toJson(QJsonDocument::Compact)), ctx);
        if (!waitFor([&] { return m_answers.contains(ctx); }, 10000))
            return {};
        const auto a = m_answers.take(ctx);
        const QJsonObject o = QJsonDocument::fromJson(a.second.toUtf8()).object();
        return a.first == 0 && o.value("ret").toInt(-1) == 0 ? o : QJsonObject();
    }

private:
    SimPeer &m_sim;
    SLSession m_session;
    // Keyed by context id: the transport code and the raw reply text.
    QHash<int, QPair<int, QString>> m_answers;
};

// Two channels whose recordings come as files, and a range both recorded whole.
bool findWork(Client &c, qint64 seconds, QStringList *chans, Span *range)
{
    // Tries device ids 3000001 to 3000039 and stops once two channels are found. It takes at most
    // one channel per device: the first whose record/file request for seconds 1000 to 1060 returns
    // a non-empty down_url.
    for (int dev = 3000001; dev < 3000040 && chans->size() < 2; ++dev) {
        const QJsonObject list = c.call("/sdk/v4/channel/list", {{"dev_id", QString::number(dev)}});
        for (const QJsonValue &v : list.value("chan_list").toArray()) {
            const QString id = v.toObject().value("chan_id").toString();
            if (!c.call("/sdk/v4/record/file", {{"chan_id", id}, {"start_ts", 1000}, {"end_ts", 1060}})
                     .value("down_url").toString().isEmpty()) {
                chans->append(id);
                break;
            }
        }
    }
    if (chans->size() < 2)
        return false;
    // Looks back one to 59 days, starting at local midnight of each day, and asks both channels
    // for their hour index of that day.
    for (int back = 1; back < 60; ++back) {
        const qint64 day = QDateTime(QDate::currentDate().addDays(-back), QTime(0, 0)).toSecsSinceEpoch();
        QVector<QVector<Span>> spans;
        for (const QString &id : *chans)
            spans.append(exportplan::spansOfHourIndex(c.call("/sdk/v4/record/hourindex", exportplan::hourIndexRequest(id, day)), true));
        for (const Span &a : spans[0])
            for (const Span &b : spans[1]) {
                // start on a ten-minute mark: the export's pieces are whole
                const qint64 start = ((qMax(a.start, b.start) + 599) / 600) * 600;
                // The first pair of spans that both cover the whole rounded range wins.
                if (start + seconds <= qMin(a.end, b.end)) {
                    *range = {start, start + seconds};
                    return true;
                }
            }
    }
    return false;
}

// The piece files of a channel, fetched plainly.
bool download(Client &c, QNetworkAccessManager &net, const QString &chan, const Span &range, const QString &folder,
              QStringList *files)
{
    // Plans the range against a single recorded span covering it, then fetches each planned piece
    // with its own record/file URL.
    const exportplan::Plan plan = exportplan::plan(range, {range});
    for (const Span &p : plan.pieces) {
        const QString url = c.call("/sdk/v4/record/file", {{"chan_id", chan}, {"start_ts", double(p.start)}, {"end_ts", double(p.end)}})
                                .value("down_url").toString();
        QNetworkReply *reply = net.get(QNetworkRequest(QUrl(url)));
        // Named after channel and piece start, so a later run over the same range overwrites the
        // earlier files.
        QFile out(QStringLiteral("%1/%2_%3.h264").arg(folder, chan).arg(p.start));
        if (!out.open(QIODevice::WriteOnly))
            return false;
        // Chunks are written as they arrive, with the reply as context. The final readAll below
        // collects whatever is still buffered when the reply finishes.
        QObject::connect(reply, &QNetworkReply::readyRead, reply, [&] { out.write(reply->readAll()); });
        if (!waitFor([&] { return reply->isFinished(); }, 120000))
            return false;
        out.write(reply->readAll());
        reply->deleteLater();
        files->append(out.fileName());
    }
    return true;
}

// Plain remux (encode false) or decode + libx264 (encode true) of the pieces into one MP4.
bool reference(const QStringList &pieces, const QString &outPath, bool encode, int crf)
{
    // The first piece decides the output stream's parameters, and later pieces are appended to
    // that one stream. The running counter n numbers the pictures across all pieces, so timestamps
    // continue without a gap at 25 pictures/s.
    AVFormatContext *out = nullptr;
    avformat_alloc_output_context2(&out, nullptr, "mp4", outPath.toUtf8().constData());
    AVStream *st = avformat_new_stream(out, nullptr);
    AVCodecContext *dec = nullptr, *enc = nullptr;
    AVPacket *pkt = av_packet_alloc(), *encoded = av_packet_alloc();
    AVFrame *frame = av_frame_alloc();
    qint64 n = 0;
    bool opened = false;
    // Drains every packet the encoder has ready, rescaling from the encoder's 1/25 time base to
    // the stream's time base.
    const auto writeEncoded = [&]() {
        while (avcodec_receive_packet(enc, encoded) >= 0) {
            av_packet_rescale_ts(encoded, enc->time_base, st->time_base);
            encoded->stream_index = 0;
            av_interleaved_write_frame(out, encoded);
        }
    };
    // Each decoded picture takes its best-effort timestamp, which comes from the counter set on
    // its packet. Clearing pict_type makes the encoder place keyframes by its own GOP instead of
    // following the source.
    const auto drain = [&]() {
        while (avcodec_receive_frame(dec, frame) >= 0) {
            frame->pts = frame->best_effort_timestamp;
            frame->pict_type = AV_PICTURE_TYPE_NONE;
            avcodec_send_frame(enc, frame);
            av_frame_unref(frame);
            writeEncoded();
        }
    };
    for (const QString &piece : pieces) {
        AVFormatContext *in = nullptr;
        if (avformat_open_input(&in, piece.toUtf8().constData(), nullptr, nullptr) < 0)
            return false;
        avformat_find_stream_info(in, nullptr);
        const AVCodecParameters *par = in->streams[0]->codecpar;
        if (!opened) {
            if (encode) {
                const AVCodec *d = avcodec_find_decoder(par->codec_id);
                const AVCodec *e = avcodec_find_encoder_by_name("libx264");
                dec = avcodec_alloc_context3(d);
                avcodec_parameters_to_context(dec, par);
                avcodec_open2(dec, d, nullptr);
                enc = avcodec_alloc_context3(e);
                enc->width = par->width;
                enc->height = par->height;
                enc->pix_fmt = AV_PIX_FMT_YUV420P;
                // 25 pictures/s, a keyframe every 50 pictures (two seconds) and no B-frames. The
                // global-header flag makes the encoder put its parameter sets in the extradata the
                // MP4 stream takes.
                enc->time_base = AVRational{1, 25};
                enc->framerate = AVRational{25, 1};
                enc->gop_size = 50;
                enc->max_b_frames = 0;
                enc->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
                av_opt_set(enc->priv_data, "preset", "veryfast", 0);
                av_opt_set_double(enc->priv_data, "crf", crf, 0);
                avcodec_open2(enc, e, nullptr);
                avcodec_parameters_from_context(st->codecpar, enc);
            } else {
                avcodec_parameters_copy(st->codecpar, par);
                // A zero tag lets the MP4 muxer choose its own codec tag instead of keeping the
                // input's.
                st->codecpar->codec_tag = 0;
            }
            // Requested before the header is written. The packet loop reads st->time_base afresh,
            // so it follows whatever time base the muxer settles on.
            st->time_base = AVRational{1, 90000};
            avio_open(&out->pb, outPath.toUtf8().constData(), AVIO_FLAG_WRITE);
            AVDictionary *o = nullptr;
            // Fragmented MP4: an empty moov up front and a new fragment at each keyframe.
            av_dict_set(&o, "movflags", "frag_keyframe+empty_moov+default_base_moof", 0);
            if (avformat_write_header(out, &o) < 0)
                return false;
            av_dict_free(&o);
            opened = true;
        }
        while (av_read_frame(in, pkt) >= 0) {
            if (encode) {
                pkt->pts = pkt->dts = n++;
                avcodec_send_packet(dec, pkt);
                av_packet_unref(pkt);
                drain();
            } else {
                // With a 1/90000 time base, picture n = 50 lands at 50 × 3600 = 180000 ticks, and
                // each picture lasts 3600 ticks.
                pkt->pts = pkt->dts = av_rescale_q(n++, AVRational{1, 25}, st->time_base);
                pkt->duration = av_rescale_q(1, AVRational{1, 25}, st->time_base);
                pkt->stream_index = 0;
                av_interleaved_write_frame(out, pkt);
            }
        }
        avformat_close_input(&in);
    }
    // A null packet flushes the decoder, and a null frame flushes the encoder, so no buffered
    // picture is lost.
    if (encode) {
        avcodec_send_packet(dec, nullptr);
        drain();
        avcodec_send_frame(enc, nullptr);
        writeEncoded();
    }
    av_write_trailer(out);
    avio_closep(&out->pb);
    avformat_free_context(out);
    avcodec_free_context(&dec);
    avcodec_free_context(&enc);
    av_packet_free(&pkt);
    av_packet_free(&encoded);
    av_frame_free(&frame);
    return true;
}

// Process CPU of the last runExport (ms).
double g_lastCpuMs = 0;

// One exporter for every run, as the playback page keeps one (its connections stay warm,
// as the reference's do).
double runExport(EvidenceExport &ex, const QStringList &chans, const Span &range, const QString &folder,
                 const QString &name, bool caption, int crf)
{
    // The exporter is shared across runs, so caption and quality are set again before every start.
    ex.setBurnCaption(caption);
    ex.setCaptionCrf(crf);
    bool done = false, failed = false;
    // The connections below live only as long as this local object. They end when the function
    // returns and do not pile up on the shared exporter.
    QObject ctx;
    QObject::connect(&ex, &EvidenceExport::finished, &ctx, [&] { done = true; });
    QObject::connect(&ex, &EvidenceExport::failed, &ctx, [&](QString ch, int code, QString why) {
        std::fprintf(stderr, "export failed: %s %d %s\n", qPrintable(ch), code, qPrintable(why));
        failed = true;
    });
    QVariantList list;
    for (const QString &id : chans)
        list.append(QVariantMap{{"id", id}, {"name", id}});
    QElapsedTimer t;
    t.start();
    const double cpu0 = bench::cpuMs();
    // Returns -1 on a refused start, a failed signal, or no outcome within 600000 ms. The wall
    // time covers everything from start to finished, and g_lastCpuMs is only updated on success.
    if (ex.start(folder, name, list, range.start, range.end) != 0)
        return -1;
    if (!waitFor([&] { return done || failed; }, 600000) || failed)
        return -1;
    g_lastCpuMs = bench::cpuMs() - cpu0;
    return t.nsecsElapsed() / 1e6;
}

} // namespace

int main(int argc, char **argv)
{
    // Keeps a platform given in the environment; otherwise offscreen.
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QGuiApplication app(argc, argv);
    qInstallMessageHandler(bench::warningsOnly);
    av_log_set_level(AV_LOG_ERROR);
    const int minutes = argc > 1 ? qMax(1, atoi(argv[1])) : 10;
    startNetworkCore();
    QTemporaryDir dir;
    SLApplication shell(dir.path() + "/client", nullptr);
    SimPeer sim;
    if (!sim.start()) {
        std::fprintf(stderr, "platform-sim: %s\n", qPrintable(sim.error()));
        return 1;
    }
    sim.setKeepOutput(false);
    Client c(sim);
    QStringList chans;
    Span range;
    if (!c.login() || !findWork(c, minutes * 60, &chans, &range)) {
        std::fprintf(stderr, "no login or no range both channels recorded\n");
        return 1;
    }
    const int crf = 23;
    EvidenceExport ex;
    ex.setSession(&c.session());
    ex.setOperatorName("admin");
    ex.setWorkstation("bench");
    ex.setKeyFolder(dir.path() + "/key");
    std::printf("export of 2 channels x %d min (176x144, 25 pictures/s), wall ms, ratio = reference / export\n", minutes);

    // Warm-up, not measured: the simulator encodes its pattern on the first request, the
    // first connection and the first demuxer are set up once.
    QNetworkAccessManager net;
    {
        // Warm-up over the first minute of the range only; none of its timings are kept.
        const Span minute{range.start, range.start + 60};
        runExport(ex, chans, minute, dir.path(), "warm", false, crf);
        QStringList warm;
        download(c, net, chans[0], minute, dir.path(), &warm);
        reference(warm, dir.path() + "/warm.mp4", false, crf);
    }
    // plain: the median of three runs each, export and reference taking turns
    QVector<double> exports, downloads, remuxes, exportCpu, refCpu, downloadCpu;
    QVector<QStringList> pieces(2);
    // Three rounds, each an export followed by the reference. refCpu is measured from cpu0 taken
    // before the downloads, so it holds download and remux CPU together.
    for (int run = 0; run < 3; ++run) {
        exports.append(runExport(ex, chans, range, dir.path(), QStringLiteral("plain%1").arg(run), false, crf));
        exportCpu.append(g_lastCpuMs);
        QElapsedTimer t;
        t.start();
        const double cpu0 = bench::cpuMs();
        for (int i = 0; i < 2; ++i) {
            // Refilled every round; the x264 reference below reuses the pieces of the last round.
            pieces[i].clear();
            if (!download(c, net, chans[i], range, dir.path(), &pieces[i]))
                return 1;
        }
        downloads.append(t.nsecsElapsed() / 1e6);
        downloadCpu.append(bench::cpuMs() - cpu0);
        t.restart();
        for (int i = 0; i < 2; ++i)
            reference(pieces[i], QStringLiteral("%1/remux%2.mp4").arg(dir.path()).arg(i), false, crf);
        remuxes.append(t.nsecsElapsed() / 1e6);
        refCpu.append(bench::cpuMs() - cpu0);
    }
    // Takes a copy and sorts it, returning the middle element (index 1 of 3).
    const auto median = [](QVector<double> v) {
        std::sort(v.begin(), v.end());
        return v.at(v.size() / 2);
    };
    const double plainExport = median(exports);
    const double downloadMs = median(downloads);
    const double remuxMs = median(remuxes);
    QElapsedTimer t;
    // A single run rather than a median; its wall time comes from runExport itself.
    const double captionExport = runExport(ex, chans, range, dir.path(), "caption", true, crf);
    const double captionCpu = g_lastCpuMs;
    t.start();
    const double encodeCpu0 = bench::cpuMs();
    // Reads the pieces already on disk, so its time holds decoding and encoding only. The median
    // download time is added to it below.
    for (int i = 0; i < 2; ++i)
        reference(pieces[i], QStringLiteral("%1/x264_%2.mp4").arg(dir.path()).arg(i), true, crf);
    const double encodeMs = t.nsecsElapsed() / 1e6;
    const double encodeCpu = bench::cpuMs() - encodeCpu0;
    if (plainExport < 0 || captionExport < 0)
        return 1;
    std::printf("%-34s | %9s %9s %6s | %9s %9s %6s\n", "case", "export", "reference", "ratio", "cpu exp", "cpu ref", "ratio");
    // For example, a reference of 3000 ms against an export of 2000 ms prints 1.50; values above 1
    // mean the export was faster.
    std::printf("%-34s | %9.0f %9.0f %6.2f | %9.0f %9.0f %6.2f\n", "plain (download + remux)", plainExport,
                downloadMs + remuxMs, (downloadMs + remuxMs) / plainExport, median(exportCpu), median(refCpu),
                median(refCpu) / median(exportCpu));
    // The reference CPU for the caption case is the median download CPU plus the decode and x264
    // CPU of both channels.
    std::printf("%-34s | %9.0f %9.0f %6.2f | %9.0f %9.0f %6.2f\n", "caption (download + decode + x264)", captionExport,
                downloadMs + encodeMs, (downloadMs + encodeMs) / captionExport, captionCpu, median(downloadCpu) + encodeCpu,
                (median(downloadCpu) + encodeCpu) / captionCpu);
    std::printf("(wall ms and process CPU ms; reference parts: download %.0f ms, remux %.0f ms, decode + x264 crf %d %.0f ms)\n",
                downloadMs, remuxMs, crf, encodeMs);
    return 0;
}
