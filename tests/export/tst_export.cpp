/*
 * Tests the evidence export end to end: the pure planning and naming helpers, the signing key
 * store, and whole exports fetched from a simulated platform through a logged-in session.
 * initTestCase dials and logs in, then picks two channels and a three-minute range whose layout
 * the later cases rely on; those cases run in declaration order and share the fixture's fields.
 * exportTwoChannels keeps its bundle in m_bundle, which tampered and pinnedKey copy or check with
 * the external verifier program. Exported files are read back with libavformat and libavcodec to
 * check codec, picture times and pixels.
 */
#include "bundle.h"
#include "channelwriter.h"
#include "evidenceexport.h"
#include "exportplan.h"
#include "networkstart.h"
#include "simpeer.h"
#include "slapplication.h"
#include "slsession.h"

#include <QCryptographicHash>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>
#include <sys/stat.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

using exportplan::Span;
// Both declarations are needed so QTest::addColumn and QFETCH can carry single spans and span
// vectors as data-driven columns.
Q_DECLARE_METATYPE(exportplan::Span)
Q_DECLARE_METATYPE(QVector<exportplan::Span>)

namespace {

// Lower-case hex MD5 of the UTF-8 bytes, used to hash the login password before doLogin.
QString md5(const QString &text)
{
    return QString::fromLatin1(QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Md5).toHex());
}

// What libavformat reads back from a file: its codec and every picture's time.
struct ReadBack
{
    QString codec;
    // Presentation time of every packet in read order, rescaled to microseconds.
    QVector<qint64> ptsUs;
    // Duration of the last packet read, in microseconds; seconds() adds it so the final picture's
    // own length counts.
    qint64 lastDurationUs = 0;
    // Key-frame flag of the very first packet only.
    bool firstIsKey = false;
    // Span from the first picture's start to the last picture's end; for example 250 pictures 40
    // ms apart give (9,960,000 + 40,000 − 0) / 1e6 = 10 s. Empty reads give 0.
    double seconds() const { return ptsUs.isEmpty() ? 0 : (ptsUs.last() + lastDurationUs - ptsUs.first()) / 1e6; }
};

// Opens the file and reads every packet without decoding; a file that fails to open, or has no
// stream info, or has other than exactly one stream, yields an empty codec and no times.
ReadBack readBack(const QString &path)
{
    ReadBack r;
    AVFormatContext *ctx = nullptr;
    // On failure ctx stays null and nothing needs closing, so the early return leaks nothing.
    if (avformat_open_input(&ctx, path.toUtf8().constData(), nullptr, nullptr) < 0)
        return r;
    if (avformat_find_stream_info(ctx, nullptr) >= 0 && ctx->nb_streams == 1) {
        const AVStream *st = ctx->streams[0];
        r.codec = QString::fromLatin1(avcodec_get_name(st->codecpar->codec_id));
        AVPacket *p = av_packet_alloc();
        while (av_read_frame(ctx, p) >= 0) {
            // Only the first packet sets firstIsKey, so a file must begin on a key picture to pass
            // the check.
            if (r.ptsUs.isEmpty())
                r.firstIsKey = p->flags & AV_PKT_FLAG_KEY;
            // Rescaling from the stream's time base to 1/1,000,000 lets callers compare steps
            // directly against 40,000 µs.
            r.ptsUs.append(av_rescale_q(p->pts, st->time_base, AVRational{1, 1000000}));
            // Overwritten on each packet, so only the last packet's duration remains.
            r.lastDurationUs = av_rescale_q(p->duration, st->time_base, AVRational{1, 1000000});
            av_packet_unref(p);
        }
        av_packet_free(&p);
    }
    avformat_close_input(&ctx);
    return r;
}

// The first decoded picture's luma, row by row; empty when none decodes.
QVector<QByteArray> firstLuma(const QString &path, int *width)
{
    QVector<QByteArray> rows;
    AVFormatContext *ctx = nullptr;
    if (avformat_open_input(&ctx, path.toUtf8().constData(), nullptr, nullptr) < 0)
        return rows;
    AVCodecContext *dec = nullptr;
    if (avformat_find_stream_info(ctx, nullptr) >= 0 && ctx->nb_streams == 1) {
        const AVCodec *codec = avcodec_find_decoder(ctx->streams[0]->codecpar->codec_id);
        dec = avcodec_alloc_context3(codec);
        avcodec_parameters_to_context(dec, ctx->streams[0]->codecpar);
        if (avcodec_open2(dec, codec, nullptr) >= 0) {
            AVPacket *p = av_packet_alloc();
            AVFrame *f = av_frame_alloc();
            bool got = false;
            // Feeds packets until the decoder hands out one picture; decoders with delay may need
            // several packets before the first frame appears.
            while (!got && av_read_frame(ctx, p) >= 0) {
                avcodec_send_packet(dec, p);
                av_packet_unref(p);
                got = avcodec_receive_frame(dec, f) >= 0;
            }
            // If the packets ran out first, a null packet puts the decoder into drain mode so a
            // buffered picture can still come out.
            if (!got) {
                avcodec_send_packet(dec, nullptr);
                got = avcodec_receive_frame(dec, f) >= 0;
            }
            if (got) {
                *width = f->width;
                // Copies only width bytes of each row from the first plane, skipping linesize
                // padding, so rows from two files compare byte for byte.
                for (int y = 0; y < f->height; ++y)
                    rows.append(QByteArray(reinterpret_cast<const char *>(f->data[0] + y * f->linesize[0]), f->width));
            }
            av_frame_free(&f);
            av_packet_free(&p);
        }
    }
    // Runs on every path after opening; dec may still be null here when stream info failed.
    avcodec_free_context(&dec);
    avformat_close_input(&ctx);
    return rows;
}

