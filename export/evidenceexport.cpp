/*
 * Runs an evidence export. For each selected channel it asks the session for the hour index of
 * every local day in the range, plans the pieces to fetch, downloads each piece over HTTP into a
 * temporary file, and hands it to a ChannelWriter on the thread pool to be joined into one MP4.
 * Once every channel is finished, it writes a signed manifest, the signature and the public key,
 * and renames every part to its final name. Control moves through callbacks: onAnswer resolves
 * session calls through m_waiting, nextStep and pumpPieces choose the next step, and watcher
 * handlers resume after pool work. m_running, m_stopping and a generation counter stop stale
 * callbacks from acting, and the secret key is zeroed when the run completes or is cleaned up.
 */
#include "evidenceexport.h"

#include "bundle.h"
#include "channelwriter.h"
#include "clientfolders.h"
#include "outsideinput.h"
#include "slsession.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSet>
#include <QSysInfo>
#include <QtConcurrent>
#include <sodium.h>

#ifndef RUVO_VERSION
// Used only in the manifest's "client" field, so a build without the define records "ruvo 0".
#define RUVO_VERSION "0"
#endif

namespace {

// Seconds since 1970 as ISO 8601 in UTC; for example 0 becomes "1970-01-01T00:00:00Z".
QString isoUtc(qint64 secs)
{
    return QDateTime::fromSecsSinceEpoch(secs, Qt::UTC).toString(Qt::ISODate);
}

// Each bound appears twice: readable, and as raw seconds stored as a JSON double, which stays
// exact for any realistic timestamp.
QJsonObject spanJson(const exportplan::Span &s)
{
    return QJsonObject{{"start", isoUtc(s.start)}, {"end", isoUtc(s.end)}, {"start_ts", double(s.start)},
                       {"end_ts", double(s.end)}};
}

} // namespace

// The m_work handler is where every appendPiece job returns. If a stop was requested meanwhile, it
// runs the deferred cleanUp and emits cancelled only for a user cancel, because fail has already
// emitted failed. An error text starting with "write" maps to WriteFailed and any other to
// NotAVideo; success moves on through pumpPieces.
EvidenceExport::EvidenceExport(QObject *parent) : QObject(parent), m_workstation(QSysInfo::machineHostName())
{
    connect(&m_work, &QFutureWatcher<QString>::finished, this, [this] {
        // Cleared first so that pumpPieces can start joining the piece that downloaded meanwhile.
        m_joining = false;
        const QString error = m_work.result();
        if (m_stopping) {
            m_stopping = false;
            cleanUp();
            if (m_stopWasCancel)
                emit cancelled();
            return;
        }
        if (!error.isEmpty()) {
            fail(error.startsWith(QLatin1String("write")) ? WriteFailed : NotAVideo, error);
            return;
        }
        pumpPieces();
    });
}

EvidenceExport::~EvidenceExport()
{
    // The cancel flag makes a running appendPiece stop between pictures. The destructor waits for
    // the job, because the job uses the writer this object owns.
    m_cancel = true;
    if (m_reply)
        m_reply->abort();
    m_work.waitForFinished();
    if (m_running)
        cleanUp();
}

SLSession *EvidenceExport::session() const
{
    return m_session.data();
}

void EvidenceExport::setSession(SLSession *session)
{
    if (m_session == session)
        return;
    // Only this object's connections to the old session are dropped, so its answers to pending
    // contexts no longer arrive.
    if (m_session)
        disconnect(m_session, nullptr, this, nullptr);
    m_session = session;
    if (session)
        connect(session, &SLSession::syncResponse, this, &EvidenceExport::onAnswer);
    emit sessionChanged();
}

void EvidenceExport::setOperatorName(const QString &name)
{
    if (name != m_operator) {
        m_operator = name;
        emit operatorNameChanged();
    }
}

void EvidenceExport::setWorkstation(const QString &name)
{
    if (name != m_workstation) {
        m_workstation = name;
        emit workstationChanged();
    }
}

QString EvidenceExport::keyFolder() const
{
    return m_keyFolder.isEmpty() ? clientfolders::current().appDir : m_keyFolder;
}

