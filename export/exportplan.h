// Pure decisions of an export: which pieces of a channel's range are fetched, where the
// gaps are, and how the hour index's answer becomes spans of epoch seconds.
#pragma once

#include <QJsonObject>
#include <QString>
#include <QVector>
#include <QtGlobal>

namespace exportplan {

// A half-open span [start, end) in seconds since 1970.
struct Span
{
    qint64 start = 0;
    qint64 end = 0;
    bool operator==(const Span &o) const { return start == o.start && end == o.end; }
    qint64 length() const { return end - start; }
};

// The platform hands a recording out in pieces of at most this long that lie inside one
// recorded span; pieces are cut on the clock's ten-minute marks.
constexpr qint64 kPieceSeconds = 600;
// The longest range one export may ask for (a day: the screen's time bar).
constexpr qint64 kMaxRangeSeconds = 24 * 3600;

struct Plan
{
    QVector<Span> pieces; // in time order, each inside one recorded span and one ten-minute slot
    QVector<Span> gaps;   // parts of the range without a recording, in time order
    Span actual;          // first recorded second to the last; {0,0} when nothing is recorded
};

// Merges `recorded` (any order, may overlap or touch), clips it to `range` and cuts the
// result into pieces; what the range holds besides them are the gaps.
Plan plan(const Span &range, QVector<Span> recorded);

// The spans of one hour-index answer ({"region":[{"start_time":{year,month,day,hour,
// minute[,second]},"end_time":{...}}]}) read as UTC components when `utc` is true, local
// ones otherwise. An end at or before its start (an end of 00:00) is the next midnight.
// Entries with missing or impossible fields are skipped; at most `maxSpans` are read.
QVector<Span> spansOfHourIndex(const QJsonObject &answer, bool utc, int maxSpans = 1440);

// The request body of the hour index for the local day holding `when`, in UTC components.
QJsonObject hourIndexRequest(const QString &chanId, qint64 when);

// The local days (their midnights, seconds since 1970) that `range` touches.
QVector<qint64> localDays(const Span &range);

// 0 when a range may be exported; 1 when it does not end after its start; 2 when it is
// longer than kMaxRangeSeconds.
int rangeRefusal(const Span &range);

} // namespace exportplan
