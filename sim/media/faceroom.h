// Face capture of the simulator's face cameras: drawn cartoon faces (never photos of
// people) sent as face pictures, moving face areas, and the people the platform knows.
// A face picture carries its person in the colour of its background, so the platform can
// tell who a picture shows after the client decoded and encoded it again.
#pragma once

#include <QByteArray>
#include <QHash>
#include <QJsonObject>
#include <QObject>
#include <QRect>
#include <QString>
#include <QTimer>
#include <QVector>
#include <functional>

namespace sim {

class MediaHost;
class Platform;

struct FacePerson
{
    QString name;
    int sex = 1;  // 0 woman, 1 man
    int age = 0;  // 0 unknown
    bool known = true; // a stranger has no face id
};

// People 0 .. faceCount() - 1: the last one is a stranger, the one before it has no age.
int faceCount();
const FacePerson &facePerson(int person);
QString faceId(int person);
// Person of a face id, -1 when none.
int personOfFaceId(const QString &id);
// A cartoon face of the person as a JPEG; `variant` changes the expression.
QByteArray cartoonFace(int person, int variant);
// The person a face picture shows, -1 when it does not decode or shows nobody we know.
int personOfPicture(const QByteArray &picture);
// Face area text: {"area":[{"left","top","width","height"}, ...]}.
QByteArray faceAreaText(const QVector<QRect> &areas);

// Sends face areas and face pictures into the live rooms of face channels.
class FaceRoom : public QObject
{
public:
    // isFaceRoom tells whether a media room shows a face channel.
    FaceRoom(MediaHost &media, std::function<bool(const QString &room)> isFaceRoom, QObject *parent = nullptr);

    // Every `intervalMs` each watched face room gets face areas; every fifth time a picture.
    void setAuto(bool on, int intervalMs = 1000);
    bool isAuto() const { return autoTimer_.isActive(); }

    // The watched rooms of a channel's live view.
    QStringList roomsOf(const QString &chanId) const;
    // Queues face pictures for the room, one every `gapMs` (person -1: a picture that does
    // not decode). The number of pictures queued.
    int queuePictures(const QString &room, const QVector<int> &persons, int gapMs);
    // Sends one face area message now; viewers reached.
    int pushAreas(const QString &room, const QByteArray &text);
    // Areas of `count` faces on a picture of the room's size, moved by `step`.
    static QVector<QRect> areasFor(const QString &room, int count, int step);
    int picturesSent() const { return picturesSent_; }

    // Control commands "face_feed", "face_push", "face_area" and "face_statistic" (the
    // statistics answer of a channel is kept by the platform).
    QJsonObject control(const QJsonObject &cmd, Platform &platform);

private:
    void sendQueued();
    void autoTick();

    MediaHost &media_;
    std::function<bool(const QString &)> isFaceRoom_;
    struct Queued
    {
        QString room;
        int person;
    };
    QVector<Queued> queue_;
    QTimer queueTimer_;
    QTimer autoTimer_;
    int step_ = 0;
    int picturesSent_ = 0;
};

} // namespace sim
