#include "slplayer.h"

#include "outsideinput.h"

#include "cdecodeh264.h"
#include "cmp4recorder.h"
#include "mediaframes.h"
#include "mediastream.h"
#include "platform/desktopshell.h"
#include "playaudio.h"
#include "playercontrol.h"
#include "playvideo.h"
#include "clientfolders.h"
#include "videopresenter.h"
#include "viewcontext.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QMetaMethod>
#include <QTimerEvent>
#include <QVideoFrame>

namespace {

// The context of a download's own play request, coming back with its answer.
constexpr int kDownloadPlay = 1;

// Creates the folder a file is going to be written into.
void makeFolderOf(const QString &path)
{
    const QString folder = QFileInfo(path).absolutePath();
    if (!QDir(folder).exists())
        QDir().mkpath(folder);
}

} // namespace

SLPlayer::SLPlayer(QObject *parent) : QObject(parent), m_stream(new MediaStream), m_presenter(new VideoPresenter(this))
{
    // The stream's callbacks are handled where they happen (the callback thread); the
    // signals they emit reach QML queued.
    connect(m_stream, &MediaStream::dialResult, this, &SLPlayer::onDialResult, Qt::DirectConnection);
    connect(m_stream, &MediaStream::loginResult, this, &SLPlayer::onLoginResult, Qt::DirectConnection);
    connect(m_stream, &MediaStream::disconnected, this, &SLPlayer::onDisconnected, Qt::DirectConnection);
    connect(
        m_stream, &MediaStream::controlAnswer, this,
        [this](int msgId, int context, int ret, const QByteArray &body) {
            // The frames after a play answer are those of the place asked for.
            if (msgId == mediaframes::PlayRequest)
                m_stream->video()->pushMark();
            onControlAnswer(msgId, context, ret, body);
        },
        Qt::DirectConnection);
    connect(m_stream, &MediaStream::notifyWord, this, &SLPlayer::notifyWord, Qt::DirectConnection);
    connect(m_stream, &MediaStream::faceArea, this, &SLPlayer::faceArea, Qt::DirectConnection);
    connect(m_stream, &MediaStream::faceImgPath, this, &SLPlayer::faceImgPath, Qt::DirectConnection);

    connect(m_stream->video(), &PlayVideo::drawYUV, this, &SLPlayer::drawVideo);
    connect(m_stream->video(), &PlayVideo::drawRgb, this, &SLPlayer::drawScaled);
    // After the pictures of the stream's last frames, which the GUI thread gets before it.
    connect(m_stream->video(), &PlayVideo::streamEnded, this, [this](int code, int stream) {
        if (stream == m_streamNumber)
            emit playEnd(code);
    });
    connect(m_stream->video(), &PlayVideo::markReached, this, [this](int stream) {
        if (stream == m_streamNumber && m_seeksAnswered < m_seeksAsked)
            ++m_seeksAnswered;
    });
    connect(m_stream->video(), &PlayVideo::recordDownloadProcess, this, &SLPlayer::onRecordDownloadProcess);
    connect(m_presenter, &VideoPresenter::playSize, this, &SLPlayer::playSize);
    connect(m_presenter, &VideoPresenter::playStart, this, &SLPlayer::playStart);
    connect(m_presenter, &VideoPresenter::playTime, this, [this](qint64 second) {
        if (!seekPending())
            m_lastFrameTime = m_presenter->lastFrameTime();
        emit playTime(second);
    });
    m_flowTimer = startTimer(1000, Qt::CoarseTimer);
    m_statsClock.start();
}

void SLPlayer::connectNotify(const QMetaMethod &signal)
{
    if (signal == QMetaMethod::fromSignal(&SLPlayer::faceImgPath))
        m_stream->setFacePictures(true);
}

void SLPlayer::disconnectNotify(const QMetaMethod &signal)
{
    if (signal == QMetaMethod::fromSignal(&SLPlayer::faceImgPath))
        m_stream->setFacePictures(isSignalConnected(signal));
}

