/*
 * Derives each channel's recording history from its id and the date alone, with no stored state.
 * recordedOn decides whether a day has recordings; recordedSpans splits a recorded day into
 * non-overlapping spans and cuts them at the current time; replaySpan finds the span a replay
 * position falls in or precedes. The same inputs always give the same answer.
 */
#include "recordings.h"

#include "platform.h"

namespace sim {

bool recordedOn(const QString &chanId, const QDate &day, const QDate &today)
{
    if (!day.isValid() || day > today)
        return false;
    // A day is unrecorded when the mix of the channel and its Julian day number is a multiple of
    // 5.
    return mix(chanId, uint32_t(day.toJulianDay())) % 5 != 0;
}

QVector<QPair<QDateTime, QDateTime>> recordedSpans(const QString &chanId, const QDate &day, qint64 now)
{
    QVector<QPair<QDateTime, QDateTime>> spans;
    if (!recordedOn(chanId, day, QDateTime::fromSecsSinceEpoch(now, Qt::LocalTime).date()))
        return spans;
    const QDateTime midnight(day, QTime(0, 0), Qt::LocalTime);
    // A salt different from recordedOn's (+7) keeps the span layout from being tied to the
    // recorded-day choice.
    const uint32_t h = mix(chanId, uint32_t(day.toJulianDay()) + 7u);
    const int count = 3 + int(h % 3);
    const int slot = 86400 / count; // a whole number of minutes for 3, 4 and 5
    for (int i = 0; i < count; ++i) {
        // Each span starts 0 to 14 minutes into its slot and ends 1 to 30 minutes before the
        // slot's end, so spans never overlap. With 4 spans, each slot is 21600 s: the first span
        // starts between 00:00 and 00:14 and ends between 05:30 and 05:59.
        const QDateTime start = midnight.addSecs(i * slot + 60 * int((h >> (i + 2)) % 15));
        QDateTime end = midnight.addSecs((i + 1) * slot - 60 - 60 * int((h >> (i + 5)) % 30));
        // Spans come in time order, so the first span starting at or after now ends the list. A
        // span that is still running ends at now.
        if (start.toSecsSinceEpoch() >= now)
            break;
        if (end.toSecsSinceEpoch() > now)
            end = QDateTime::fromSecsSinceEpoch(now, Qt::LocalTime);
        spans.append({start, end});
    }
    return spans;
}

bool replaySpan(const QString &chanId, qint64 positionMs, qint64 now, qint64 *startMs, qint64 *endMs)
{
    const QDate day = QDateTime::fromMSecsSinceEpoch(positionMs, Qt::LocalTime).date();
    for (const auto &span : recordedSpans(chanId, day, now)) {
        const qint64 begin = span.first.toMSecsSinceEpoch();
        const qint64 end = span.second.toMSecsSinceEpoch();
        // A position equal to a span's end still selects that span. A position before a span
        // starts selects it from its beginning.
        if (positionMs > end)
            continue;
        *startMs = qMax(positionMs, begin);
        *endMs = end;
        return true;
    }
    return false;
}

} // namespace sim