void EvidenceExport::setKeyFolder(const QString &folder)
{
    if (folder != m_keyFolder) {
        m_keyFolder = folder;
        emit keyFolderChanged();
    }
}

void EvidenceExport::setBurnCaption(bool on)
{
    if (on != m_burnCaption) {
        m_burnCaption = on;
        emit captionChanged();
    }
}

void EvidenceExport::setCaptionCrf(int crf)
{
    // Clamped to the libx264 range; for example 60 is stored as 51 and -3 as 0.
    crf = qBound(0, crf, 51);
    if (crf != m_crf) {
        m_crf = crf;
        emit captionChanged();
    }
}

void EvidenceExport::setRunning(bool running)
{
    if (running != m_running) {
        m_running = running;
        emit runningChanged();
    }
}

// Each name is made safe and shortened to leave room for a counter suffix and ".mp4". Clashes are
// found without regard to case, so "Door" and "door" become "Door.mp4" and "door_2.mp4", and an
// empty name becomes "channel.mp4".
QStringList EvidenceExport::fileNames(const QStringList &channelNames)
{
    QStringList out;
    QSet<QString> taken;
    for (const QString &raw : channelNames) {
        QString base = outside::safeName(raw, outside::kNameChars - 8);
        if (base.isEmpty())
            base = QStringLiteral("channel");
        QString name = base + QStringLiteral(".mp4");
        for (int n = 2; taken.contains(name.toLower()); ++n)
            name = QStringLiteral("%1_%2.mp4").arg(base).arg(n);
        taken.insert(name.toLower());
        out << name;
    }
    return out;
}

int EvidenceExport::start(const QString &folder, const QString &name, const QVariantList &channels, qint64 startTs,
                          qint64 endTs)
{
    // Every refusal returns before any state is touched, so a refused start leaves a running or
    // finished export unchanged.
    if (m_running || m_stopping)
        return Busy;
    if (!m_session)
        return NoSession;
    if (channels.isEmpty() || channels.size() > kMaxChannels)
        return NoChannels;
    const exportplan::Span range{startTs, endTs};
    // rangeRefusal gives 0 for an acceptable range. A result of 1 maps to RangeNotAfterStart and
    // any other nonzero value to RangeTooLong.
    if (const int refusal = exportplan::rangeRefusal(range))
        return refusal == 1 ? RangeNotAfterStart : RangeTooLong;
    const outside::Placed placed = outside::placeUnder(folder, name);
    if (!placed.ok())
        return FolderRefused;
    // An existing folder is never reused, so an export can never write into or over an earlier
    // bundle.
    if (QFileInfo::exists(placed.path))
        return BundleExists;

    QString keyError;
    bundle::Key key = bundle::loadOrCreateKey(keyFolder(), &keyError);
    if (!key.valid()) {
        qWarning("Export: no signing key (%s)", qPrintable(keyError));
        return KeyUnavailable;
    }
    // Created only after the key loaded, so a key failure leaves no empty folder behind;
    // m_madeBundle then lets cleanUp remove it.
    if (!QDir().mkpath(placed.path))
        return FolderRefused;

    m_bundle = placed.path;
    m_madeBundle = true;
    m_secret = key.secret;
    // data() detaches key.secret from the buffer now shared with m_secret, so only the local copy
    // is wiped and m_secret keeps the secret.
    sodium_memzero(key.secret.data(), size_t(key.secret.size()));
    m_public = key.pub;
    m_range = range;
    m_channels.clear();
    QStringList names;
    for (const QVariant &v : channels) {
        const QVariantMap m = v.toMap();
        Channel c;
        // The id is capped at 128 characters and the name at capText's default length.
        c.id = outside::capText(m.value("id").toString(), 128);
        c.name = outside::capText(m.value("name").toString());
        names << c.name;
        m_channels.append(c);
    }
    const QStringList files = fileNames(names);
    for (int i = 0; i < m_channels.size(); ++i) {
        m_channels[i].fileName = files.at(i);
        // Each channel is written under its part name and renamed only in completeBundle, so an
        // interrupted run leaves no file under a final name.
        m_channels[i].partPath = partOf(QDir(m_bundle).filePath(files.at(i)));
    }
    m_channel = 0;
    m_piece = -1;
    m_fetching = false;
    m_joining = false;
    m_readyPiece = -1;
    m_totalSeconds = 0;
    m_doneSeconds = 0;
    m_cancel = false;
    m_captionOfRun = m_burnCaption;
    // The queued first step below carries this number and does nothing if a newer run has started
    // before it runs.
    ++m_generation;
    m_clock.start();
    // Invalidated so that the first download report of the run is never throttled.
    m_lastReport.invalidate();
    setRunning(true);
    emit progress(0, -1);
    // Queued, so start returns None and running is already visible before the first session call
    // goes out.
    QMetaObject::invokeMethod(this, [this, g = m_generation] {
        if (m_running && g == m_generation)
            nextStep();
    }, Qt::QueuedConnection);
    return None;
}

