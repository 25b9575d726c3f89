/*
 * Registers the alarm handlers: a history query that filters the stored alarms and returns one
 * page of them, and a read and a write of a device's arm flag. History builds a list of pointers
 * to matching alarms, newest-stored first, and only then pages it. The page is cut by `page`, so
 * an out-of-range page gives an empty `alarm_list` with `ret` 0.
 */
#include "calls/common.h"

namespace sim {

using namespace calls;

// ---------------------------------------------------------------- alarm
void Platform::addAlarm()
{
    add("alarm/history", [this](const QJsonObject &r, const Caller &c) {
        // Only alarms of devices this caller may see can match; the set makes each per-alarm
        // device test a hash lookup.
        const QStringList devs = deviceIdsUnder(r.value("dev_id_list").toArray(), c);
        const QSet<QString> devSet(devs.begin(), devs.end());
        const QString cond = S(r.value("conditions")).trimmed();
        // A missing or zero bound reads as 0 and leaves that side of the time range open.
        const qint64 from = N(r.value("start_ts")), to = N(r.value("end_ts"));
        QSet<qint64> types, sensors;
        for (const QJsonValue &v : r.value("alarm_type_list").toArray())
            types.insert(N(v));
        for (const QJsonValue &v : r.value("sensor_type_list").toArray())
            sensors.insert(N(v));
        QVector<const Alarm *> hits;
        // Walks from the last stored alarm back to the first, so hits come out in reverse stored
        // order.
        for (int i = ds_.alarms.size() - 1; i >= 0; --i) {
            const Alarm &a = ds_.alarms[i];
            if (!devSet.contains(a.devId))
                continue;
            if (from > 0 && a.ts < from)
                continue;
            if (to > 0 && a.ts > to)
                continue;
            if (!types.isEmpty() && !types.contains(a.type))
                continue;
            // The sensor filter applies only to type 11 alarms; alarms of every other type pass it
            // whatever the list holds.
            if (a.type == 11 && !sensors.isEmpty() && !sensors.contains(a.sensorType))
                continue;
            // The condition matches the point name or the device name, ignoring case; an empty
            // condition matches everything.
            if (!cond.isEmpty() && !dpName(a.devId, a.chanId).contains(cond, Qt::CaseInsensitive)
                && !ds_.devices.value(a.devId).name.contains(cond, Qt::CaseInsensitive))
                continue;
            hits.append(&a);
        }
        QJsonObject out;
        int first = 0, count = 0;
        // Default page size is 20. Example: 45 hits with page_index 3 and page_size 20 gives first
        // 40 and count 5; page_index 4 gives first 45 and count 0.
        if (!page(r, hits.size(), 20, first, count, out))
            return bad("page_index/page_size");
        QJsonArray list;
        for (int i = first; i < first + count; ++i) {
            const Alarm &a = *hits[i];
            list.append(QJsonObject{{"alarm_id", QString::number(a.id)}, {"alarm_type", a.type},
                                    {"sensor_type", a.sensorType}, {"sensor_addr", a.sensorAddr},
                                    {"context", a.context}, {"dp_name", dpName(a.devId, a.chanId)},
                                    {"dev_id", a.devId}, {"chan_id", a.chanId}, {"alarm_time", timeText(a.ts)},
                                    {"alarm_ts", double(a.ts)}, {"alarm_image", urlList(a.images, ds_.httpBase)},
                                    {"alarm_video", urlList(a.videos, ds_.httpBase)}});
        }
        out["alarm_list"] = list;
        return ok(out);
    });
    add("alarm/getdisarmstatu", [this](const QJsonObject &r, const Caller &) {
        const Device *d = ds_.device(S(r.value("dev_id")));
        if (!d)
            return err(-20001, "device not found");
        return ok({{"statu", d->armed}});
    });
    add("alarm/setdisarmstatu", [this](const QJsonObject &r, const Caller &) {
        Device *d = ds_.device(S(r.value("dev_id")));
        if (!d)
            return err(-20001, "device not found");
        if (!d->online)
            return err(-20005, "device offline");
        // Any nonzero `statu` is stored as 1. Reading the flag works offline, but changing it
        // needs the device online.
        d->armed = N(r.value("statu")) ? 1 : 0;
        return ok();
    });
}

} // namespace sim
