// A media player over libvlc for QML: a media location, play and stop, the player state,
// position, time and length, and the decoded pictures handed to a VlcVideoSurface.
#pragma once

#include <QImage>
#include <QMutex>
#include <QObject>
#include <QString>
#include <atomic>

struct libvlc_instance_t;
struct libvlc_media_player_t;
struct libvlc_event_t;

class VlcPlayer : public QObject
{
    Q_OBJECT
    // The media location (a URL or a local path) that play() opens.
    Q_PROPERTY(QString mrl READ mrl WRITE setMrl NOTIFY mrlChanged)
    // libvlc's state numbers: 0 idle, 1 opening, 2 buffering, 3 playing, 4 paused,
    // 5 stopped, 6 ended, 7 error.
    Q_PROPERTY(int state READ state NOTIFY stateChanged)
    // Share of the media played, 0 to 1.
    Q_PROPERTY(double position READ position NOTIFY positionChanged)
    // Time played and the media's length, in milliseconds (0 while unknown).
    Q_PROPERTY(double time READ time NOTIFY timeChanged)
    Q_PROPERTY(double length READ length NOTIFY lengthChanged)
    // Pictures shown since the last play().
    Q_PROPERTY(int frames READ frames NOTIFY frameReady)

public:
    enum State { NothingSpecial = 0, Opening, Buffering, Playing, Paused, Stopped, Ended, Error };
    Q_ENUM(State)

    explicit VlcPlayer(QObject *parent = nullptr);
    ~VlcPlayer() override;

    QString mrl() const { return m_mrl; }
    void setMrl(const QString &mrl);
    int state() const { return m_state; }
    double position() const { return m_position; }
    double time() const { return m_time; }
    double length() const { return m_length; }
    int frames() const { return m_frames; }

    // The last picture (null before the first); safe from any thread.
    QImage frame() const;

    Q_INVOKABLE void play();
    Q_INVOKABLE void play(const QString &mrl);
    Q_INVOKABLE void pause();
    Q_INVOKABLE void stop();

signals:
    void mrlChanged();
    void stateChanged();
    void positionChanged();
    void timeChanged();
    void lengthChanged();
    // A new picture can be taken with frame().
    void frameReady();

private:
    // libvlc's callbacks (its own threads).
    static void onEvent(const libvlc_event_t *event, void *opaque);
    static unsigned setupFormat(void **opaque, char *chroma, unsigned *width, unsigned *height,
                                unsigned *pitches, unsigned *lines);
    static void *lockPicture(void *opaque, void **planes);
    static void displayPicture(void *opaque, void *picture);

    void setState(int state);
    void release();

    libvlc_instance_t *m_vlc = nullptr;
    libvlc_media_player_t *m_player = nullptr;
    QString m_mrl;
    int m_state = NothingSpecial;
    double m_position = 0;
    double m_time = 0;
    double m_length = 0;
    int m_frames = 0;

    // Guards m_shown: written by libvlc's video thread, read by the render thread.
    mutable QMutex m_frameLock;
    QImage m_shown;
    // Written only on libvlc's video thread: the picture being decoded into.
    QImage m_decoding;
    // Counts pictures from the video thread; the GUI thread publishes it as `frames`.
    std::atomic<int> m_pictures{0};
    // Which media the pictures belong to: each play() starts a new one, and pictures of an
    // earlier media still queued for the GUI thread are dropped.
    std::atomic<int> m_generation{0};
};
