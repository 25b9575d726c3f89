/*
 * Turns a channel's recorded spans into the pieces an export downloads and the gaps it reports,
 * and converts between the platform's hour index and epoch seconds. The hour index is asked for
 * one local day at a time with hourIndexRequest, and localDays lists those days. spansOfHourIndex
 * reads each answer into spans, and plan merges them, clips them to the range and cuts them on
 * ten-minute marks. rangeRefusal's codes equal the export's RangeNotAfterStart and RangeTooLong
 * failures.
 */
#include "exportplan.h"

#include <QDateTime>
#include <QJsonArray>
#include <algorithm>

namespace exportplan {

Plan plan(const Span &range, QVector<Span> recorded)
{
    Plan p;
    if (range.end <= range.start)
        return p;
    // Sorting by start lets one pass merge: a clipped span that starts at or before the last
    // merged end (overlap or touch) extends that span instead of adding a new one.
    std::sort(recorded.begin(), recorded.end(), [](const Span &a, const Span &b) { return a.start < b.start; });
    QVector<Span> merged;
    for (const Span &s : qAsConst(recorded)) {
        const Span c{qMax(s.start, range.start), qMin(s.end, range.end)};
        if (c.end <= c.start)
            continue;
        if (!merged.isEmpty() && c.start <= merged.last().end)
            merged.last().end = qMax(merged.last().end, c.end);
        else
            merged.append(c);
    }
    qint64 at = range.start;
    for (const Span &s : qAsConst(merged)) {
        if (s.start > at)
            p.gaps.append({at, s.start});
        // Example: range [1000,2500) with recorded [900,1300) and [1200,1900) merges to
        // [1000,1900), giving pieces [1000,1200), [1200,1800), [1800,1900) and the gap
        // [1900,2500).
        for (qint64 t = s.start; t < s.end;) {
            // the next ten-minute mark of the clock (epoch multiples of 600 s)
            const qint64 mark = (t / kPieceSeconds + 1) * kPieceSeconds;
            const qint64 e = qMin(mark, s.end);
            p.pieces.append({t, e});
            t = e;
        }
        at = s.end;
    }
    if (at < range.end)
        p.gaps.append({at, range.end});
    if (!merged.isEmpty())
        p.actual = {merged.first().start, merged.last().end};
    return p;
}

namespace {

bool readTime(const QJsonValue &v, bool utc, qint64 *out)
{
    const QJsonObject o = v.toObject();
    // Missing or non-number fields become -1, which fails the date or time check below; only the
    // second may be left out, and it defaults to 0.
    const auto num = [&o](const char *key, int fallback) {
        const QJsonValue x = o.value(QLatin1String(key));
        return x.isDouble() ? x.toDouble() : double(fallback);
    };
    const double y = num("year", -1), mo = num("month", -1), d = num("day", -1), h = num("hour", -1),
                 mi = num("minute", -1), s = num("second", 0);
    // Fractions such as a day of 3.5 are refused instead of being truncated.
    for (double x : {y, mo, d, h, mi, s})
        if (x != double(int(x)))
            return false;
    const QDate date{int(y), int(mo), int(d)};
    const QTime time{int(h), int(mi), int(s)};
    if (y < 1970 || y > 9999 || !date.isValid() || !time.isValid())
        return false;
    *out = QDateTime(date, time, utc ? Qt::UTC : Qt::LocalTime).toSecsSinceEpoch();
    return true;
}

} // namespace

QVector<Span> spansOfHourIndex(const QJsonObject &answer, bool utc, int maxSpans)
{
    QVector<Span> out;
    const QJsonArray region = answer.value(QLatin1String("region")).toArray();
    for (const QJsonValue &v : region) {
        // The cap counts kept spans only; skipped entries do not use it up.
        if (out.size() >= maxSpans)
            break;
        const QJsonObject o = v.toObject();
        Span s;
        if (!readTime(o.value(QLatin1String("start_time")), utc, &s.start)
            || !readTime(o.value(QLatin1String("end_time")), utc, &s.end))
            continue;
        if (s.end <= s.start) {
            // an end of 00:00 closes the day
            const QDateTime st = QDateTime::fromSecsSinceEpoch(s.start, utc ? Qt::UTC : Qt::LocalTime);
            const QDateTime next(st.date().addDays(1), QTime(0, 0), utc ? Qt::UTC : Qt::LocalTime);
            s.end = next.toSecsSinceEpoch();
        }
        if (s.end > s.start)
            out.append(s);
    }
    return out;
}

QJsonObject hourIndexRequest(const QString &chanId, qint64 when)
{
    const QDate day = QDateTime::fromSecsSinceEpoch(when, Qt::LocalTime).date();
    // The local midnight is sent as UTC components: at UTC+3 it goes out as 21:00 of the day
    // before.
    const QDateTime midnight = QDateTime(day, QTime(0, 0), Qt::LocalTime).toUTC();
    const QJsonObject time{{"year", midnight.date().year()},  {"month", midnight.date().month()},
                           {"day", midnight.date().day()},    {"hour", midnight.time().hour()},
                           {"minute", midnight.time().minute()}, {"second", midnight.time().second()}};
    return QJsonObject{{"chan_id", chanId}, {"from", 0}, {"utc", 1}, {"time", time}};
}

QVector<qint64> localDays(const Span &range)
{
    QVector<qint64> days;
    if (range.end <= range.start)
        return days;
    QDate d = QDateTime::fromSecsSinceEpoch(range.start, Qt::LocalTime).date();
    // range.end - 1 because the range is half-open: a range that ends exactly at midnight does not
    // touch the next day.
    const QDate last = QDateTime::fromSecsSinceEpoch(range.end - 1, Qt::LocalTime).date();
    // At most three midnights are returned.
    for (; d <= last && days.size() < 3; d = d.addDays(1))
        days.append(QDateTime(d, QTime(0, 0), Qt::LocalTime).toSecsSinceEpoch());
    return days;
}

int rangeRefusal(const Span &range)
{
    if (range.end <= range.start)
        return 1;
    if (range.length() > kMaxRangeSeconds)
        return 2;
    return 0;
}

} // namespace exportplan
