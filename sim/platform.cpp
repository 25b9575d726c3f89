#include "platform.h"
#include "recordings.h"
#include "sl_frame.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QSet>
#include <algorithm>
#include <climits>

namespace sim {

qint32 pathHash(const QByteArray &utf8)
{
    return sl_path_hash(utf8.constData(), size_t(utf8.size()));
}

uint32_t mix(const QString &s, uint32_t salt)
{
    return uint32_t(pathHash(s.toUtf8())) * 2654435761u ^ (salt * 40503u);
}

namespace {

// Text of a field that may come as text or number.
QString S(const QJsonValue &v)
{
    if (v.isString())
        return v.toString();
    if (v.isDouble())
        return QString::number(qint64(v.toDouble()));
    return QString();
}

// Integer of a field that may come as number or numeric text.
qint64 N(const QJsonValue &v, qint64 def = 0)
{
    if (v.isDouble())
        return qint64(v.toDouble());
    if (v.isString()) {
        bool ok = false;
        const qint64 n = v.toString().trimmed().toLongLong(&ok);
        return ok ? n : def;
    }
    if (v.isBool())
        return v.toBool() ? 1 : 0;
    return def;
}

bool has(const QJsonObject &o, const char *key)
{
    return o.contains(QLatin1String(key)) && !o.value(QLatin1String(key)).isNull();
}

QJsonObject ok(QJsonObject o = {})
{
    o["ret"] = 0;
    o["msg"] = "OK";
    return o;
}

QJsonObject err(int ret, const QString &msg)
{
    return QJsonObject{{"ret", ret}, {"msg", msg}};
}

QJsonObject bad(const char *field)
{
    return err(ErrBadField, QStringLiteral("invalid field %1").arg(QLatin1String(field)));
}

// Paging of a list of total rows. Fills page fields of out and the range.
bool page(const QJsonObject &req, int total, int defSize, int &from, int &count, QJsonObject &out)
{
    const qint64 pi = N(req.value("page_index"), 1);
    const qint64 ps = N(req.value("page_size"), defSize);
    if (pi < 1 || ps < 1)
        return false;
    const qint64 size = std::min<qint64>(ps, 5000);
    const qint64 start = (pi - 1) * size;
    from = int(std::min<qint64>(start, total));
    count = int(std::max<qint64>(0, std::min<qint64>(size, total - start)));
    out["page_index"] = int(pi);
    out["page_size"] = int(size);
    out["all_size"] = total;
    return true;
}

QString timeText(qint64 ts)
{
    return QDateTime::fromSecsSinceEpoch(ts).toString("yyyy-MM-dd hh:mm:ss");
}

QJsonArray urlList(const QStringList &paths, const QString &base)
{
    QJsonArray a;
    for (const QString &p : paths)
        a.append(QJsonObject{{"url", p.startsWith("http") ? p : base + p}});
    return a;
}

QJsonArray textList(const QStringList &paths, const QString &base)
{
    QJsonArray a;
    for (const QString &p : paths)
        a.append(p.startsWith("http") ? p : base + p);
    return a;
}

QStringList strings(const QJsonValue &v)
{
    QStringList out;
    for (const QJsonValue &x : v.toArray())
        out << S(x);
    return out;
}

bool validPlan(const QJsonValue &v)
{
    if (!v.isArray() || v.toArray().size() != 7)
        return false;
    for (const QJsonValue &d : v.toArray()) {
        const QJsonObject o = d.toObject();
        const qint64 w = N(o.value("week"), -1);
        if (w < 0 || w > 6 || !o.value("plan_time").isArray())
            return false;
        for (const QJsonValue &p : o.value("plan_time").toArray()) {
            const qint64 s = N(p.toObject().value("start_ts"), -1);
            const qint64 e = N(p.toObject().value("end_ts"), -1);
            if (s < 0 || e < 0 || s > 86400 || e > 86400 || e < s)
                return false;
        }
    }
    return true;
}

const char *const kRoleCodes[] = {"HF", "YCHF", "XX", "RZH", "LXJH", "SHBGL", "SHJGL", "RLSB", "YCXD",
                                  "XCXD", "BFCF", "DJ", "FBL", "FZH", "JT", "SHY", "LX", "YT"};

} // namespace

Platform::Platform(Dataset &ds) : ds_(ds)
{
    addUser();
    addGroup();
    addDevice();
    addChannel();
    addPreview();
    addRecord();
    addAlarm();
    addSensor();
    addConfig();
    addCloud();
    addInspection();
    addFace();
}

void Platform::add(const QString &path, Handler fn)
{
    const QString full = "/sdk/v4/" + path;
    byHash_.insert(pathHash(full.toUtf8()), Op{full, std::move(fn)});
    order_ << full;
}

QStringList Platform::paths()
{
    static QStringList list;
    if (list.isEmpty()) {
        Dataset tiny(1, 12, 0);
        Platform p(tiny);
        list = p.order_;
    }
    return list;
}

QJsonObject Platform::call(qint32 funcId, const QByteArray &body, const Caller &caller)
{
    auto it = byHash_.constFind(funcId);
    if (it == byHash_.constEnd())
        return err(ErrUnknownOp, "unknown operation");
    QJsonParseError pe{};
    const QJsonDocument doc = QJsonDocument::fromJson(body, &pe);
    if (pe.error != QJsonParseError::NoError || !doc.isObject()) {
        callCount[it->path] += 1;
        return err(ErrNotJson, "request is not a JSON object");
    }
    const QJsonObject req = doc.object();
    lastRequest[it->path] = req;
    callCount[it->path] += 1;
    return it->fn(req, caller);
}

QString Platform::rootOf(const Caller &c) const
{
    const Account a = ds_.accounts.value(c.account);
    return a.orgRoot.isEmpty() || !ds_.groups.contains(a.orgRoot) ? ds_.rootGid : a.orgRoot;
}

QStringList Platform::deviceIdsUnder(const QJsonArray &orgIds, const Caller &c) const
{
    QStringList out;
    QSet<QString> seen;
    const QStringList ids = orgIds.isEmpty() ? QStringList{rootOf(c)} : strings(orgIds);
    for (const QString &id : ids) {
        QString gid = id;
        if (const Channel *ch = const_cast<Dataset &>(ds_).channel(id))
            gid = ch->devId;
        for (const QString &d : ds_.devicesUnder(gid))
            if (!seen.contains(d)) {
                seen.insert(d);
                out << d;
            }
    }
    return out;
}

QString Platform::dpName(const QString &devId, const QString &chanId) const
{
    if (!chanId.isEmpty() && ds_.channels.contains(chanId))
        return ds_.channels.value(chanId).name;
    return ds_.devices.value(devId).name;
}

QString Platform::context(const QString &kind, const QString &room)
{
    const int seq = ++contextSeq_;
    const QString key = QString::number(mix(room, uint32_t(seq)), 16) + QString::number(seq, 16);
    issuedKeys.insert(room, key);
    return QStringLiteral("view://%1:%2/%3/%4/%5").arg(mediaHost).arg(mediaPort).arg(kind, room, key);
}

QJsonObject Platform::groupNode(const Group &g) const
{
    QJsonObject o{{"gid", g.gid}, {"gname", g.name}, {"gtype", g.gtype},
                  {"has_sub_node", (g.groups.isEmpty() && g.devices.isEmpty()) ? 0 : 1},
                  {"is_sub_platform", 0}, {"is_share", 0}, {"share_state", 0}, {"status", 1},
                  {"dev_num", ds_.devicesUnder(g.gid).size()}};
    return o;
}

QJsonObject Platform::deviceNode(const Device &d) const
{
    QJsonArray chans;
    for (const QString &cid : d.chans) {
        const Channel &c = ds_.channels[cid];
        chans.append(QJsonObject{{"chan_id", c.id}, {"name", c.name}, {"status", c.online ? 1 : 0}});
    }
    return QJsonObject{{"gid", d.id}, {"gname", d.name}, {"gtype", 3},
                       {"has_sub_node", d.chans.isEmpty() ? 0 : 1},
                       {"is_sub_platform", d.subPlatform ? 1 : 0}, {"is_share", d.isShare},
                       {"share_state", d.shareState}, {"status", d.online ? 1 : 0},
                       {"dev_num", 1}, {"dev_type", d.type}, {"dev_serial", d.serial}, {"dev_chanes", chans}};
}

QJsonObject Platform::deviceItem(const Device &d) const
{
    QJsonArray chans;
    for (const QString &cid : d.chans) {
        const Channel &c = ds_.channels[cid];
        chans.append(QJsonObject{{"chan_id", c.id}, {"chan_name", c.name}, {"status", c.online ? 1 : 0}});
    }
    const Group g = ds_.groups.value(d.parentGid);
    return QJsonObject{{"dev_id", d.id}, {"dev_name", d.name}, {"dev_onlie", d.online ? "1" : "0"},
                       {"dev_type", d.type}, {"dev_serial", d.serial}, {"org_id", d.parentGid},
                       {"org_type", g.gtype}, {"is_share", d.isShare}, {"share_state", d.shareState},
                       {"is_sub_platform", d.subPlatform ? 1 : 0}, {"chan_list", chans}};
}

// ---------------------------------------------------------------- user
void Platform::addUser()
{
    add("user/info", [this](const QJsonObject &, const Caller &c) {
        const Account a = ds_.accounts.value(c.account);
        return ok({{"name", a.displayName}, {"type_code", a.typeCode}, {"group_type", a.groupType},
                   {"account", a.name}});
    });
    add("user/rolefunc", [this](const QJsonObject &, const Caller &c) {
        const Account a = ds_.accounts.value(c.account);
        QJsonArray list;
        for (const char *code : kRoleCodes)
            list.append(QJsonObject{{"func", code}, {"status", a.lacking.contains(code) ? "" : "1"}});
        return ok({{"role_detail", list}});
    });
    add("user/labelname", [this](const QJsonObject &r, const Caller &) {
        QStringList names;
        if (N(r.value("flag")) == 1) {
            names = QStringList{"卫生", "陈列", "安全", "服务"};
        } else {
            names = QStringList{"收银台", "仓库", "门口", "大厅", "后厨", "停车场"};
            for (const Channel &ch : qAsConst(ds_.channels))
                if (!ch.label.isEmpty() && !names.contains(ch.label))
                    names << ch.label;
        }
        return ok({{"name_list", QJsonArray::fromStringList(names)}});
    });
    add("user/authcatalog", [this](const QJsonObject &, const Caller &c) {
        return ok({{"is_auth", ds_.accounts.value(c.account).isAuth}});
    });
    add("user/passwd", [this](const QJsonObject &r, const Caller &c) {
        auto it = ds_.accounts.find(c.account);
        if (it == ds_.accounts.end())
            return err(-10000, "account not found");
        const QString oldPw = S(r.value("old_passwd")).toLower();
        const QString newPw = S(r.value("new_passwd")).toLower();
        if (!QRegularExpression("^[0-9a-f]{32}$").match(newPw).hasMatch())
            return bad("new_passwd");
        if (oldPw != it->passwdMd5)
            return err(-10001, "wrong password");
        it->passwdMd5 = newPw;
        return ok();
    });
}

// ---------------------------------------------------------------- group
void Platform::addGroup()
{
    add("group/list", [this](const QJsonObject &r, const Caller &c) {
        const QString gid = S(r.value("gid"));
        const bool orgOnly = N(r.value("flag")) == 1;
        QJsonArray nodes;
        if (gid.isEmpty()) {
            nodes.append(groupNode(ds_.groups.value(rootOf(c))));
        } else {
            auto it = ds_.groups.constFind(gid);
            if (it == ds_.groups.constEnd())
                return err(-30004, "group not found");
            for (const QString &g : it->groups)
                nodes.append(groupNode(ds_.groups[g]));
            if (!orgOnly)
                for (const QString &d : it->devices)
                    nodes.append(deviceNode(ds_.devices[d]));
        }
        QJsonObject out;
        int from = 0, count = 0;
        if (!page(r, nodes.size(), 100, from, count, out))
            return bad("page_index/page_size");
        QJsonArray list;
        for (int i = from; i < from + count; ++i)
            list.append(nodes[i]);
        out["group_list"] = list;
        return ok(out);
    });
    add("group/getsubnodecount", [this](const QJsonObject &r, const Caller &) {
        const QString gid = S(r.value("group_id"));
        const bool orgOnly = N(r.value("type")) == 1;
        if (const Device *d = ds_.device(gid))
            return ok({{"sub_node_count", orgOnly ? 0 : d->chans.size()}});
        auto it = ds_.groups.constFind(gid);
        if (it == ds_.groups.constEnd())
            return err(-30004, "group not found");
        return ok({{"sub_node_count", it->groups.size() + (orgOnly ? 0 : it->devices.size())}});
    });
    add("group/export", [](const QJsonObject &r, const Caller &) {
        const int lang = N(r.value("language")) == 1 ? 1 : 0;
        return ok({{"uri", QStringLiteral("/monitor-platform/export/organization?language=%1").arg(lang)}});
    });
}

// ---------------------------------------------------------------- device
void Platform::addDevice()
{
    add("device/alllist", [this](const QJsonObject &r, const Caller &c) {
        const QString cond = S(r.value("condition")).trimmed();
        QStringList ids = ds_.devicesUnder(rootOf(c));
        std::sort(ids.begin(), ids.end());
        QJsonArray all;
        for (const QString &id : ids) {
            const Device &d = ds_.devices[id];
            if (!cond.isEmpty() && !d.name.contains(cond, Qt::CaseInsensitive)
                && !d.serial.contains(cond, Qt::CaseInsensitive) && d.id != cond)
                continue;
            all.append(deviceItem(d));
        }
        QJsonObject out;
        int from = 0, count = 0;
        if (!page(r, all.size(), 500, from, count, out))
            return bad("page_index/page_size");
        QJsonArray list;
        for (int i = from; i < from + count; ++i)
            list.append(all[i]);
        out["dev_list"] = list;
        return ok(out);
    });
    add("device/detail", [this](const QJsonObject &r, const Caller &) {
        const Device *d = ds_.device(S(r.value("dev_id")));
        if (!d)
            return err(-20001, "device not found");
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
        const QString serial = S(r.value("dev_serial")).trimmed().toUpper();
        if (serial.isEmpty())
            return bad("dev_serial");
        for (const Device &d : qAsConst(ds_.devices))
            if (d.serial.compare(serial, Qt::CaseInsensitive) == 0)
                return err(-20002, "device exists");
        const QString model = QString(serial.left(3)) + "-" + serial.mid(3, 2);
        const int chans = Dataset::channelCountOfModel(model);
        if (chans == 0 || serial.size() != 13)
            return err(-20003, "unknown serial number");
        QString org = S(r.value("org_id"));
        if (org.isEmpty())
            org = ds_.rootGid;
        if (!ds_.groups.contains(org))
            return err(-30004, "group not found");
        QString name = S(r.value("dev_name"));
        if (name.isEmpty())
            name = serial;
        const QString id = ds_.addDevice(org, serial, model, name, chans, true);
        Device &d = ds_.devices[id];
        if (has(r, "active_chan"))
            d.activeChan = int(std::clamp<qint64>(N(r.value("active_chan")), 0, chans));
        d.location = S(r.value("dev_location"));
        d.addr = S(r.value("dev_addr"));
        d.disable = int(N(r.value("disable")));
        return ok({{"dev_id", id}});
    });
    add("device/querytype", [](const QJsonObject &r, const Caller &) {
        const QString serial = S(r.value("dev_serial")).trimmed().toUpper();
        const QString model = serial.left(3) + "-" + serial.mid(3, 2);
        const int chans = Dataset::channelCountOfModel(model);
        if (chans == 0 || serial.size() != 13)
            return err(-20003, "unknown serial number");
        return ok({{"dev_type", model}, {"chan_count", chans}});
    });
    add("device/remove", [this](const QJsonObject &r, const Caller &) {
        const Device *d = ds_.device(S(r.value("dev_id")));
        const QString serial = S(r.value("dev_serial"));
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
        if (!d->speedTest)
            return err(-2, "network test not supported");
        if (!d->online)
            return err(-20005, "device offline");
        return ok({{"last_speed", double(d->lastSpeed)}});
    });
}

// ---------------------------------------------------------------- channel
void Platform::addChannel()
{
    add("channel/list", [this](const QJsonObject &r, const Caller &) {
        const Device *d = ds_.device(S(r.value("dev_id")));
        if (!d)
            return err(-20001, "device not found");
        QJsonArray list;
        for (const QString &cid : d->chans) {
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
        QStringList ids = devFilter.isEmpty() ? ds_.devicesUnder(rootOf(c)) : QStringList{devFilter};
        std::sort(ids.begin(), ids.end());
        QJsonArray list;
        for (const QString &id : ids) {
            const Device *d = ds_.device(id);
            if (!d)
                continue;
            for (const QString &cid : d->chans) {
                const Channel &ch = ds_.channels[cid];
                if (!labels.isEmpty() && !labels.contains(ch.label))
                    continue;
                if (!key.isEmpty() && !ch.name.contains(key, Qt::CaseInsensitive) && !d->name.contains(key, Qt::CaseInsensitive))
                    continue;
                list.append(QJsonObject{{"dev_id", d->id}, {"dev_name", d->name}, {"dev_state", d->online ? 1 : 0},
                                        {"chan_id", ch.id}, {"chan_name", ch.name}, {"chan_state", ch.online ? 1 : 0},
                                        {"is_sub_platform", d->subPlatform ? 1 : 0}});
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
        return ok({{"chan_id", c->id}, {"chan_name", c->name}, {"is_store", ds_.underSite(c->devId) ? 1 : 0}});
    });
    add("channel/ability", [this](const QJsonObject &r, const Caller &) {
        const Channel *c = ds_.channel(S(r.value("chan_id")));
        if (!c)
            return err(-20004, "channel not found");
        const Device *d = ds_.device(c->devId);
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
        return ok({{"is_disable", c->disabled ? 1 : 0}});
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
        if (name.isEmpty())
            return bad("chan_name");
        c->name = name;
        return ok();
    });
    add("channel/add_share_channel", [this](const QJsonObject &r, const Caller &) {
        const QString code = S(r.value("share_code")).trimmed();
        QString gid = S(r.value("group_id"));
        if (gid.isEmpty())
            gid = ds_.rootGid;
        if (!ds_.groups.contains(gid))
            return err(-30004, "group not found");
        auto it = ds_.shareCodes.find(code);
        if (it == ds_.shareCodes.end())
            return err(-3, "share code not found");
        if (it->state != 0)
            return err(it->state, it->state == -20014 ? "share code expired" : "no permission");
        if (it->used)
            return err(-20017, "shared device exists");
        QString name = S(r.value("chan_name"));
        if (name.isEmpty())
            name = it->devName;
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
        if (!c->shareCode.isEmpty() && ds_.shareCodes.contains(c->shareCode))
            ds_.shareCodes[c->shareCode].used = 0;
        ds_.removeDevice(d->id);
        return ok();
    });
}

// ---------------------------------------------------------------- preview
void Platform::addPreview()
{
    auto online = [this](const QJsonObject &r, Channel *&c) -> QJsonObject {
        c = ds_.channel(S(r.value("chan_id")));
        if (!c)
            return err(-20004, "channel not found");
        const Device *d = ds_.device(c->devId);
        if (!c->online || !d || !d->online)
            return err(-20005, "device offline");
        return {};
    };
    add("preview/view", [this, online](const QJsonObject &r, const Caller &) {
        Channel *c = nullptr;
        const QJsonObject e = online(r, c);
        if (!e.isEmpty())
            return e;
        return ok({{"view_context", context("live", QStringLiteral("live_%1_%2").arg(c->id).arg(c->quality))}});
    });
    add("preview/talk", [this, online](const QJsonObject &r, const Caller &) {
        Channel *c = nullptr;
        const QJsonObject e = online(r, c);
        if (!e.isEmpty())
            return e;
        return ok({{"talk_context", context("talk", "talk_" + c->id)}});
    });
    add("preview/getquality", [this](const QJsonObject &r, const Caller &) {
        const Channel *c = ds_.channel(S(r.value("chan_id")));
        if (!c)
            return err(-20004, "channel not found");
        return ok({{"cur_quality", c->quality}, {"all_quality", c->qualities}});
    });
    add("preview/setquality", [this](const QJsonObject &r, const Caller &) {
        Channel *c = ds_.channel(S(r.value("chan_id")));
        if (!c)
            return err(-20004, "channel not found");
        const int q = int(N(r.value("quality"), -1));
        if (!c->qualities.contains(q))
            return bad("quality");
        c->quality = q;
        return ok();
    });
    add("preview/getimgscene", [this](const QJsonObject &r, const Caller &) {
        const Channel *c = ds_.channel(S(r.value("chan_id")));
        if (!c)
            return err(-20004, "channel not found");
        return ok({{"cur_scene", c->scene}});
    });
    add("preview/setimgscene", [this](const QJsonObject &r, const Caller &) {
        Channel *c = ds_.channel(S(r.value("chan_id")));
        if (!c)
            return err(-20004, "channel not found");
        const QJsonObject p = r.value("scene_params").toObject();
        if (p.isEmpty())
            return bad("scene_params");
        for (const char *k : {"scene", "infrared", "horizontal", "vertical"})
            if (p.contains(QLatin1String(k)))
                c->scene[QLatin1String(k)] = int(N(p.value(QLatin1String(k))));
        return ok();
    });
    add("preview/getpalette", [this](const QJsonObject &r, const Caller &) {
        const Channel *c = ds_.channel(S(r.value("chan_id")));
        if (!c)
            return err(-20004, "channel not found");
        return ok({{"video_palette", c->palette}});
    });
    add("preview/setpalette", [this](const QJsonObject &r, const Caller &) {
        Channel *c = ds_.channel(S(r.value("chan_id")));
        if (!c)
            return err(-20004, "channel not found");
        for (const char *k : {"bright", "contrast", "saturation", "hue"}) {
            const QString cur = QStringLiteral("cur_%1").arg(QLatin1String(k));
            if (!r.contains(cur))
                continue;
            const qint64 v = N(r.value(cur), -1);
            if (v < c->palette.value(QStringLiteral("min_%1").arg(QLatin1String(k))).toInt()
                || v > c->palette.value(QStringLiteral("max_%1").arg(QLatin1String(k))).toInt())
                return bad("palette value");
            c->palette[cur] = int(v);
        }
        return ok();
    });
    add("preview/capture", [this, online](const QJsonObject &r, const Caller &) {
        Channel *c = nullptr;
        const QJsonObject e = online(r, c);
        if (!e.isEmpty())
            return e;
        return ok({{"img_url", url(QStringLiteral("/capture/%1_%2.jpg").arg(c->id).arg(++contextSeq_))}});
    });
}

// ---------------------------------------------------------------- record
namespace {


QJsonObject calendar(const QDateTime &t)
{
    return QJsonObject{{"year", t.date().year()}, {"month", t.date().month()}, {"day", t.date().day()},
                       {"hour", t.time().hour()}, {"minute", t.time().minute()}};
}

} // namespace

void Platform::addRecord()
{
    add("record/dayindex", [this](const QJsonObject &r, const Caller &) {
        const Channel *c = ds_.channel(S(r.value("chan_id")));
        if (!c)
            return err(-20004, "channel not found");
        const int y = int(N(r.value("year"))), m = int(N(r.value("month")));
        if (y < 1970 || y > 9999 || m < 1 || m > 12)
            return bad("year/month");
        const QDate today = QDateTime::fromSecsSinceEpoch(ds_.now).date();
        QJsonArray days;
        for (int d = 1; d <= QDate(y, m, 1).daysInMonth(); ++d)
            if (recordedOn(c->id, QDate(y, m, d), today))
                days.append(QJsonObject{{"day", d}});
        return ok({{"dayes", days}});
    });
    add("record/hourindex", [this](const QJsonObject &r, const Caller &) {
        const Channel *c = ds_.channel(S(r.value("chan_id")));
        if (!c)
            return err(-20004, "channel not found");
        const QJsonObject t = r.value("time").toObject();
        const QDate date(int(N(t.value("year"))), int(N(t.value("month"))), int(N(t.value("day"))));
        const QTime time(int(N(t.value("hour"))), int(N(t.value("minute"))), int(N(t.value("second"))));
        if (!date.isValid() || !time.isValid())
            return bad("time");
        const bool utc = N(r.value("utc")) == 1;
        const QDateTime start(date, time, utc ? Qt::UTC : Qt::LocalTime);
        const QDate localDay = start.toLocalTime().addSecs(60).date();
        QJsonArray region;
        for (const auto &span : recordedSpans(c->id, localDay, ds_.now)) {
            const QDateTime s = utc ? span.first.toUTC() : span.first;
            const QDateTime e = utc ? span.second.toUTC() : span.second;
            region.append(QJsonObject{{"start_time", calendar(s)}, {"end_time", calendar(e)}});
        }
        return ok({{"region", region}});
    });
    add("record/playback", [this](const QJsonObject &r, const Caller &) {
        Channel *c = ds_.channel(S(r.value("chan_id")));
        if (!c)
            return err(-20004, "channel not found");
        const Device *d = ds_.device(c->devId);
        if (!c->online || !d || !d->online)
            return err(-20005, "device offline");
        return ok({{"playback_context", context("playback", "rec_" + c->id)}});
    });
    add("record/file", [this](const QJsonObject &r, const Caller &) {
        const Channel *c = ds_.channel(S(r.value("chan_id")));
        if (!c)
            return err(-20004, "channel not found");
        const qint64 s = N(r.value("start_ts"), -1), e = N(r.value("end_ts"), -1);
        if (s < 0 || e <= s)
            return bad("start_ts/end_ts");
        const Device *d = ds_.device(c->devId);
        if (d && d->family == "RMT")
            return err(-20006, "the device keeps its recordings");
        return ok({{"down_url", url(QStringLiteral("/record/%1_%2_%3.h264").arg(c->id).arg(s).arg(e))}});
    });
    add("record/getplan", [this](const QJsonObject &r, const Caller &) {
        QString id = S(r.value("dp_id"));
        if (const Device *d = ds_.device(id))
            id = d->chans.value(0);
        const Channel *c = ds_.channel(id);
        if (!c)
            return err(-20004, "channel not found");
        const int type = N(r.value("record_type")) == 1 ? 1 : 0;
        QJsonObject o = c->recordPlan[type];
        return ok(o);
    });
    add("record/setplan", [this](const QJsonObject &r, const Caller &) {
        QString id = S(r.value("dp_id"));
        if (const Device *d = ds_.device(id))
            id = d->chans.value(0);
        Channel *c = ds_.channel(id);
        if (!c)
            return err(-20004, "channel not found");
        if (!validPlan(r.value("plan")))
            return bad("plan");
        const int type = N(r.value("record_type")) == 1 ? 1 : 0;
        c->recordPlan[type] = QJsonObject{{"record_enable", int(N(r.value("record_enable")))}, {"record_type", type},
                                          {"cur_index", int(N(r.value("cur_index")))}, {"plan", r.value("plan")}};
        return ok();
    });
}

// ---------------------------------------------------------------- alarm
void Platform::addAlarm()
{
    add("alarm/history", [this](const QJsonObject &r, const Caller &c) {
        const QStringList devs = deviceIdsUnder(r.value("dev_id_list").toArray(), c);
        const QSet<QString> devSet(devs.begin(), devs.end());
        const QString cond = S(r.value("conditions")).trimmed();
        const qint64 from = N(r.value("start_ts")), to = N(r.value("end_ts"));
        QSet<qint64> types, sensors;
        for (const QJsonValue &v : r.value("alarm_type_list").toArray())
            types.insert(N(v));
        for (const QJsonValue &v : r.value("sensor_type_list").toArray())
            sensors.insert(N(v));
        QVector<const Alarm *> hits;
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
            if (a.type == 11 && !sensors.isEmpty() && !sensors.contains(a.sensorType))
                continue;
            if (!cond.isEmpty() && !dpName(a.devId, a.chanId).contains(cond, Qt::CaseInsensitive)
                && !ds_.devices.value(a.devId).name.contains(cond, Qt::CaseInsensitive))
                continue;
            hits.append(&a);
        }
        QJsonObject out;
        int first = 0, count = 0;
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
        d->armed = N(r.value("statu")) ? 1 : 0;
        return ok();
    });
    add("alarm/getconfig", [this](const QJsonObject &r, const Caller &) {
        const Channel *c = ds_.channel(S(r.value("dp_id")));
        if (!c)
            return err(-20004, "channel not found");
        QJsonObject cfg = c->motion;
        return ok({{"config", cfg}});
    });
    add("alarm/setconfig", [this](const QJsonObject &r, const Caller &) {
        Channel *c = ds_.channel(S(r.value("dp_id")));
        if (!c)
            return err(-20004, "channel not found");
        const QJsonObject cfg = r.value("alarm_config").toObject();
        if (cfg.isEmpty())
            return bad("alarm_config");
        for (const QJsonValue &cell : cfg.value("region").toArray()) {
            const qint64 x = N(cell.toObject().value("x"), -1), y = N(cell.toObject().value("y"), -1);
            if (x < 0 || x > 19 || y < 0)
                return bad("region");
        }
        if (cfg.contains("alarm_plan") && !validPlan(cfg.value("alarm_plan")))
            return bad("alarm_plan");
        for (auto it = cfg.begin(); it != cfg.end(); ++it)
            c->motion[it.key()] = it.value();
        return ok();
    });
}

// ---------------------------------------------------------------- sensor
void Platform::addSensor()
{
    // Device with sensors: null and the error reply when there is none.
    auto hub = [this](const QJsonObject &r, QJsonObject &e) -> Device * {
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
    auto sensorOf = [](Device *d, const QJsonObject &r, const char *addrKey, const char *typeKey) -> Sensor * {
        const QString addr = S(r.value(QLatin1String(addrKey)));
        const qint64 type = N(r.value(QLatin1String(typeKey)), -1);
        for (Sensor &s : d->sensors)
            if (s.addr.compare(addr, Qt::CaseInsensitive) == 0 && (type < 0 || s.type == type))
                return &s;
        return nullptr;
    };
#define SIM_HUB                      \
    QJsonObject e;                   \
    Device *d = hub(r, e);           \
    if (!d)                          \
        return e;
#define SIM_SENSOR(a, t)                        \
    SIM_HUB                                     \
    Sensor *s = sensorOf(d, r, a, t);           \
    if (!s)                                     \
        return err(-3, "sensor not found");

    add("sensor/getzigbeelist", [hub](const QJsonObject &r, const Caller &) {
        SIM_HUB
        if (d->sensors.isEmpty())
            return ok();
        QJsonArray list;
        for (const Sensor &s : d->sensors)
            list.append(QJsonObject{{"type", s.type}, {"name", s.name}, {"addr", s.addr},
                                    {"temperature", s.temperature}, {"humidity", s.humidity},
                                    {"intensity", s.intensity}});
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
        for (const char *k : {"temperature", "humidity", "intensity"}) {
            if (!r.contains(QLatin1String(k)))
                continue;
            const QJsonObject b = r.value(QLatin1String(k)).toObject();
            const qint64 lo = N(b.value("lower"), LLONG_MIN), hi = N(b.value("upper"), LLONG_MIN);
            if (lo == LLONG_MIN || hi == LLONG_MIN || lo > hi)
                return bad(k);
            s->threshold[QLatin1String(k)] = QJsonObject{{"lower", double(lo)}, {"upper", double(hi)}};
        }
        return ok();
    });
    add("sensor/touch", [hub, sensorOf](const QJsonObject &r, const Caller &) {
        SIM_SENSOR("addr", "type")
        if (s->type != 10)
            return err(-3, "not an output device");
        s->intensity = N(r.value("onoff")) ? 1 : 0;
        return ok();
    });
#undef SIM_SENSOR
#undef SIM_HUB
}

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

// ---------------------------------------------------------------- cloud storage
void Platform::addCloud()
{
    add("icloud/playback", [this](const QJsonObject &r, const Caller &) {
        QJsonArray all;
        for (const QJsonValue &v : r.value("info_list").toArray()) {
            const QJsonObject o = v.toObject();
            const Channel *c = ds_.channel(S(o.value("chan_id")));
            if (!c)
                continue;
            const qint64 s = N(o.value("start_ts")), e = N(o.value("ent_ts"));
            QJsonArray clips;
            if (c->cloud && e > s) {
                // Ten-minute clips at the start of every hour, up to 200.
                for (qint64 t = (s + 3599) / 3600 * 3600; t < e && clips.size() < 200; t += 3600) {
                    if (t >= ds_.now)
                        break;
                    const qint64 end = std::min(t + 600, e);
                    clips.append(QJsonObject{{"start_ts", double(t)}, {"end_ts", double(end)},
                                             {"html5_url", url(QStringLiteral("/cloud/%1_%2.mp4").arg(c->id).arg(t))}});
                }
            }
            all.append(QJsonObject{{"chan_id", c->id}, {"playback_list", clips}});
        }
        return ok({{"all_list", all}});
    });
    add("icloud/upfileurl", [this](const QJsonObject &r, const Caller &) {
        const QString key = S(r.value("key"));
        if (!QRegularExpression("^[A-Za-z0-9{}_-]{1,64}$").match(key).hasMatch())
            return bad("key");
        if (!uploads.contains(key))
            uploads.insert(key, QByteArray());
        return ok({{"url", url("/upload/" + key)}});
    });
}

// ---------------------------------------------------------------- inspection and spot check
void Platform::addInspection()
{
    add("inspection/message", [this](const QJsonObject &r, const Caller &c) {
        const Channel *ch = ds_.channel(S(r.value("chan_id")));
        if (!ch)
            return err(-30002, "channel not under a site");
        if (!ds_.underSite(ch->devId))
            return err(-30001, "device not under a site");
        const QString id = S(r.value("inspect_id"));
        QStringList images;
        for (const QString &k : strings(r.value("key_list")))
            images << "/upload/" + k;
        if (!id.isEmpty()) {
            for (Inspection &in : ds_.inspections)
                if (in.id == id) {
                    in.replyState = 1;
                    in.replyContent = S(r.value("content"));
                    in.replyNick = ds_.accounts.value(c.account).displayName;
                    in.images += images;
                    return ok({{"inspect_id", id}});
                }
            return err(-30003, "inspection not found");
        }
        Inspection in;
        in.id = ds_.newId("71");
        in.chanId = ch->id;
        in.ts = QDateTime::currentSecsSinceEpoch();
        in.grade = int(N(r.value("grade"), 1));
        in.content = S(r.value("content"));
        in.images = images;
        in.labels = strings(r.value("label_name_list"));
        in.replyMust = N(r.value("reply_must")) ? 1 : 0;
        ds_.inspections.append(in);
        return ok({{"inspect_id", in.id}});
    });
    add("inspection/history", [this](const QJsonObject &r, const Caller &c) {
        const QStringList devs = deviceIdsUnder(r.value("org_id_list").toArray(), c);
        const QSet<QString> devSet(devs.begin(), devs.end());
        const qint64 from = N(r.value("start_ts")), to = N(r.value("end_ts"));
        const qint64 replyState = N(r.value("reply_state"), -1), replyMust = N(r.value("reply_must"), -1);
        const QString cond = S(r.value("conditions")).trimmed();
        const QString label = S(r.value("label_name"));
        QVector<const Inspection *> hits;
        for (int i = ds_.inspections.size() - 1; i >= 0; --i) {
            const Inspection &in = ds_.inspections[i];
            const QString dev = ds_.channels.value(in.chanId).devId;
            if (!devSet.contains(dev) || (from > 0 && in.ts < from) || (to > 0 && in.ts > to))
                continue;
            if ((replyState >= 0 && in.replyState != replyState) || (replyMust >= 0 && in.replyMust != replyMust))
                continue;
            if (!label.isEmpty() && !in.labels.contains(label))
                continue;
            if (!cond.isEmpty() && !dpName(dev, in.chanId).contains(cond, Qt::CaseInsensitive) && !in.content.contains(cond))
                continue;
            hits.append(&in);
        }
        QJsonObject out;
        int first = 0, count = 0;
        if (!page(r, hits.size(), 20, first, count, out))
            return bad("page_index/page_size");
        QJsonArray list;
        for (int i = first; i < first + count; ++i) {
            const Inspection &in = *hits[i];
            list.append(QJsonObject{{"inspec_id", in.id}, {"chan_id", in.chanId},
                                    {"dp_name", dpName(ds_.channels.value(in.chanId).devId, in.chanId)},
                                    {"inspect_time", timeText(in.ts)}, {"grade", in.grade}, {"content", in.content},
                                    {"img_url_list", textList(in.images, ds_.httpBase)},
                                    {"label_name_list", QJsonArray::fromStringList(in.labels)},
                                    {"reply_must", in.replyMust}, {"reply_state", in.replyState},
                                    {"reply_info", QJsonObject{{"content", in.replyContent}, {"nick_name", in.replyNick}}}});
        }
        out["inspect_list"] = list;
        return ok(out);
    });
    add("spotcheck/history", [this](const QJsonObject &r, const Caller &c) {
        const QStringList devs = deviceIdsUnder(r.value("org_id_list").toArray(), c);
        const QSet<QString> devSet(devs.begin(), devs.end());
        const qint64 from = N(r.value("start_ts")), to = N(r.value("end_ts"));
        const qint64 eva = N(r.value("eva_state"), -1);
        const QString cond = S(r.value("conditions")).trimmed();
        QVector<const SpotCheck *> hits;
        for (int i = ds_.spotChecks.size() - 1; i >= 0; --i) {
            const SpotCheck &s = ds_.spotChecks[i];
            const QString dev = ds_.channels.value(s.chanId).devId;
            if (!devSet.contains(dev) || (from > 0 && s.ts < from) || (to > 0 && s.ts > to))
                continue;
            // eva_state -1 is every row; -2 the unprocessed ones; 0 and 1 the verdicts.
            if (eva >= 0 ? s.state != eva : (eva == -2 && s.state != -1))
                continue;
            if (!cond.isEmpty() && !dpName(dev, s.chanId).contains(cond, Qt::CaseInsensitive))
                continue;
            hits.append(&s);
        }
        QJsonObject out;
        int first = 0, count = 0;
        if (!page(r, hits.size(), 20, first, count, out))
            return bad("page_index/page_size");
        QJsonArray list;
        for (int i = first; i < first + count; ++i) {
            const SpotCheck &s = *hits[i];
            list.append(QJsonObject{{"spot_check_id", s.id}, {"chan_id", s.chanId},
                                    {"dp_name", dpName(ds_.channels.value(s.chanId).devId, s.chanId)},
                                    {"spot_check_time", timeText(s.ts)}, {"img_url_list", textList(s.images, ds_.httpBase)},
                                    {"content", s.content}, {"state", s.state}});
        }
        out["spot_check_list"] = list;
        return ok(out);
    });
    add("spotcheck/post", [this](const QJsonObject &r, const Caller &) {
        const QString id = S(r.value("spot_check_id"));
        const qint64 state = N(r.value("state"), -9);
        if (state < -1 || state > 1)
            return bad("state");
        for (SpotCheck &s : ds_.spotChecks)
            if (s.id == id) {
                s.state = int(state);
                s.content = S(r.value("content"));
                return ok();
            }
        return err(-30003, "spot check not found");
    });
    add("spotcheck/plan", [this](const QJsonObject &r, const Caller &) {
        const qint64 mode = N(r.value("mode"), -1), state = N(r.value("state"), -1);
        const qint64 from = N(r.value("start_ts")), to = N(r.value("end_ts"));
        const QString cond = S(r.value("conditions")).trimmed();
        QVector<const SpotPlan *> hits;
        for (int i = ds_.spotPlans.size() - 1; i >= 0; --i) {
            const SpotPlan &p = ds_.spotPlans[i];
            if ((mode >= 0 && p.mode != mode) || (state >= 0 && (p.state ? 1 : 0) != state))
                continue;
            if ((from > 0 && p.created < from) || (to > 0 && p.created > to))
                continue;
            if (!cond.isEmpty() && !p.name.contains(cond, Qt::CaseInsensitive) && !p.content.contains(cond))
                continue;
            hits.append(&p);
        }
        QJsonObject out;
        int first = 0, count = 0;
        if (!page(r, hits.size(), 20, first, count, out))
            return bad("page_index/page_size");
        QJsonArray list;
        for (int i = first; i < first + count; ++i) {
            const SpotPlan &p = *hits[i];
            QJsonArray chans;
            for (const QString &cid : p.chans)
                chans.append(QJsonObject{{"chan_id", cid}, {"dp_name", dpName(ds_.channels.value(cid).devId, cid)}});
            list.append(QJsonObject{{"spot_check_id", p.id}, {"name", p.name}, {"mode", p.mode}, {"day", p.day},
                                    {"week", p.week}, {"second", double(p.second)}, {"state", p.state},
                                    {"content", p.content}, {"spot_check_time", timeText(p.created)},
                                    {"chan_info_list", chans}});
        }
        out["pan_list"] = list;
        return ok(out);
    });
    auto fillPlan = [this](SpotPlan &p, const QJsonObject &r) -> QJsonObject {
        const QStringList chans = strings(r.value("chan_id_list"));
        if (chans.isEmpty())
            return bad("chan_id_list");
        for (const QString &c : chans)
            if (!ds_.channel(c))
                return err(-20004, "channel not found");
        const QString name = S(r.value("name"));
        const qint64 mode = N(r.value("mode"), -1);
        if (name.isEmpty())
            return bad("name");
        if (mode < 0 || mode > 3)
            return bad("mode");
        p.chans = chans;
        p.name = name;
        p.mode = int(mode);
        p.day = int(N(r.value("day"), 1));
        p.week = int(N(r.value("week"), 0));
        p.second = N(r.value("second"));
        p.content = S(r.value("content"));
        p.state = 1;
        return {};
    };
    add("spotcheck/set", [this, fillPlan](const QJsonObject &r, const Caller &) {
        SpotPlan p;
        const QJsonObject e = fillPlan(p, r);
        if (!e.isEmpty())
            return e;
        p.id = ds_.newId("91");
        p.created = QDateTime::currentSecsSinceEpoch();
        ds_.spotPlans.append(p);
        return ok({{"spot_check_id", p.id}});
    });
    add("spotcheck/update", [this, fillPlan](const QJsonObject &r, const Caller &) {
        const QString id = S(r.value("spot_check_id"));
        for (SpotPlan &p : ds_.spotPlans)
            if (p.id == id) {
                SpotPlan copy = p;
                const QJsonObject e = fillPlan(copy, r);
                if (!e.isEmpty())
                    return e;
                p = copy;
                return ok();
            }
        return err(-30003, "spot check plan not found");
    });
    add("spotcheck/del", [this](const QJsonObject &r, const Caller &) {
        const QStringList ids = strings(r.value("spot_check_id_list"));
        if (ids.isEmpty())
            return bad("spot_check_id_list");
        for (int i = ds_.spotPlans.size() - 1; i >= 0; --i)
            if (ids.contains(ds_.spotPlans[i].id))
                ds_.spotPlans.remove(i);
        return ok();
    });
}

// ---------------------------------------------------------------- face
void Platform::addFace()
{
    add("face/devlist", [this](const QJsonObject &r, const Caller &c) {
        QStringList ids = ds_.devicesUnder(rootOf(c));
        std::sort(ids.begin(), ids.end());
        QJsonArray all;
        for (const QString &id : ids) {
            const Device &d = ds_.devices[id];
            if (!d.face)
                continue;
            QJsonArray chans;
            for (const QString &cid : d.chans)
                chans.append(QJsonObject{{"chan_id", cid}, {"chan_name", ds_.channels[cid].name},
                                         {"is_online", ds_.channels[cid].online ? "1" : "0"}});
            all.append(QJsonObject{{"dev_id", d.id}, {"dev_name", d.name}, {"is_online", d.online ? "1" : "0"},
                                   {"is_share", d.isShare}, {"chan_list", chans}});
        }
        QJsonObject out;
        int first = 0, count = 0;
        if (!page(r, all.size(), 500, first, count, out))
            return bad("page_index/page_size");
        QJsonArray list;
        for (int i = first; i < first + count; ++i)
            list.append(all[i]);
        out["dev_list"] = list;
        return ok(out);
    });
    add("face/identify", [this](const QJsonObject &r, const Caller &) {
        const Channel *c = ds_.channel(S(r.value("chan_id")));
        if (!c)
            return err(-20004, "channel not found");
        if (!c->face)
            return err(-20009, "not a face channel");
        const QByteArray img = QByteArray::fromBase64(S(r.value("image")).toLatin1());
        if (img.isEmpty())
            return bad("image");
        static const char *const names[] = {"张伟", "王芳", "李娜", "刘洋", "陈静", "杨磊", "未知访客"};
        const uint32_t h = mix(QString::fromLatin1(img.toHex().left(256)), uint32_t(img.size()));
        const int who = int(h % 7);
        return ok({{"face_id", QString::number(500000 + who)}, {"name", names[who]}, {"sex", int((h >> 3) % 2)},
                   {"age", who == 6 ? 0 : int(18 + (h >> 5) % 50)},
                   {"path", url(QStringLiteral("/face/%1.jpg").arg(500000 + who))},
                   {"match", double(60 + (h >> 9) % 40)}});
    });
    add("face/statistic", [this](const QJsonObject &r, const Caller &) {
        const Channel *c = ds_.channel(S(r.value("chan_id")));
        if (!c)
            return err(-20004, "channel not found");
        const QJsonArray bands = r.value("age_sec_list").toArray();
        const uint32_t h = mix(c->id, 77);
        QJsonArray ages;
        int total = 0;
        for (int i = 0; i < std::max(1, int(bands.size())); ++i) {
            const int n = c->face ? int((h >> (i * 3)) % 60) : 0;
            ages.append(n);
            total += n;
        }
        const int men = total * int(40 + h % 21) / 100;
        return ok({{"all_size", total}, {"man_num", men}, {"woman_num", total - men}, {"age_list", ages}});
    });
}

} // namespace sim
