#include "vlcplayer.h"

#include "outsideinput.h"

#include <QDebug>

#include <QMutexLocker>
#include <QPointer>
#include <vlc/vlc.h>

namespace {

// Every player's libvlc runs without its own windows, sound or title overlay: pictures
// go to the scene graph through the video callbacks, decoded in software (a hardware
// decoder's pictures cannot be read back as RGB by the callbacks).
const char *const kArguments[] = {"--no-audio", "--no-xlib", "--no-video-title-show", "--no-snapshot-preview",
                                  "--avcodec-hw=none", "--quiet"};

const libvlc_event_e kEvents[] = {libvlc_MediaPlayerOpening,  libvlc_MediaPlayerBuffering,
                                  libvlc_MediaPlayerPlaying,  libvlc_MediaPlayerPaused,
                                  libvlc_MediaPlayerStopped,  libvlc_MediaPlayerEndReached,
                                  libvlc_MediaPlayerEncounteredError, libvlc_MediaPlayerPositionChanged,
                                  libvlc_MediaPlayerTimeChanged, libvlc_MediaPlayerLengthChanged};

} // namespace

VlcPlayer::VlcPlayer(QObject *parent) : QObject(parent)
{
    m_vlc = libvlc_new(int(sizeof kArguments / sizeof kArguments[0]), kArguments);
    if (!m_vlc)
        qWarning("VlcPlayer: libvlc could not start");
}

VlcPlayer::~VlcPlayer()
{
    release();
    if (m_vlc)
        libvlc_release(m_vlc);
}

void VlcPlayer::setMrl(const QString &mrl)
{
    if (mrl == m_mrl)
        return;
    m_mrl = mrl;
    emit mrlChanged();
}

QImage VlcPlayer::frame() const
{
    QMutexLocker locker(&m_frameLock);
    return m_shown;
}

void VlcPlayer::play(const QString &mrl)
{
    setMrl(mrl);
    play();
}

void VlcPlayer::play()
{
    if (m_player && m_state == Paused) {
        libvlc_media_player_set_pause(m_player, 0);
        return;
    }
    release();
    ++m_generation;
    {
        QMutexLocker locker(&m_frameLock);
        m_shown = QImage(); // nothing of the media before stays on the surface
    }
    m_pictures = 0;
    m_frames = 0;
    emit frameReady(); // the surface drops the picture of the media before
    if (m_position != 0) {
        m_position = 0;
        emit positionChanged();
    }
    if (m_time != 0) {
        m_time = 0;
        emit timeChanged();
    }
    if (m_length != 0) {
        m_length = 0;
        emit lengthChanged();
    }
    if (!m_vlc || m_mrl.isEmpty()) {
        setState(Error);
        return;
    }
    // Cloud clips are web addresses from the platform: anything but http(s) (a local path,
    // file:, ftp: ...) is refused before libvlc sees it.
    const QString refusal = outside::urlRefusal(m_mrl);
    if (!refusal.isEmpty()) {
        qWarning().noquote() << "QmlVlc: address refused:" << refusal;
        setState(Error);
        return;
    }
    const QByteArray location = m_mrl.toUtf8();
    libvlc_media_t *media = libvlc_media_new_location(m_vlc, location.constData());
    if (!media) {
        setState(Error);
        return;
    }
    m_player = libvlc_media_player_new_from_media(media);
    libvlc_media_release(media);
    if (!m_player) {
        setState(Error);
        return;
    }
    libvlc_video_set_format_callbacks(m_player, &VlcPlayer::setupFormat, nullptr);
    libvlc_video_set_callbacks(m_player, &VlcPlayer::lockPicture, nullptr, &VlcPlayer::displayPicture, this);
    libvlc_event_manager_t *events = libvlc_media_player_event_manager(m_player);
    for (libvlc_event_e e : kEvents)
        libvlc_event_attach(events, e, &VlcPlayer::onEvent, this);
    setState(Opening);
    if (libvlc_media_player_play(m_player) != 0)
        setState(Error);
}

void VlcPlayer::pause()
{
    if (m_player && m_state == Playing)
        libvlc_media_player_set_pause(m_player, 1);
}

void VlcPlayer::stop()
{
    if (!m_player)
        return;
    release();
    setState(Stopped);
}

