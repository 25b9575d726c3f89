/*
 * Draws cartoon face pictures, builds face-area JSON text, and pushes both into live media rooms
 * through MediaHost. Every person in a fixed list has a look whose background colour also fills a
 * 16-pixel corner block, so personOfPicture can recover the person from a picture even after JPEG
 * re-encoding. FaceRoom keeps a queue of pictures and sends one per queue timer tick. autoTick
 * pushes moving face areas into every watched room that the isFaceRoom predicate accepts, and on
 * every fifth tick it also queues a picture. control handles the JSON commands face_feed,
 * face_statistic, face_push and face_area.
 */
#include "faceroom.h"

#include "mediahost.h"
#include "patternencoder.h"
#include "platform.h"

#include <QBuffer>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QPainterPath>

namespace sim {

namespace {

// Push types handed to MediaHost::push for a picture and for area text.
constexpr int kFacePicture = 1517005;
constexpr int kFaceArea = 1517004;
constexpr int kFaceWidth = 160;
constexpr int kFaceHeight = 200;
// The corner block whose colour names the person.
constexpr int kMark = 16;

struct Look
{
    QRgb background;
    QRgb skin;
    QRgb hair;
};

// The position in this list is the person index used by look, faceId and personOfPicture.
const QVector<FacePerson> &people()
{
    static const QVector<FacePerson> list{
        {QStringLiteral("张伟"), 1, 35, true},  {QStringLiteral("王芳"), 0, 28, true},
        {QStringLiteral("李娜"), 0, 42, true},  {QStringLiteral("刘洋"), 1, 19, true},
        {QStringLiteral("陈静"), 0, 56, true},  {QStringLiteral("未知访客"), 1, 0, true},
        {QStringLiteral("陌生人"), 1, 30, false},
    };
    return list;
}

// Backgrounds far apart from each other, so a picture encoded again keeps its person.
const Look &look(int person)
{
    // One entry per person, in the same order as people().
    static const Look looks[] = {
        {qRgb(200, 60, 60), qRgb(250, 214, 180), qRgb(40, 30, 20)},
        {qRgb(60, 170, 80), qRgb(245, 205, 170), qRgb(90, 50, 20)},
        {qRgb(60, 90, 210), qRgb(235, 190, 150), qRgb(20, 20, 20)},
        {qRgb(225, 195, 40), qRgb(250, 220, 190), qRgb(120, 70, 30)},
        {qRgb(150, 70, 180), qRgb(240, 200, 165), qRgb(180, 180, 180)},
        {qRgb(40, 175, 195), qRgb(230, 185, 145), qRgb(60, 40, 30)},
        {qRgb(128, 128, 128), qRgb(245, 210, 175), qRgb(30, 30, 30)},
    };
    // Out-of-range indices are clamped, so −3 gives look 0 and 10 gives look 6.
    return looks[qBound(0, person, int(sizeof looks / sizeof looks[0]) - 1)];
}

int colourDistance(QRgb a, QRgb b)
{
    // Sum of the absolute channel differences, ranging from 0 to 765.
    return std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b));
}

} // namespace

int faceCount()
{
    return people().size();
}

const FacePerson &facePerson(int person)
{
    // Clamped like look, so any int yields an entry.
    return people().at(qBound(0, person, faceCount() - 1));
}

QString faceId(int person)
{
    // Person 2 gives "500002".
    return QString::number(500000 + person);
}

int personOfFaceId(const QString &id)
{
    bool ok = false;
    const int person = id.toInt(&ok) - 500000;
    // "500007" gives 7, which is not below the seven people, so the result is −1. Non-numbers also
    // give −1.
    return ok && person >= 0 && person < faceCount() ? person : -1;
}

