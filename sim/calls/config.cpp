#include "calls/common.h"

namespace sim {

using namespace calls;

// ---------------------------------------------------------------- config and runtime
void Platform::addConfig()
{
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
            QString bound;
            for (const QString &cid : d->chans)
                if (ds_.channels[cid].ipcIp == cam.ip)
                    bound = QString::number(ds_.channels[cid].no);
            list.append(QJsonObject{{"ipc_ip", cam.ip}, {"ipc_net_addr", cam.netAddr}, {"ipc_state", cam.state},
                                    {"ipc_type", cam.type}, {"bind_chan", bound}, {"username", cam.user},
                                    {"password", ""}});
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
        for (const Camera &x : d->cameras)
            if (x.ip == ip)
                cam = &x;
        if (!cam)
            return err(204104, "camera not found");
        if (cam->state == 0)
            return err(204102, "camera server error");
        if (S(info.value("ipc_account")) != cam->user || S(info.value("ipc_passwd")) != cam->password)
            return err(204101, "wrong user or password");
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
