/*
 * Reads and writes the fixed big-endian headers of pushed media messages, reads the hour index
 * answer, and builds JSON control request bodies with json-c. Each body builder assembles an
 * object, then hands it to finish, which serialises the object and releases it together with
 * everything added to it. readTimedAudioHeader reuses readAudioHeader after its own 8-byte
 * timestamp. timestampDistance gives a saturating difference of two wire timestamps.
 */
#include "mediaframes.h"

#include "sl_bytes.h"
#include "sl_login.h"

#include <json-c/json.h>

namespace mediaframes {

bool readVideoHeader(const unsigned char *body, size_t len, VideoHeader &out)
{
    if (!body || len < kVideoHeaderSize)
        return false;
    // Layout: bytes 0..7 hold the timestamp, byte 8 is not read, byte 9 holds the codec, byte 10
    // the key flag, 11..12 the width and 13..14 the height, which makes 15 bytes.
    out.timestamp = int64_t(sl_read_u64be(body));
    out.codec = body[9];
    out.keyFrame = body[10] != 0;
    out.width = sl_read_u16be(body + 11);
    out.height = sl_read_u16be(body + 13);
    return true;
}

bool readAudioHeader(const unsigned char *body, size_t len, AudioHeader &out)
{
    if (!body || len < kAudioHeaderSize)
        return false;
    // Layout: byte 0 holds the codec, 1..2 the rate, 3 the bits, 4 the channels and 5..6 the
    // length, which makes 7 bytes.
    out.codec = body[0];
    out.sampleRate = sl_read_u16be(body + 1);
    out.bits = body[3];
    out.channels = body[4];
    out.length = sl_read_u16be(body + 5);
    return true;
}

bool readTimedAudioHeader(const unsigned char *body, size_t len, int64_t &timestamp, AudioHeader &out)
{
    if (!body || len < kTimedAudioHeaderSize)
        return false;
    timestamp = int64_t(sl_read_u64be(body));
    // 8 bytes of timestamp plus the 7-byte audio header; since len is at least 15, len - 8 cannot
    // wrap.
    return readAudioHeader(body + 8, len - 8, out);
}

QString noticeText(const unsigned char *body, size_t len)
{
    if (!body)
        return QString();
    size_t used = 0;
    // Stops at the first NUL or at len, whichever comes first, so the body need not be terminated.
    while (used < len && body[used] != 0)
        ++used;
    return QString::fromLatin1(reinterpret_cast<const char *>(body), int(used));
}

void writeVideoHeader(const VideoHeader &header, unsigned char out[kVideoHeaderSize])
{
    sl_write_u64be(out, uint64_t(header.timestamp));
    // Zeroed so that the byte the reader skips always has a defined value.
    out[8] = 0;
    out[9] = uint8_t(header.codec);
    out[10] = header.keyFrame ? 1 : 0;
    // Only the low 16 bits survive; a width of 70000, for example, is written as 4464.
    sl_write_u16be(out + 11, uint16_t(header.width));
    sl_write_u16be(out + 13, uint16_t(header.height));
}

void writeAudioHeader(const AudioHeader &header, unsigned char out[kAudioHeaderSize])
{
    out[0] = uint8_t(header.codec);
    sl_write_u16be(out + 1, uint16_t(header.sampleRate));
    out[3] = uint8_t(header.bits);
    out[4] = uint8_t(header.channels);
    sl_write_u16be(out + 5, uint16_t(header.length));
}

QVector<HourRecord> readHourIndex(const unsigned char *body, size_t len)
{
    QVector<HourRecord> records;
    if (!body || len < 4)
        return records;
    // Only bytes 2..3 of the 4-byte head are used, giving the record length. For example, len 32
    // with length 14 gives (32 - 4) / 14 = 2 records, and a trailing partial record is dropped.
    const size_t recordLength = sl_read_u16be(body + 2);
    if (recordLength < 14)
        return records;
    const size_t count = (len - 4) / recordLength;
    records.reserve(int(count));
    for (size_t i = 0; i < count; ++i) {
        const unsigned char *r = body + 4 + i * recordLength;
        // Within a record: start year u16 at 0, start month..second at 2..6, end year u16 at 7,
        // end month..second at 9..13. Bytes past 14 are ignored.
        records.append(HourRecord{sl_read_u16be(r), r[2], r[3], r[4], r[5], r[6],
                                  sl_read_u16be(r + 7), r[9], r[10], r[11], r[12], r[13]});
    }
    return records;
}

namespace {

// Serialises and releases a request object.
QByteArray finish(json_object *object)
{
    // The text is copied before the put, because the string json-c returns belongs to the object
    // and is freed with it.
    const QByteArray text(json_object_to_json_string(object));
    json_object_put(object);
    return text;
}

} // namespace

QByteArray mediaLoginBody(const QByteArray &room, const QByteArray &key)
{
    json_object *o = json_object_new_object();
    // The explicit length is used, so the bytes are taken as sized rather than up to a NUL.
    json_object_object_add(o, "room_id", json_object_new_string_len(room.constData(), room.size()));
    json_object_object_add(o, "key", json_object_new_string_len(key.constData(), key.size()));
    json_object_object_add(o, "type", json_object_new_int(2));
    return finish(o);
}

QByteArray ptzBody(int action, int time, int speed, int prepoint)
{
    json_object *o = json_object_new_object();
    json_object_object_add(o, "action", json_object_new_int(action));
    json_object_object_add(o, "time", json_object_new_int(time));
    json_object_object_add(o, "speed", json_object_new_int(speed));
    json_object_object_add(o, "prepoint", json_object_new_int(prepoint));
    return finish(o);
}

QByteArray hourIndexBody(const QString &subDevId, int year, int month, int day)
{
    const QByteArray id = subDevId.toUtf8();
    json_object *o = json_object_new_object();
    json_object_object_add(o, "subDevId", json_object_new_string_len(id.constData(), id.size()));
    json_object_object_add(o, "year", json_object_new_int(year));
    json_object_object_add(o, "month", json_object_new_int(month));
    json_object_object_add(o, "day", json_object_new_int(day));
    return finish(o);
}

QByteArray pauseBody()
{
    json_object *o = json_object_new_object();
    json_object_object_add(o, "play", json_object_new_int(0));
    return finish(o);
}

QByteArray playFromBody(const QDateTime &localTime)
{
    // Fields are taken as the QDateTime holds them, with no time-zone conversion.
    const QDate d = localTime.date();
    const QTime t = localTime.time();
    json_object *o = json_object_new_object();
    json_object_object_add(o, "year", json_object_new_int(d.year()));
    json_object_object_add(o, "month", json_object_new_int(d.month()));
    json_object_object_add(o, "day", json_object_new_int(d.day()));
    json_object_object_add(o, "hour", json_object_new_int(t.hour()));
    json_object_object_add(o, "min", json_object_new_int(t.minute()));
    json_object_object_add(o, "sec", json_object_new_int(t.second()));
    json_object_object_add(o, "play", json_object_new_int(1));
    return finish(o);
}

QByteArray speedBody(int speed)
{
    json_object *o = json_object_new_object();
    json_object_object_add(o, "speed", json_object_new_int(speed));
    return finish(o);
}

QByteArray regionBody(int left, int top, int right, int bottom)
{
    json_object *leftTop = json_object_new_array();
    json_object_array_add(leftTop, json_object_new_int(left));
    json_object_array_add(leftTop, json_object_new_int(top));
    json_object *rightBottom = json_object_new_array();
    json_object_array_add(rightBottom, json_object_new_int(right));
    json_object_array_add(rightBottom, json_object_new_int(bottom));
    json_object *region = json_object_new_object();
    json_object_object_add(region, "lefttop", leftTop);
    json_object_object_add(region, "rightbottom", rightBottom);
    // Produces {"region":{"lefttop":[left,top],"rightbottom":[right,bottom]}}.
    json_object *o = json_object_new_object();
    json_object_object_add(o, "region", region);
    return finish(o);
}

QByteArray wordsBody(const QString &words)
{
    const QByteArray text = words.toUtf8();
    json_object *o = json_object_new_object();
    json_object_object_add(o, "words", json_object_new_string_len(text.constData(), text.size()));
    return finish(o);
}

int mediaLoginResult(int ret, const unsigned char *body, size_t len)
{
    return sl_reply_result(ret, body, len);
}

int64_t timestampDistance(int64_t a, int64_t b)
{
    int64_t d = 0;
    // Returns ±INT64_MAX both on overflow and when the result is exactly INT64_MIN, so that taking
    // the absolute value (as std::llabs does) stays defined. For example, a = INT64_MIN with b = 0
    // gives INT64_MIN and so returns -INT64_MAX.
    if (__builtin_sub_overflow(a, b, &d) || d == INT64_MIN)
        return a < b ? -INT64_MAX : INT64_MAX;
    return d;
}

} // namespace mediaframes
