// The data set's recordings of a channel: which days were recorded and the spans of a
// recorded day. The platform's calls and the media host's hour index both use it.
#pragma once

#include <QDate>
#include <QPair>
#include <QString>
#include <QVector>

namespace sim {

// Whether a channel recorded on a local date (never after `today`).
bool recordedOn(const QString &chanId, const QDate &day, const QDate &today);
// Three to five spans spread over a recorded day, as seconds from its midnight; the
// callers cut them at the present.
QVector<QPair<int, int>> recordingOffsets(const QString &chanId, const QDate &day);

} // namespace sim
