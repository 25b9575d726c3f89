#pragma once

#include "mediaframes.h"

#include <QByteArray>
#include <QString>
#include <QVector>

// Decisions of the player kept free of threads and connections, so they can be tested
// with tables.
namespace playercontrol {

// Records of the hour index merged into stretches: a record that starts on the day the
// stretch ends, at most 4 minutes after its end (seconds ignored), extends it. The end
// year and month stay those of the stretch's first record.
QVector<mediaframes::HourRecord> mergeHourRecords(const QVector<mediaframes::HourRecord> &records);
// The stretches as a JSON array of objects with "starttime_year" ... "endtime_sec".
QByteArray hourSegmentsJson(const QVector<mediaframes::HourRecord> &segments);
// The whole answer to an hour index request, from its binary body.
QByteArray hourIndexAnswer(const unsigned char *body, size_t len);

// "%dB/s", "%.2fKB/s" from 1024 bytes, "%.2fMB/s" from 1048576 bytes.
QString flowText(qint64 bytesPerSecond);

// 0 when a record download may start, 4 for a save path that names neither ".mp4" nor
// ".h264", 5 for a span below 0 or above 3600 seconds.
int downloadRefusal(qint64 start, qint64 end, const QString &savePath);
// Downloads are always written as MP4.
QString downloadPath(const QString &savePath);
// Share of the download done when the frame at ntime (ms) is written.
float downloadProgress(qint64 ntime, qint64 start, qint64 duration);

} // namespace playercontrol
