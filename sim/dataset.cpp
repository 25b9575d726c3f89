/*
 * Builds a demo data set that is fully determined by a seed. One Rng drives every random choice.
 * The constructor runs build (group tree, devices, channels, share codes), then buildAccounts,
 * then buildMessages (alarms, inspections, spot checks, plans), and last adds the sensor hubs and
 * one phone-capture device. Because all values come from one generator stream, the order of calls
 * and of draws fixes the output for a seed, and the late additions either draw nothing or restore
 * the generator. Groups, devices and channels refer to each other by string ids kept in maps, and
 * the lookup helpers at the end walk the parent links of groups.
 */
#include "dataset.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <algorithm>

namespace sim {

// Each call advances the state by a fixed odd increment and scrambles the result with xor-shifts
// and multiplies. The sequence therefore depends only on the seed and the number of calls made.
uint64_t Rng::next()
{
    uint64_t z = (s_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

int Rng::range(int lo, int hi)
{
    // An empty or inverted range returns lo without drawing, so the state does not advance.
    if (hi <= lo)
        return lo;
    // Inclusive at both ends: range(0, 9) takes next() % 10.
    return lo + int(next() % uint64_t(hi - lo + 1));
}

QString md5Hex(const QString &text)
{
    // The lowercase hex of the UTF-8 bytes, 32 characters long.
    return QString::fromLatin1(QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Md5).toHex());
}

namespace {

// weight sets how often pickModel chooses the model, out of a total of 100. chans is the channel
// count given to new devices of that model.
struct Model {
    const char *model;
    int chans;
    int weight;
};

// Models the data set uses; serial numbers are the model without the dash
// followed by eight digits, which is how querytype recognises them.
const Model kModels[] = {
    {"KBX-C1", 1, 35}, {"KBX-C2", 2, 10}, {"KBX-N4", 4, 15}, {"KBX-N8", 8, 8},
    {"RMT-C1", 1, 12}, {"RMT-Z2", 2, 12}, {"FCE-F1", 1, 8},
};

const char *const kRegions[] = {"华东区", "华北区", "华南区", "西南区"};
const char *const kSpots[] = {"前台", "收银台", "仓库", "后门", "大厅", "停车场", "办公区", "后厨"};
const char *const kChanLabels[] = {"收银台", "仓库", "门口", "大厅", "后厨", "停车场"};
const char *const kInspectLabels[] = {"卫生", "陈列", "安全", "服务"};

QJsonObject period(int start, int end)
{
    return QJsonObject{{"start_ts", start}, {"end_ts", end}};
}

} // namespace

Dataset::Dataset(uint64_t seed, int deviceTarget, qint64 nowTs) : now(nowTs), rng_(seed)
{
    // At least 12 devices are planned, whatever the target.
    build(std::max(12, deviceTarget));
    buildAccounts();
    // This runs before the sensor hubs are added, so while alarms are drawn only RMT-Z2 devices
    // carry sensors.
    buildMessages();
    // Two-channel KBX cameras are sensor hubs; their sensors come last so that the data
    // built before them is the same as without.
    QStringList hubs = devices.keys();
    std::sort(hubs.begin(), hubs.end());
    for (const QString &id : hubs)
        if (devices[id].type == QLatin1String("KBX-C2"))
            addSensorHub(devices[id]);
    // A phone-capture device ("SJCJ") under the top, made without moving the generator,
    // so the rest of the data is the same with or without it.
    const Rng kept = rng_;
    // Restoring the copy undoes the draws made inside addDevice. The device still takes the next
    // counter value, after every group and device built before it.
    addDevice(rootGid, "SJCJ" + QString::number(70000001), "SJCJ", "手机采集01", 1, true);
    rng_ = kept;
}

void Dataset::addSensorHub(Device &d)
{
    // Every input type once and one relay (type 10); readings from the address, no random draws.
    static const int types[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 10};
    static const char *const names[] = {"有线输入", "温湿度", "烟感", "燃气", "空气质量", "门磁",
                                        "红外", "二氧化碳", "水浸", "智能插座", "光照", "继电器"};
    // The address base comes from the device id. For example, 3000017 % 4096 = 1745 = 0x6D1, so
    // sensor 5 gets the address Z6D105.
    const int base = d.id.toInt() % 4096;
    // Any sensors the device already had are replaced.
    d.sensors.clear();
    for (int n = 0; n < 12; ++n) {
        Sensor s;
        s.type = types[n];
        s.name = QString::fromUtf8(names[n]);
        s.addr = QStringLiteral("Z%1%2").arg(base, 3, 16, QChar('0')).arg(n, 2, 10, QChar('0')).toUpper();
        // Only the climate types get readings; the rest keep 0. Temperature spans 2000–2799,
        // humidity 4000–6999 and intensity 100–599.
        const bool climate = s.type == 1 || s.type == 4 || s.type == 7 || s.type == 11;
        s.temperature = climate ? 2000 + (base * 37 + n * 113) % 800 : 0;
        s.humidity = climate ? 4000 + (base * 53 + n * 71) % 3000 : 0;
        s.intensity = climate ? 100 + (base + n * 29) % 500 : 0;
        s.chnList = QJsonArray{1};
        s.linkChan = QJsonArray{QJsonObject{{"chn", 1}, {"snap_num", 1}, {"rec_time", 10},
                                            {"snap_enable", 1}, {"rec_enable", 0}}};
        s.threshold = QJsonObject{{"mag_onoff", 3}, {"water_onoff", 1}, {"smoke_onoff", 1},
                                  {"gas_onoff", 1}, {"air_onoff", 0}, {"gas_sen", 1},
                                  {"temperature", QJsonObject{{"lower", 0}, {"upper", 4000}}},
                                  {"humidity", QJsonObject{{"lower", 1000}, {"upper", 9000}}},
                                  {"intensity", QJsonObject{{"lower", 0}, {"upper", 1000}}}};
        d.sensors.append(s);
    }
    // The relay is last in types, so sensors[0], the wired input (type 0), is bound to it.
    const Sensor &relay = d.sensors.last();
    d.sensors[0].inputBind = QJsonArray{QJsonObject{{"name", relay.name}, {"type", relay.type}, {"addr", relay.addr}}};
}

QString Dataset::newId(const QString &prefix)
{
    // Uses idSeq_, the same counter that numbers groups and devices.
    return prefix + QString::number(++idSeq_);
}

QString Dataset::familyOfSerial(const QString &serial)
{
    // The first three characters, upper-cased: KBXC112345678 gives KBX.
    return serial.left(3).toUpper();
}

int Dataset::channelCountOfModel(const QString &model)
{
    for (const Model &m : kModels)
        if (model == QLatin1String(m.model))
            return m.chans;
    // A model not in kModels, such as SUB-P4, gives 0.
    return 0;
}

QString Dataset::makeSerial(const QString &model)
{
    // KBX-C1 becomes KBXC1 followed by eight digits. Each digit is a separate draw, so every
    // serial uses eight values of the generator.
    QString s = QString(model).remove('-');
    for (int i = 0; i < 8; ++i)
        s += QChar('0' + rng_.range(0, 9));
    return s;
}

QJsonObject Dataset::defaultPlan(int recordType, int enable)
{
    QJsonArray plan;
    // One entry per weekday 0–6, each a single period covering the whole day, 0 to 86400 s.
    for (int w = 0; w < 7; ++w)
        plan.append(QJsonObject{{"week", w}, {"plan_time", QJsonArray{period(0, 86400)}}});
    return QJsonObject{{"record_enable", enable}, {"record_type", recordType}, {"cur_index", 0}, {"plan", plan}};
}

QJsonObject Dataset::defaultMotion()
{
    QJsonArray plan;
    for (int w = 0; w < 7; ++w)
        plan.append(QJsonObject{{"week", w}, {"plan_time", QJsonArray{period(0, 86400)}}});
    QJsonArray region;
    region.append(QJsonObject{{"x", 0}, {"y", 0}});
    return QJsonObject{{"move_enable", 1}, {"curindex", 0}, {"sensitive", 2}, {"interval", 30},
                       {"region", region}, {"alarm_plan", plan}};
}

QString Dataset::addChannel(Device &d, const QString &name, bool online)
{
    Channel c;
    c.devId = d.id;
    // Channel numbers start at 1, and the id is the device id with the number appended: channel 1
    // of device 3000005 is 30000051.
    c.no = d.chans.size() + 1;
    c.id = d.id + QString::number(c.no);
    c.name = name;
    // A channel is online only if its device is.
    c.online = online && d.online;
    // The draws below run in a fixed order, and some happen only on a condition: ptz only for
    // KBX-C1, and the permission only on a sub-platform. Changing either shifts every later value
    // for a seed.
    if (rng_.chance(60))
        c.label = kChanLabels[rng_.range(0, 5)];
    // RMT channels offer two quality levels; all others offer four.
    c.qualities = d.family == "RMT" ? QJsonArray{1, 2} : QJsonArray{1, 2, 3, 4};
    c.quality = 2;
    c.scene = QJsonObject{{"scene", 0}, {"infrared", rng_.range(0, 2)}, {"horizontal", 0}, {"vertical", 0}};
    c.palette = QJsonObject{{"cur_bright", 50}, {"min_bright", 0}, {"max_bright", 100},
                            {"cur_contrast", 50}, {"min_contrast", 0}, {"max_contrast", 100},
                            {"cur_hue", 50}, {"min_hue", 0}, {"max_hue", 100},
                            {"cur_saturation", 50}, {"min_saturation", 0}, {"max_saturation", 100}};
    c.recordPlan[0] = defaultPlan(0, 1);
    c.recordPlan[1] = defaultPlan(1, 0);
    c.motion = defaultMotion();
    c.ptz = d.type == "KBX-C1" && rng_.chance(50);
    c.cloud = rng_.chance(40);
    c.face = d.face;
    // Sub-platform channels get a random permission from 0 to 7; all others get 7.
    c.permission = d.subPlatform ? rng_.range(0, 7) : 7;
    c.disabled = rng_.chance(5);
    channels.insert(c.id, c);
    d.chans.append(c.id);
    return c.id;
}

QString Dataset::addDevice(const QString &gid, const QString &serial, const QString &model,
                           const QString &name, int chanCount, bool online)
{
    Device d;
    d.id = QString::number(3000000 + (++idSeq_));
    d.name = name;
    d.serial = serial;
    d.type = model;
    d.family = familyOfSerial(serial);
    d.parentGid = gid;
    d.online = online;
    d.location = "上海市浦东新区";
    d.addr = QStringLiteral("科苑路%1号").arg(rng_.range(1, 999));
    d.ability = d.family == "RMT" ? 1 : 3;
    d.face = d.family == "FCE";
    d.speedTest = d.family != "RMT";
    d.lastSpeed = 64 * 1024 + rng_.range(0, 4 * 1024 * 1024);
    d.armed = rng_.range(0, 1);
    for (int i = 0; i < chanCount; ++i) {
        const QString chName = chanCount == 1 ? name : QStringLiteral("%1-通道%2").arg(name).arg(i + 1, 2, 10, QChar('0'));
        // In a multi-channel device some channels may start offline even when the device is
        // online.
        addChannel(d, chName, online && !(chanCount > 1 && rng_.chance(10)));
    }
    d.activeChan = chanCount;
    if (model.startsWith("KBX-N")) {
        // KBX-N recorders get two more cameras than channels. The first chanCount cameras are in
        // use (state 1) and hand their IP to the matching channel, and the extra two are idle. The
        // IPs count up from .100.
        for (int i = 0; i < chanCount + 2; ++i) {
            Camera cam;
            cam.ip = QStringLiteral("192.168.1.%1").arg(100 + i);
            cam.netAddr = QStringLiteral("rtsp://192.168.1.%1:554/stream1").arg(100 + i);
            cam.state = i < chanCount ? 1 : 0;
            cam.type = rng_.range(0, 1);
            cam.password = "admin123";
            d.cameras.append(cam);
        }
        for (int i = 0; i < chanCount && i < d.cameras.size(); ++i)
            channels[d.chans[i]].ipcIp = d.cameras[i].ip;
    }
    if (d.family == "RMT" && model.endsWith("Z2")) {
        static const int types[] = {1, 2, 3, 4, 5, 6, 8, 11, 0, 10};
        int n = 0;
        for (int t : types) {
            Sensor s;
            s.type = t;
            // Addresses are 0x1000 + counter × 16 + n, in at least four hex digits. With the
            // counter at 7, the ten sensors get 1070 to 1079. Each device has its own block of 16
            // slots, so addresses from different devices do not mix.
            s.addr = QStringLiteral("%1").arg(0x1000 + idSeq_ * 16 + n++, 4, 16, QChar('0')).toUpper();
            static const char *const names[] = {"有线传感器", "温度传感器", "烟雾探测器", "燃气探测器",
                                                "空气质量探测器", "门磁", "红外探测器", "二氧化碳传感器",
                                                "水浸探测器", "智能插座", "继电器", "光强传感器"};
            s.name = t == 10 ? QStringLiteral("继电器") : QString::fromUtf8(names[std::min(t, 11)]);
            // Unlike hub sensors, each Z2 sensor draws its readings, three draws per sensor.
            s.temperature = 1800 + rng_.range(0, 1200);
            s.humidity = 3000 + rng_.range(0, 5000);
            s.intensity = rng_.range(50, 900);
            s.chnList = QJsonArray{1};
            s.linkChan = QJsonArray{QJsonObject{{"chn", 1}, {"snap_num", 1}, {"rec_time", 10},
                                                {"snap_enable", 1}, {"rec_enable", 0}}};
            s.threshold = QJsonObject{{"mag_onoff", 3}, {"water_onoff", 1}, {"smoke_onoff", 1},
                                      {"gas_onoff", 1}, {"air_onoff", 1}, {"gas_sen", 1},
                                      {"temperature", QJsonObject{{"lower", 0}, {"upper", 4000}}},
                                      {"humidity", QJsonObject{{"lower", 1000}, {"upper", 9000}}},
                                      {"intensity", QJsonObject{{"lower", 0}, {"upper", 1000}}}};
            d.sensors.append(s);
        }
        // The wired input drives the relay.
        for (Sensor &s : d.sensors)
            if (s.type == 0)
                s.inputBind = QJsonArray{QJsonObject{{"name", "继电器"}, {"type", 10}, {"addr", d.sensors.last().addr}}};
    }
    const QString id = d.id;
    devices.insert(id, d);
    // The device is listed in its group only when that group exists.
    if (groups.contains(gid))
        groups[gid].devices.append(id);
    return id;
}

void Dataset::removeDevice(const QString &devId)
{
    auto it = devices.find(devId);
    if (it == devices.end())
        return;
    // The device's channels and its entry in the parent group are removed with it. An unknown id
    // does nothing.
    for (const QString &c : it->chans)
        channels.remove(c);
    if (groups.contains(it->parentGid))
        groups[it->parentGid].devices.removeAll(devId);
    devices.erase(it);
}

void Dataset::build(int target)
{
    // Group ids are 100000 plus the shared counter. A new group is appended to its parent's list
    // of child groups; the root has an empty parent.
    auto addGroup = [this](const QString &parent, const QString &name, int gtype) {
        Group g;
        g.gid = QString::number(100000 + (++idSeq_));
        g.name = name;
        g.parent = parent;
        g.gtype = gtype;
        if (!parent.isEmpty())
            groups[parent].groups.append(g.gid);
        groups.insert(g.gid, g);
        return g.gid;
    };
    auto pickModel = [this]() {
        int total = 0;
        for (const Model &m : kModels)
            total += m.weight;
        // r runs from 1 to the total weight, and models are taken by cumulative weight. r = 40
        // passes KBX-C1 (40−35 = 5) and stops at KBX-C2 (5−10 ≤ 0).
        int r = rng_.range(1, total);
        for (const Model &m : kModels) {
            if ((r -= m.weight) <= 0)
                return m;
        }
        return kModels[0];
    };
    auto makeDevice = [&](const QString &gid, const QString &name) {
        const Model m = pickModel();
        return addDevice(gid, makeSerial(m.model), m.model, name, m.chans, rng_.chance(85));
    };

    rootGid = addGroup(QString(), "演示集团", 1);
    // Three regions for targets up to 40 devices, four above that.
    const int regionCount = target <= 40 ? 3 : 4;
    // Ten devices stand outside the sites (offices, shares, sub-platform).
    const int siteDevices = std::max(0, target - 10);
    // Sites hold five devices each, rounded up. Target 12 leaves 2 site devices and one site;
    // target 100 leaves 90 and 18 sites.
    const int siteCount = std::max(1, (siteDevices + 4) / 5);
    QStringList regions;
    for (int r = 0; r < regionCount; ++r)
        regions << addGroup(rootGid, kRegions[r], 1);
    int made = 0;
    for (int s = 0; s < siteCount; ++s) {
        // Sites go round-robin over the regions, so the first site always lies in the first
        // region. Site names are numbered from 001.
        const QString site = addGroup(regions[s % regionCount], QStringLiteral("门店%1").arg(s + 1, 3, 10, QChar('0')), 2);
        // The last site takes what is left, fewer than five when the count is not a multiple of
        // five.
        const int n = std::min(5, siteDevices - made);
        for (int i = 0; i < n; ++i, ++made)
            makeDevice(site, QStringLiteral("%1%2").arg(groups[site].name, kSpots[(s + i) % 8]));
    }
    // Offices: devices under a folder, not under a site.
    for (int r = 0; r < regionCount; ++r) {
        // Each region gets one office folder holding one device.
        const QString office = addGroup(regions[r], "办公室", 1);
        makeDevice(office, QStringLiteral("%1办公室").arg(kRegions[r]));
    }
    addGroup(rootGid, "空文件夹", 1);
    // Shared devices in each share state.
    const QString shared = addGroup(rootGid, "共享设备", 1);
    for (int st = 0; st < 4; ++st) {
        const QString id = addDevice(shared, makeSerial("KBX-C1"), "KBX-C1", QStringLiteral("共享摄像机%1").arg(st + 1), 1, true);
        // Four KBX-C1 cameras, always online, one for each shareState 0–3.
        devices[id].isShare = 1;
        devices[id].shareState = st;
    }
    // A cascaded sub-platform with channels of mixed permissions.
    {
        const QString serial = makeSerial("SUB-P4");
        const QString id = addDevice(rootGid, serial, "SUB-P4", "下级平台", 0, true);
        Device &d = devices[id];
        // Set before the channels are added, so that addChannel draws a random permission for each
        // of them. addDevice was given no channels, and its activeChan of 0 is overwritten below.
        d.subPlatform = true;
        for (int i = 0; i < 4; ++i)
            addChannel(d, QStringLiteral("下级平台通道%1").arg(i + 1), true);
        d.activeChan = 4;
    }
    // Every family is present, whatever the seed: the first site gets one of each.
    const QString first = groups[regions[0]].groups.value(0);
    for (const Model &m : kModels) {
        bool have = false;
        for (const Device &d : qAsConst(devices))
            have = have || d.type == QLatin1String(m.model);
        if (!have)
            addDevice(first, makeSerial(m.model), m.model, QStringLiteral("%1样机").arg(m.model), m.chans, true);
    }

    // Share codes: valid, expired, without permission and one already used.
    for (int i = 1; i <= 5; ++i)
        shareCodes.insert(QStringLiteral("SC%1").arg(100000 + i), ShareCode{QStringLiteral("SC%1").arg(100000 + i), 0, "分享摄像机", "partner", 0});
    // Three fixed codes follow the five plain ones, and the ZZ block below repeats the whole set
    // with that prefix.
    shareCodes.insert("SC900001", ShareCode{"SC900001", -20014, "过期分享", "partner", 0});
    shareCodes.insert("SC900002", ShareCode{"SC900002", -20015, "无权分享", "partner", 0});
    shareCodes.insert("SC900003", ShareCode{"SC900003", 0, "已添加分享", "partner", 1});
    // The same kinds as the client's add dialog takes them: share codes start with "ZZ".
    for (int i = 1; i <= 5; ++i)
        shareCodes.insert(QStringLiteral("ZZ%1").arg(100000 + i), ShareCode{QStringLiteral("ZZ%1").arg(100000 + i), 0, "分享摄像机", "partner", 0});
    shareCodes.insert("ZZ900001", ShareCode{"ZZ900001", -20014, "过期分享", "partner", 0});
    shareCodes.insert("ZZ900002", ShareCode{"ZZ900002", -20015, "无权分享", "partner", 0});
    shareCodes.insert("ZZ900003", ShareCode{"ZZ900003", 0, "已添加分享", "partner", 1});
}

void Dataset::buildAccounts()
{
    auto add = [this](const QString &name, const QString &pw, int type, int groupType, const QString &orgRoot,
                      const QStringList &lacking, int loginError = 0, int isAuth = 1) {
        Account a;
        a.name = name;
        // Only the MD5 hex of the password is kept; user/passwd compares against it.
        a.passwdMd5 = md5Hex(pw);
        a.displayName = name;
        a.typeCode = type;
        a.groupType = groupType;
        // An empty orgRoot scopes the account to the root group.
        a.orgRoot = orgRoot.isEmpty() ? rootGid : orgRoot;
        a.lacking = lacking;
        a.loginError = loginError;
        a.isAuth = isAuth;
        accounts.insert(name, a);
    };
    // The first region and its first child, site 001, scope the branch and newbie accounts.
    const QString region = groups[rootGid].groups.value(0);
    const QString site = groups[region].groups.value(0);
    add("root", "root123", 0, 0, QString(), {});
    add("admin", "admin123", 1, 0, QString(), {});
    add("company", "company123", 2, 0, QString(), {});
    add("staff", "staff123", 3, 0, QString(), {"HF", "SHBGL"});
    add("branch", "branch123", 3, 1, region, {"RLSB", "YCXD", "XCXD"});
    add("newbie", "newbie123", 3, 1, site, {"HF", "YCHF", "XX", "RZH", "LXJH", "SHBGL", "SHJGL", "RLSB", "YCXD", "XCXD",
                                            "BFCF", "DJ", "FBL", "FZH", "JT", "SHY", "LX", "YT"}, 0, 0);
    // These two accounts carry non-zero loginError codes; all others keep 0.
    add("suspended", "suspended123", 3, 0, QString(), {}, -10002);
    add("nologin", "nologin123", 3, 0, QString(), {}, -10010);
    add("live", "live123", 3, 0, QString(), {"HF", "YCHF", "XX", "RZH", "LXJH", "SHBGL", "SHJGL", "RLSB", "YCXD", "XCXD"});
    // Set after insertion, because add always uses the account name as the display name.
    accounts["live"].displayName = "全球演示点";
}

Alarm Dataset::makeAlarm(const QString &devId, int type, int sensorType, qint64 ts)
{
    Alarm a;
    a.id = newAlarmId();
    a.devId = devId;
    a.type = type;
    a.ts = ts;
    const Device *d = device(devId);
    if (d && !d->chans.isEmpty())
        a.chanId = d->chans[int(a.id % d->chans.size())];
    if (type == 11) {
        a.sensorType = sensorType;
        if (d) {
            // When several sensors share the type, the last one's address is kept. When none does,
            // sensorAddr keeps its default.
            for (const Sensor &s : d->sensors)
                if (s.type == sensorType)
                    a.sensorAddr = s.addr;
        }
        // Context ranges by sensor type: 1 gives 3500–4999, 2/3/4/8/10 give 1000–9999, 5 gives 0
        // or 1, 11 gives 100–999, and any other type gets a fixed text.
        switch (sensorType) {
        case 1: a.context = QString::number(3500 + int(a.id % 1500)); break;
        case 2: case 3: case 4: case 8: case 10: a.context = QString::number(1000 + int(a.id % 9000)); break;
        case 5: a.context = QString::number(int(a.id % 2)); break;
        case 11: a.context = QString::number(100 + int(a.id % 900)); break;
        default: a.context = "有线输入触发"; break;
        }
    } else {
        a.context = QString();
    }
    a.images << QStringLiteral("/alarm/%1.jpg").arg(a.id);
    // Every alarm has one image; only types 1, 9 and 11 also get a video.
    if (type == 1 || type == 11 || type == 9)
        a.videos << QStringLiteral("/alarm/%1.h264").arg(a.id);
    return a;
}

void Dataset::buildMessages()
{
    QStringList devIds = devices.keys();
    std::sort(devIds.begin(), devIds.end());
    // At most about 20000 alarms whatever the size.
    const int perDevice = std::max(1, std::min(12, 20000 / std::max(1, int(devIds.size()))));
    static const int plainTypes[] = {1, 1, 1, 2, 3, 4, 5, 6, 7, 8, 9, 12, 13};
    static const int sensorTypes[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
    QVector<Alarm> list;
    for (const QString &id : devIds) {
        const Device &d = devices[id];
        // Sub-platform devices get no generated alarms.
        if (d.subPlatform)
            continue;
        const int n = rng_.range(1, perDevice);
        for (int i = 0; i < n; ++i) {
            const qint64 ts = now - rng_.range(60, 30 * 86400);
            // Only devices that already have sensors can raise type 11 alarms here, which before
            // addSensorHub means the RMT-Z2 devices.
            const bool sensor = !d.sensors.isEmpty() && rng_.chance(70);
            const int type = sensor ? 11 : plainTypes[rng_.range(0, 12)];
            const int st = sensor ? sensorTypes[rng_.range(0, 11)] : 0;
            list.append(makeAlarm(id, type, st, ts));
        }
    }
    // Every alarm type and every sensor type at least once, whatever the seed.
    QString hub;
    // The hub is the lowest device id with sensors. build guarantees an RMT-Z2 device, so one is
    // found.
    for (const QString &id : devIds)
        if (hub.isEmpty() && !devices[id].sensors.isEmpty())
            hub = id;
    if (!hub.isEmpty()) {
        qint64 ago = 3600;
        for (int t : {1, 2, 3, 4, 5, 6, 7, 8, 9, 12, 13})
            list.append(makeAlarm(hub, t, 0, now - (ago += 3600)));
        for (int st : sensorTypes)
            list.append(makeAlarm(hub, 11, st, now - (ago += 3600)));
    }
    // Oldest first; equal timestamps fall back to the alarm id, so the order is total.
    std::sort(list.begin(), list.end(), [](const Alarm &a, const Alarm &b) { return a.ts < b.ts || (a.ts == b.ts && a.id < b.id); });
    alarms = list;

    // Inspections and spot checks on channels of devices under sites.
    QStringList siteChans;
    for (const QString &id : devIds) {
        // Only channels of devices somewhere below a site (gtype 2) are used.
        if (!underSite(id))
            continue;
        for (const QString &c : devices[id].chans)
            siteChans << c;
    }
    if (siteChans.isEmpty())
        return;
    // 20 plus half the site channels, at most 400; the spot checks below use 30 plus half.
    const int inspCount = std::min(400, 20 + siteChans.size() / 2);
    for (int i = 0; i < inspCount; ++i) {
        Inspection in;
        in.id = QString::number(700000 + i);
        in.chanId = siteChans[rng_.range(0, siteChans.size() - 1)];
        in.ts = now - rng_.range(600, 30 * 86400);
        // The draw gives grades from 10 to 100.
        in.grade = rng_.range(1, 10) * 10; // 0-100 in steps of 10
        in.content = QStringLiteral("巡检记录%1").arg(i + 1);
        in.images << QStringLiteral("/inspect/%1.jpg").arg(in.id);
        in.labels << kInspectLabels[rng_.range(0, 3)];
        in.replyMust = rng_.range(0, 1);
        // The reply state is drawn only when a reply is required, so that draw is skipped for the
        // others.
        in.replyState = in.replyMust ? rng_.range(0, 1) : 0;
        if (in.replyState) {
            in.replyContent = "已整改";
            in.replyNick = "店长";
        }
        inspections.append(in);
    }
    std::sort(inspections.begin(), inspections.end(), [](const Inspection &a, const Inspection &b) { return a.ts < b.ts; });
    const int spotCount = std::min(400, 30 + siteChans.size() / 2);
    for (int i = 0; i < spotCount; ++i) {
        SpotCheck s;
        s.id = QString::number(800000 + i);
        s.chanId = siteChans[rng_.range(0, siteChans.size() - 1)];
        s.ts = now - rng_.range(600, 30 * 86400);
        s.images << QStringLiteral("/spotcheck/%1.jpg").arg(s.id);
        s.content = QString();
        // The state is one of -1, 0 or 1.
        s.state = rng_.range(-1, 1);
        spotChecks.append(s);
    }
    std::sort(spotChecks.begin(), spotChecks.end(), [](const SpotCheck &a, const SpotCheck &b) { return a.ts < b.ts; });
    for (int i = 0; i < 25; ++i) {
        SpotPlan p;
        p.id = QString::number(900000 + i);
        p.name = QStringLiteral("点检计划%1").arg(i + 1);
        p.mode = i % 4;
        p.day = 1 + i % 28;
        p.week = i % 7;
        // Mode 3 plans hold an absolute time i+1 days from now. The other modes hold an offset of
        // 1 to 20 hours, in seconds.
        p.second = p.mode == 3 ? now + 86400 * (i + 1) : (3600 * (1 + i % 20));
        // Every fifth plan, starting with the first, has state 0.
        p.state = i % 5 == 0 ? 0 : 1;
        p.content = QStringLiteral("检查%1").arg(kInspectLabels[i % 4]);
        // The first plan was created 30 days ago, and each next one a day later.
        p.created = now - 86400 * (30 - i);
        // Each plan takes one site channel, cycling through the list.
        p.chans << siteChans[i % siteChans.size()];
        spotPlans.append(p);
    }
}

Channel *Dataset::channel(const QString &rawId)
{
    QString id = rawId;
    // An id of the form _<id>_<rest> or _<id> is reduced to <id>, so _30000051_2 looks up
    // 30000051.
    if (id.startsWith('_')) {
        const int end = id.indexOf('_', 1);
        id = end < 0 ? id.mid(1) : id.mid(1, end - 1);
    }
    auto it = channels.find(id);
    // The pointer points into the map and is valid only until the map changes.
    return it == channels.end() ? nullptr : &*it;
}

Device *Dataset::device(const QString &id)
{
    auto it = devices.find(id);
    return it == devices.end() ? nullptr : &*it;
}

Device *Dataset::deviceOfChannel(const QString &chanId)
{
    Channel *c = channel(chanId);
    return c ? device(c->devId) : nullptr;
}

bool Dataset::isUnder(const QString &devId, const QString &gid) const
{
    auto it = devices.constFind(devId);
    if (it == devices.constEnd())
        return false;
    // Walks up from the device's own group, at most 64 levels. A missing group ends the walk,
    // since its default parent is empty.
    QString g = it->parentGid;
    for (int depth = 0; depth < 64 && !g.isEmpty(); ++depth) {
        if (g == gid)
            return true;
        g = groups.value(g).parent;
    }
    return false;
}

QStringList Dataset::devicesUnder(const QString &gid) const
{
    QStringList out;
    // A device id stands for just that device; an unknown id gives an empty list.
    if (devices.contains(gid)) {
        out << gid;
        return out;
    }
    QStringList stack{gid};
    while (!stack.isEmpty()) {
        const QString g = stack.takeLast();
        auto it = groups.constFind(g);
        if (it == groups.constEnd())
            continue;
        out += it->devices;
        // Children are pushed in reverse so that they are popped in order. Each group's own
        // devices come before those of its subgroups.
        for (int i = it->groups.size() - 1; i >= 0; --i)
            stack << it->groups[i];
    }
    return out;
}

bool Dataset::underSite(const QString &devId) const
{
    auto it = devices.constFind(devId);
    if (it == devices.constEnd())
        return false;
    QString g = it->parentGid;
    for (int depth = 0; depth < 64 && !g.isEmpty(); ++depth) {
        auto gi = groups.constFind(g);
        if (gi == groups.constEnd())
            return false;
        // gtype 2 marks a site; any site ancestor within 64 levels counts.
        if (gi->gtype == 2)
            return true;
        g = gi->parent;
    }
    return false;
}

QString Dataset::summary() const
{
    int online = 0;
    for (const Device &d : devices)
        online += d.online ? 1 : 0;
    return QStringLiteral("%1 groups, %2 devices (%3 online), %4 channels, %5 alarms, %6 inspections, %7 spot checks, %8 accounts")
        .arg(groups.size()).arg(devices.size()).arg(online).arg(channels.size()).arg(alarms.size())
        .arg(inspections.size()).arg(spotChecks.size()).arg(accounts.size());
}

} // namespace sim