SLPlayer::~SLPlayer()
{
    if (m_flowTimer)
        killTimer(m_flowTimer);
    // Unregisters first, so no callback reaches this player any more; the workers end on
    // the thread pool and complete a running recording there.
    delete m_stream;
    m_stream = nullptr;
}

QAbstractVideoSurface *SLPlayer::videoSurface() const
{
    return m_presenter->surface();
}

qint64 SLPlayer::presentedPictures() const
{
    return m_presenter->presentedCount();
}

qint64 SLPlayer::shownPictures() const
{
    return m_presenter->shownCount();
}

void SLPlayer::setVideoSurface(QAbstractVideoSurface *surface)
{
    m_presenter->setSurface(surface);
    applyOutputSize();
}

void SLPlayer::setViewSize(const QSize &size)
{
    if (size == m_viewSize)
        return;
    m_viewSize = size;
    applyOutputSize();
}

void SLPlayer::applyOutputSize()
{
    // A video surface takes I420 pictures whatever a view wants.
    const QSize size = m_presenter->surface() ? QSize() : m_viewSize;
    m_stream->video()->setOutputSize(size.width(), size.height());
}

void SLPlayer::setSource(const QString &source)
{
    if (source == m_source)
        return;
    m_source = source;
    emit sourceChanged();
    stop();
}

void SLPlayer::setVoice(bool voice)
{
    if (voice != m_voice) {
        m_voice = voice;
        emit voiceChanged();
    }
    if (voice)
        m_stream->audio()->enable();
    else
        m_stream->audio()->disable();
}

void SLPlayer::setFlow(const QString &flow)
{
    if (flow == m_flow)
        return;
    m_flow = flow;
    emit flowChanged();
}

void SLPlayer::setHidden(bool hidden)
{
    if (hidden == m_hidden)
        return;
    m_hidden = hidden;
    m_stream->video()->setHidden(hidden);
    emit hiddenChanged();
}

void SLPlayer::setPriority(bool priority)
{
    if (priority == m_priority)
        return;
    m_priority = priority;
    m_stream->video()->setPriority(priority);
    emit priorityChanged();
}

void SLPlayer::setClockOffset(qlonglong offset)
{
    if (offset == m_clockOffset)
        return;
    m_clockOffset = offset;
    emit clockOffsetChanged();
}

bool SLPlayer::setStatus(int status)
{
    return m_status.exchange(status) != status;
}

void SLPlayer::start()
{
    if (m_status.load() != 0) {
        emit playEnd(-1);
        return;
    }
    m_stream->close();
    if (m_source.isEmpty()) {
        emit playEnd(-2);
        return;
    }
    ViewContext context;
    if (!context.parse(m_source)) {
        emit playEnd(-2);
        return;
    }
    m_presenter->beginStream();
    // Connecting before the dial starts, so a dial result can never be overtaken.
    if (setStatus(1))
        emit statusChanged();
    const int opened = m_stream->open(m_source);
    // Every open is a new stream with a fresh decoder; pictures of the one before, still
    // queued for this thread, are not shown.
    m_streamNumber = m_stream->video()->streamNumber();
    m_seeksAsked = m_seeksAnswered = 0;
    if (opened == 0)
        return;
    if (setStatus(0))
        emit statusChanged();
    emit playEnd(-3);
}

void SLPlayer::onDialResult(int code)
{
    if (code == 0)
        return; // the stream sends the media login itself
    if (setStatus(0))
        emit statusChanged();
    emit playEnd(-3);
}

void SLPlayer::onLoginResult(int code)
{
    if (code == 0) {
        if (setStatus(2))
            emit statusChanged();
        return;
    }
    if (setStatus(0))
        emit statusChanged();
    emit playEnd(code == -12 ? -12 : -4);
}

