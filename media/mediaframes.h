#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QVector>
#include <cstddef>
#include <cstdint>

// Layouts of the media host's pushed messages and the bodies of the client's control
// requests. Every reader refuses input shorter than its fixed part.
namespace mediaframes {

enum MessageId {
    MediaLogin = 1014000,
    RecordStartNotice = 1014002,
    VideoFrame = 1517000,
    AudioFrame = 1517001,
    TimedAudioFrame = 1517002,
    WordNotice = 1517003,
    FaceArea = 1517004,
    FacePicture = 1517005,
    PtzRequest = 1715002,
    HourIndexRequest = 1715004,
    PlayRequest = 1715005,
    SpeedRequest = 1715006,
    RegionRequest = 1715007,
    WordsRequest = 1715008,
};

constexpr size_t kVideoHeaderSize = 15;
constexpr size_t kAudioHeaderSize = 7;
constexpr size_t kTimedAudioHeaderSize = 15;
// Timed audio further than this from the last video picture is dropped.
constexpr int64_t kTimedAudioWindowMs = 3000;

struct VideoHeader
{
    int64_t timestamp = 0; // ms since 1970 by the device's clock
    int codec = 0;         // 0 H.264, anything else H.265
    bool keyFrame = false;
    int width = 0;
    int height = 0;
};

struct AudioHeader
{
    int codec = 0;
    int sampleRate = 0;
    int bits = 0;
    int channels = 0;
    int length = 0; // not used on receipt
};

bool readVideoHeader(const unsigned char *body, size_t len, VideoHeader &out);
bool readAudioHeader(const unsigned char *body, size_t len, AudioHeader &out);
// Timestamp and audio header of a timed audio message; the payload starts at 15.
bool readTimedAudioHeader(const unsigned char *body, size_t len, int64_t &timestamp, AudioHeader &out);
// Text ended by a NUL or by the end of the body, as single-byte characters.
QString noticeText(const unsigned char *body, size_t len);

void writeVideoHeader(const VideoHeader &header, unsigned char out[kVideoHeaderSize]);
void writeAudioHeader(const AudioHeader &header, unsigned char out[kAudioHeaderSize]);

// One stretch of stored video from the hour index answer.
struct HourRecord
{
    int startYear, startMonth, startDay, startHour, startMinute, startSecond;
    int endYear, endMonth, endDay, endHour, endMinute, endSecond;
};
// Records of length L (at least 14) after the 4-byte head; none for a shorter L.
QVector<HourRecord> readHourIndex(const unsigned char *body, size_t len);

// Request bodies, in json-c's default text form with the keys in protocol order.
QByteArray mediaLoginBody(const QByteArray &room, const QByteArray &key);
QByteArray ptzBody(int action, int time, int speed, int prepoint);
QByteArray hourIndexBody(const QString &subDevId, int year, int month, int day);
QByteArray pauseBody();
QByteArray playFromBody(const QDateTime &localTime);
QByteArray speedBody(int speed);
QByteArray regionBody(int left, int top, int right, int bottom);
QByteArray wordsBody(const QString &words);

// a - b for two timestamps of the wire (any 64-bit values), saturated to
// [-INT64_MAX, INT64_MAX] instead of overflowing.
int64_t timestampDistance(int64_t a, int64_t b);

// Result of a media login answer: the request's failure, -1 without body, -5 when the
// body is not JSON, else "errorNo" or "ret" (0 when neither is there).
int mediaLoginResult(int ret, const unsigned char *body, size_t len);

} // namespace mediaframes