QByteArray cartoonFace(int person, int variant)
{
    const Look &l = look(person);
    const FacePerson &p = facePerson(person);
    QImage img(kFaceWidth, kFaceHeight, QImage::Format_RGB32);
    img.fill(l.background);
    {
        QPainter g(&img);
        g.setRenderHint(QPainter::Antialiasing);
        g.setPen(Qt::NoPen);
        // Hair behind the head; long hair for women.
        g.setBrush(QColor(l.hair));
        if (p.sex == 0)
            g.drawRoundedRect(QRectF(26, 34, 108, 150), 40, 40);
        else
            g.drawEllipse(QRectF(32, 30, 96, 90));
        // Head and ears.
        g.setBrush(QColor(l.skin));
        g.drawEllipse(QRectF(28, 86, 16, 26));
        g.drawEllipse(QRectF(116, 86, 16, 26));
        g.drawEllipse(QRectF(38, 46, 84, 112));
        // Fringe.
        g.setBrush(QColor(l.hair));
        QPainterPath fringe;
        fringe.moveTo(38, 84);
        fringe.cubicTo(44, 36, 116, 36, 122, 84);
        fringe.cubicTo(100, 66, 70, 62, 38, 84);
        g.drawPath(fringe);
        // Eyes, a little apart per person, and brows.
        const qreal spread = 16 + person % 3 * 2;
        g.setBrush(Qt::white);
        g.drawEllipse(QPointF(80 - spread, 98), 9, 7);
        g.drawEllipse(QPointF(80 + spread, 98), 9, 7);
        g.setBrush(QColor(40, 30, 30));
        // Odd variants shift the pupils 2 px right and, further down, draw an open mouth.
        // sendQueued passes the running picture count, so consecutive pictures alternate.
        g.drawEllipse(QPointF(80 - spread + (variant & 1 ? 2 : 0), 99), 4, 4);
        g.drawEllipse(QPointF(80 + spread + (variant & 1 ? 2 : 0), 99), 4, 4);
        g.setPen(QPen(QColor(l.hair), 3, Qt::SolidLine, Qt::RoundCap));
        g.drawLine(QPointF(80 - spread - 8, 86), QPointF(80 - spread + 7, 84));
        g.drawLine(QPointF(80 + spread - 7, 84), QPointF(80 + spread + 8, 86));
        // Nose and cheeks.
        g.setPen(QPen(QColor(200, 140, 110), 2, Qt::SolidLine, Qt::RoundCap));
        g.drawLine(QPointF(80, 104), QPointF(77, 118));
        g.setPen(Qt::NoPen);
        g.setBrush(QColor(240, 150, 150, 120));
        g.drawEllipse(QPointF(56, 120), 8, 5);
        g.drawEllipse(QPointF(104, 120), 8, 5);
        // Mouth: a smile, or an open mouth in the other variant.
        if (variant & 1) {
            g.setBrush(QColor(150, 40, 50));
            g.drawEllipse(QPointF(80, 134), 10, 7);
        } else {
            g.setBrush(Qt::NoBrush);
            g.setPen(QPen(QColor(150, 40, 50), 3, Qt::SolidLine, Qt::RoundCap));
            g.drawArc(QRectF(64, 118, 32, 22), 200 * 16, 140 * 16);
        }
        // Shoulders.
        g.setPen(Qt::NoPen);
        // The shoulders take the background colour halved and subtracted from white, which keeps
        // them lighter than the backdrop.
        g.setBrush(QColor(255 - qRed(l.background) / 2, 255 - qGreen(l.background) / 2, 255 - qBlue(l.background) / 2));
        g.drawRoundedRect(QRectF(20, 168, 120, 60), 28, 28);
        // The person's mark stays plain background.
        g.fillRect(QRect(0, 0, kMark, kMark), QColor(l.background));
    }
    QByteArray out;
    QBuffer buf(&out);
    buf.open(QIODevice::WriteOnly);
    // JPEG at quality 85. Because the backgrounds are far apart, compression noise does not move
    // the mean to another person.
    img.save(&buf, "JPEG", 85);
    return out;
}