// Sorted plain file names, hidden ones included and folders excluded, so a stray dot-file in a
// bundle would show up in comparisons.
QStringList filesIn(const QString &dir)
{
    return QDir(dir).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

} // namespace

// Which record file transfer of a cancelled export stands still.
enum Stall { NoStall, FirstPiece, SecondPiece };

// The data-driven cases at the top need no simulator; the rest rely on the channels, range and
// bundle found earlier, so the slot order matters.
class TestExport : public QObject
{
    Q_OBJECT
private slots:
    // Each step depends on the previous one: the network core before the application and
    // simulator, the dial before login, and login before channel and range discovery. Any failing
    // check aborts the whole run.
    void initTestCase()
    {
        startNetworkCore();
        QVERIFY(m_dir.isValid());
        m_app = std::make_unique<SLApplication>(m_dir.path() + "/client", nullptr);
        m_sim = std::make_unique<SimPeer>();
        QVERIFY2(m_sim->start(), qPrintable(m_sim->error()));
        m_session = std::make_unique<SLSession>();
        // Every session answer is stored by its context number; call() and the login wait poll
        // this table.
        connect(m_session.get(), &SLSession::syncResponse, this,
                [this](int ctx, int ret, QString msg) { m_answers[ctx] = qMakePair(ret, msg); });
        // Kind −1 makes call() dial the host at the simulator's entry port; 0 means the connection
        // came up.
        const QPair<int, QString> dial = call(-1, "127.0.0.1");
        QCOMPARE(dial.first, 0);
        const int login = m_session->newContext();
        // The answer is waited for by context id rather than returned, because the session reports
        // it through syncResponse.
        m_session->doLogin("admin", md5("admin123"), true, "0123456789abcdef", login);
        QTRY_VERIFY_WITH_TIMEOUT(m_answers.contains(login), 10000);
        QCOMPARE(m_answers.value(login).first, 0);
        QVERIFY(findChannels());
        // Fails with a message when no day in the last 59 has the span layout the export cases
        // assume.
        QVERIFY2(findRange(), "no day in the simulator's data with the spans this test needs");
    }
    // Releases in reverse order of creation, so the session goes before the simulator and the
    // application it runs under.
    void cleanupTestCase()
    {
        m_session.reset();
        m_sim.reset();
        m_app.reset();
    }

    // ---- pure decisions ---------------------------------------------------------------
    void plan_data()
    {
        // Each row gives a requested range and recorded spans, with the pieces, gaps and actually
        // covered span that plan must return.
        QTest::addColumn<Span>("range");
        QTest::addColumn<QVector<Span>>("recorded");
        QTest::addColumn<QVector<Span>>("pieces");
        QTest::addColumn<QVector<Span>>("gaps");
        QTest::addColumn<Span>("actual");
        // ten-minute marks at multiples of 600
        QTest::newRow("inside one span, across a mark") << Span{1110, 1290} << QVector<Span>{{0, 6000}}
                                                        << QVector<Span>{{1110, 1200}, {1200, 1290}} << QVector<Span>{}
                                                        << Span{1110, 1290};
        // A 1400-second range from 600 splits at every mark: 600–1200, 1200–1800 and a short
        // 1800–2000.
        QTest::newRow("longer than a piece") << Span{600, 2000} << QVector<Span>{{0, 6000}}
                                             << QVector<Span>{{600, 1200}, {1200, 1800}, {1800, 2000}}
                                             << QVector<Span>{} << Span{600, 2000};
        // Worked case: range 1000–1400 over recordings 0–1100 and 1160–3000 gives pieces 1000–1100
        // and 1160–1200, a further split at the 1200 mark, and one gap 1100–1160; the actual span
        // stays 1000–1400 because both ends are recorded.
        QTest::newRow("gap in the middle") << Span{1000, 1400} << QVector<Span>{{0, 1100}, {1160, 3000}}
                                           << QVector<Span>{{1000, 1100}, {1160, 1200}, {1200, 1400}}
                                           << QVector<Span>{{1100, 1160}} << Span{1000, 1400};
        // The unrecorded head and tail become gaps and the actual span shrinks to what was
        // recorded.
        QTest::newRow("starts and ends in gaps") << Span{100, 900} << QVector<Span>{{300, 500}}
                                                 << QVector<Span>{{300, 500}} << QVector<Span>{{100, 300}, {500, 900}}
                                                 << Span{300, 500};
        // Recorded spans arrive unsorted and overlapping; after merging to 0–500 they yield one
        // piece, and the rest of the range is a gap.
        QTest::newRow("overlapping and touching spans merge")
            << Span{0, 700} << QVector<Span>{{200, 400}, {0, 250}, {400, 500}} << QVector<Span>{{0, 500}}
            << QVector<Span>{{500, 700}} << Span{0, 500};
        // With no recording inside the range the whole range is a gap and the actual span is {0,
        // 0}.
        QTest::newRow("nothing recorded") << Span{0, 60} << QVector<Span>{{100, 200}} << QVector<Span>{}
                                          << QVector<Span>{{0, 60}} << Span{0, 0};
        // A zero-length range yields no pieces and no gaps.
        QTest::newRow("empty range") << Span{60, 60} << QVector<Span>{{0, 200}} << QVector<Span>{}
                                     << QVector<Span>{} << Span{0, 0};
    }
    void plan()
    {
        QFETCH(Span, range);
        QFETCH(QVector<Span>, recorded);
        QFETCH(QVector<Span>, pieces);
        QFETCH(QVector<Span>, gaps);
        QFETCH(Span, actual);
        // Besides the exact lists, every piece must fit within kPieceSeconds, whatever the row.
        const exportplan::Plan p = exportplan::plan(range, recorded);
        QCOMPARE(p.pieces, pieces);
        QCOMPARE(p.gaps, gaps);
        QCOMPARE(p.actual, actual);
        for (const Span &s : p.pieces)
            QVERIFY(s.length() <= exportplan::kPieceSeconds);
    }

