/*
 * Configuration handlers. They store recording plans and motion settings per channel, find, bind
 * and unbind network cameras on recorders, and report device runtime status. `configurable` is the
 * shared gate for plans and motion, and `pointChannels` expands a device id into its channels.
 * Runtime answers are derived from `mix` of the device id, so one device reports the same values
 * on every call. `addConfig` registers the plan handlers too, so calling it alone installs both
 * groups.
 */
#include "calls/common.h"

namespace sim {

using namespace calls;

namespace {

// A channel whose recording plan or motion detection can be configured, or the refusal:
// -20004 unknown, -20005 its device or the channel is offline, -20015 a channel shared by
// another account or of a cascaded sub-platform (the configuration belongs to its owner).
QJsonObject configurable(Dataset &ds, const QString &id, Channel *&c)
{
    // `c` is set before any refusal; callers must use it only when the returned object is empty.
    c = ds.channel(id);
    if (!c)
        return err(-20004, "channel not found");
    const Device *d = ds.device(c->devId);
    // Ownership is checked before the online state, so an offline shared channel gets -20015, not
    // -20005.
    if (d && (d->isShare != 0 || d->subPlatform))
        return err(-20015, "no permission to configure this channel");
    // A missing device counts as offline.
    if (!c->online || !d || !d->online)
        return err(-20005, "device offline");
    // An empty object means the channel may be configured.
    return {};
}

// The channels a device point stands for: the channel itself, or every channel of a device.
QStringList pointChannels(Dataset &ds, const QString &dpId)
{
    // A device id expands to all of its channels. An unknown id is passed through unchanged, so
    // `configurable` then answers -20004 for it.
    if (const Device *d = ds.device(dpId))
        return QStringList(d->chans.begin(), d->chans.end());
    if (const Channel *c = ds.channel(dpId))
        return {c->id};
    return {dpId};
}

// A motion configuration as the client sends it; the reason when it is not one.
QString badMotion(const QJsonObject &cfg)
{
    // A missing `alarm_config` converts to an empty object and is refused here.
    if (cfg.isEmpty())
        return "alarm_config";
    if (cfg.contains("region")) {
        // The region may list at most 240 cells, with x from 0 to 19 and y from 1 to 12.
        if (!cfg.value("region").isArray() || cfg.value("region").toArray().size() > 240)
            return "region";
        for (const QJsonValue &cell : cfg.value("region").toArray()) {
            const qint64 x = N(cell.toObject().value("x"), -1), y = N(cell.toObject().value("y"), -1);
            // {0, 0} entries stand for "no cell chosen".
            if (!(x == 0 && y == 0) && (x < 0 || x > 19 || y < 1 || y > 12))
                return "region";
        }
    }
    // Each field is checked only when present; absent fields keep their stored values when the
    // config is merged.
    if (cfg.contains("sensitive") && (N(cfg.value("sensitive"), -1) < 0 || N(cfg.value("sensitive"), -1) > 3))
        return "sensitive";
    if (cfg.contains("interval") && (N(cfg.value("interval"), 0) < 1 || N(cfg.value("interval"), 0) > 255))
        return "interval";
    if (cfg.contains("curindex") && (N(cfg.value("curindex"), -1) < 0 || N(cfg.value("curindex"), -1) > 7))
        return "curindex";
    if (cfg.contains("alarm_plan") && !validPlan(cfg.value("alarm_plan")))
        return "alarm_plan";
    return QString();
}

} // namespace

// ---------------------------------------------------------------- recording plans and motion detection
// Stored per channel for the run; a device point applies to every channel of the device.
void Platform::addPlans()
{
    add("record/getplan", [this](const QJsonObject &r, const Caller &) {
        Channel *c = nullptr;
        // Reads the plan of the first channel only; for a device point, that is its first channel.
        const QJsonObject e = configurable(ds_, pointChannels(ds_, S(r.value("dp_id"))).value(0), c);
        if (!e.isEmpty())
            return e;
        // `record_type` 1 selects plan slot 1, and any other value selects slot 0.
        const int type = N(r.value("record_type")) == 1 ? 1 : 0;
        return ok(c->recordPlan[type]);
    });
    add("record/setplan", [this](const QJsonObject &r, const Caller &) {
        const QStringList ids = pointChannels(ds_, S(r.value("dp_id")));
        QVector<Channel *> targets;
        // Every channel must pass before any is changed, so one refusal leaves all plans
        // untouched.
        for (const QString &id : ids) {
            Channel *c = nullptr;
            const QJsonObject e = configurable(ds_, id, c);
            if (!e.isEmpty())
                return e;
            targets << c;
        }
        if (targets.isEmpty())
            return err(-20004, "channel not found");
        if (!validPlan(r.value("plan")))
            return bad("plan");
        const qint64 index = N(r.value("cur_index"), -1);
        if (index < 0 || index > 7)
            return bad("cur_index");
        const int type = N(r.value("record_type")) == 1 ? 1 : 0;
        // The same plan is written to every target, and any nonzero `record_enable` is stored as
        // 1.
        for (Channel *c : targets)
            c->recordPlan[type] = QJsonObject{{"record_enable", N(r.value("record_enable")) ? 1 : 0},
                                              {"record_type", type}, {"cur_index", int(index)},
                                              {"plan", r.value("plan")}};
        return ok();
    });
    add("alarm/getconfig", [this](const QJsonObject &r, const Caller &) {
        Channel *c = nullptr;
        // Motion settings take the id as a channel id directly; a device id is not expanded and
        // yields -20004.
        const QJsonObject e = configurable(ds_, S(r.value("dp_id")), c);
        if (!e.isEmpty())
            return e;
        return ok({{"config", c->motion}});
    });
    add("alarm/setconfig", [this](const QJsonObject &r, const Caller &) {
        Channel *c = nullptr;
        const QJsonObject e = configurable(ds_, S(r.value("dp_id")), c);
        if (!e.isEmpty())
            return e;
        const QJsonObject cfg = r.value("alarm_config").toObject();
        const QString fault = badMotion(cfg);
        if (!fault.isEmpty())
            return err(ErrBadField, "invalid field " + fault);
        // Merges the config key by key; keys not sent keep their old values.
        for (auto it = cfg.begin(); it != cfg.end(); ++it)
            c->motion[it.key()] = it.value();
        return ok();
    });
}

// ---------------------------------------------------------------- config and runtime
void Platform::addConfig()
{
    addPlans();
    add("config/searchipc", [this](const QJsonObject &r, const Caller &) {
        const Device *d = ds_.device(S(r.value("dev_id")));
        if (!d)
            return err(-20001, "device not found");
        if (!d->online)
            return err(-20005, "device offline");
        if (d->cameras.isEmpty())
            return err(-20007, "not a recorder");
        QJsonArray list;
        for (const Camera &cam : d->cameras) {
            // `bound` is the number of the channel bound to this camera's address (the last match
            // if several), or empty when none is.
            QString bound;
            for (const QString &cid : d->chans)
                if (ds_.channels[cid].ipcIp == cam.ip)
                    bound = QString::number(ds_.channels[cid].no);
            list.append(QJsonObject{{"ipc_ip", cam.ip}, {"ipc_net_addr", cam.netAddr}, {"ipc_state", cam.state},
                                    {"ipc_type", cam.type}, {"bind_chan", bound}, {"username", cam.user},
                                    {"password", cam.password}});
        }
        return ok({{"ipc_info", list}});
    });
    add("config/bindipc", [this](const QJsonObject &r, const Caller &) {
        Channel *c = ds_.channel(S(r.value("chan_id")));
        Device *d = c ? ds_.device(c->devId) : nullptr;
        if (!c || !d)
            return err(-20004, "channel not found");
        if (d->cameras.isEmpty())
            return err(204104, "not a recorder channel");
        const QJsonObject info = r.value("ipc_info").toObject();
        const QString ip = S(info.value("ipc_ip"));
        if (N(info.value("ipc_type")) == 1 || ip.isEmpty()) {
            const QString addr = S(info.value("ipc_net_addr"));
            if (!addr.startsWith("rtsp://"))
                return err(204103, "encoder channel failed");
            if (!c->ipcIp.isEmpty())
                return err(204105, "channel occupied");
            c->ipcIp = addr;
            return ok();
        }
        const Camera *cam = nullptr;
        // When several cameras share the IP, the last one is used.
        for (const Camera &x : d->cameras)
            if (x.ip == ip)
                cam = &x;
        if (!cam)
            return err(204104, "camera not found");
        if (cam->state == 0)
            return err(204102, "camera server error");
        if (S(info.value("ipc_account")) != cam->user || S(info.value("ipc_passwd")) != cam->password)
            return err(204101, "wrong user or password");
        // Binding the same IP to the channel again succeeds.
        if (!c->ipcIp.isEmpty() && c->ipcIp != ip)
            return err(204105, "channel occupied");
        c->ipcIp = ip;
        return ok();
    });
    add("config/unbindipc", [this](const QJsonObject &r, const Caller &) {
        Device *d = ds_.device(S(r.value("dev_id")));
        if (!d)
            return err(-20001, "device not found");
        for (const QJsonValue &v : r.value("unbind_list").toArray()) {
            // Each entry clears every channel of the device that matches its number or its IP.
            // Entries that match nothing are ignored, and the call still answers OK.
            const int no = int(N(v.toObject().value("chan_no"), -1));
            const QString ip = S(v.toObject().value("ipc_ip"));
            for (const QString &cid : d->chans) {
                Channel &c = ds_.channels[cid];
                if (c.no == no || (!ip.isEmpty() && c.ipcIp == ip))
                    c.ipcIp.clear();
            }
        }
        return ok();
    });
    // Returns the device when it exists and is online; otherwise it writes the refusal into `e`
    // and returns null. `e` must be empty on entry.
    auto onlineDev = [this](const QJsonObject &r, QJsonObject &e) -> const Device * {
        const Device *d = ds_.device(S(r.value("dev_id")));
        if (!d)
            e = err(-20001, "device not found");
        else if (!d->online)
            e = err(-20005, "device offline");
        return e.isEmpty() ? d : nullptr;
    };
    add("runtime/devstatus", [this, onlineDev](const QJsonObject &r, const Caller &) {
        QJsonObject e;
        const Device *d = onlineDev(r, e);
        if (!d)
            return e;
        // Version and date texts are fixed. `run_time` is 86400 plus a per-device value below
        // 2000000, so it lies between 86400 and 2086399.
        return ok({{"hard_version", "V1.2"}, {"hard_serial", d->serial}, {"soft_version", "V3.5.2 build 20240310"},
                   {"product_date", "2023-06-18"}, {"log_enable", 1}, {"local_enable", 1},
                   {"system_date", timeText(ds_.now)}, {"reboot_time", "03:00"},
                   {"run_time", QStringLiteral("%1").arg(86400 + int(mix(d->id, 1) % 2000000))}});
    });
    add("runtime/diskstatus", [this, onlineDev](const QJsonObject &r, const Caller &) {
        QJsonObject e;
        const Device *d = onlineDev(r, e);
        if (!d)
            return e;
        QJsonArray disks;
        // A device with cameras reports two disks, and any other device reports one.
        const int n = d->cameras.isEmpty() ? 1 : 2;
        for (int i = 0; i < n; ++i)
            disks.append(QJsonObject{{"desk_name", QStringLiteral("disk%1").arg(i + 1)},
                                     {"disk_capacity", d->cameras.isEmpty() ? 64 * 1024 : 2 * 1024 * 1024},
                                     {"disk_available", int(mix(d->id, uint32_t(i)) % (64 * 1024))},
                                     {"disk_state", 1}, {"fs_type", d->cameras.isEmpty() ? "FAT32" : "EXT4"}});
        return ok({{"disk_info", disks}});
    });
    add("runtime/network", [this, onlineDev](const QJsonObject &r, const Caller &) {
        QJsonObject e;
        const Device *d = onlineDev(r, e);
        if (!d)
            return e;
        const uint32_t h = mix(d->id, 9);
        const QString ip = QStringLiteral("192.168.%1.%2").arg(h % 250).arg(2 + (h >> 8) % 250);
        QJsonArray nets;
        nets.append(QJsonObject{{"net_name", "eth0"}, {"net_mode", "wired"}, {"ip_mode", "dhcp"},
                                {"ip_addr", ip}, {"net_mac", QStringLiteral("00:1A:2B:%1:%2:%3")
                                                                   .arg(h & 0xff, 2, 16, QChar('0'))
                                                                   .arg((h >> 8) & 0xff, 2, 16, QChar('0'))
                                                                   .arg((h >> 16) & 0xff, 2, 16, QChar('0')).toUpper()},
                                {"ip_gateway", ip.section('.', 0, 2) + ".1"}, {"ip_dns1", "114.114.114.114"},
                                {"ip_dns2", "8.8.8.8"}});
        return ok({{"tcp_port", 8000}, {"http_port", 80}, {"net_info", nets}});
    });
}

} // namespace sim
