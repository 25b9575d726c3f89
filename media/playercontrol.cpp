/*
 * Holds player decisions as plain functions with no shared state: merging hour-index records into
 * stretches, rendering them as a json-c array, formatting a data rate, checking and renaming
 * record downloads, and computing download progress. hourIndexAnswer chains them in order: it
 * parses the body, merges the records and serialises the result.
 */
#include "playercontrol.h"

#include <json-c/json.h>

namespace playercontrol {

using mediaframes::HourRecord;

QVector<HourRecord> mergeHourRecords(const QVector<HourRecord> &records)
{
    QVector<HourRecord> segments;
    // Each outer pass starts a stretch at record i and absorbs following records until one breaks
    // it; i then jumps past everything absorbed.
    for (int i = 0; i < records.size();) {
        HourRecord segment = records.at(i);
        int next = i + 1;
        while (next < records.size()) {
            const HourRecord &r = records.at(next);
            // Minutes since midnight, e.g. a stretch ending 10:58 is 658. A record starting at
            // 11:02 (662) still joins it, one at 11:03 (663) starts a new stretch.
            const int start = r.startHour * 60 + r.startMinute;
            const int end = segment.endHour * 60 + segment.endMinute;
            // A record starting before the stretch's end also joins, and its end always replaces
            // the stretch's end.
            if (r.startDay != segment.endDay || start > end + 4)
                break;
            segment.endDay = r.endDay;
            segment.endHour = r.endHour;
            segment.endMinute = r.endMinute;
            segment.endSecond = r.endSecond;
            ++next;
        }
        segments.append(segment);
        i = next;
    }
    return segments;
}

QByteArray hourSegmentsJson(const QVector<HourRecord> &segments)
{
    // The array owns every object added to it, so the single put below frees them all.
    json_object *array = json_object_new_array();
    for (const HourRecord &s : segments) {
        json_object *o = json_object_new_object();
        const std::pair<const char *, int> fields[] = {
            {"starttime_year", s.startYear}, {"starttime_month", s.startMonth}, {"starttime_day", s.startDay},
            {"starttime_hours", s.startHour}, {"starttime_min", s.startMinute}, {"starttime_sec", s.startSecond},
            {"endtime_year", s.endYear},     {"endtime_month", s.endMonth},     {"endtime_day", s.endDay},
            {"endtime_hours", s.endHour},    {"endtime_min", s.endMinute},      {"endtime_sec", s.endSecond}};
        for (const auto &field : fields)
            json_object_object_add(o, field.first, json_object_new_int(field.second));
        json_object_array_add(array, o);
    }
    // The text is copied out whole, however long the day's list is.
    const QByteArray text(json_object_to_json_string(array));
    // Only after copying, because the string belongs to the array.
    json_object_put(array);
    return text;
}

QByteArray hourIndexAnswer(const unsigned char *body, size_t len)
{
    return hourSegmentsJson(mergeHourRecords(mediaframes::readHourIndex(body, len)));
}

QString flowText(qint64 n)
{
    // E.g. 1536 gives "1.50KB/s", 1023 gives "1023B/s" and 2097152 gives "2.00MB/s".
    if (n > 1048575)
        return QString::asprintf("%.2fMB/s", double(n) / 1048576.0);
    if (n > 1023)
        return QString::asprintf("%.2fKB/s", double(n) / 1024.0);
    return QString::asprintf("%lldB/s", static_cast<long long>(n));
}

int downloadRefusal(qint64 start, qint64 end, const QString &savePath)
{
    // Matches the extension anywhere in the path, not only at its end.
    if (!savePath.contains(QLatin1String(".mp4")) && !savePath.contains(QLatin1String(".h264")))
        return 4;
    const qint64 span = end - start;
    // start and end are compared in the same unit as progress's start (seconds): 3600 is one hour.
    if (span < 0 || span > 3600)
        return 5;
    return 0;
}

QString downloadPath(const QString &savePath)
{
    QString path = savePath;
    // Replaces every occurrence of ".h264", not only the last one.
    return path.replace(QLatin1String(".h264"), QLatin1String(".mp4"));
}

float downloadProgress(qint64 ntime, qint64 start, qint64 duration)
{
    // A download of length 0 is done with its first frame.
    if (duration <= 0)
        return 1.0f;
    // ntime is truncated to whole seconds and the share is not clamped, e.g. start 1000, duration
    // 60 and ntime 1030500 give 30 / 60 = 0.5.
    return float(ntime / 1000 - start) / float(duration);
}

} // namespace playercontrol