    void hourIndexAnswers()
    {
        const auto at = [](int y, int mo, int d, int h, int mi) {
            return QJsonObject{{"year", y}, {"month", mo}, {"day", d}, {"hour", h}, {"minute", mi}};
        };
        const QJsonObject answer{{"region", QJsonArray{
            QJsonObject{{"start_time", at(2024, 3, 1, 1, 0)}, {"end_time", at(2024, 3, 1, 2, 30)}},
            QJsonObject{{"start_time", at(2024, 3, 1, 23, 0)}, {"end_time", at(2024, 3, 1, 0, 0)}}, // to midnight
            QJsonObject{{"start_time", at(2024, 2, 30, 1, 0)}, {"end_time", at(2024, 3, 1, 2, 0)}},  // no such day
            QJsonObject{{"start_time", "1:00"}, {"end_time", at(2024, 3, 1, 2, 0)}},                // not an object
            QJsonObject{{"start_time", at(2024, 3, 1, 1, 0)}},                                      // no end
        }}};
        // Of the five regions only the first two survive; the impossible date, the non-object
        // start and the missing end are all dropped rather than failing the whole answer.
        const QVector<Span> spans = exportplan::spansOfHourIndex(answer, true);
        // The expected values are built as UTC seconds for midnight of the day.
        const qint64 day = QDateTime(QDate(2024, 3, 1), QTime(0, 0), Qt::UTC).toSecsSinceEpoch();
        // An end of 00:00 on the same day as a 23:00 start is read as the following midnight, day
        // + 86400.
        QCOMPARE(spans, (QVector<Span>{{day + 3600, day + 9000}, {day + 23 * 3600, day + 86400}}));
        // With a third argument of 1 only one span comes back.
        QCOMPARE(exportplan::spansOfHourIndex(answer, true, 1).size(), 1);
        // A region field that is not an array gives an empty result.
        QVERIFY(exportplan::spansOfHourIndex(QJsonObject{{"region", 5}}, true).isEmpty());
    }

    void fileNames()
    {
        // Spaces and slashes become underscores, a duplicate gets a _2 suffix, CON gets a leading
        // underscore, an empty name becomes channel.mp4, and .mp4 is appended to each.
        QCOMPARE(EvidenceExport::fileNames({"前门 1", "../../etc/passwd", "前门 1", "CON", "", "a/b"}),
                 (QStringList{"前门_1.mp4", "_.._etc_passwd.mp4", "前门_1_2.mp4", "_CON.mp4", "channel.mp4", "a_b.mp4"}));
    }

    void ranges()
    {
        // Code 1 means the end is not after the start, equal ends included.
        QCOMPARE(exportplan::rangeRefusal({100, 100}), 1);
        QCOMPARE(exportplan::rangeRefusal({100, 50}), 1);
        QCOMPARE(exportplan::rangeRefusal({0, 86400}), 0);
        // Exactly 86400 seconds is accepted and one second more gives code 2.
        QCOMPARE(exportplan::rangeRefusal({0, 86401}), 2);
    }

    // The key is made once, owner-only, and survives; a damaged key file is never replaced.
    void signingKey()
    {
        const QString folder = m_dir.path() + "/keys";
        QString error;
        // The first call creates the key in a folder that does not exist yet.
        const bundle::Key a = bundle::loadOrCreateKey(folder, &error);
        QVERIFY2(a.valid(), qPrintable(error));
        const QString path = folder + "/" + bundle::kKeyFile;
        struct stat st;
        QCOMPARE(::stat(QFile::encodeName(path).constData(), &st), 0);
        // Only the permission bits are compared; the key file must be readable and writable by its
        // owner alone.
        QCOMPARE(int(st.st_mode & 0777), 0600);
        ::chmod(QFile::encodeName(path).constData(), 0644);
        // After the mode was widened to 0644, loading again returns the same public key and
        // narrows the mode back to 0600.
        const bundle::Key b = bundle::loadOrCreateKey(folder, &error);
        QCOMPARE(b.pub, a.pub);
        QCOMPARE(::stat(QFile::encodeName(path).constData(), &st), 0);
        QCOMPARE(int(st.st_mode & 0777), 0600);
        // The signature must hold for the exact text and fail after one appended character.
        const QByteArray sig = bundle::sign(a, "text");
        QVERIFY(bundle::signatureHolds(a.pub, "text", sig));
        QVERIFY(!bundle::signatureHolds(a.pub, "text!", sig));

        QFile damaged(m_dir.path() + "/damaged/" + bundle::kKeyFile);
        QVERIFY(QDir().mkpath(m_dir.path() + "/damaged"));
        QVERIFY(damaged.open(QIODevice::WriteOnly));
        damaged.write("short");
        damaged.close();
        // A five-byte key file is refused with an error message instead of being replaced by a new
        // key.
        QVERIFY(!bundle::loadOrCreateKey(m_dir.path() + "/damaged", &error).valid());
        QVERIFY(!error.isEmpty());
        // The damaged file keeps its five bytes, proving it was not overwritten.
        QCOMPARE(damaged.size(), 5);
    }