void SLPlayer::onDisconnected()
{
    int joined = 2;
    int playing = 3;
    if (m_status.compare_exchange_strong(joined, 0) || m_status.compare_exchange_strong(playing, 0)) {
        emit statusChanged();
        // The frames received before the connection closed are still shown; the end follows them.
        m_stream->video()->pushEnd(-5);
    }
}

void SLPlayer::stop()
{
    if (m_stream->isOpen()) {
        m_stream->close();
        if (setStatus(0))
            emit statusChanged();
    }
    m_lastFrameTime = -1;
}

void SLPlayer::setPos(qlonglong ts)
{
    m_presenter->resetReportedSecond();
    m_position = QDateTime::fromSecsSinceEpoch(ts, Qt::LocalTime);
    m_hasPosition = true;
    resume();
}

void SLPlayer::pause()
{
    if (!m_hasPosition)
        return;
    m_presenter->resetReportedSecond();
    m_stream->send(mediaframes::PlayRequest, mediaframes::pauseBody());
}

void SLPlayer::resume()
{
    if (!m_hasPosition)
        return;
    requestPlay(0);
}

void SLPlayer::requestPlay(int context)
{
    ++m_seeksAsked;
    m_lastFrameTime = -1;
    m_stream->request(mediaframes::PlayRequest, mediaframes::playFromBody(m_position), context);
}

bool SLPlayer::seekPending() const
{
    return m_seeksAnswered < m_seeksAsked;
}

void SLPlayer::setCtrlReplaySpeed(int speed)
{
    m_stream->request(mediaframes::SpeedRequest, mediaframes::speedBody(speed), 0);
}

void SLPlayer::ctrlPTZ(int action, int speed, int point, int time)
{
    m_stream->send(mediaframes::PtzRequest, mediaframes::ptzBody(action, time, speed, point));
}

void SLPlayer::sendDrawRect(int left, int top, int right, int bottom)
{
    m_stream->send(mediaframes::RegionRequest, mediaframes::regionBody(left, top, right, bottom));
}

void SLPlayer::sendWord(QString word)
{
    m_stream->send(mediaframes::WordsRequest, mediaframes::wordsBody(word));
}

void SLPlayer::get24hourIndex(QString chnid, int year, int month, int day)
{
    m_stream->request(mediaframes::HourIndexRequest, mediaframes::hourIndexBody(chnid, year, month, day), 0);
}

void SLPlayer::onControlAnswer(int msgId, int context, int ret, const QByteArray &body)
{
    switch (msgId) {
    case mediaframes::PlayRequest:
        onPlayResult(context, ret);
        return;
    case mediaframes::SpeedRequest:
        if (ret != 0 && m_downloading.load())
            emit recordDownloadStatus(3, 0);
        emit ctrlReplaySpeedStatus(ret);
        return;
    case mediaframes::HourIndexRequest:
        if (ret != 0 || body.isEmpty()) {
            emit send24hours(ret, QString());
            return;
        }
        emit send24hours(0, QString::fromUtf8(playercontrol::hourIndexAnswer(
                                reinterpret_cast<const unsigned char *>(body.constData()), size_t(body.size()))));
        return;
    default:
        return;
    }
}

void SLPlayer::onPlayResult(int context, int ret)
{
    // Only the answer to the download's own request starts or refuses it: one to a seek
    // asked just before the download comes first, and its frames are not the download's.
    const bool ofDownload = context == kDownloadPlay;
    if (ret != 0) {
        emit playEnd(-4);
        if (ofDownload && m_downloading.exchange(false))
            emit recordDownloadStatus(0, 0);
        return;
    }
    emit playEnd(0);
    if (!ofDownload || !m_downloading.load())
        return;
    emit recordDownloadStatus(1, 0);
    QString path;
    {
        QMutexLocker locker(&m_downloadLock);
        path = m_downloadPath;
    }
    // The end is in the device's stamps (ms); a download of length 0 takes its first frame.
    const qint64 last = m_downloadDuration > 0 ? (m_downloadStart + m_downloadDuration) * 1000 : -1;
    if (!path.isEmpty())
        m_stream->video()->beginRecording(1, path, std::make_shared<CMp4Recorder>(path), last);
    setCtrlReplaySpeed(1);
}

