#include "recordings.h"

#include "platform.h"

namespace sim {

namespace {
uint32_t mixed(const QString &s, uint32_t salt)
{
    return uint32_t(pathHash(s.toUtf8())) * 2654435761u ^ (salt * 40503u);
}
} // namespace

bool recordedOn(const QString &chanId, const QDate &day, const QDate &today)
{
    if (!day.isValid() || day > today)
        return false;
    return mixed(chanId, uint32_t(day.toJulianDay())) % 5 != 0;
}

QVector<QPair<int, int>> recordingOffsets(const QString &chanId, const QDate &day)
{
    QVector<QPair<int, int>> offsets;
    const uint32_t h = mixed(chanId, uint32_t(day.toJulianDay()) + 7u);
    const int count = 3 + int(h % 3);
    const int slot = 86400 / count;
    for (int i = 0; i < count; ++i)
        offsets.append({i * slot + int((h >> (i + 2)) % 900), (i + 1) * slot - 60 - int((h >> (i + 5)) % 1800)});
    return offsets;
}

} // namespace sim