    // ---- against the simulator --------------------------------------------------------
    // Two channels over three minutes across a ten-minute mark; the second channel's
    // recording starts a minute into the range (the simulator's gap between two spans).
    void exportTwoChannels()
    {
        // Exports both channels over m_range; an empty path means start was refused, the export
        // failed, or it timed out.
        const QString bundle = exportBundle("two", m_range);
        QVERIFY(!bundle.isEmpty());
        // The bundle must hold exactly the two videos plus manifest, signature and public key,
        // with no part files left behind.
        QStringList expected{m_files[0], m_files[1], "manifest.json", "manifest.sig", "public.key"};
        expected.sort();
        QStringList present = filesIn(bundle);
        present.sort();
        QCOMPARE(present, expected);

        const QJsonObject manifest = QJsonDocument::fromJson(readAll(bundle + "/manifest.json")).object();
        QCOMPARE(manifest.value("operator").toString(), QString("admin"));
        QCOMPARE(manifest.value("workstation").toString(), QString("bench-7"));
        QVERIFY(manifest.value("client").toString().startsWith("ruvo "));
        QVERIFY(QDateTime::fromString(manifest.value("exported").toString(), Qt::ISODate).isValid());
        const QJsonArray files = manifest.value("files").toArray();
        QCOMPARE(files.size(), 2);
        // The first channel recorded the whole range; the second only from m_gapEnd on, so its
        // file should last range end minus m_gapEnd.
        const qint64 expectedSeconds[2] = {m_range.length(), m_range.end - m_gapEnd};
        for (int i = 0; i < 2; ++i) {
            const QJsonObject f = files.at(i).toObject();
            QCOMPARE(f.value("file").toString(), m_files[i]);
            QCOMPARE(f.value("channel_id").toString(), m_chan[i]);
            QCOMPARE(f.value("channel_name").toString(), m_name[i]);
            QCOMPARE(f.value("codec").toString(), QString("h264"));
            // The requested range is the same for both files, while the actual start differs for
            // the second channel.
            QCOMPARE(qint64(f.value("requested").toObject().value("start_ts").toDouble()), m_range.start);
            QCOMPARE(qint64(f.value("requested").toObject().value("end_ts").toDouble()), m_range.end);
            QCOMPARE(qint64(f.value("actual").toObject().value("start_ts").toDouble()), i == 0 ? m_range.start : m_gapEnd);
            QCOMPARE(qint64(f.value("size").toDouble()), QFileInfo(bundle + "/" + m_files[i]).size());
            QCOMPARE(f.value("sha256").toString(), bundle::sha256OfFile(bundle + "/" + m_files[i]));

            const ReadBack r = readBack(bundle + "/" + m_files[i]);
            QCOMPARE(r.codec, QString("h264"));
            QVERIFY(r.firstIsKey);
            // Tolerance of 0.04 s allows one 40 ms picture of difference.
            QVERIFY2(qAbs(r.seconds() - expectedSeconds[i]) <= 0.04,
                     qPrintable(QString("%1: %2 s, expected %3").arg(m_files[i]).arg(r.seconds()).arg(expectedSeconds[i])));
            // The first picture's time is zero, so each file is rebased to start at zero.
            QCOMPARE(r.ptsUs.first(), 0);
            // Every step must be exactly 40,000 µs; a jump means pieces were joined with a hole or
            // overlap in the timeline.
            for (int k = 1; k < r.ptsUs.size(); ++k)
                QVERIFY2(r.ptsUs[k] - r.ptsUs[k - 1] == 40000,
                         qPrintable(QString("%1: jump at picture %2: %3 -> %4").arg(m_files[i]).arg(k).arg(r.ptsUs[k - 1]).arg(r.ptsUs[k])));
        }
        // Only the second file records a gap, running from the range start to where its recording
        // begins.
        const QJsonArray gapsA = files.at(0).toObject().value("gaps").toArray();
        const QJsonArray gapsB = files.at(1).toObject().value("gaps").toArray();
        QVERIFY(gapsA.isEmpty());
        QCOMPARE(gapsB.size(), 1);
        QCOMPARE(qint64(gapsB.at(0).toObject().value("start_ts").toDouble()), m_range.start);
        QCOMPARE(qint64(gapsB.at(0).toObject().value("end_ts").toDouble()), m_gapEnd);

        // Both the library's own verify and the external verifier program must accept the fresh
        // bundle.
        const bundle::Verdict v = bundle::verify(bundle);
        QVERIFY2(v.allGood(), qPrintable(bundle::report(v).join('\n')));
        QProcess verify;
        // The verifier program gets the bundle folder as its only argument and must exit with 0
        // within 30 seconds.
        verify.start(RUVO_VERIFY_PROGRAM, {bundle});
        QVERIFY(verify.waitForFinished(30000));
        QCOMPARE(verify.exitCode(), 0);
        const QString out = QString::fromUtf8(verify.readAllStandardOutput());
        // Its report prints good followed by two spaces and the name for each accepted item.
        QVERIFY2(out.contains("good  " + m_files[0]) && out.contains("good  manifest.json"), qPrintable(out));
        // Set only after every check above passed, because a failing check returns early; later
        // cases test for an empty value.
        m_bundle = bundle;
    }