bool SLPlayer::acceptPicture(qint64 ntime, int stream)
{
    if (stream != m_streamNumber)
        return false;
    int joined = 2;
    if (m_status.compare_exchange_strong(joined, 3))
        emit statusChanged();
    m_shownTime = ntime;
    m_shownClock.start();
    return true;
}

void SLPlayer::drawVideo(qint64 ntime, int width, int height, QByteArray yuv, int stream)
{
    if (acceptPicture(ntime, stream))
        m_presenter->present(ntime, width, height, yuv);
}

void SLPlayer::drawScaled(qint64 ntime, int sourceWidth, int sourceHeight, int width, int height, QByteArray rgb,
                          int stream)
{
    if (acceptPicture(ntime, stream))
        m_presenter->presentScaled(ntime, sourceWidth, sourceHeight, width, height, rgb);
}

QVariantList SLPlayer::frameClock() const
{
    if (m_shownTime < 0 || !m_shownClock.isValid())
        return {qint64(-1), qint64(0)};
    return {m_shownTime, m_shownClock.elapsed()};
}

void SLPlayer::timerEvent(QTimerEvent *event)
{
    if (event->timerId() != m_flowTimer) {
        QObject::timerEvent(event);
        return;
    }
    const qint64 total = m_stream->receivedBytes();
    const qint64 n = total - m_countedBytes;
    m_countedBytes = total;
    setFlow(playercontrol::flowText(n));
    refreshStats();
}

void SLPlayer::refreshStats()
{
    const PlayVideo *video = m_stream->video();
    const bool running = m_status.load() != 0 && m_stream->isOpen();
    if (!running) {
        m_statsAt = -1;
        if (!m_stats.isEmpty()) {
            m_stats.clear();
            emit statsChanged();
        }
        return;
    }
    const PlayVideo::Counters c = video->counters();
    const qint64 presented = m_presenter->presentedCount();
    const qint64 now = m_statsClock.elapsed();
    if (m_statsAt < 0 || m_statsStream != m_streamNumber || c.received < m_statsReceived) {
        // The first second of a stream: only the starting point.
        m_statsAt = now;
        m_statsStream = m_streamNumber;
        m_statsReceived = c.received;
        m_statsVideoBytes = c.receivedBytes;
        m_statsPresented = presented;
        return;
    }
    const double seconds = qMax<qint64>(1, now - m_statsAt) / 1000.0;
    QVariantMap stats;
    stats.insert(QStringLiteral("width"), c.width);
    stats.insert(QStringLiteral("height"), c.height);
    stats.insert(QStringLiteral("codec"), c.codec == 1 ? QStringLiteral("H.265") : QStringLiteral("H.264"));
    stats.insert(QStringLiteral("receivedFps"), qRound((c.received - m_statsReceived) / seconds * 10) / 10.0);
    stats.insert(QStringLiteral("presentedFps"), qRound((presented - m_statsPresented) / seconds * 10) / 10.0);
    stats.insert(QStringLiteral("bitrateKbps"), qRound64((c.receivedBytes - m_statsVideoBytes) * 8 / seconds / 1000));
    stats.insert(QStringLiteral("queueDepth"), video->pendingCount());
    stats.insert(QStringLiteral("droppedFrames"), c.dropped);
    stats.insert(QStringLiteral("skippedFrames"), c.skipped);
    stats.insert(QStringLiteral("latencyMs"), c.latencyMs);
    stats.insert(QStringLiteral("decodeLevel"), video->decodeLevel());
    m_statsAt = now;
    m_statsReceived = c.received;
    m_statsVideoBytes = c.receivedBytes;
    m_statsPresented = presented;
    m_stats = stats;
    emit statsChanged();
}