void EvidenceExport::call(const QString &path, const QJsonObject &body, std::function<void(int, const QJsonObject &)> done)
{
    if (!m_session) {
        // Without a session the run fails with no channel named (ofChannel is false).
        fail(NoSession, QString(), false);
        return;
    }
    // Each request gets a fresh context, and its callback waits in m_waiting until onAnswer sees
    // the matching syncResponse.
    const int ctx = m_session->newContext();
    m_waiting.insert(ctx, std::move(done));
    m_session->doCall(path, QString::fromUtf8(QJsonDocument(body).toJson(QJsonDocument::Compact)), ctx);
}

void EvidenceExport::onAnswer(int ctx, int ret, const QString &msg)
{
    const auto it = m_waiting.find(ctx);
    // Answers to contexts this object did not create are ignored.
    if (it == m_waiting.end())
        return;
    const auto done = std::move(it.value());
    // Removed before the checks below, so an answer that arrives after a stop leaves no entry
    // behind.
    m_waiting.erase(it);
    if (!m_running || m_stopping)
        return;
    // Answers longer than 4 Mi characters are reported as ret -1 without parsing.
    if (msg.size() > 4 * 1024 * 1024) {
        done(-1, QJsonObject());
        return;
    }
    const QJsonObject body = QJsonDocument::fromJson(msg.toUtf8()).object();
    // A nonzero transport code wins. Otherwise the body's "ret" is used, and a missing one counts
    // as -1.
    done(ret != 0 ? ret : body.value("ret").toInt(-1), body);
}

// The index of each day of a channel, then its pieces in order, then the next channel;
// the bundle once every channel is joined.
void EvidenceExport::nextStep()
{
    if (!m_running || m_stopping)
        return;
    if (m_channel >= m_channels.size()) {
        completeBundle();
        return;
    }
    Channel &c = m_channels[m_channel];
    const QVector<qint64> days = exportplan::localDays(m_range);
    // One index request per local day; daysAsked counts the answered ones, and each answer calls
    // back here. A range touching three local days makes three calls before planning.
    if (c.daysAsked < days.size()) {
        askIndex();
        return;
    }
    // m_piece below zero marks a channel that is not yet planned, so planning happens once per
    // channel. Its piece seconds are added to the total that reportProgress divides by.
    if (m_piece < 0) {
        c.plan = exportplan::plan(m_range, c.recorded);
        if (c.plan.pieces.isEmpty()) {
            fail(NothingRecorded, QString());
            return;
        }
        for (const auto &p : qAsConst(c.plan.pieces))
            m_totalSeconds += p.length();
        m_writer = std::make_unique<ChannelWriter>(c.partPath);
        if (m_captionOfRun)
            m_writer->setCaption(CaptionSpec{m_operator, m_workstation, c.plan.actual.start * 1000, m_crf});
        m_piece = 0;
    }
    pumpPieces();
}