    // With the caption the first picture differs from the copied one in the caption's band
    // and (within re-encoding's noise) nowhere else; the bundle still verifies.
    void captionBurnedIn()
    {
        // Ten seconds of the first channel only, exported twice with the same EvidenceExport,
        // first plain and then with the caption burned in.
        const Span range{m_range.start, m_range.start + 10};
        EvidenceExport ex;
        prepare(ex);
        const QString plain = runExport(ex, "plain", range, 1);
        QVERIFY(!plain.isEmpty());
        // The caption is switched on after the plain export, so the first bundle is a copy and the
        // second is re-encoded with CRF 18.
        ex.setBurnCaption(true);
        ex.setCaptionCrf(18);
        // The manifest must record the CRF and mark the file as re-encoded, and the re-encoded
        // file must still last 10 s.
        const QString burned = runExport(ex, "burned", range, 1);
        QVERIFY(!burned.isEmpty());
        const bundle::Verdict v = bundle::verify(burned);
        QVERIFY2(v.allGood(), qPrintable(bundle::report(v).join('\n')));
        const QJsonObject manifest = QJsonDocument::fromJson(readAll(burned + "/manifest.json")).object();
        QCOMPARE(manifest.value("caption").toObject().value("crf").toInt(), 18);
        QVERIFY(manifest.value("files").toArray().at(0).toObject().value("reencoded").toBool());
        const ReadBack r = readBack(burned + "/" + m_files[0]);
        QCOMPARE(r.codec, QString("h264"));
        QVERIFY2(qAbs(r.seconds() - 10) <= 0.04, qPrintable(QString::number(r.seconds())));

        // Widths come from the first decoded picture of each file and must match, as must the row
        // counts.
        int w1 = 0, w2 = 0;
        const QVector<QByteArray> a = firstLuma(plain + "/" + m_files[0], &w1);
        const QVector<QByteArray> b = firstLuma(burned + "/" + m_files[0], &w2);
        QVERIFY(!a.isEmpty());
        QCOMPARE(b.size(), a.size());
        QCOMPARE(w2, w1);
        // The caption band is computed from the picture size; it must be non-empty and under half
        // the picture height.
        const QRect band = ChannelWriter::captionRect(w1, a.size());
        // The band is computed from the picture size; it must be non-empty and under half the
        // picture height.
        QVERIFY(band.height() > 0 && band.height() < a.size() / 2);
        double inside = 0, outside = 0;
        int insideN = 0, outsideN = 0, outsideFar = 0;
        for (int y = 0; y < a.size(); ++y)
            for (int x = 0; x < w1; ++x) {
                // Casting through uchar keeps luma values in 0–255 before taking the absolute
                // difference.
                const int d = qAbs(int(uchar(a[y][x])) - int(uchar(b[y][x])));
                if (band.contains(x, y)) {
                    inside += d;
                    ++insideN;
                } else {
                    outside += d;
                    ++outsideN;
                    // Counts outside pixels that differ by more than 40, to catch a local artefact
                    // that a low average would hide.
                    outsideFar += d > 40;
                }
            }
        inside /= insideN;
        outside /= outsideN;
        // Inside the band the mean difference must exceed 20; outside it must stay under 4, the
        // allowance for re-encoding noise.
        QVERIFY2(inside > 20, qPrintable(QString("caption band differs by %1 on average").arg(inside)));
        QVERIFY2(outside < 4, qPrintable(QString("rest differs by %1 on average").arg(outside)));
        // Fewer than one in a hundred outside pixels may be far off.
        QVERIFY2(outsideFar < outsideN / 100, qPrintable(QString("%1 pixels far off outside the band").arg(outsideFar)));
        // the caption is text: both bright and dark pixels in its band
        int bright = 0;
        // Counts bright pixels over the band's rows across the whole picture width.
        for (int y = band.top(); y <= band.bottom(); ++y)
            for (int x = 0; x < w1; ++x)
                bright += uchar(b[y][x]) > 128;
        // Text needs some bright pixels but not a mostly bright band; both more than 20 and fewer
        // than half the band's pixels.
        QVERIFY(bright > 20 && bright < insideN / 2);
    }