int personOfPicture(const QByteArray &picture)
{
    QImage img;
    if (!img.loadFromData(picture) || img.width() < kMark || img.height() < kMark)
        return -1;
    qint64 r = 0, gsum = 0, b = 0;
    // Averages the inner 12×12 pixels (2 to 13), skipping a 2-pixel border of the block, so n is
    // 144.
    for (int y = 2; y < kMark - 2; ++y)
        for (int x = 2; x < kMark - 2; ++x) {
            const QRgb c = img.pixel(x, y);
            r += qRed(c);
            gsum += qGreen(c);
            b += qBlue(c);
        }
    const int n = (kMark - 4) * (kMark - 4);
    const QRgb mean = qRgb(int(r / n), int(gsum / n), int(b / n));
    // Starting at 90 means a mean farther than 90 from every background gives −1. For example, a
    // decoded mean of (195,63,58) is 10 from (200,60,60), so it gives person 0.
    int best = -1, bestDistance = 90;
    for (int person = 0; person < faceCount(); ++person) {
        const int d = colourDistance(mean, look(person).background);
        if (d < bestDistance) {
            best = person;
            bestDistance = d;
        }
    }
    return best;
}

QByteArray faceAreaText(const QVector<QRect> &areas)
{
    QJsonArray list;
    for (const QRect &a : areas)
        list.append(QJsonObject{{"left", a.x()}, {"top", a.y()}, {"width", a.width()}, {"height", a.height()}});
    // Compact output such as {"area":[{"left":..,"top":..,"width":..,"height":..}]}.
    return QJsonDocument(QJsonObject{{"area", list}}).toJson(QJsonDocument::Compact);
}

FaceRoom::FaceRoom(MediaHost &media, std::function<bool(const QString &)> isFaceRoom, QObject *parent)
    : QObject(parent), media_(media), isFaceRoom_(std::move(isFaceRoom))
{
    connect(&queueTimer_, &QTimer::timeout, this, &FaceRoom::sendQueued);
    connect(&autoTimer_, &QTimer::timeout, this, &FaceRoom::autoTick);
}

void FaceRoom::setAuto(bool on, int intervalMs)
{
    // The interval is clamped to between 100 ms and 60 s.
    if (on)
        autoTimer_.start(qBound(100, intervalMs, 60000));
    else
        autoTimer_.stop();
}

QStringList FaceRoom::roomsOf(const QString &chanId) const
{
    QStringList rooms;
    // Rooms come from the media host's current stats. Names of the form "live_<chanId>_…" match,
    // each listed once.
    const QJsonArray watched = media_.stats().value("rooms").toArray();
    for (const QJsonValue &v : watched) {
        const QString room = v.toObject().value("room").toString();
        // The trailing underscore keeps channel "c1" from matching "live_c12_…".
        if (room.startsWith("live_" + chanId + "_") && !rooms.contains(room))
            rooms.append(room);
    }
    return rooms;
}

int FaceRoom::queuePictures(const QString &room, const QVector<int> &persons, int gapMs)
{
    for (int person : persons)
        queue_.append(Queued{room, person});
    // The gap is reset for the whole queue, including items queued earlier for other rooms.
    queueTimer_.setInterval(qBound(1, gapMs, 10000));
    if (!queueTimer_.isActive() && !queue_.isEmpty()) {
        queueTimer_.start();
        // If the timer was idle, the first picture goes out at once. The return value counts
        // pictures queued, not pictures sent.
        sendQueued();
    }
    return persons.size();
}

void FaceRoom::sendQueued()
{
    if (queue_.isEmpty()) {
        queueTimer_.stop();
        return;
    }
    const Queued next = queue_.takeFirst();
    // A broken picture: the start of a JPEG and then noise.
    const QByteArray body = next.person < 0 ? QByteArray("\xff\xd8\xff\xe0 not a picture")
                                            : cartoonFace(next.person, picturesSent_);
    media_.push(next.room, kFacePicture, body);
    ++picturesSent_;
    if (queue_.isEmpty())
        queueTimer_.stop();
}