// Stops and frees the libvlc player: no callback of it runs after this returns.
void VlcPlayer::release()
{
    if (!m_player)
        return;
    libvlc_event_manager_t *events = libvlc_media_player_event_manager(m_player);
    for (libvlc_event_e e : kEvents)
        libvlc_event_detach(events, e, &VlcPlayer::onEvent, this);
    libvlc_media_player_stop(m_player);
    libvlc_media_player_release(m_player);
    m_player = nullptr;
}

void VlcPlayer::setState(int state)
{
    if (state == m_state)
        return;
    m_state = state;
    emit stateChanged();
}

// libvlc's event thread: the values cross to the GUI thread queued; a player freed or
// restarted in between drops them.
void VlcPlayer::onEvent(const libvlc_event_t *event, void *opaque)
{
    auto *self = static_cast<VlcPlayer *>(opaque);
    const void *source = event->p_obj;
    auto post = [self, source](auto apply) {
        QMetaObject::invokeMethod(self, [self, source, apply] {
            if (self->m_player == source)
                apply();
        }, Qt::QueuedConnection);
    };
    switch (event->type) {
    case libvlc_MediaPlayerOpening:
        post([self] { self->setState(Opening); });
        break;
    case libvlc_MediaPlayerBuffering: {
        const float cache = event->u.media_player_buffering.new_cache;
        post([self, cache] {
            if (cache < 100.0f && (self->m_state == Opening || self->m_state == Buffering))
                self->setState(Buffering);
        });
        break;
    }
    case libvlc_MediaPlayerPlaying:
        post([self] { self->setState(Playing); });
        break;
    case libvlc_MediaPlayerPaused:
        post([self] { self->setState(Paused); });
        break;
    case libvlc_MediaPlayerStopped:
        post([self] {
            if (self->m_state != Ended && self->m_state != Error)
                self->setState(Stopped);
        });
        break;
    case libvlc_MediaPlayerEndReached:
        post([self] {
            // A media that ends without a single picture was nothing libvlc could play.
            if (self->m_pictures == 0) {
                self->setState(Error);
                return;
            }
            if (self->m_position != 1.0) {
                self->m_position = 1.0;
                emit self->positionChanged();
            }
            self->setState(Ended);
        });
        break;
    case libvlc_MediaPlayerEncounteredError:
        post([self] { self->setState(Error); });
        break;
    case libvlc_MediaPlayerPositionChanged: {
        const double position = event->u.media_player_position_changed.new_position;
        post([self, position] {
            self->m_position = position;
            emit self->positionChanged();
        });
        break;
    }
    case libvlc_MediaPlayerTimeChanged: {
        const double time = double(event->u.media_player_time_changed.new_time);
        post([self, time] {
            self->m_time = time;
            emit self->timeChanged();
        });
        break;
    }
    case libvlc_MediaPlayerLengthChanged: {
        const double length = double(event->u.media_player_length_changed.new_length);
        post([self, length] {
            self->m_length = length;
            emit self->lengthChanged();
        });
        break;
    }
    default:
        break;
    }
}

// libvlc's video thread: pictures come as 32-bit RGB of the media's own size.
unsigned VlcPlayer::setupFormat(void **opaque, char *chroma, unsigned *width, unsigned *height, unsigned *pitches,
                                unsigned *lines)
{
    auto *self = static_cast<VlcPlayer *>(*opaque);
    if (*width == 0 || *height == 0 || *width > 8192 || *height > 8192)
        return 0;
    memcpy(chroma, "RV32", 4);
    self->m_decoding = QImage(int(*width), int(*height), QImage::Format_RGB32);
    *pitches = unsigned(self->m_decoding.bytesPerLine());
    *lines = *height;
    return 1;
}

void *VlcPlayer::lockPicture(void *opaque, void **planes)
{
    auto *self = static_cast<VlcPlayer *>(opaque);
    planes[0] = self->m_decoding.bits();
    return nullptr;
}

// A decoded picture is copied once and then only read: the surface never sees a picture
// that libvlc is still writing.
void VlcPlayer::displayPicture(void *opaque, void *)
{
    auto *self = static_cast<VlcPlayer *>(opaque);
    QImage shown = self->m_decoding.copy();
    {
        QMutexLocker locker(&self->m_frameLock);
        self->m_shown = std::move(shown);
    }
    const int count = ++self->m_pictures;
    const int generation = self->m_generation.load();
    QMetaObject::invokeMethod(self, [self, count, generation] {
        if (generation != self->m_generation.load() || count < self->m_frames)
            return;
        self->m_frames = count;
        emit self->frameReady();
    }, Qt::QueuedConnection);
}