    // Each row names one change to a copy of the bundle and the item the verifier must call bad;
    // %video stands for the second channel's file name.
    void tampered_data()
    {
        QTest::addColumn<QString>("what");
        QTest::addColumn<QString>("named");
        // Single-bit change in one video must fail that video's hash.
        QTest::newRow("a byte of a video flipped") << "video" << "%video";
        QTest::newRow("manifest edited") << "manifest" << "manifest.json";
        QTest::newRow("key swapped") << "key" << "public.key";
        // Swapping the key and the manifest's key together leaves the signature unmatched, so the
        // manifest is the item named.
        QTest::newRow("key and manifest's key swapped") << "key+manifest" << "manifest.json";
        QTest::newRow("file added") << "stray" << "notes.txt";
        QTest::newRow("video removed") << "missing" << "%video";
    }
    void tampered()
    {
        QFETCH(QString, what);
        QFETCH(QString, named);
        QVERIFY2(!m_bundle.isEmpty(), "needs the bundle of exportTwoChannels");
        // Each row works on its own numbered copy, so rows do not see each other's changes.
        const QString copy = m_dir.path() + "/tampered-" + QString::number(++m_copies);
        QVERIFY(QDir().mkpath(copy));
        for (const QString &f : filesIn(m_bundle))
            QVERIFY(QFile::copy(m_bundle + "/" + f, copy + "/" + f));
        const QString video = m_files[1];
        // Replaces the placeholder with the second channel's file name before it is compared.
        named.replace("%video", video);
        if (what == "video") {
            QFile f(copy + "/" + video);
            QVERIFY(f.open(QIODevice::ReadWrite));
            // Reads the middle byte and seeks back to it, because getChar moves the position
            // forward by one.
            f.seek(f.size() / 2);
            char c = 0;
            f.getChar(&c);
            // Reads the middle byte and seeks back to it, because getChar moves the position
            // forward by one.
            f.seek(f.size() / 2);
            f.putChar(char(c ^ 0x01));
        } else if (what == "manifest") {
            QByteArray m = readAll(copy + "/manifest.json");
            // Changes the operator value, which leaves the JSON valid but the signed text
            // different.
            m.replace("\"admin\"", "\"admiN\"");
            writeAll(copy + "/manifest.json", m);
        } else if (what.startsWith("key")) {
            QString error;
            // The otherkey folder is created on the first key row and loaded again on later rows
            // and in pinnedKey, so all of them use one second key.
            const bundle::Key other = bundle::loadOrCreateKey(m_dir.path() + "/otherkey", &error);
            QVERIFY(other.valid());
            writeAll(copy + "/public.key", bundle::publicKeyText(other.pub));
            if (what == "key+manifest") {
                QByteArray m = readAll(copy + "/manifest.json");
                const QJsonObject o = QJsonDocument::fromJson(m).object();
                // Swaps the manifest's hex public key for the other key's by plain text
                // replacement, keeping the rest of the manifest byte for byte.
                m.replace(o.value("public_key").toString().toLatin1(), other.pub.toHex());
                writeAll(copy + "/manifest.json", m);
            }
        } else if (what == "stray") {
            // A file the manifest does not list must be reported by its name.
            writeAll(copy + "/notes.txt", "x");
        } else if (what == "missing") {
            QVERIFY(QFile::remove(copy + "/" + video));
        }
        QProcess verify;
        verify.start(RUVO_VERIFY_PROGRAM, {copy});
        QVERIFY(verify.waitForFinished(30000));
        const QString out = QString::fromUtf8(verify.readAllStandardOutput());
        // Exit code 1 and exactly one BAD line: the verifier must name the changed item and leave
        // every other item good.
        QCOMPARE(verify.exitCode(), 1);
        QVERIFY2(out.contains("BAD   " + named + ":"), qPrintable(out));
        // nothing else is called bad
        QCOMPARE(out.count("BAD "), 1);
    }

    // A pinned key refuses a bundle signed by another installation, even when it is whole.
    void pinnedKey()
    {
        QVERIFY(!m_bundle.isEmpty());
        QString error;
        // The same second key as in tampered, so the bundle is whole but was signed by a different
        // key.
        const bundle::Key other = bundle::loadOrCreateKey(m_dir.path() + "/otherkey", &error);
        QProcess verify;
        // With --key pinned to a foreign hex key the whole bundle is refused with exit code 1.
        verify.start(RUVO_VERIFY_PROGRAM, {m_bundle, "--key", QString::fromLatin1(other.pub.toHex())});
        QVERIFY(verify.waitForFinished(30000));
        QCOMPARE(verify.exitCode(), 1);
        // Pinning the bundle's own key, read back from public.key, must pass with exit code 0.
        const QByteArray own = bundle::publicKeyFromText(readAll(m_bundle + "/public.key"));
        verify.start(RUVO_VERIFY_PROGRAM, {m_bundle, "--key", QString::fromLatin1(own.toHex())});
        QVERIFY(verify.waitForFinished(30000));
        QCOMPARE(verify.exitCode(), 0);
    }