// A channel's pieces: the next one downloads while the previous one is joined on the pool
// (one download ahead at most); they are joined one after another in their order, and the
// channel's file is finished once the last one is joined.
void EvidenceExport::pumpPieces()
{
    if (!m_running || m_stopping)
        return;
    const Channel &c = m_channels.at(m_channel);
    // A downloaded piece waits in m_readyPiece while the previous join runs; joinPiece clears it,
    // which lets the next download start in this same call.
    if (m_readyPiece >= 0 && !m_joining)
        joinPiece();
    // Nothing is fetched while a download runs or a piece still waits, so at most one piece lies
    // on disk ahead of the join.
    if (m_fetching || m_readyPiece >= 0)
        return;
    if (m_piece < c.plan.pieces.size())
        askPiece();
    else if (!m_joining)
        finishChannel();
}

void EvidenceExport::askIndex()
{
    Channel &c = m_channels[m_channel];
    const qint64 day = exportplan::localDays(m_range).at(c.daysAsked);
    call(QStringLiteral("/sdk/v4/record/hourindex"), exportplan::hourIndexRequest(c.id, day),
         [this](int ret, const QJsonObject &body) {
             // The channel is looked up again when the answer arrives; m_channel does not advance
             // while an index request is pending.
             Channel &ch = m_channels[m_channel];
             if (ret != 0) {
                 fail(IndexFailed, QString::number(ret));
                 return;
             }
             ch.recorded += exportplan::spansOfHourIndex(body, true);
             ++ch.daysAsked;
             nextStep();
         });
}

void EvidenceExport::askPiece()
{
    Channel &c = m_channels[m_channel];
    const exportplan::Span piece = c.plan.pieces.at(m_piece);
    const QJsonObject body{{"chan_id", c.id}, {"start_ts", double(piece.start)}, {"end_ts", double(piece.end)}};
    m_fetching = true;
    call(QStringLiteral("/sdk/v4/record/file"), body, [this, piece](int ret, const QJsonObject &answer) {
        if (ret != 0) {
            fail(FileRefused, QString::number(ret));
            return;
        }
        const QString url = answer.value("down_url").toString();
        // A URL that urlRefusal rejects is never fetched, and its reason becomes the failure
        // detail.
        if (const QString why = outside::urlRefusal(url); !why.isEmpty()) {
            fail(FileRefused, why);
            return;
        }
        // The byte cap comes from the piece's length in seconds and is checked as the data
        // arrives.
        m_pieceCap = outside::recordingBytes(piece.length());
        download(url);
    });
}

void EvidenceExport::download(const QString &url)
{
    Channel &c = m_channels[m_channel];
    m_pieceFile = std::make_unique<QFile>(piecePath(c, m_piece));
    if (!m_pieceFile->open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        fail(WriteFailed, m_pieceFile->errorString());
        return;
    }
    m_pieceBytes = 0;
    if (!m_net)
        m_net = new QNetworkAccessManager(this);
    QNetworkRequest request{QUrl(url)};
    // Redirects are not followed, so a redirect answer has a status other than 200 and fails as
    // DownloadFailed.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    QNetworkReply *reply = m_net->get(request);
    // m_reply marks the current reply; handlers of an aborted or replaced reply see a mismatch and
    // return.
    m_reply = reply;
    connect(reply, &QNetworkReply::readyRead, this, [this, reply] {
        if (reply != m_reply)
            return;
        const QByteArray data = reply->readAll();
        m_pieceBytes += data.size();
        // The running total is checked before writing, so a piece over its cap stops before the
        // excess reaches the disk.
        if (m_pieceBytes > m_pieceCap) {
            m_reply = nullptr;
            reply->abort();
            fail(DownloadTooLarge, QString());
            return;
        }
        if (m_pieceFile->write(data) != data.size()) {
            m_reply = nullptr;
            reply->abort();
            fail(WriteFailed, m_pieceFile->errorString());
        }
    });
    connect(reply, &QNetworkReply::downloadProgress, this, [this, reply](qint64 got, qint64 total) {
        if (reply != m_reply || total <= 0)
            return;
        // not per received chunk: the screen redraws on every report; a piece's end always counts
        if (got < total && m_lastReport.isValid() && m_lastReport.elapsed() < 100)
            return;
        m_lastReport.start();
        reportProgress(double(got) / double(total));
    });
    connect(reply, &QNetworkReply::finished, this, [this, reply] {
        // Every reply is released, including stale ones that return just below.
        reply->deleteLater();
        if (reply != m_reply)
            return;
        m_reply = nullptr;
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        if (reply->error() != QNetworkReply::NoError || status != 200) {
            fail(DownloadFailed, status ? QStringLiteral("HTTP %1").arg(status) : reply->errorString());
            return;
        }
        // Whatever readyRead has not already taken.
        const QByteArray rest = reply->readAll();
        m_pieceBytes += rest.size();
        if (m_pieceBytes > m_pieceCap || m_pieceFile->write(rest) != rest.size()) {
            fail(DownloadTooLarge, QString());
            return;
        }
        m_pieceFile->close();
        m_fetching = false;
        m_readyPiece = m_piece;
        // Seconds count as done when a piece downloads, not when it is joined.
        m_doneSeconds += m_channels.at(m_channel).plan.pieces.at(m_piece).length();
        // m_piece now names the next piece to download, and reportProgress treats it as the
        // current one.
        ++m_piece;
        pumpPieces();
    });
}

