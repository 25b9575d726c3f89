#include "recordings.h"

#include "platform.h"

namespace sim {

bool recordedOn(const QString &chanId, const QDate &day, const QDate &today)
{
    if (!day.isValid() || day > today)
        return false;
    return mix(chanId, uint32_t(day.toJulianDay())) % 5 != 0;
}

QVector<QPair<QDateTime, QDateTime>> recordedSpans(const QString &chanId, const QDate &day, qint64 now)
{
    QVector<QPair<QDateTime, QDateTime>> spans;
    if (!recordedOn(chanId, day, QDateTime::fromSecsSinceEpoch(now, Qt::LocalTime).date()))
        return spans;
    const QDateTime midnight(day, QTime(0, 0), Qt::LocalTime);
    const uint32_t h = mix(chanId, uint32_t(day.toJulianDay()) + 7u);
    const int count = 3 + int(h % 3);
    const int slot = 86400 / count;
    for (int i = 0; i < count; ++i) {
        const QDateTime start = midnight.addSecs(i * slot + int((h >> (i + 2)) % 900));
        QDateTime end = midnight.addSecs((i + 1) * slot - 60 - int((h >> (i + 5)) % 1800));
        if (start.toSecsSinceEpoch() >= now)
            break;
        if (end.toSecsSinceEpoch() > now)
            end = QDateTime::fromSecsSinceEpoch(now, Qt::LocalTime);
        spans.append({start, end});
    }
    return spans;
}

} // namespace sim
