/*
 * Registers the channel handlers. They list the channels of one device, or of every device under
 * the caller's root, and read or change a channel's name, label, permission, abilities and
 * disabled flag. They also manage channels received through share codes. Adding a share creates a
 * new one-channel device and marks its code used. Deleting it clears that mark, so the same code
 * can be redeemed again.
 */
#include "calls/common.h"

namespace sim {

using namespace calls;

// ---------------------------------------------------------------- channel
void Platform::addChannel()
{
    add("channel/list", [this](const QJsonObject &r, const Caller &) {
        const Device *d = ds_.device(S(r.value("dev_id")));
        if (!d)
            return err(-20001, "device not found");
        QJsonArray list;
        for (const QString &cid : d->chans) {
            // Channels are looked up by the ids the device keeps in `chans`, in that order.
            const Channel &c = ds_.channels[cid];
            list.append(QJsonObject{{"chan_id", c.id}, {"chan_name", c.name}, {"status", c.online ? 1 : 0},
                                    {"label_name", c.label}, {"chan_no", c.no}});
        }
        return ok({{"chan_list", list}});
    });
    add("channel/list2", [this](const QJsonObject &r, const Caller &c) {
        const QString key = S(r.value("keyword")).trimmed();
        const QStringList labels = strings(r.value("label_name_list"));
        const QString devFilter = S(r.value("dev_id"));
        // Without `dev_id`, every device under the caller's root is listed. With it, only that one
        // device is.
        QStringList ids = devFilter.isEmpty() ? ds_.devicesUnder(rootOf(c)) : QStringList{devFilter};
        // Sorting by device id keeps the row order the same from call to call.
        std::sort(ids.begin(), ids.end());
        QJsonArray list;
        for (const QString &id : ids) {
            const Device *d = ds_.device(id);
            if (!d)
                continue;
            for (const QString &cid : d->chans) {
                const Channel &ch = ds_.channels[cid];
                // An empty label list applies no label filter. Otherwise the channel's label must
                // be one of those listed.
                if (!labels.isEmpty() && !labels.contains(ch.label))
                    continue;
                // The keyword matches the channel name or its device's name, ignoring case.
                if (!key.isEmpty() && !ch.name.contains(key, Qt::CaseInsensitive) && !d->name.contains(key, Qt::CaseInsensitive))
                    continue;
                list.append(QJsonObject{{"dev_id", d->id}, {"dev_name", d->name}, {"dev_state", d->online ? 1 : 0},
                                        {"chan_id", ch.id}, {"chan_name", ch.name}, {"chan_state", ch.online ? 1 : 0},
                                        {"is_sub_platform", d->subPlatform ? 1 : 0}});
                // Output stops at 5000 rows, and what was gathered so far is returned; this call
                // has no paging fields.
                if (list.size() >= 5000)
                    return ok({{"list", list}});
            }
        }
        return ok({{"list", list}});
    });
    add("channel/info", [this](const QJsonObject &r, const Caller &) {
        const Channel *c = ds_.channel(S(r.value("chan_id")));
        if (!c)
            return err(-20004, "channel not found");
        // `is_store` is 1 when `underSite` holds for the channel's device.
        return ok({{"chan_id", c->id}, {"chan_name", c->name}, {"is_store", ds_.underSite(c->devId) ? 1 : 0}});
    });
    add("channel/ability", [this](const QJsonObject &r, const Caller &) {
        const Channel *c = ds_.channel(S(r.value("chan_id")));
        if (!c)
            return err(-20004, "channel not found");
        const Device *d = ds_.device(c->devId);
        // Picture settings are offered unless the device is missing or its family is "RMT". The
        // motion settings follow the channel's `ptz` flag.
        const int pic = d && d->family != "RMT" ? 1 : 0;
        const int ptz = c->ptz ? 1 : 0;
        return ok({{"ability", QJsonObject{{"rep_speed", pic}, {"zoom", ptz}, {"ptz", ptz}, {"aperture", ptz},
                                           {"focus", ptz}, {"bright", pic}, {"contrast", pic}, {"saturation", pic},
                                           {"hue", pic}, {"ptz_speed", ptz}}}});
    });
    add("channel/getotherchannelpermisson", [this](const QJsonObject &r, const Caller &) {
        const Channel *c = ds_.channel(S(r.value("chan_id")));
        if (!c)
            return err(-20004, "channel not found");
        return ok({{"permission", c->permission}});
    });
    add("channel/getchanneldisable", [this](const QJsonObject &r, const Caller &) {
        const Channel *c = ds_.channel(S(r.value("chan_id")));
        if (!c)
            return err(-20004, "channel not found");
        // The platform answers 1 for a channel that may be shown (a saved tour keeps it)
        // and 0 for a channel switched off.
        return ok({{"is_disable", c->disabled ? 0 : 1}});
    });
    add("channel/getlabelname", [this](const QJsonObject &r, const Caller &) {
        const Channel *c = ds_.channel(S(r.value("chan_id")));
        if (!c)
            return err(-20004, "channel not found");
        return ok({{"label_name", c->label}});
    });
    add("channel/setlabelname", [this](const QJsonObject &r, const Caller &) {
        Channel *c = ds_.channel(S(r.value("chan_id")));
        if (!c)
            return err(-20004, "channel not found");
        c->label = S(r.value("label_name"));
        return ok();
    });
    add("channel/setinfo", [this](const QJsonObject &r, const Caller &) {
        Channel *c = ds_.channel(S(r.value("chan_id")));
        if (!c)
            return err(-20004, "channel not found");
        const QString name = S(r.value("chan_name"));
        // An empty name is refused, and the stored name is left unchanged.
        if (name.isEmpty())
            return bad("chan_name");
        c->name = name;
        return ok();
    });
    add("channel/add_share_channel", [this](const QJsonObject &r, const Caller &) {
        const QString code = S(r.value("share_code")).trimmed();
        QString gid = S(r.value("group_id"));
        // With no group given, the share lands in the root group.
        if (gid.isEmpty())
            gid = ds_.rootGid;
        if (!ds_.groups.contains(gid))
            return err(-30004, "group not found");
        auto it = ds_.shareCodes.find(code);
        if (it == ds_.shareCodes.end())
            return err(-3, "share code not found");
        // A nonzero code state is returned as the error code itself; -20014 reads as expired, and
        // any other value as no permission.
        if (it->state != 0)
            return err(it->state, it->state == -20014 ? "share code expired" : "no permission");
        // Each code can be redeemed once until `delete_share_channel` clears `used`.
        if (it->used)
            return err(-20017, "shared device exists");
        QString name = S(r.value("chan_name"));
        if (name.isEmpty())
            name = it->devName;
        // The serial is built from the device count; for example, 12 devices give "KBXC190000012".
        QString serial = "KBXC1" + QString::number(90000000 + ds_.devices.size());
        const QString id = ds_.addDevice(gid, serial, "KBX-C1", name, 1, true);
        Device &d = ds_.devices[id];
        d.isShare = 1;
        d.shareState = 0;
        ds_.channels[d.chans[0]].shareCode = code;
        it->used = 1;
        return ok({{"chan_id", d.chans[0]}});
    });
    add("channel/get_share_channel_info", [this](const QJsonObject &r, const Caller &) {
        const Channel *c = ds_.channel(S(r.value("chan_id")));
        const Device *d = c ? ds_.device(c->devId) : nullptr;
        if (!c || !d || !d->isShare)
            return err(-20015, "not a shared channel");
        // When no code is stored, "SC" plus the channel id is reported instead.
        return ok({{"share_code", c->shareCode.isEmpty() ? "SC" + c->id : c->shareCode},
                   {"dev_type_name", d->type}, {"ori_user_name", "partner"}, {"chan_name", c->name},
                   {"group_name", ds_.groups.value(d->parentGid).name}, {"group_id", d->parentGid}});
    });
    add("channel/edit_share_channel", [this](const QJsonObject &r, const Caller &) {
        Channel *c = ds_.channel(S(r.value("chan_id")));
        Device *d = c ? ds_.device(c->devId) : nullptr;
        if (!c || !d || !d->isShare)
            return err(-20015, "not a shared channel");
        const QString gid = S(r.value("group_id"));
        // An empty group id, or the current one, leaves the device where it is. Otherwise the
        // device leaves the old group's list, joins the new one, and `parentGid` follows.
        if (!gid.isEmpty() && gid != d->parentGid) {
            if (!ds_.groups.contains(gid))
                return err(-30004, "group not found");
            ds_.groups[d->parentGid].devices.removeAll(d->id);
            ds_.groups[gid].devices.append(d->id);
            d->parentGid = gid;
        }
        const QString name = S(r.value("chan_name"));
        if (!name.isEmpty()) {
            c->name = name;
            // The device name follows the channel name only when the device has a single channel.
            if (d->chans.size() == 1)
                d->name = name;
        }
        return ok();
    });
    add("channel/delete_share_channel", [this](const QJsonObject &r, const Caller &) {
        Channel *c = ds_.channel(S(r.value("chan_id")));
        Device *d = c ? ds_.device(c->devId) : nullptr;
        if (!c || !d || !d->isShare)
            return err(-20015, "not a shared channel");
        // The code is released first, because `removeDevice` takes the channel that holds it.
        if (!c->shareCode.isEmpty() && ds_.shareCodes.contains(c->shareCode))
            ds_.shareCodes[c->shareCode].used = 0;
        ds_.removeDevice(d->id);
        return ok();
    });
}

} // namespace sim
