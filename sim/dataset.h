// The simulated platform's data: organisation tree, devices, channels,
// sensors, alarms, inspections, spot checks and accounts. Generated from a
// seed, so the same seed and size give the same data; calls change it for
// the rest of the run.
#pragma once

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <QVector>
#include <cstdint>

namespace sim {

// Small deterministic generator (splitmix64); std distributions differ
// between library versions, this does not.
class Rng
{
public:
    explicit Rng(uint64_t seed) : s_(seed) {}
    uint64_t next();
    int range(int lo, int hi); // inclusive
    bool chance(int percent) { return range(1, 100) <= percent; }

private:
    uint64_t s_;
};

struct Channel {
    QString id;
    QString devId;
    int no = 1;
    QString name;
    bool online = true;
    QString label;
    int quality = 2;
    QJsonArray qualities;
    QJsonObject scene;   // scene, infrared, horizontal, vertical
    QJsonObject palette; // cur/min/max of bright, contrast, hue, saturation
    QJsonObject recordPlan[2]; // record_enable, cur_index, plan; by record_type
    QJsonObject motion;  // move_enable, curindex, sensitive, interval, region, alarm_plan
    bool disabled = false;
    int permission = 7;  // bit 0 live, bit 1 PTZ, bit 2 playback (sub-platform channels)
    bool ptz = false;
    bool cloud = false;
    bool face = false;
    QString ipcIp;       // camera bound to a recorder channel, empty when none
    QString shareCode;   // shared channels added by share code
    QString liveRoom;    // media room of its live view, empty for the channel's own
};

struct Sensor {
    int type = 0;
    QString name;
    QString addr;
    int temperature = 0; // hundredths
    int humidity = 0;    // hundredths
    int intensity = 0;
    QJsonArray chnList;
    QJsonArray linkChan;
    QJsonArray pushList;
    QJsonArray inputBind;
    QJsonObject threshold;
};

struct Camera {
    QString ip;
    QString netAddr;
    int state = 1;
    int type = 0;
    QString user = "admin";
    QString password; // the camera's own password (plain, as the client sends it)
};

struct Device {
    QString id;
    QString name;
    QString serial;
    QString type;   // model, e.g. "KBX-N8"
    QString family; // "KBX", "RMT", ...
    QString parentGid;
    bool online = true;
    int isShare = 0;
    int shareState = 0;
    bool subPlatform = false;
    QVector<QString> chans; // channel ids in order
    int activeChan = 0;
    QString location;
    QString addr;
    int ability = 0;
    int disable = 0;
    int armed = 1;
    int sensorArmed = 1;
    int addMode = 0;
    QVector<Sensor> sensors;
    QVector<Camera> cameras; // recorders: cameras on the local network
    bool face = false;
    bool speedTest = true;
    qint64 lastSpeed = 0;
};

struct Group {
    QString gid;
    QString name;
    QString parent;
    int gtype = 1; // 1 folder, 2 site
    QStringList groups;
    QStringList devices;
};

struct Alarm {
    qint64 id = 0;
    QString devId;
    QString chanId;  // empty for device-level alarms
    int type = 1;
    int sensorType = 0;
    QString sensorAddr;
    qint64 ts = 0;
    QString context;
    QStringList images;
    QStringList videos;
};

struct Inspection {
    QString id;
    QString chanId;
    qint64 ts = 0;
    int grade = 1;
    QString content;
    QStringList images;
    QStringList labels;
    int replyMust = 0;
    int replyState = 0;
    QString replyContent;
    QString replyNick;
};

struct SpotCheck {
    QString id;
    QString chanId;
    qint64 ts = 0;
    QStringList images;
    QString content;
    int state = -1; // -1 unprocessed, 0 failed, 1 passed
};

struct SpotPlan {
    QString id;
    QString name;
    int mode = 2;
    int day = 1;
    int week = 1;
    qint64 second = 0;
    int state = 1;
    QString content;
    qint64 created = 0;
    QStringList chans;
};

struct Account {
    QString name;
    QString passwdMd5;  // lower-case hex digest
    QString displayName;
    int typeCode = 3;
    int groupType = 0;
    int loginError = 0; // -10002 suspended, -10010 no permission to log in
    QString orgRoot;    // top of the authorised organisation
    QStringList lacking; // role functions the role lacks
    int isAuth = 1;
};

struct ShareCode {
    QString code;
    int state = 0;    // 0 valid, -20014 expired, -20015 no permission
    QString devName;
    QString owner;
    int used = 0;     // 1 once added
};

class Dataset
{
public:
    // devices: approximate number of devices in the tree (at least 12).
    Dataset(uint64_t seed, int devices, qint64 now);

    QHash<QString, Group> groups;
    QHash<QString, Device> devices;
    QHash<QString, Channel> channels;
    QHash<QString, Account> accounts;
    QHash<QString, ShareCode> shareCodes;
    QVector<Alarm> alarms;           // oldest first
    QVector<Inspection> inspections; // oldest first
    QVector<SpotCheck> spotChecks;   // oldest first
    QVector<SpotPlan> spotPlans;     // oldest first
    QString rootGid;
    qint64 now = 0;

    QString newId(const QString &prefix);
    qint64 newAlarmId() { return ++alarmSeq_; }
    Rng &rng() { return rng_; }

    // Channel lookup that also accepts the wrapped preview form "_id_suffix".
    Channel *channel(const QString &id);
    Device *device(const QString &id);
    Device *deviceOfChannel(const QString &chanId);
    // Device or channel by device point id.
    bool isUnder(const QString &devId, const QString &gid) const;
    QStringList devicesUnder(const QString &gid) const;
    bool underSite(const QString &devId) const;

    // Builders shared by the operations and the pushes.
    QString addDevice(const QString &gid, const QString &serial, const QString &model,
                      const QString &name, int chanCount, bool online);
    void removeDevice(const QString &devId);
    // Gives a device the sensors of an alarm hub.
    void addSensorHub(Device &d);
    QString addChannel(Device &d, const QString &name, bool online);
    Alarm makeAlarm(const QString &devId, int type, int sensorType, qint64 ts);

    static QString familyOfSerial(const QString &serial);
    static int channelCountOfModel(const QString &model);
    static QJsonObject defaultPlan(int recordType, int enable);
    static QJsonObject defaultMotion();

    // Sizes, for the log line at start.
    QString summary() const;

    // Base of the URLs of files handed out (set once the HTTP port is known).
    QString httpBase;

private:
    void build(int deviceTarget);
    void buildAccounts();
    void buildMessages();
    QString makeSerial(const QString &family);

    Rng rng_;
    int idSeq_ = 0;
    qint64 alarmSeq_ = 0;
};

QString md5Hex(const QString &text);

} // namespace sim
