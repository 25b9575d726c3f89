/*
 * Registers the device request handlers on Platform: listing, reading and editing details, adding
 * by serial number, looking up a serial's type, removing, renaming, polling online state and
 * reading the last network speed. Each handler is a lambda passed to add under its path. It reads
 * parameters from the request object and reads or changes the shared ds_ dataset, which holds
 * devices, channels and groups. Only the listing is limited to the caller's root group; the other
 * handlers find a device by its id alone. A device id that matches nothing answers -20001.
 */
#include "calls/common.h"

namespace sim {

using namespace calls;

// ---------------------------------------------------------------- device
void Platform::addDevice()
{
    add("device/alllist", [this](const QJsonObject &r, const Caller &c) {
        const QString cond = S(r.value("condition")).trimmed();
        QStringList ids = ds_.devicesUnder(rootOf(c));
        // Only devices beneath the caller's root group are listed. Sorting the ids gives every
        // request the same order, so successive page_index values walk a stable list.
        std::sort(ids.begin(), ids.end());
        QJsonArray all;
        for (const QString &id : ids) {
            const Device &d = ds_.devices[id];
            // A non-empty condition keeps a device when its name or serial contains it, ignoring
            // case, or when it equals the id exactly. An empty condition keeps every device.
            if (!cond.isEmpty() && !d.name.contains(cond, Qt::CaseInsensitive)
                && !d.serial.contains(cond, Qt::CaseInsensitive) && d.id != cond)
                continue;
            all.append(deviceItem(d));
        }
        QJsonObject out;
        int from = 0, count = 0;
        // Filtering happens before paging, so page works on the count of matching devices only.
        if (!page(r, all.size(), 500, from, count, out))
            return bad("page_index/page_size");
        QJsonArray list;
        // page yields from and count, and the loop copies just that window of all into dev_list.
        for (int i = from; i < from + count; ++i)
            list.append(all[i]);
        out["dev_list"] = list;
        return ok(out);
    });
    add("device/detail", [this](const QJsonObject &r, const Caller &) {
        const Device *d = ds_.device(S(r.value("dev_id")));
        if (!d)
            return err(-20001, "device not found");
        // dev_onlie is sent as the string "1" or "0". org_name is the name of the group found by
        // the device's parentGid.
        return ok({{"dev_id", d->id}, {"dev_serial", d->serial}, {"dev_type", d->type}, {"dev_name", d->name},
                   {"dev_chan", d->chans.size()}, {"active_chan", d->activeChan}, {"dev_addr", d->addr},
                   {"dev_location", d->location}, {"dev_ability", d->ability}, {"disable", d->disable},
                   {"dev_onlie", d->online ? "1" : "0"}, {"org_id", d->parentGid},
                   {"org_name", ds_.groups.value(d->parentGid).name}});
    });
    add("device/setdetail", [this](const QJsonObject &r, const Caller &) {
        Device *d = ds_.device(S(r.value("dev_id")));
        if (!d)
            return err(-20001, "device not found");
        // A move to another group keeps three things in step: the old group's device list, the new
        // group's list and parentGid. An empty org_id, or the device's current group, leaves the
        // device where it is. An unknown group answers -30004 before anything has changed.
        if (has(r, "org_id")) {
            const QString org = S(r.value("org_id"));
            if (!org.isEmpty() && org != d->parentGid) {
                if (!ds_.groups.contains(org))
                    return err(-30004, "group not found");
                ds_.groups[d->parentGid].devices.removeAll(d->id);
                ds_.groups[org].devices.append(d->id);
                d->parentGid = org;
            }
        }
        if (has(r, "dev_name")) {
            const QString name = S(r.value("dev_name"));
            // Fields are written in the order they are read, so an empty dev_name is rejected
            // after any group move above has already taken effect.
            if (name.isEmpty())
                return bad("dev_name");
            d->name = name;
        }
        if (has(r, "active_chan"))
            d->activeChan = int(std::clamp<qint64>(N(r.value("active_chan")), 0, d->chans.size()));
        if (has(r, "dev_location"))
            d->location = S(r.value("dev_location"));
        if (has(r, "dev_addr"))
            d->addr = S(r.value("dev_addr"));
        if (has(r, "disable"))
            d->disable = int(N(r.value("disable")));
        if (has(r, "dev_ability"))
            d->ability = int(N(r.value("dev_ability")));
        return ok();
    });
    add("device/add", [this](const QJsonObject &r, const Caller &) {
        // The serial is trimmed and uppercased before every check, so lowercase input names the
        // same device as uppercase input.
        const QString serial = S(r.value("dev_serial")).trimmed().toUpper();
        if (serial.isEmpty())
            return bad("dev_serial");
        // Serial numbers are letters and digits; anything else cannot be imported.
        if (!QRegularExpression("^[A-Z0-9]+$").match(serial).hasMatch())
            return err(-3, "invalid serial number");
        // Stored serials are compared ignoring case, so a duplicate answers -20002 whatever case
        // it was stored in.
        for (const Device &d : qAsConst(ds_.devices))
            if (d.serial.compare(serial, Qt::CaseInsensitive) == 0)
                return err(-20002, "device exists");
        // The model is the first three characters, a dash, then the next two characters: a serial
        // beginning ABC12 gives the model ABC-12.
        const QString model = QString(serial.left(3)) + "-" + serial.mid(3, 2);
        const int chans = Dataset::channelCountOfModel(model);
        // A model with no channel count, or a serial that is not exactly 13 characters long,
        // answers -20003. The character check runs before this one, so a bad character answers -3
        // whatever the serial's length.
        if (chans == 0 || serial.size() != 13)
            return err(-20003, "unknown serial number");
        QString org = S(r.value("org_id"));
        // An empty org_id places the device under the root group; any other value must name an
        // existing group.
        if (org.isEmpty())
            org = ds_.rootGid;
        if (!ds_.groups.contains(org))
            return err(-30004, "group not found");
        QString name = S(r.value("dev_name"));
        if (name.isEmpty())
            name = serial;
        const QString id = ds_.addDevice(org, serial, model, name, chans, true);
        // The device is fetched again by the id that addDevice returns, so the optional fields
        // below are written to the stored record.
        Device &d = ds_.devices[id];
        // active_chan is applied only when the request has it, and it is clamped to 0 through the
        // model's channel count.
        if (has(r, "active_chan"))
            d.activeChan = int(std::clamp<qint64>(N(r.value("active_chan")), 0, chans));
        d.location = S(r.value("dev_location"));
        d.addr = S(r.value("dev_addr"));
        d.disable = int(N(r.value("disable")));
        // Only this model gets a sensor hub added alongside the device.
        if (model == QLatin1String("KBX-C2"))
            ds_.addSensorHub(d);
        return ok({{"dev_id", id}});
    });
    add("device/querytype", [](const QJsonObject &r, const Caller &) {
        const QString serial = S(r.value("dev_serial")).trimmed().toUpper();
        // The model is derived exactly as device/add derives it, but without the character check
        // or any dataset lookup, so this answers for a serial whether or not it has been added.
        // The two derivations must stay the same.
        const QString model = serial.left(3) + "-" + serial.mid(3, 2);
        const int chans = Dataset::channelCountOfModel(model);
        if (chans == 0 || serial.size() != 13)
            return err(-20003, "unknown serial number");
        return ok({{"dev_type", model}, {"chan_count", chans}});
    });
    add("device/remove", [this](const QJsonObject &r, const Caller &) {
        const Device *d = ds_.device(S(r.value("dev_id")));
        const QString serial = S(r.value("dev_serial"));
        // dev_serial is optional. When given, it must match the device's serial ignoring case, and
        // a mismatch gets the same -20001 answer as an unknown id.
        if (!d || (!serial.isEmpty() && serial.compare(d->serial, Qt::CaseInsensitive) != 0))
            return err(-20001, "device not under this account");
        ds_.removeDevice(d->id);
        return ok();
    });
    add("device/name", [this](const QJsonObject &r, const Caller &) {
        const QString id = S(r.value("dp_id"));
        const QString name = S(r.value("dp_name"));
        if (name.isEmpty())
            return bad("dp_name");
        // dp_id is tried as a channel id first and only then as a device id, so an id that names
        // both renames the channel.
        if (Channel *c = ds_.channel(id)) {
            c->name = name;
            return ok();
        }
        if (Device *d = ds_.device(id)) {
            d->name = name;
            return ok();
        }
        return err(-20001, "device not found");
    });
    add("device/getonlinestate", [this](const QJsonObject &r, const Caller &) {
        QJsonArray list;
        // Unknown and offline ids are left out without an error. The list keeps the order of the
        // request and repeats any duplicates.
        for (const QString &id : strings(r.value("dev_id_list")))
            if (const Device *d = ds_.device(id))
                if (d->online)
                    list.append(id);
        return ok({{"list", list}});
    });
    add("device/speed", [this](const QJsonObject &r, const Caller &) {
        const Device *d = ds_.device(S(r.value("dev_id")));
        if (!d)
            return err(-20001, "device not found");
        // The checks run in this order, so a device without speed test support answers -2 even
        // while it is offline.
        if (!d->speedTest)
            return err(-2, "network test not supported");
        if (!d->online)
            return err(-20005, "device offline");
        return ok({{"last_speed", double(d->lastSpeed)}});
    });
}

} // namespace sim
