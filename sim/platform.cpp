/*
 * Builds the platform's operation table and answers calls against the shared data set. The
 * constructor runs each area's registration, and add() stores every handler under the hash of its
 * full "/sdk/v4/" path while also keeping the order of registration. call() finds the handler by
 * function id, parses the body, records the request and its count, and passes the object and the
 * caller to the handler. The remaining helpers are shared by the handlers: they turn groups and
 * devices into answer objects, resolve which part of the tree a caller sees, and issue media
 * contexts whose keys the media host later checks through issuedKeys.
 */
#include "platform.h"
#include "calls/common.h"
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

using namespace calls;

qint32 pathHash(const QByteArray &utf8)
{
    // The length is passed explicitly, so the hash covers exactly the UTF-8 bytes of the path and
    // does not depend on a terminating zero.
    return sl_path_hash(utf8.constData(), size_t(utf8.size()));
}

uint32_t mix(const QString &s, uint32_t salt)
{
    // Multiplies the path hash by a fixed constant and XORs in a scaled salt, with all arithmetic
    // wrapping modulo 2^32. The same text and salt give the same value in every run, which keeps
    // the data set's choices reproducible for a given seed.
    return uint32_t(pathHash(s.toUtf8())) * 2654435761u ^ (salt * 40503u);
}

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
    // Handlers register the short path, and the prefix is added here. Both the hash key and the
    // listed path are therefore always the full path that the client sends.
    const QString full = "/sdk/v4/" + path;
    byHash_.insert(pathHash(full.toUtf8()), Op{full, std::move(fn)});
    // byHash_ cannot give back the order of registration, so order_ keeps it. paths() returns that
    // order as the catalogue order.
    order_ << full;
}

QStringList Platform::paths()
{
    // The list is built once per process by constructing a throwaway platform over a one-device
    // data set and copying its registration order. Later calls return the cached list.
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
    // An unknown id is answered without touching callCount or lastRequest.
    if (it == byHash_.constEnd())
        return err(ErrUnknownOp, "unknown operation");
    QJsonParseError pe{};
    const QJsonDocument doc = QJsonDocument::fromJson(body, &pe);
    if (pe.error != QJsonParseError::NoError || !doc.isObject()) {
        // A body that does not parse still counts as a call, but lastRequest keeps the previous
        // good request for that path.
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
    // An account that is missing from the data set yields a default Account with an empty orgRoot.
    // A missing account, an empty root and a root naming no existing group all fall back to the
    // data set's root group.
    const Account a = ds_.accounts.value(c.account);
    return a.orgRoot.isEmpty() || !ds_.groups.contains(a.orgRoot) ? ds_.rootGid : a.orgRoot;
}

QStringList Platform::deviceIdsUnder(const QJsonArray &orgIds, const Caller &c) const
{
    QStringList out;
    QSet<QString> seen;
    // With no organisation ids, the caller's whole visible tree is used.
    const QStringList ids = orgIds.isEmpty() ? QStringList{rootOf(c)} : strings(orgIds);
    for (const QString &id : ids) {
        QString gid = id;
        // A channel id stands for the device that owns it, so its device is collected. Any other
        // id is taken as a group (or device) id for devicesUnder.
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
    // The channel's name is used only when the channel id is non-empty and known; otherwise the
    // device's name is used.
    if (!chanId.isEmpty() && ds_.channels.contains(chanId))
        return ds_.channels.value(chanId).name;
    return ds_.devices.value(devId).name;
}

QString Platform::context(const QString &kind, const QString &room)
{
    // The sequence number makes every issued key different, even for the same room. The key is the
    // hex of mix(room, seq) followed by seq in hex; for example, seq 26 ends the key in "1a".
    const int seq = ++contextSeq_;
    const QString key = QString::number(mix(room, uint32_t(seq)), 16) + QString::number(seq, 16);
    // insert replaces the earlier key, so only the most recent context of a room is admitted by
    // its issued key.
    issuedKeys.insert(room, key);
    return QStringLiteral("view://%1:%2/%3/%4/%5").arg(mediaHost).arg(mediaPort).arg(kind, room, key);
}

QJsonObject Platform::groupNode(const Group &g) const
{
    // has_sub_node is 1 when the group has child groups or devices. dev_num counts every device in
    // the group's subtree, not only its direct devices.
    QJsonObject o{{"gid", g.gid}, {"gname", g.name}, {"gtype", g.gtype},
                  {"has_sub_node", (g.groups.isEmpty() && g.devices.isEmpty()) ? 0 : 1},
                  {"is_sub_platform", 0}, {"is_share", 0}, {"share_state", 0}, {"status", 1},
                  {"dev_num", ds_.devicesUnder(g.gid).size()}};
    return o;
}

QJsonObject Platform::deviceNode(const Device &d) const
{
    // Channels are looked up by id in the data set; each one contributes its id, name and online
    // state.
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
    // A device whose parent group is missing gets a default Group, so org_type is that default's
    // gtype.
    const Group g = ds_.groups.value(d.parentGid);
    return QJsonObject{{"dev_id", d.id}, {"dev_name", d.name}, {"dev_onlie", d.online ? "1" : "0"},
                       {"dev_type", d.type}, {"dev_serial", d.serial}, {"org_id", d.parentGid},
                       {"org_type", g.gtype}, {"is_share", d.isShare}, {"share_state", d.shareState},
                       {"is_sub_platform", d.subPlatform ? 1 : 0}, {"chan_list", chans}};
}

// ---------------------------------------------------------------- record

} // namespace sim
