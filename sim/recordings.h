// The data set's recordings of a channel: which days were recorded and the spans of a
// recorded day. The platform's calls and the media host's hour index both use it.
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
// recorded day, as local times, none after `now` (seconds since 1970) and the last
// one cut at it.
QVector<QPair<QDateTime, QDateTime>> recordedSpans(const QString &chanId, const QDate &day, qint64 now);

} // namespace sim