void EvidenceExport::joinPiece()
{
    Channel &c = m_channels[m_channel];
    const exportplan::Span piece = c.plan.pieces.at(m_readyPiece);
    // Seconds from the channel's actual start, turned into µs; a piece starting 3600 s later gives
    // 3,600,000,000.
    const qint64 offsetUs = (piece.start - c.plan.actual.start) * 1000000;
    const QString pieceFile = piecePath(c, m_readyPiece);
    // Cleared before the job starts, so pumpPieces may begin the next download while this one is
    // joined.
    m_readyPiece = -1;
    m_joining = true;
    ChannelWriter *writer = m_writer.get();
    const std::atomic<bool> *cancel = &m_cancel;
    // The job holds a raw pointer to the writer, so m_writer must outlive m_work's run; that is
    // why fail and cancel defer cleanUp. The piece file is removed whether the append succeeded or
    // not.
    m_work.setFuture(QtConcurrent::run([writer, pieceFile, offsetUs, cancel]() -> QString {
        const bool ok = writer->appendPiece(pieceFile, offsetUs, cancel);
        QFile::remove(pieceFile);
        return ok ? QString() : writer->error();
    }));
}

void EvidenceExport::finishChannel()
{
    Channel &c = m_channels[m_channel];
    ChannelWriter *writer = m_writer.get();
    const QString path = c.partPath;
    // the trailer and the hash on the pool; the result carries "sha|size|codec|endUs" or an error
    auto future = QtConcurrent::run([writer, path]() -> QString {
        if (!writer->finish())
            return QStringLiteral("write failed: ") + writer->error();
        // Compares the file on disk with the bytes that were hashed, so the recorded SHA-256
        // describes the whole file.
        if (QFileInfo(path).size() != writer->bytesWritten())
            return QStringLiteral("write failed: the file is not what was written");
        // The "=" prefix separates success from error text; for example
        // "=ab…|1048576|h264|3600000000".
        return QStringLiteral("=%1|%2|%3|%4").arg(writer->sha256()).arg(writer->bytesWritten()).arg(writer->codec()).arg(writer->endUs());
    });
    auto *watch = new QFutureWatcher<QString>(this);
    connect(watch, &QFutureWatcher<QString>::finished, this, [this, watch] {
        watch->deleteLater();
        const QString r = watch->result();
        // If the run has already ended, the result is dropped.
        if (!m_running)
            return;
        if (m_stopping) {
            m_stopping = false;
            cleanUp();
            if (m_stopWasCancel)
                emit cancelled();
            return;
        }
        if (!r.startsWith('=')) {
            fail(WriteFailed, r);
            return;
        }
        const QStringList f = r.mid(1).split('|');
        Channel &ch = m_channels[m_channel];
        ch.sha256 = f.value(0);
        ch.size = f.value(1).toLongLong();
        ch.codec = f.value(2);
        ch.fileEndUs = f.value(3).toLongLong();
        // The writer is freed only after its finish job has returned.
        m_writer.reset();
        emit fileProgress(m_channel, 1.0);
        ++m_channel;
        // The next channel starts again from its day index in nextStep.
        m_piece = -1;
        nextStep();
    });
    watch->setFuture(future);
    // Lets fail and cancel see that a finish job is still running and defer cleanUp.
    m_finishing = watch;
}