void SLPlayer::openCache(bool open)
{
    m_stream->video()->setPacing(open);
}

int SLPlayer::getVideoWidth()
{
    return m_stream->pictureSize().width();
}

int SLPlayer::getVideoHeight()
{
    return m_stream->pictureSize().height();
}

QString SLPlayer::getPicture()
{
    return getPicture(QString());
}

QString SLPlayer::getPicture(QString savepath)
{
    // The worker keeps the last picture whole whatever size a view shows it at.
    const QImage image = m_stream->video()->snapshot();
    if (image.isNull())
        return QString();
    QString path = platform::localFolder(savepath);
    if (path.isEmpty()) {
        path = QStringLiteral("%1/%2.png").arg(clientfolders::current().tmpDir()).arg(QDateTime::currentSecsSinceEpoch());
    }
    // Names in the path may come from the platform: a path that climbs out is not written.
    if (!outside::pathRefusal(path).isEmpty())
        return QString();
    makeFolderOf(path);
    return image.save(path) ? path : QString();
}

void SLPlayer::startRecord(QString savePath)
{
    const QString path = platform::localFolder(savePath);
    if (!path.isEmpty() && outside::pathRefusal(path).isEmpty()) {
        makeFolderOf(path);
        m_stream->video()->beginRecording(0, path, std::make_shared<CMp4Recorder>(path));
    }
    m_stream->send(mediaframes::RecordStartNotice, QByteArray());
}

void SLPlayer::endRecord()
{
    m_stream->video()->endRecording();
}

void SLPlayer::startRecordDownload(qlonglong start_t, qlonglong end_t, QString savePath)
{
    int refusal = playercontrol::downloadRefusal(start_t, end_t, savePath);
    if (refusal == 0 && !outside::pathRefusal(platform::localFolder(savePath)).isEmpty())
        refusal = 4; // refused like a path without a recording's extension
    if (refusal != 0) {
        // A refused request ends a download still running: its file is completed and the
        // replay returns, rather than recording on with nobody left to end it.
        if (m_downloading.load())
            endRecordDownload();
        emit recordDownloadStatus(refusal, 0);
        m_downloading = false;
        return;
    }
    const QString path = playercontrol::downloadPath(platform::localFolder(savePath));
    {
        QMutexLocker locker(&m_downloadLock);
        m_downloadPath = path;
    }
    // Both in exact terms, no guess: where the operator was, as setPos takes it (the place
    // sought while no picture of it is shown yet), and the start as the device stamps it (a
    // span starting in a gap of the recording begins with the next recorded frame, and still
    // ends at its chosen end).
    if (!seekPending() && m_lastFrameTime >= 0)
        m_returnPosition = m_lastFrameTime / 1000 - m_clockOffset;
    else if (m_hasPosition)
        m_returnPosition = m_position.toSecsSinceEpoch();
    else
        m_returnPosition = 0;
    m_downloadStart = start_t + m_clockOffset;
    m_downloadDuration = end_t - start_t;
    m_downloading = true;
    makeFolderOf(path);
    m_presenter->resetReportedSecond();
    m_position = QDateTime::fromSecsSinceEpoch(start_t, Qt::LocalTime);
    m_hasPosition = true;
    requestPlay(kDownloadPlay);
}

void SLPlayer::onRecordDownloadProcess(qint64 ntime)
{
    const float progress = playercontrol::downloadProgress(ntime, m_downloadStart, m_downloadDuration);
    if (progress < 1) {
        emit recordDownloadStatus(2, progress);
        return;
    }
    if (!m_downloading.load())
        return;
    endRecordDownload();
    emit recordDownloadStatus(2, progress);
}

void SLPlayer::endRecordDownload()
{
    m_stream->video()->endRecording();
    m_downloading = false;
    setPos(m_returnPosition);
    setCtrlReplaySpeed(0);
}