    // A cancel half-way leaves no final name and no part; the bundle folder goes too. The
    // second piece downloads into its own file while the first one is joined.
    void cancelHalfWay_data()
    {
        // The value is the Stall enumerator, passed as int because QFETCH needs a registered
        // column type.
        QTest::addColumn<int>("stall");
        QTest::newRow("while a piece downloads") << int(FirstPiece);
        QTest::newRow("while the next piece downloads") << int(SecondPiece);
        QTest::newRow("after the first file's progress") << int(NoStall);
    }
    void cancelHalfWay()
    {
        QFETCH(int, stall);
        // Asks the simulator to hold or release record file transfers; true only when the
        // simulator answers with ret 0.
        const auto stallFiles = [this](bool on) {
            return m_sim->control({{"cmd", "record_file_stall"}, {"on", on}}).value("ret").toInt() == 0;
        };
        // the transfers go on again however the case ends
        const auto unstall = qScopeGuard([&] { stallFiles(false); });
        // For FirstPiece the stall is set before start, so the first piece's transfer already
        // stands still.
        if (stall == FirstPiece)
            QVERIFY(stallFiles(true));
        EvidenceExport ex;
        prepare(ex);
        const QString name = QString("cancel-%1").arg(stall);
        const QString bundle = m_dir.path() + "/out/" + name;
        bool cancelled = false;
        bool failed = false;
        bool stalled = false;
        connect(&ex, &EvidenceExport::cancelled, this, [&] { cancelled = true; });
        connect(&ex, &EvidenceExport::failed, this, [&] { failed = true; });
        // NoStall cancels from inside the progress signal once the first file passes 30 %;
        // SecondPiece turns the stall on at the first progress report, only once.
        connect(&ex, &EvidenceExport::fileProgress, this, [&](int index, double f) {
            if (stall == NoStall && index == 0 && f > 0.3)
                ex.cancel();
            // the first piece's address was handed out already: only the second one stalls
            if (stall == SecondPiece && index == 0 && !stalled)
                stalled = stallFiles(true);
        });
        // ten minutes of the first channel: two pieces
        const Span range{m_range.start - 240, m_range.start + 360};
        // Six hundred seconds starting 240 s before m_range, which crosses one ten-minute mark, so
        // the export needs two pieces of the first channel; start returns 0 when it accepts the
        // request.
        QCOMPARE(ex.start(m_dir.path() + "/out", name, channels(), range.start, range.end), 0);
        if (stall != NoStall) {
            // the piece's first 64 KB arrived, then the transfer stands still
            const QString piece = bundle + "/" + m_files[0] + (stall == FirstPiece ? ".part.piece" : ".part.piece2");
            // Waits up to 20 s for the stalled piece's part file to receive bytes before
            // cancelling, so the cancel hits mid-transfer.
            QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(piece).size() > 0, 20000);
            ex.cancel();
        }
        // Cancel must end with the cancelled signal, never failed, and the export no longer
        // running.
        QTRY_VERIFY_WITH_TIMEOUT(cancelled, 20000);
        QVERIFY(!failed);
        QVERIFY(!ex.running());
        // The bundle folder must be gone; on failure the message lists what was left.
        QVERIFY2(!QFileInfo::exists(bundle), qPrintable(filesIn(bundle).join(' ')));
    }

    // A failure names the channel and the reason, and leaves nothing behind.
    void failureNamesChannel()
    {
        EvidenceExport ex;
        prepare(ex);
        QVariantList list = channels();
        // A channel id the simulator has no device for, with a non-ASCII name.
        list.append(QVariantMap{{"id", "99999999"}, {"name", "不存在"}});
        QString channel;
        int code = -1;
        connect(&ex, &EvidenceExport::failed, this, [&](QString c, int k, QString) { channel = c; code = k; });
        QCOMPARE(ex.start(m_dir.path() + "/out", "fails", list, m_range.start, m_range.end), 0);
        // The failed signal sets code; waits up to 30 s because the two real channels may be
        // processed first.
        QTRY_VERIFY_WITH_TIMEOUT(code >= 0, 30000);
        QCOMPARE(channel, QString("不存在"));
        // The reported reason is IndexFailed and the name given is the channel's name, not its id.
        QCOMPARE(code, int(EvidenceExport::IndexFailed));
        QVERIFY(!QFileInfo::exists(m_dir.path() + "/out/fails"));
        // refusals before anything starts
        QCOMPARE(ex.start(m_dir.path() + "/out", "x", channels(), 100, 100), int(EvidenceExport::RangeNotAfterStart));
        // Refusals come back from start itself as codes; a relative folder is refused.
        QCOMPARE(ex.start("relative/folder", "x", channels(), 100, 200), int(EvidenceExport::FolderRefused));
        QCOMPARE(ex.start(m_dir.path() + "/out", "x", {}, 100, 200), int(EvidenceExport::NoChannels));
        // An existing folder with the bundle's name is refused as BundleExists instead of being
        // reused.
        QVERIFY(QDir().mkpath(m_dir.path() + "/out/taken"));
        QCOMPARE(ex.start(m_dir.path() + "/out", "taken", channels(), 100, 200), int(EvidenceExport::BundleExists));
    }