int FaceRoom::pushAreas(const QString &room, const QByteArray &text)
{
    QByteArray body = text;
    // The area text is sent with a terminating zero byte.
    body.append('\0');
    return media_.push(room, kFaceArea, body);
}

QVector<QRect> FaceRoom::areasFor(const QString &room, int count, int step)
{
    const StreamSpec spec = StreamSpec::fromRoom(room);
    QVector<QRect> areas;
    // For a 1280×720 room the size is 144, and box 0 at step 0 lands at (160,180) with size
    // 144×172. Box 1 lands at x = 160 + 192 = 352 and y = 252.
    const int size = spec.height / 5;
    for (int i = 0; i < count; ++i) {
        // The modulo keeps each box starting within width − size, and qMax avoids a zero divisor.
        const int x = (spec.width / 8 + i * (size + size / 3) + step * 4) % qMax(1, spec.width - size);
        const int y = spec.height / 4 + (i % 2) * size / 2;
        areas.append(QRect(x, y, size, size + size / 5));
    }
    return areas;
}

QJsonObject FaceRoom::control(const QJsonObject &cmd, Platform &platform)
{
    const QString name = cmd.value("cmd").toString();
    const QString chanId = cmd.value("chan_id").toString();
    if (name == "face_feed") {
        setAuto(cmd.value("on").toBool(), cmd.value("interval_ms").toInt(1000));
        return {{"ret", 0}, {"on", isAuto()}};
    }
    if (name == "face_statistic") {
        // An object is stored as this channel's answer in platform.faceStatistics. Any other value
        // removes the entry.
        if (cmd.value("answer").isObject())
            platform.faceStatistics.insert(chanId, cmd.value("answer").toObject());
        else
            platform.faceStatistics.remove(chanId);
        return {{"ret", 0}};
    }
    const QStringList rooms = roomsOf(chanId);
    // The commands below need at least one room watching the channel.
    if (rooms.isEmpty())
        return {{"ret", -1}, {"msg", "nobody watches this channel"}};
    if (name == "face_push") {
        QVector<int> persons;
        for (const QJsonValue &v : cmd.value("persons").toArray())
            persons.append(v.toInt() < 0 ? -1 : v.toInt() % faceCount());
        int queued = 0;
        for (const QString &room : rooms)
            queued += queuePictures(room, persons, cmd.value("gap_ms").toInt(40));
        return {{"ret", 0}, {"rooms", rooms.size()}, {"queued", queued}};
    }
    if (name == "face_area") {
        int sent = 0;
        QByteArray text;
        for (const QString &room : rooms) {
            // Areas are computed per room because their size depends on that room's stream spec. A
            // "text" field overrides them.
            text = cmd.contains("text") ? cmd.value("text").toString().toUtf8()
                                        : faceAreaText(areasFor(room, cmd.value("count").toInt(1), 0));
            sent += pushAreas(room, text);
        }
        // The width and height are those of the first room, while the text is the one sent to the
        // last room.
        const StreamSpec spec = StreamSpec::fromRoom(rooms.first());
        return {{"ret", 0}, {"sent", sent}, {"text", QString::fromUtf8(text)}, {"width", spec.width},
                {"height", spec.height}};
    }
    return {{"ret", -1}, {"msg", "unknown command"}};
}

void FaceRoom::autoTick()
{
    ++step_;
    const QJsonArray watched = media_.stats().value("rooms").toArray();
    QStringList done;
    for (const QJsonValue &v : watched) {
        const QString room = v.toObject().value("room").toString();
        if (done.contains(room) || !isFaceRoom_ || !isFaceRoom_(room))
            continue;
        done.append(room);
        // The box count follows step_/3 % 3 + 1: steps 1–2 give 1 box, 3–5 give 2, 6–8 give 3, and
        // 9 gives 1 again. Each step moves the boxes 4 px right.
        pushAreas(room, faceAreaText(areasFor(room, 1 + step_ / 3 % 3, step_)));
        if (step_ % 5 == 0)
            queuePictures(room, {step_ / 5 % faceCount()}, 40);
    }
}

} // namespace sim
