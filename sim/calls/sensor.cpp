/*
 * Registers the sensor calls of the platform. Each handler first finds the device named by dev_id
 * through the hub lambda, and for most calls a sensor on it through sensorOf, then reads or
 * replaces fields of that Sensor in the data set. The SIM_HUB and SIM_SENSOR macros wrap the two
 * lambdas: they declare e, d and s in the handler body and return the error reply early, so the
 * rest of every handler uses d and s unchecked. Setters store caller JSON arrays as given, after
 * checking only that they are arrays. Getters return the stored values, except the zig list, whose
 * readings drift with wall-clock time.
 */
#include "calls/common.h"

namespace sim {

using namespace calls;

// ---------------------------------------------------------------- sensor
void Platform::addSensor()
{
    // Device with sensors: null and the error reply when there is none.
    auto hub = [this](const QJsonObject &r, QJsonObject &e) -> Device * {
        // An unknown dev_id and an offline device get their own codes, -20001 and -20005, so a
        // caller can tell a wrong id from a device that is not connected.
        Device *d = ds_.device(S(r.value("dev_id")));
        if (!d) {
            e = err(-20001, "device not found");
            return nullptr;
        }
        if (!d->online) {
            e = err(-20005, "device offline");
            return nullptr;
        }
        return d;
    };
    // The address matches case-insensitively, so "z6d105" finds "Z6D105". A negative type matches
    // a sensor of any type; otherwise the types must agree too. The first match in list order
    // wins. The pointer points into d->sensors, so it stays valid only until that vector changes.
    auto sensorOf = [](Device *d, const QJsonObject &r, const char *addrKey, const char *typeKey) -> Sensor * {
        const QString addr = S(r.value(QLatin1String(addrKey)));
        const qint64 type = N(r.value(QLatin1String(typeKey)), -1);
        for (Sensor &s : d->sensors)
            if (s.addr.compare(addr, Qt::CaseInsensitive) == 0 && (type < 0 || s.type == type))
                return &s;
        return nullptr;
    };
// Expands inside a handler body: it declares e and d in that scope and returns the hub's error
// reply when there is no usable device. This is why each handler opens with it and captures hub.
#define SIM_HUB                      \
    QJsonObject e;                   \
    Device *d = hub(r, e);           \
    if (!d)                          \
        return e;
// Builds on SIM_HUB and adds s. When the device exists but no sensor matches, the reply is -3
// rather than a device error. The two arguments name the request keys, which differ between calls
// (zig_addr/zig_type or addr/type).
#define SIM_SENSOR(a, t)                        \
    SIM_HUB                                     \
    Sensor *s = sensorOf(d, r, a, t);           \
    if (!s)                                     \
        return err(-3, "sensor not found");

    // A device with no sensors returns the bare ok() reply before any list is built.
    add("sensor/getzigbeelist", [hub](const QJsonObject &r, const Caller &) {
        SIM_HUB
        if (d->sensors.isEmpty())
            return ok();
        // Readings drift with the clock (a step every 10 s) around each sensor's own values.
        const qint64 step = QDateTime::currentSecsSinceEpoch() / 10;
        QJsonArray list;
        for (const Sensor &s : d->sensors) {
            // Only sensors with a non-zero reading drift. All-zero sensors, such as the
            // non-climate sensors of a hub, are reported exactly as stored. A relay switched on by
            // sensor/touch has intensity 1, so it drifts too.
            const bool reads = s.temperature != 0 || s.humidity != 0 || s.intensity != 0;
            // drift = (step + hash of the address) mod 21 - 10, which gives -10..10. The hash
            // offsets sensors from one another, and the value changes each time step advances.
            // Example: a sum of 45 gives 45 % 21 = 3, so drift is -7.
            const int drift = reads ? int((step + qHash(s.addr)) % 21) - 10 : 0;
            // Drift is scaled per field: 10 per unit for temperature, 20 for humidity and 1 for
            // intensity, which is floored at 0. With drift -7, stored values 2500/5000/300 read as
            // 2430/4860/293. The stored values never change.
            list.append(QJsonObject{{"type", s.type}, {"name", s.name}, {"addr", s.addr},
                                    {"temperature", s.temperature + drift * 10}, {"humidity", s.humidity + drift * 20},
                                    {"intensity", std::max(0, s.intensity + drift)}});
        }
        return ok({{"zig_list", list}});
    });
    add("sensor/setzigbeename", [hub, sensorOf](const QJsonObject &r, const Caller &) {
        SIM_SENSOR("zig_addr", "zig_type")
        const QString name = S(r.value("zig_name"));
        if (name.isEmpty())
            return bad("zig_name");
        s->name = name;
        return ok();
    });
    add("sensor/delete", [hub, sensorOf](const QJsonObject &r, const Caller &) {
        SIM_SENSOR("addr", "type")
        const QString addr = s->addr;
        for (int i = 0; i < d->sensors.size(); ++i)
            if (d->sensors[i].addr == addr) {
                d->sensors.remove(i);
                break;
            }
        return ok();
    });
    // In this call and setdisarmstatu, any non-zero value is stored as 1 and anything else as 0.
    add("sensor/setzigbeeaddmode", [hub](const QJsonObject &r, const Caller &) {
        SIM_HUB
        d->addMode = N(r.value("zig_switch")) ? 1 : 0;
        return ok();
    });
    add("sensor/getdisarmstatu", [hub](const QJsonObject &r, const Caller &) {
        SIM_HUB
        return ok({{"statu", d->sensorArmed}});
    });
    add("sensor/setdisarmstatu", [hub](const QJsonObject &r, const Caller &) {
        SIM_HUB
        d->sensorArmed = N(r.value("statu")) ? 1 : 0;
        return ok();
    });
    add("sensor/getzigbeechan", [hub, sensorOf](const QJsonObject &r, const Caller &) {
        SIM_SENSOR("zig_addr", "zig_type")
        return ok({{"chn_list", s->chnList}});
    });
    add("sensor/setzigbeechan", [hub, sensorOf](const QJsonObject &r, const Caller &) {
        SIM_SENSOR("zig_addr", "zig_type")
        if (!r.value("chn_list").isArray())
            return bad("chn_list");
        // The array replaces the stored list whole and its entries are not checked. The
        // link-channel, push-list and input-bind setters below work the same way.
        s->chnList = r.value("chn_list").toArray();
        return ok();
    });
    add("sensor/getzigbeelinkchan", [hub, sensorOf](const QJsonObject &r, const Caller &) {
        SIM_SENSOR("zig_addr", "zig_type")
        return ok({{"chan_list", s->linkChan}});
    });
    add("sensor/setzigbeelinkchan", [hub, sensorOf](const QJsonObject &r, const Caller &) {
        SIM_SENSOR("zig_addr", "zig_type")
        if (!r.value("chan_list").isArray())
            return bad("chan_list");
        s->linkChan = r.value("chan_list").toArray();
        return ok();
    });
    add("sensor/getzigbeelinkpush", [hub, sensorOf](const QJsonObject &r, const Caller &) {
        SIM_SENSOR("zig_addr", "zig_type")
        return ok({{"push_list", s->pushList}});
    });
    add("sensor/setzigbeelinkpush", [hub, sensorOf](const QJsonObject &r, const Caller &) {
        SIM_SENSOR("zig_addr", "zig_type")
        if (!r.value("push_list").isArray())
            return bad("push_list");
        s->pushList = r.value("push_list").toArray();
        return ok();
    });
    add("sensor/getinputbind", [hub, sensorOf](const QJsonObject &r, const Caller &) {
        SIM_SENSOR("addr", "type")
        return ok({{"info_list", s->inputBind}});
    });
    add("sensor/setinputbind", [hub, sensorOf](const QJsonObject &r, const Caller &) {
        SIM_SENSOR("addr", "type")
        if (!r.value("info_list").isArray())
            return bad("info_list");
        s->inputBind = r.value("info_list").toArray();
        return ok();
    });
    add("sensor/getzigbeethreshold", [hub, sensorOf](const QJsonObject &r, const Caller &) {
        SIM_SENSOR("zig_addr", "zig_type")
        QJsonObject o = s->threshold;
        // The identity fields are added to a copy, so they never end up in the stored threshold
        // object.
        o["dev_id"] = d->id;
        o["zig_addr"] = s->addr;
        o["zig_type"] = s->type;
        return ok(o);
    });
    add("sensor/setzigbeethreshold", [hub, sensorOf](const QJsonObject &r, const Caller &) {
        SIM_SENSOR("zig_addr", "zig_type")
        for (const char *k : {"mag_onoff", "water_onoff", "smoke_onoff", "gas_onoff", "air_onoff", "gas_sen"})
            if (r.contains(QLatin1String(k)))
                s->threshold[QLatin1String(k)] = int(N(r.value(QLatin1String(k))));
        // The switch keys above are written as soon as they are seen, each as an int. A rejected
        // range therefore leaves the earlier keys of the same request written, and temperature
        // stays written when humidity fails. Absent keys keep their stored values.
        for (const char *k : {"temperature", "humidity", "intensity"}) {
            if (!r.contains(QLatin1String(k)))
                continue;
            const QJsonObject b = r.value(QLatin1String(k)).toObject();
            // A missing bound falls back to the LLONG_MIN sentinel and is rejected, as is a lower
            // bound above the upper. For example, temperature {lower 3000, upper 1000} answers
            // bad("temperature").
            const qint64 lo = N(b.value("lower"), LLONG_MIN), hi = N(b.value("upper"), LLONG_MIN);
            if (lo == LLONG_MIN || hi == LLONG_MIN || lo > hi)
                return bad(k);
            // Stored as doubles, replacing the whole range object for that key.
            s->threshold[QLatin1String(k)] = QJsonObject{{"lower", double(lo)}, {"upper", double(hi)}};
        }
        return ok();
    });
    add("sensor/touch", [hub, sensorOf](const QJsonObject &r, const Caller &) {
        SIM_SENSOR("addr", "type")
        if (s->type != 10)
            return err(-3, "not an output device");
        // Only relays (type 10) can be switched. Their on/off state lives in intensity as 0 or 1.
        s->intensity = N(r.value("onoff")) ? 1 : 0;
        return ok();
    });
#undef SIM_SENSOR
#undef SIM_HUB
}

} // namespace sim