private:
    // Dials when kind is negative, otherwise sends the path with the body as compact JSON. Waits
    // up to 10 s; on timeout returns code 999 with an empty message.
    QPair<int, QString> call(int kind, const QString &arg, const QJsonObject &body = {})
    {
        const int ctx = m_session->newContext();
        if (kind < 0)
            m_session->doDail(arg, m_sim->entryPort(), ctx);
        else
            m_session->doCall(arg, QString::fromUtf8(QJsonDocument(body).toJson(QJsonDocument::Compact)), ctx);
        if (!QTest::qWaitFor([&] { return m_answers.contains(ctx); }, 10000))
            return {999, QString()};
        // take removes the stored answer so the table does not grow.
        return m_answers.take(ctx);
    }
    QJsonObject callOk(const QString &path, const QJsonObject &body)
    {
        const auto a = call(0, path, body);
        const QJsonObject o = QJsonDocument::fromJson(a.second.toUtf8()).object();
        // Gives an empty object unless both the transport code and the body's ret are 0; a body
        // with no ret counts as a failure through toInt(-1).
        return a.first == 0 && o.value("ret").toInt(-1) == 0 ? o : QJsonObject();
    }

    // Two channels of devices whose recordings the platform hands out as files.
    bool findChannels()
    {
        // Scans device ids in order and stops as soon as two channels are found.
        for (int dev = 3000001; dev < 3000040 && m_chan.size() < 2; ++dev) {
            const QJsonObject list = callOk("/sdk/v4/channel/list", {{"dev_id", QString::number(dev)}});
            for (const QJsonValue &c : list.value("chan_list").toArray()) {
                const QString id = c.toObject().value("chan_id").toString();
                const QJsonObject file = callOk("/sdk/v4/record/file", {{"chan_id", id}, {"start_ts", 1000}, {"end_ts", 1060}});
                // Skips channels whose record file answer gives no down_url; at most one channel
                // per device is taken.
                if (file.value("down_url").toString().isEmpty())
                    continue;
                m_chan << id;
                m_name << c.toObject().value("chan_name").toString();
                break;
            }
        }
        // Output file names come from the same function the export uses, so m_files matches the
        // bundle's names and index order.
        m_files = EvidenceExport::fileNames(m_name);
        return m_chan.size() == 2;
    }

    // Recorded spans of one channel for one day, taken from the hour index answer; empty when the
    // call fails.
    QVector<Span> spansOn(const QString &chan, qint64 day)
    {
        return exportplan::spansOfHourIndex(callOk("/sdk/v4/record/hourindex", exportplan::hourIndexRequest(chan, day)), true);
    }

    // A three-minute range across a ten-minute mark that the first channel recorded whole
    // and whose first minute the second channel did not record.
    bool findRange()
    {
        // Looks back from yesterday up to 59 days, starting each day at local midnight.
        const QDate today = QDate::currentDate();
        for (int back = 1; back < 60; ++back) {
            const qint64 day = QDateTime(today.addDays(-back), QTime(0, 0), Qt::LocalTime).toSecsSinceEpoch();
            const QVector<Span> a = spansOn(m_chan[0], day);
            const QVector<Span> b = spansOn(m_chan[1], day);
            for (const Span &sb : b) {
                // Example: a span starting at 1,200,030 gives range 1,199,970–1,200,150, which
                // holds the mark 1,200,000 strictly inside.
                const Span range{sb.start - 60, sb.start + 120};
                bool crossesMark = false;
                // Checks each second strictly inside the range for a multiple of kPieceSeconds, so
                // a mark exactly on an end does not count.
                for (qint64 t = range.start + 1; t < range.end; ++t)
                    crossesMark |= t % exportplan::kPieceSeconds == 0;
                // The second channel's span must also reach the range end, so its only gap is the
                // first minute.
                if (!crossesMark || sb.end < range.end)
                    continue;
                bool aWhole = false;
                for (const Span &sa : a)
                    aWhole |= sa.start <= range.start && sa.end >= range.end;
                bool bEarlier = false;
                // Rejects the case where another span of the second channel covers part of the
                // first minute, which would add recording before m_gapEnd.
                for (const Span &other : b)
                    bEarlier |= other.start < sb.start && other.end > range.start;
                // Keeps the first range found and records where the second channel's recording
                // begins.
                if (aWhole && !bEarlier) {
                    m_range = range;
                    m_gapEnd = sb.start;
                    return true;
                }
            }
        }
        return false;
    }

    // Every export uses the shared session, fixed operator and workstation names, and the client
    // folder to hold its signing key.
    void prepare(EvidenceExport &ex)
    {
        ex.setSession(m_session.get());
        ex.setOperatorName("admin");
        ex.setWorkstation("bench-7");
        ex.setKeyFolder(m_dir.path() + "/client");
    }
    // The two discovered channels as id and name maps, in m_chan order.
    QVariantList channels() const
    {
        return {QVariantMap{{"id", m_chan[0]}, {"name", m_name[0]}}, QVariantMap{{"id", m_chan[1]}, {"name", m_name[1]}}};
    }

    // Exports both channels with a fresh EvidenceExport.
    QString exportBundle(const QString &name, const Span &range)
    {
        EvidenceExport ex;
        prepare(ex);
        return runExport(ex, name, range, 2);
    }

    // Starts an export with the first channelCount channels and waits for it to finish or fail.
    // Returns the finished path, or empty after a refusal, failure or timeout.
    QString runExport(EvidenceExport &ex, const QString &name, const Span &range, int channelCount)
    {
        QString done;
        QString failure;
        double last = 0;
        connect(&ex, &EvidenceExport::finished, this, [&](QString path) { done = path; });
        connect(&ex, &EvidenceExport::failed, this,
                [&](QString c, int code, QString why) { failure = QString("%1 %2 %3").arg(c).arg(code).arg(why); });
        connect(&ex, &EvidenceExport::progress, this, [&](double f, int) { last = f; });
        // Bundles always go under the out folder of the temporary directory, named by name.
        const int rc = ex.start(m_dir.path() + "/out", name, channels().mid(0, channelCount), range.start, range.end);
        if (rc != 0) {
            qWarning("start refused: %d", rc);
            return QString();
        }
        // Waits up to 120 s; a timeout only logs a warning and then returns an empty path.
        if (!QTest::qWaitFor([&] { return !done.isEmpty() || !failure.isEmpty(); }, 120000))
            qWarning("export did not end");
        if (!failure.isEmpty())
            qWarning("export failed: %s", qPrintable(failure));
        // A finished export whose last progress was not 1.0 is still returned, with a warning
        // only.
        if (!done.isEmpty() && last != 1.0)
            qWarning("last progress %f", last);
        return done;
    }

    // Empty when the file cannot be opened.
    static QByteArray readAll(const QString &path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // Truncates any existing file; an open failure writes nothing and reports nothing.
    static void writeAll(const QString &path, const QByteArray &data)
    {
        QFile f(path);
        if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            f.write(data);
    }

    // Holds every folder the cases create and is removed when the fixture is destroyed.
    QTemporaryDir m_dir;
    std::unique_ptr<SLApplication> m_app;
    std::unique_ptr<SimPeer> m_sim;
    std::unique_ptr<SLSession> m_session;
    // Session answers by context id, filled by the syncResponse handler and emptied by call().
    QHash<int, QPair<int, QString>> m_answers;
    // Parallel lists for the two chosen channels: id, name and output file name at the same index.
    QStringList m_chan, m_name, m_files;
    // The three-minute range set by findRange.
    Span m_range;
    // Start of the second channel's recording, which ends its one-minute gap.
    qint64 m_gapEnd = 0;
    // Bundle of exportTwoChannels; empty until that case fully passes.
    QString m_bundle;
    // Counter that gives each tampered copy its own folder.
    int m_copies = 0;
};

// Builds a main that constructs the fixture and runs its private slots in declaration order.
QTEST_MAIN(TestExport)
#include "tst_export.moc"