void EvidenceExport::completeBundle()
{
    QJsonArray files;
    for (const Channel &c : qAsConst(m_channels)) {
        QJsonArray gaps;
        for (const auto &g : c.plan.gaps)
            gaps.append(spanJson(g));
        exportplan::Span actual = c.plan.actual;
        files.append(QJsonObject{{"file", c.fileName},
                                 {"channel_id", c.id},
                                 {"channel_name", c.name},
                                 {"requested", spanJson(m_range)},
                                 {"actual", spanJson(actual)},
                                 {"gaps", gaps},
                                 {"codec", c.codec},
                                 {"reencoded", m_captionOfRun},
                                 {"size", double(c.size)},
                                 {"sha256", c.sha256}});
    }
    const QJsonObject manifest{{"client", QStringLiteral("ruvo %1").arg(QLatin1String(RUVO_VERSION))},
                               {"operator", m_operator},
                               {"workstation", m_workstation},
                               {"exported", QDateTime::currentDateTimeUtc().toString(Qt::ISODate)},
                               {"public_key", QString::fromLatin1(m_public.toHex())},
                               {"caption", m_captionOfRun ? QJsonValue(QJsonObject{{"encoder", "libx264"}, {"crf", m_crf},
                                   {"text", "operator @ workstation, recording date and time"}}) : QJsonValue()},
                               {"files", files}};
    // The signature covers exactly these indented bytes, which are also the manifest file's
    // content.
    const QByteArray text = QJsonDocument(manifest).toJson(QJsonDocument::Indented);
    bundle::Key key;
    key.secret = m_secret;
    key.pub = m_public;
    const QByteArray sig = bundle::sign(key, text);
    // The signing copy of the secret is wiped as soon as the signature exists.
    sodium_memzero(key.secret.data(), size_t(key.secret.size()));
    const QDir dir(m_bundle);
    const auto writePart = [this, &dir](const char *name, const QByteArray &data) {
        QFile f(partOf(dir.filePath(QLatin1String(name))));
        // True only when the part was opened, fully written and flushed.
        return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(data) == data.size() && f.flush();
    };
    // All three parts are written before any rename, so a failure here leaves only part files,
    // which cleanUp removes.
    if (sig.isEmpty() || !writePart(bundle::kManifest, text) || !writePart(bundle::kSignature, sig)
        || !writePart(bundle::kPublicKey, bundle::publicKeyText(m_public))) {
        fail(WriteFailed, QStringLiteral("manifest"), false);
        return;
    }
    // every part complete: now the final names
    QStringList names;
    // The manifest is renamed last, only after the channel files, the public key and the signature
    // have their final names.
    for (const Channel &c : qAsConst(m_channels))
        names << c.fileName;
    names << QLatin1String(bundle::kPublicKey) << QLatin1String(bundle::kSignature) << QLatin1String(bundle::kManifest);
    for (const QString &n : qAsConst(names)) {
        if (!QFile::rename(partOf(dir.filePath(n)), dir.filePath(n))) {
            fail(WriteFailed, n, false);
            return;
        }
    }
    sodium_memzero(m_secret.data(), size_t(m_secret.size()));
    m_secret.clear();
    // Cleared so that nothing later removes the finished folder.
    m_madeBundle = false;
    const QString done = m_bundle;
    setRunning(false);
    emit progress(1.0, 0);
    emit finished(done);
}

