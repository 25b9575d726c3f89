// The data set's recordings of a channel: which days were recorded and the spans of a
// recorded day. The platform's calls, the media host's hour index and its replays use it.
#pragma once

#include <QDate>
#include <QDateTime>
#include <QPair>
#include <QString>
#include <QVector>

namespace sim {

// Whether a channel recorded on a local date (never after `today`).
bool recordedOn(const QString &chanId, const QDate &day, const QDate &today);
// The spans of a channel's recordings on a local day: three to five spread over a
// recorded day, as local times on whole minutes, none after `now` (seconds since 1970)
// and the last one cut at it.
QVector<QPair<QDateTime, QDateTime>> recordedSpans(const QString &chanId, const QDate &day, qint64 now);

// Where a replay of a channel asked at `positionMs` (ms since 1970) runs: from the
// position when it lies in a recorded span, otherwise from the start of the next span of
// that local day, until the end of that span (its last second included). False when
// nothing is recorded at or after the position on its day.
bool replaySpan(const QString &chanId, qint64 positionMs, qint64 now, qint64 *startMs, qint64 *endMs);

} // namespace sim