// Progress for the current file counts downloaded pieces plus a fraction of the current one: with
// pieces of 600 s and 1200 s, m_piece 1 and half of it received, the file stands at (600 + 600) /
// 1800 ≈ 0.67.
void EvidenceExport::reportProgress(double pieceFraction)
{
    if (!m_running || m_channel >= m_channels.size())
        return;
    const Channel &c = m_channels[m_channel];
    qint64 channelTotal = 0;
    qint64 channelDone = 0;
    for (int i = 0; i < c.plan.pieces.size(); ++i) {
        channelTotal += c.plan.pieces.at(i).length();
        if (i < m_piece)
            channelDone += c.plan.pieces.at(i).length();
    }
    const qint64 current = m_piece < c.plan.pieces.size() ? c.plan.pieces.at(m_piece).length() : 0;
    if (channelTotal > 0)
        emit fileProgress(m_channel, qBound(0.0, (channelDone + pieceFraction * current) / double(channelTotal), 1.0));
    // channels not indexed yet count as long as the range
    const qint64 unknown = qint64(m_channels.size() - m_channel - 1) * m_range.length();
    const double total = double(m_totalSeconds + unknown);
    const double done = m_doneSeconds + pieceFraction * current;
    const double f = total > 0 ? qBound(0.0, done / total, 1.0) : 0.0;
    const qint64 ms = m_clock.elapsed();
    // Remaining seconds are elapsed × (1 − f) / f; f = 0.25 after 60 s gives 180 s. -1 means no
    // estimate until f passes 1% and 500 ms have elapsed.
    emit progress(f, f > 0.01 && ms > 500 ? int(ms * (1 - f) / f / 1000) : -1);
}

void EvidenceExport::fail(int code, const QString &detail, bool ofChannel)
{
    if (!m_running)
        return;
    // With ofChannel false, no channel name is reported.
    const QString channel = ofChannel && m_channel < m_channels.size() ? m_channels.at(m_channel).name : QString();
    qWarning("Export: stopped (%d) %s", code, qPrintable(detail));
    m_cancel = true;
    if (m_reply) {
        QNetworkReply *r = m_reply;
        m_reply = nullptr;
        r->abort();
    }
    // While a pool job holds the writer, cleanup waits for its watcher handler. m_stopWasCancel is
    // false, so that handler emits no cancelled after this failed.
    if (m_work.isRunning() || (m_finishing && m_finishing->isRunning())) {
        m_stopping = true;
        m_stopWasCancel = false;
    } else {
        cleanUp();
    }
    emit failed(channel, code, detail);
}

qint64 EvidenceExport::pieceBytes() const
{
    // Zero when no piece file is open.
    return m_pieceFile && m_pieceFile->isOpen() ? m_pieceBytes : 0;
}

void EvidenceExport::cancel()
{
    if (!m_running || m_stopping)
        return;
    m_cancel = true;
    if (m_reply) {
        QNetworkReply *r = m_reply;
        m_reply = nullptr;
        r->abort();
    }
    // As in fail, cleanup is left to the running job's watcher, which then emits cancelled.
    if (m_work.isRunning() || (m_finishing && m_finishing->isRunning())) {
        m_stopping = true;
        m_stopWasCancel = true;
        return;
    }
    cleanUp();
    emit cancelled();
}

void EvidenceExport::cleanUp()
{
    // Pending callbacks are dropped, so answers that arrive later find no entry in onAnswer.
    m_waiting.clear();
    if (m_writer) {
        // Closes without a trailer, so the part file holds no playable MP4 before it is removed.
        m_writer->abandon();
        m_writer.reset();
    }
    if (m_pieceFile) {
        m_pieceFile->close();
        m_pieceFile->remove();
        m_pieceFile.reset();
    }
    const QDir dir(m_bundle);
    if (!m_bundle.isEmpty()) {
        // only our own parts go: the channels' files, their pieces, the manifest's parts
        QStringList parts;
        for (const Channel &c : qAsConst(m_channels))
            parts << c.partPath << piecePath(c, 0) << piecePath(c, 1);
        for (const char *n : {bundle::kManifest, bundle::kSignature, bundle::kPublicKey})
            parts << partOf(dir.filePath(QLatin1String(n)));
        for (const QString &p : qAsConst(parts))
            QFile::remove(p);
        if (m_madeBundle)
            QDir().rmdir(m_bundle); // only when empty
    }
    m_madeBundle = false;
    sodium_memzero(m_secret.data(), size_t(m_secret.size()));
    m_secret.clear();
    m_channels.clear();
    m_fetching = false;
    m_joining = false;
    m_readyPiece = -1;
    setRunning(false);
}
